#pragma once

#include "core/languageblock.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

class XlsxWriterFile;

/// What an export ended with; message is the human description of a failure, or, for a
/// workbook written with cells cut to what a cell holds, of the rows where they are.
struct XlsxExportResult {
    enum Code { Written, Cancelled, CannotCreate, WriteFailed };
    Code code = Written;
    QString message;
    qint64 rowsWritten = 0;
    QList<qint64> cutRows; // rows with a cell cut, counted from 1 in the order the source gave
    bool ok() const { return code == Written; }
};

/// Writes the record list as a new .xlsx workbook: one header row, then one row per record in
/// the order the source gives them. The text columns keep their characters, call time and
/// duration become date-time and time cells, a numeric trunk a number; blank cells stay blank.
/// Each column's kind, format and width come from the column table. A text longer than a cell
/// holds is cut to fit, marked, and its row told, rather than failing the workbook.
/// The file appears under its name only when it is complete; a failure leaves nothing behind.
class XlsxExport {
public:
    enum Stage { WritingRows, Finishing };
    /// Points *row at the next stored row (see RecordCells), which must stay valid until the
    /// next call; false when none is left.
    using RowSource = std::function<bool(QByteArrayView *row)>;
    /// Called every few rows and, while the file is being assembled, every few milliseconds;
    /// it may process events. Returning false cancels the export.
    using Progress = std::function<bool(Stage stage, qint64 rowsWritten)>;

    /// The headers and the failure descriptions are in language.
    explicit XlsxExport(LanguageBlock language);

    void setProgress(const Progress &progress) { m_progress = progress; }
    /// Rows beyond this many go on to a further worksheet with the same headers; the default
    /// is all a worksheet holds below its header row.
    void setRowsPerSheet(qint64 rows) { m_rowsPerSheet = rows; }

    XlsxExportResult write(const QString &path, const RowSource &rows) const;

    /// The ten column headers in the given language (1000, 2000 or 3000).
    static QStringList headerTexts(LanguageBlock language);

private:
    XlsxExportResult writeWorkbook(
        const QString &partPath, const QString &workFolder, const RowSource &rows) const;
    XlsxExportResult finish(XlsxWriterFile &file, qint64 written) const;
    bool reportProgress(Stage stage, qint64 rowsWritten) const;
    QString cutRowsText(const QList<qint64> &cutRows) const;

    LanguageBlock m_language;
    QStringList m_headers;
    Progress m_progress;
    qint64 m_rowsPerSheet;
};
