/*
 * Turns a sequence of stored rows into an .xlsx file, split over several worksheets when one is
 * full. write() opens a work file, lets writeWorkbook() fill it and commits it to the target name
 * only after success. writeWorkbook() pulls rows until the source runs dry, then finish() closes
 * the workbook, on a worker if progress is wanted. Failures travel back as results, and write()
 * adds the target path to a bare write error.
 */
#include "records/xlsxexport.h"

#include "core/addedtexts.h"
#include "core/orderedwork.h"
#include "core/outputfile.h"
#include "core/stringcatalogue.h"
#include "records/recordgridmodel.h"
#include "records/xlsxrowwriter.h"
#include "records/xlsxwriterfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {

constexpr int kProgressEveryRows = 256;
constexpr int kFinishingPollMilliseconds = 30;
// Rows with a cut cell named in the message before the rest are only counted.
constexpr qsizetype kCutRowsNamed = 20;

// %1 the rows, as "2, 5" on the first worksheet and "Sheet2!3" on a later one.
constexpr LanguageTexts kCellsCut = {
    "超过电子表格单元格上限(32,767 个字符)的内容已截断到该长度,并以“[…]”结尾,所在的行:%1",
    "超過試算表儲存格上限(32,767 個字元)的內容已截斷至該長度,並以「[…]」結尾,所在的列:%1",
    "Cells longer than the 32,767 characters a spreadsheet cell holds were cut to that length "
    "and end in \"[…]\", in rows: %1"
};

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

// One row of each worksheet is taken by the headers, hence the 1 less.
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
    if (!result.ok()) {
        // writeWorkbook() gives only the library's reason here; the user needs the target path
        // with it. A cancelled export keeps its empty message.
        if (result.code == XlsxExportResult::WriteFailed)
            result.message = cannotWrite(m_language, target.absoluteFilePath(), result.message);
        // Returning without commit() means the work file does not take the target's name.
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
    if (!writer.startSheet())
        return failure(XlsxExportResult::WriteFailed, file.errorText(), 0);
    qint64 written = 0;
    qint64 sheetRow = 0;
    QList<qint64> cutRows;
    QByteArrayView row;
    while (rows(&row)) {
        // Checked only once a further row is in hand, so a list that exactly fills a sheet gets no
        // empty one after it. With 3 rows per sheet, row 4 closes the first sheet at 3 and becomes
        // row 1 of the next.
        if (sheetRow == m_rowsPerSheet) {
            if (!writer.finishSheet(int(sheetRow)) || !writer.startSheet())
                return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
            sheetRow = 0;
        }
        // The file only keeps a running count, so comparing it before and after the row shows
        // whether this row was cut. A row with several cut cells is listed once.
        const int cutBefore = file.cutCells();
        if (!writer.writeRow(int(++sheetRow), row))
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        if (file.cutCells() != cutBefore)
            cutRows.append(written + 1);
        ++written;
        // Reports come at 256, 512 and so on; a list of 300 rows reports once here, and one of 200
        // not until finishing.
        if (written % kProgressEveryRows != 0)
            continue;
        if (!file.checkSheet())
            return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
        if (!reportProgress(WritingRows, written))
            return failure(XlsxExportResult::Cancelled, QString(), written);
    }
    // Also closes the last, partly filled sheet. Without any rows sheetRow is 0 and the workbook
    // holds just its headers.
    if (!writer.finishSheet(int(sheetRow)))
        return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
    XlsxExportResult result = finish(file, written);
    if (result.ok() && !cutRows.isEmpty()) {
        result.message = cutRowsText(cutRows);
        result.cutRows = cutRows;
    }
    return result;
}

XlsxExportResult XlsxExport::finish(XlsxWriterFile &file, qint64 written) const
{
    bool closed = false;
    bool cancelled = false;
    if (!m_progress) {
        closed = file.close();
    } else {
        // Assembling a large file takes a while, so it runs aside and the caller stays live.
        OrderedWork assembler(1, 1);
        // The task writes to closed and file by reference, so this function must not return, nor
        // read closed, before the task has finished.
        assembler.submit([&] { closed = file.close(); }, [] {});
        // A cancel does not end the wait, since the task cannot be interrupted. Calling
        // reportProgress() first in the expression keeps the caller live on each poll, and the
        // "||" keeps an earlier cancel from being forgotten.
        while (!assembler.finishWithin(kFinishingPollMilliseconds))
            cancelled = !reportProgress(Finishing, written) || cancelled;
    }
    // Tested before closed, so a cancel counts even when the file was assembled successfully.
    if (cancelled)
        return failure(XlsxExportResult::Cancelled, QString(), written);
    if (!closed)
        return failure(XlsxExportResult::WriteFailed, file.errorText(), written);
    XlsxExportResult result;
    result.rowsWritten = written;
    return result;
}

// Converts record numbers counted from 1 into worksheet rows. With 1000 rows per sheet, record
// 1000 gives sheet 999 / 1000 + 1 = 1 and row 999 + 2 = 1001, while record 1001 gives sheet 2 and
// row 2, written "Sheet2!2".
QString XlsxExport::cutRowsText(const QList<qint64> &cutRows) const
{
    QStringList places;
    for (qsizetype i = 0; i < cutRows.size() && i < kCutRowsNamed; ++i) {
        const qint64 sheet = (cutRows.at(i) - 1) / m_rowsPerSheet + 1;
        const qint64 row = (cutRows.at(i) - 1) % m_rowsPerSheet + 2; // below the header row
        places << (sheet == 1 ? QString::number(row)
                              : QStringLiteral("Sheet%1!%2").arg(sheet).arg(row));
    }
    // For 23 cut rows, 20 are named and the list ends in "(+3)".
    if (cutRows.size() > kCutRowsNamed)
        places << QStringLiteral("\u2026 (+%1)").arg(cutRows.size() - kCutRowsNamed);
    return kCellsCut.in(m_language).arg(places.join(QStringLiteral(", ")));
}

// Without a callback the answer is true, so such an export cannot be cancelled.
bool XlsxExport::reportProgress(Stage stage, qint64 rowsWritten) const
{
    return !m_progress || m_progress(stage, rowsWritten);
}
