/*
 * Exports the grid to a workbook in the temporary folder and hands it to the desktop to open.
 * run() reserves a unique file name, writeGrid() feeds the model's rows to XlsxExport one at a
 * time, and openWorkbook() reports where the result is. All of this happens inside the run() call;
 * the window stays live because reportProgress() processes events in between. Those events are
 * also how stop() and the box's button take effect, through flags read at the next report.
 */
#include "records/ui/spreadsheetexport.h"

#include "desktop/desktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QTemporaryFile>

namespace {

constexpr int kYieldMilliseconds = 40;
constexpr int kShowProgressAfterMilliseconds = 400;
constexpr int kStopOffset = 247;
constexpr int kCaptionOffset = 385;

// The type xdg-open looks up for a workbook.
const QString kWorkbookType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

QString missingFolderText(const UiTexts &texts)
{
    return texts.added(AddedText::TemporaryFolderMissing).arg(qEnvironmentVariable("TMPDIR"));
}

} // namespace

SpreadsheetExport::SpreadsheetExport(
    const ClientContext &context, RecordGridView &grid, QWidget &window)
    : m_context(context)
    , m_grid(grid)
    , m_window(window)
{
}

// Defined here because the header only declares QProgressDialog, and unique_ptr needs the complete
// type to delete it.
SpreadsheetExport::~SpreadsheetExport() = default;

void SpreadsheetExport::run()
{
    if (!hasRecords())
        return;
    // Qt gives an empty temporary folder when TMPDIR names a missing one.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        m_context.desktop.messageBox(
            missingFolderText(m_context.texts), Desktop::Critical, QString());
        return;
    }
    // A name of its own, kept after the program ends for the program that shows it.
    QTemporaryFile reserved(folder + QStringLiteral("/records-XXXXXX.xlsx"));
    reserved.setAutoRemove(false);
    if (!reserved.open()) {
        m_context.desktop.messageBox(
            m_context.texts.added(AddedText::WorkbookNotCreated)
                .arg(QDir::toNativeSeparators(folder), reserved.errorString()),
            Desktop::Critical, QString());
        return;
    }
    const QString path = reserved.fileName();
    reserved.close();
    const XlsxExportResult result = writeGrid(path);
    // The reserved file exists from the moment its name was chosen, so a failed or cancelled
    // export has to remove it or an empty .xlsx would stay in the folder.
    if (!result.ok())
        QFile::remove(path);
    if (result.code == XlsxExportResult::Written) {
        openWorkbook(path, result.cutRows.isEmpty() ? QString() : result.message);
    } else if (result.code != XlsxExportResult::Cancelled) {
        m_context.desktop.messageBox(result.message, Desktop::Critical, QString());
    }
}

// The user learns where the workbook is in every case; the window keeps its caption, which
// names the recording clicked last.
void SpreadsheetExport::openWorkbook(const QString &path, const QString &cutRows)
{
    const QString shown = QDir::toNativeSeparators(path);
    AddedText text = AddedText::WorkbookOpened;
    int icon = cutRows.isEmpty() ? Desktop::Information : Desktop::Exclamation;
    // Asked before trying to open, so that having no program for workbooks gets its own text,
    // apart from a program that could not be started.
    if (m_context.desktop.defaultProgramFor(kWorkbookType).isEmpty()) {
        text = AddedText::WorkbookNoProgram;
    } else if (!m_context.desktop.openWithDefaultProgram(path)) {
        text = AddedText::WorkbookNotOpened;
        icon = Desktop::Exclamation;
    }
    const QString prompt = m_context.texts.added(text).arg(shown);
    m_context.desktop.messageBox(
        cutRows.isEmpty() ? prompt : prompt + QStringLiteral("\n\n") + cutRows, icon, QString());
}

// Looks at one row only: a blank path there, as in the blank row of an emptied grid, makes run()
// return without a message.
bool SpreadsheetExport::hasRecords() const
{
    // A grid without a current row stands on its first record.
    const int row = std::max(m_grid.currentRecordRow(), 0);
    return !m_grid.gridModel()->recordPath(row).trimmed().isEmpty();
}

XlsxExportResult SpreadsheetExport::writeGrid(const QString &path)
{
    const RecordGridModel &model = *m_grid.gridModel();
    int next = 0;
    XlsxExport exporter(m_context.texts.language());
    exporter.setProgress(
        [this](XlsxExport::Stage stage, qint64 rows) { return reportProgress(stage, rows); });
    // Must come before write(), whose progress calls use the box created here. It also disables
    // the grid, so the rows lent to the exporter are not re-sorted by the user meanwhile.
    setBusy(true);
    const XlsxExportResult result = exporter.write(path, [&](QByteArrayView *row) {
        if (next >= model.rowCount())
            return false;
        *row = model.storedRow(next++);
        return true;
    });
    setBusy(false);
    return result;
}

bool SpreadsheetExport::reportProgress(XlsxExport::Stage stage, qint64 rowsWritten)
{
    // Redraws and processes events at most once per 40 ms, so frequent reports cost little. The
    // stop flags are still read on every call, after any events that may have set them.
    if (!m_sinceYield.isValid() || m_sinceYield.elapsed() >= kYieldMilliseconds) {
        // A range of 0 to 0 turns the bar into a busy indicator, as assembling the file has no row
        // count to show.
        if (stage == XlsxExport::Finishing)
            m_progress->setRange(0, 0);
        else
            m_progress->setValue(int(rowsWritten));
        QCoreApplication::processEvents();
        m_sinceYield.restart();
    }
    return !m_stopRequested && !m_progress->wasCanceled();
}

void SpreadsheetExport::setBusy(bool busy)
{
    m_busy = busy;
    // A stop() left over from before would otherwise cancel this export at its first report.
    m_stopRequested = false;
    m_grid.setEnabled(!busy);
    m_context.desktop.setPointer({ &m_grid }, busy ? Desktop::Hourglass : Desktop::DefaultPointer);
    if (!busy) {
        m_progress.reset();
        return;
    }
    m_progress = std::make_unique<QProgressDialog>(QString(),
        m_context.texts.catalogue(kStopOffset), 0, m_grid.gridModel()->rowCount(), &m_window);
    m_progress->setWindowTitle(m_context.texts.catalogue(kCaptionOffset));
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(kShowProgressAfterMilliseconds);
    // Otherwise the box would reset itself on reaching the last row, before the finishing stage.
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    // An invalid timer makes the first report update the box at once.
    m_sinceYield.invalidate();
}
