#include "audio/ui/wavexportcommand.h"

#include "audio/ui/playbackwindowcontrols.h"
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
constexpr int kSucceedsOffset = 412;

// The export's failures have no icon and the program's title as caption.
void ReportExportFailure(const QString &text)
{
    desktop().messageBox(text, Desktop::NoIcon, SettingsStore::kProgramTitle);
}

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

void SaveSelectedRecordsAsWav(const PlaybackWindowControls &controls, QString *lastFolder)
{
    bool isNumber = false;
    const qlonglong count = controls.countBox->text().trimmed().toLongLong(&isNumber);
    if (!isNumber) {
        ReportExportFailure(
            AddedTextFor(AddedText::CountNotANumber).arg(controls.countBox->text()));
        return;
    }
    if (count == 0)
        return;
    // The desktop folder is missing on many machines, and a picker there cannot choose.
    const QString start = QFileInfo(*lastFolder).isDir() ? *lastFolder : QDir::homePath();
    const QString picked = desktop().pickFolder(
        CatalogueText(kFolderTitleOffset) + QStringLiteral("( *.wav )"), start);
    if (picked.isEmpty())
        return;
    *lastFolder = picked;
    const QStringList recordings = SelectedRecordingsBottomUp(*controls.grid);
    desktop().setPointer(controls.busyWidgets(), Desktop::Hourglass);
    const QList<WavExportOutcome> outcomes
        = ExportRecordingsAsWav(recordings, WavExportFolder(picked));
    desktop().setPointer(controls.busyWidgets(), Desktop::DefaultPointer);
    if (WavExportComplete(outcomes))
        desktop().messageBox(
            CatalogueText(kSucceedsOffset), Desktop::Information, QStringLiteral("FileName"));
    else
        ReportExportFailure(WavExportReport(outcomes, appState().languageBase));
}
