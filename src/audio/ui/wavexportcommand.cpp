#include "audio/ui/wavexportcommand.h"

#include "audio/playbacksettings.h"
#include "audio/ui/playbackwindowcontrols.h"
#include "audio/ui/wavexportrun.h"
#include "audio/wavexport.h"
#include "core/settingsstore.h"
#include "desktop/clientcontext.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr int kFolderTitleOffset = 146;

QStringList SelectedRecordingsBottomUp(const RecordGridView &grid)
{
    QList<int> rows = grid.selectedRecordRows();
    std::reverse(rows.begin(), rows.end());
    QStringList recordings;
    for (int row : rows)
        recordings.append(grid.gridModel()->recordPath(row));
    return recordings;
}

}

WavExportRun *SaveSelectedRecordsAsWav(const ClientContext &context,
    const PlaybackWindowControls &controls, QString *lastFolder, QObject *parent)
{
    bool isNumber = false;
    const qlonglong count = controls.countBox->text().trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        // The export's failures have no icon and the program's title as caption.
        context.desktop.messageBox(
            context.texts.added(AddedText::CountNotANumber).arg(controls.countBox->text()),
            Desktop::NoIcon, SettingsStore::kProgramTitle);
        return nullptr;
    }
    if (count == 0)
        return nullptr;
    // The desktop folder is missing on many machines, and a picker there cannot choose.
    const QString start = QFileInfo(*lastFolder).isDir() ? *lastFolder : QDir::homePath();
    const QString picked = context.desktop.pickFolder(
        context.texts.catalogue(kFolderTitleOffset) + QStringLiteral("( *.wav )"), start);
    if (picked.isEmpty())
        return nullptr;
    *lastFolder = picked;
    return new WavExportRun(context, controls, SelectedRecordingsBottomUp(*controls.grid),
        WavExportFolder(picked), PackingConverter(PlaybackSettings(context.settings).packing()),
        parent);
}
