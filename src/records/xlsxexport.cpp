/*
 * Writes rows pulled from a caller's source into a workbook. write() opens the output, has
 * writeWorkbook() fill its work file and commits it only if that succeeded. writeWorkbook()
 * spreads the rows over as many sheets as they need, and finish() closes the file. Progress
 * reports double as the cancel check: a callback that returns false makes the export end as
 * Cancelled.
 */
#include "records/xlsxexport.h"

#include "core/addedtexts.h"
#include "core/outputfile.h"
#include "core/stringcatalogue.h"
#include "records/recordgridmodel.h"
#include "records/xlsxrowwriter.h"
#include "records/xlsxwriterfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kProgressEveryRows = 256;
constexpr int kFinishingPollMilliseconds = 30;

XlsxExportResult failure(XlsxExportResult::Code code, const QString &message, qint64 rows)
{
    XlsxExportResult result;
    result.code = code;
    result.message = message;
    result.rowsWritten = rows;
    return result;
}

QString cannotWrite(LanguageBlock language, const QString &path, const QString &reason)
{
    return AddedTextIn(language, AddedText::WorkbookNotWritten)
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

// The header takes one row of each sheet, so the limit for data rows is one below the library's
// maximum.
XlsxExport::XlsxExport(LanguageBlock language)
    : m_language(language)
    , m_headers(headerTexts(language))
    , m_rowsPerSheet(XlsxWriterFile::maxRows() - 1)
{
}

QStringList XlsxExport::headerTexts(LanguageBlock language)
{
    QStringList headers;
    for (int column = 0; column < RecordColumns::Count; ++column)
        headers << CatalogueTextIn(language, RecordGridModel::headerCatalogueOffset(column));
    return headers;
}

XlsxExportResult XlsxExport::write(const QString &path, const RowSource &rows) const
{
    const QFileInfo target(path);
    OutputFile output(target.absoluteFilePath());
    OutputResult opened = output.open();
    if (opened.ok())
        opened = output.closeDescriptor(); // the library writes the work file by its name
    if (!opened.ok())
        return failure(XlsxExportResult::CannotCreate,
            cannotWrite(m_language, target.absoluteFilePath(), OutputReasonIn(opened, m_language)),
            0);
    XlsxExportResult result
        = writeWorkbook(QFile::decodeName(output.workPath()), target.absolutePath(), rows);
    // For a failed write the message so far is only the library's reason; the sentence with the
    // target path is built around it here. A cancelled export keeps its empty message.
    if (!result.ok()) {
        if (result.code == XlsxExportResult::WriteFailed)
            result.message = cannotWrite(m_language, target.absoluteFilePath(), result.message);
        return result;
    }
    const OutputResult committed = output.commit();
    if (!committed.ok())
        return failure(XlsxExportResult::WriteFailed,
            cannotWrite(
                m_language, target.absoluteFilePath(), OutputReasonIn(committed, m_language)),
            result.rowsWritten);
    return result;
}

XlsxExportResult XlsxExport::writeWorkbook(
    const QString &partPath, const QString &workFolder, const RowSource &rows) const
{
    XlsxWriterFile file(partPath, workFolder);
    XlsxRowWriter writer(file, m_headers);
    // The first sheet starts before any row is asked for, so an empty source still gives a
    // workbook with one sheet.
    if (!writer.startSheet())
        return failure(XlsxExportResult::WriteFailed, file.errorText(), 0);
    qint64 written = 0;
    qint64 sheetRow = 0;
    QByteArrayView row;
    while (rows(&row)) {
        // A new sheet starts only when another row has arrived, so a list that exactly fills a
        // sheet leaves no empty one behind it. With a limit of 3, the fourth row opens the second
        // sheet and becomes its row 1.
        if (sheetRow == m_rowsPerSheet) {
            if (!writer.startSheet())
                return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
            sheetRow = 0;
        }
        if (!writer.writeRow(int(++sheetRow), row))
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        ++written;
        // Errors and cancelling are checked at rows 256, 512 and so on; a list of 100 rows makes
        // no report in this stage.
        if (written % kProgressEveryRows != 0)
            continue;
        if (!file.checkSheet())
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        if (!reportProgress(WritingRows, written))
            return failure(XlsxExportResult::Cancelled, QString(), written);
    }
    return finish(file, written);
}

XlsxExportResult XlsxExport::finish(XlsxWriterFile &file, qint64 written) const
{
    bool closed = false;
    bool cancelled = false;
    if (!m_progress) {
        closed = file.close();
    } else {
        // Assembling a large file takes a while, so it runs aside and the caller stays live.
        std::unique_ptr<QThread> assembler(QThread::create([&] { closed = file.close(); }));
        assembler->start();
        // wait() returns false after each 30 milliseconds until the thread ends. The callback
        // stands first in the expression so that it still runs after a cancel and keeps the caller
        // live. Even then the loop waits for the thread, which uses file and closed by reference.
        while (!assembler->wait(QDeadlineTimer(kFinishingPollMilliseconds)))
            cancelled = !reportProgress(Finishing, written) || cancelled;
    }
    // Cancelling wins even if the file was closed successfully, so write() does not commit it.
    if (cancelled)
        return failure(XlsxExportResult::Cancelled, QString(), written);
    if (!closed)
        return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
    XlsxExportResult result;
    result.rowsWritten = written;
    return result;
}

bool XlsxExport::reportProgress(Stage stage, qint64 rowsWritten) const
{
    // Without a callback the export simply continues.
    return !m_progress || m_progress(stage, rowsWritten);
}
