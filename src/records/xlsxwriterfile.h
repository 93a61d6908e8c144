#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct XlsxWriterFunctions;
struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

/// One .xlsx workbook written through libxlsxwriter in constant-memory mode: cells must be
/// written row by row, in order, on the current (last added) worksheet.
class XlsxWriterFile {
public:
    enum CellFormat { General, Text, DateTime, Time, CellFormatCount };

    /// The most characters a cell holds, counted in UTF-16 units as the spreadsheet counts them.
    static constexpr int kCellLimit = 32767;
    /// What ends a text cut to the cell limit: "[…]", three characters.
    static constexpr char kCutMark[] = "[\xE2\x80\xA6]";

    /// Starts a workbook that close() writes to path; its work files go to workFolder.
    XlsxWriterFile(const QString &path, const QString &workFolder);
    /// The same, with libxlsxwriter opened by libraryFile instead of the file the program was
    /// built with; when it cannot be loaded, every call fails and errorText() says why.
    XlsxWriterFile(const QString &path, const QString &workFolder, const QByteArray &libraryFile);
    ~XlsxWriterFile();
    XlsxWriterFile(const XlsxWriterFile &) = delete;
    XlsxWriterFile &operator=(const XlsxWriterFile &) = delete;

    bool addSheet();
    /// Sets a column's width in characters of the standard font and its default format.
    bool setColumn(int column, double width, CellFormat format);
    /// Writes a NUL-terminated UTF-8 text; one longer than a cell holds is cut to the limit and
    /// ends in kCutMark.
    bool writeText(int row, int column, const char *utf8, CellFormat format);
    /// How many texts were cut so far.
    int cutCells() const { return m_cutCells; }
    bool writeNumber(int row, int column, double value, CellFormat format);
    /// Keeps the rows above row in view while the rest of the current worksheet scrolls.
    void freezeRowsAbove(int row);
    /// Puts the filter buttons on row firstRow of columns 0..lastColumn, filtering down to lastRow.
    bool setAutoFilter(int firstRow, int lastRow, int lastColumn);
    /// Whether the rows of the current worksheet have reached its work file so far; the library
    /// itself does not notice a failed write there (a full disk).
    bool checkSheet();
    /// Writes the file; afterwards no other call is allowed.
    bool close();
    /// The description of the last failure.
    QString errorText() const { return m_errorText; }

    static int maxRows();

private:
    bool check(int error);

    std::unique_ptr<const XlsxWriterFunctions> m_xlsx;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QList<lxw_worksheet *> m_sheets;
    lxw_format *m_formats[CellFormatCount] = {};
    QByteArray m_workFolder;
    QString m_errorText;
    int m_cutCells = 0;
};
