#include "records/xlsxwriterfile.h"

#include "records/xlsxwriterfunctions.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

const char *const kNumberFormats[XlsxWriterFile::CellFormatCount]
    = { nullptr, "@", "yyyy-mm-dd hh:mm:ss", "[h]:mm:ss" }; // a sum past a day keeps counting

// The library prints numbers with the C runtime, so a decimal comma would corrupt the file.
class CNumericLocale {
public:
    CNumericLocale()
        : m_previous(uselocale(cLocale()))
    {
    }
    ~CNumericLocale() { uselocale(m_previous); }

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return locale;
    }
    locale_t m_previous;
};

bool isFileError(int error)
{
    return error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE
        || error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION
        || error == LXW_ERROR_ZIP_FILE_ADD || error == LXW_ERROR_ZIP_CLOSE;
}

// The length of the character at the start of utf8, and whether XML 1.0 forbids it (C0
// controls but TAB, LF and CR; U+FFFE, U+FFFF) or it is a byte of no valid UTF-8.
int XmlCharacterAt(const unsigned char *utf8, bool *forbidden)
{
    const unsigned char lead = utf8[0];
    *forbidden = false;
    if (lead < 0x80) {
        *forbidden = lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r';
        return 1;
    }
    const int length = lead >= 0xF5 ? 0
        : lead >= 0xF0              ? 4
        : lead >= 0xE0              ? 3
        : lead >= 0xC2              ? 2
                                    : 0;
    for (int i = 1; i < length; ++i) {
        if ((utf8[i] & 0xC0) != 0x80) {
            *forbidden = true;
            return 1;
        }
    }
    *forbidden = length == 0 || (lead == 0xEF && utf8[1] == 0xBF && utf8[2] >= 0xBE);
    return length == 0 ? 1 : length;
}

// The text with every character XML forbids replaced by U+FFFD, so the workbook opens whole.
QByteArray XmlSafeText(const char *utf8)
{
    QByteArray safe;
    const auto *at = reinterpret_cast<const unsigned char *>(utf8);
    while (*at) {
        bool forbidden = false;
        const int length = XmlCharacterAt(at, &forbidden);
        if (forbidden)
            safe += "\xEF\xBF\xBD";
        else
            safe.append(reinterpret_cast<const char *>(at), length);
        at += length;
    }
    return safe;
}

// Cuts valid UTF-8 that passes the cell limit on a character's edge, leaving room for the mark;
// false when it fits. A longer cell would make the library refuse the whole workbook.
bool CutToCell(QByteArray &utf8)
{
    constexpr qsizetype kMarkUnits = 3;
    // A text of no more bytes than the limit has no more UTF-16 units either.
    if (utf8.size() <= XlsxWriterFile::kCellLimit)
        return false;
    qsizetype units = 0;
    qsizetype cutAt = -1;
    for (qsizetype at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8.at(at));
        const int bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const int width = bytes == 4 ? 2 : 1; // beyond the BMP: a surrogate pair
        if (cutAt < 0 && units + width > XlsxWriterFile::kCellLimit - kMarkUnits)
            cutAt = at;
        units += width;
        if (units > XlsxWriterFile::kCellLimit) {
            utf8.truncate(cutAt);
            utf8.append(XlsxWriterFile::kCutMark);
            return true;
        }
        at += bytes;
    }
    return false;
}

} // namespace

XlsxWriterFile::XlsxWriterFile(const QString &path, const QString &workFolder)
    : XlsxWriterFile(path, workFolder, QByteArrayLiteral(MELKRADO_XLSXWRITER_LIBRARY))
{
}

XlsxWriterFile::XlsxWriterFile(
    const QString &path, const QString &workFolder, const QByteArray &libraryFile)
    : m_xlsx(std::make_unique<const XlsxWriterFunctions>(libraryFile))
    , m_workFolder(QFile::encodeName(workFolder))
{
    if (!m_xlsx->library.isLoaded()) {
        m_errorText = m_xlsx->library.errorText();
        return;
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_workFolder.isEmpty() ? nullptr : m_workFolder.data();
    options.use_zip64 = LXW_TRUE;
    m_workbook = m_xlsx->workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!m_workbook) {
        m_errorText = QString::fromUtf8(m_xlsx->lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        return;
    }
    for (int format = Text; format < CellFormatCount; ++format) {
        m_formats[format] = m_xlsx->workbook_add_format(m_workbook);
        m_xlsx->format_set_num_format(m_formats[format], kNumberFormats[format]);
    }
}

XlsxWriterFile::~XlsxWriterFile()
{
    // A workbook that was never closed is dropped without writing anything; the library would
    // keep the sheets' work files open, and their disk space taken, until the program ends.
    if (!m_workbook)
        return;
    for (lxw_worksheet *sheet : std::as_const(m_sheets)) {
        if (sheet->optimize_tmpfile)
            std::fclose(sheet->optimize_tmpfile);
        sheet->optimize_tmpfile = nullptr;
        sheet->file = nullptr;
    }
    m_xlsx->lxw_workbook_free(m_workbook);
}

int XlsxWriterFile::maxRows()
{
    return LXW_ROW_MAX;
}

bool XlsxWriterFile::addSheet()
{
    if (!m_workbook || !checkSheet())
        return false;
    errno = 0;
    m_sheet = m_xlsx->workbook_add_worksheet(m_workbook, nullptr);
    if (m_sheet) {
        m_sheets.append(m_sheet);
        return true;
    }
    return check(LXW_ERROR_CREATING_TMPFILE);
}

bool XlsxWriterFile::setColumn(int column, double width, CellFormat format)
{
    CNumericLocale locale;
    return check(m_xlsx->worksheet_set_column(
        m_sheet, lxw_col_t(column), lxw_col_t(column), width, m_formats[format]));
}

bool XlsxWriterFile::writeText(int row, int column, const char *utf8, CellFormat format)
{
    QByteArray safe = XmlSafeText(utf8);
    if (CutToCell(safe))
        ++m_cutCells;
    CNumericLocale locale;
    return check(m_xlsx->worksheet_write_string(
        m_sheet, lxw_row_t(row), lxw_col_t(column), safe.constData(), m_formats[format]));
}

bool XlsxWriterFile::writeNumber(int row, int column, double value, CellFormat format)
{
    CNumericLocale locale;
    return check(m_xlsx->worksheet_write_number(
        m_sheet, lxw_row_t(row), lxw_col_t(column), value, m_formats[format]));
}

void XlsxWriterFile::freezeRowsAbove(int row)
{
    if (m_sheet)
        m_xlsx->worksheet_freeze_panes(m_sheet, lxw_row_t(row), 0);
}

bool XlsxWriterFile::setAutoFilter(int firstRow, int lastRow, int lastColumn)
{
    if (!m_sheet)
        return false;
    return check(m_xlsx->worksheet_autofilter(
        m_sheet, lxw_row_t(firstRow), 0, lxw_row_t(lastRow), lxw_col_t(lastColumn)));
}

bool XlsxWriterFile::close()
{
    if (!m_workbook || !checkSheet())
        return false;
    CNumericLocale locale;
    errno = 0;
    const lxw_error error = m_xlsx->workbook_close(m_workbook);
    m_workbook = nullptr;
    m_sheet = nullptr;
    m_sheets.clear();
    return check(error);
}

bool XlsxWriterFile::checkSheet()
{
    FILE *const stream = m_sheet ? m_sheet->optimize_tmpfile : nullptr;
    if (!stream)
        return true;
    errno = 0;
    const int flushError = std::fflush(stream) == 0 ? 0 : errno;
    if (flushError == 0 && !std::ferror(stream))
        return true;
    // The system's own words, which the user's language settings translate.
    m_errorText = QString::fromLocal8Bit(std::strerror(flushError != 0 ? flushError : EIO));
    return false;
}

bool XlsxWriterFile::check(int error)
{
    if (error == LXW_NO_ERROR)
        return true;
    const int systemError = errno;
    // A file error is told in the system's words, which the user's language settings translate.
    if (isFileError(error) && systemError != 0)
        m_errorText = QString::fromLocal8Bit(std::strerror(systemError));
    else
        m_errorText = QString::fromUtf8(m_xlsx->lxw_strerror(lxw_error(error)));
    return false;
}
