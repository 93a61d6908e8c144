#include "audio/ui/wavexportcommand.h"

#include "audio/playbacksettings.h"
#include "audio/ui/playbackwindowcontrols.h"
#include "audio/ui/wavexportrun.h"
#include "audio/wavexport.h"
#include "core/addedtexts.h"
#include "core/appstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "desktop/desktop.h"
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

WavExportRun *SaveSelectedRecordsAsWav(
    const PlaybackWindowControls &controls, QString *lastFolder, QObject *parent)
{
    bool isNumber = false;
    const qlonglong count = controls.countBox->text().trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        // The export's failures have no icon and the program's title as caption.
        desktop().messageBox(
            AddedTextFor(AddedText::CountNotANumber).arg(controls.countBox->text()),
            Desktop::NoIcon, SettingsStore::kProgramTitle);
        return nullptr;
    }
    if (count == 0)
        return nullptr;
    // The desktop folder is missing on many machines, and a picker there cannot choose.
    const QString start = QFileInfo(*lastFolder).isDir() ? *lastFolder : QDir::homePath();
    const QString picked = desktop().pickFolder(
        CatalogueText(kFolderTitleOffset) + QStringLiteral("( *.wav )"), start);
    if (picked.isEmpty())
        return nullptr;
    *lastFolder = picked;
    return new WavExportRun(controls, SelectedRecordingsBottomUp(*controls.grid),
        WavExportFolder(picked),
        WorkFileConverter(appState().appFolder, PlaybackSettings().packing()), parent);
}
