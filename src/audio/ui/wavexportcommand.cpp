#include "audio/ui/wavexportcommand.h"

#include "audio/playbacksettings.h"
#include "audio/ui/playbackwindowcontrols.h"
#include "audio/ui/wavexportrun.h"
#include "audio/wavexport.h"
#include "core/pathtext.h"
#include "core/settingsstore.h"
#include "core/trimspaces.h"
#include "desktop/clientcontext.h"
#include "desktop/desktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QSet>

#include <algorithm>

namespace {

constexpr int kFolderTitleOffset = 146;

QStringList SelectedRecordingsBottomUp(const RecordGridView &grid)
{
    // The order given by the grid is turned round, so rows 2, 5, 7 are exported as 7, 5, 2.
    QList<int> rows = grid.selectedRecordRows();
    std::reverse(rows.begin(), rows.end());
    QStringList recordings;
    for (int row : rows)
        recordings.append(grid.gridModel()->recordPath(row));
    return recordings;
}

// The files among `files` (all in one folder) that a row of the list names, by file name: a
// recording the search lists is never written over. Rows are matched by name first, so a long
// list costs no look at the disk but for the few rows that may be one of the files.
QSet<QString> ListedFileNames(const QStringList &files, const RecordGridModel &model)
{
    QHash<QString, QString> canonicalByName;
    for (const QString &file : files)
        canonicalByName.insert(PathText::FileNameOf(file), QFileInfo(file).canonicalFilePath());
    QSet<QString> listed;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString path = TrimSpaces(model.recordPath(row));
        const auto found = canonicalByName.constFind(PathText::FileNameOf(path));
        if (found != canonicalByName.cend() && QFileInfo(path).canonicalFilePath() == *found)
            listed.insert(found.key());
    }
    return listed;
}

// Asks once whether the files that stood in the folder before the export, and that the list
// does not name, are written over; the list's recordings are never.
WavExportExisting AskAboutFilesInTheWay(const ClientContext &context, const RecordGridModel &model,
    const QStringList &recordings, const QString &folder)
{
    const QStringList inTheWay = WavExportFilesInTheWay(recordings, folder);
    const QSet<QString> listed = ListedFileNames(inTheWay, model);
    QSet<QString> others;
    for (const QString &file : inTheWay) {
        if (!listed.contains(PathText::FileNameOf(file)))
            others.insert(file);
    }
    WavExportExisting existing;
    if (others.isEmpty())
        return existing;
    const int answer = context.desktop.messageBox(
        context.texts.added(AddedText::WavExportReplaceFiles).arg(others.size()),
        Desktop::Exclamation, SettingsStore::kProgramTitle, Desktop::YesNo);
    (answer == Desktop::Yes ? existing.replace : existing.keep) = others;
    return existing;
}

} // namespace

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
    const QStringList recordings = SelectedRecordingsBottomUp(*controls.grid);
    const QString folder = WavExportFolder(picked);
    const WavExportExisting existing
        = AskAboutFilesInTheWay(context, *controls.grid->gridModel(), recordings, folder);
    return new WavExportRun(context, controls, recordings, folder,
        PackingConverter(PlaybackSettings(context.settings).packing()), existing, parent);
}
