#include "records/xlsxrowwriter.h"

#include "records/recordcolumns.h"

#include <QDate>

#include <cstring>

namespace {

using RecordColumns::SheetKind;

constexpr int kColumnCount = RecordColumns::Count;

// Digits at text[first..first+count) as a number, or -1 when any of them is not a digit.
int digitsAt(const char *text, int first, int count)
{
    int value = 0;
    for (int i = first; i < first + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Seconds since midnight of "hh:mm:ss" starting at text, or -1.
int secondsOfDay(const char *text)
{
    if (text[2] != ':' || text[5] != ':')
        return -1;
    const int hours = digitsAt(text, 0, 2);
    const int minutes = digitsAt(text, 3, 2);
    const int seconds = digitsAt(text, 6, 2);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return -1;
    return hours * 3600 + minutes * 60 + seconds;
}

// The spreadsheet's serial day number, which counts a 29 February 1900 that never was.
qint64 serialDay(const QDate &date)
{
    static const qint64 leapBugEnd = QDate(1900, 3, 1).toJulianDay();
    const qint64 day = date.toJulianDay();
    return day - QDate(1899, 12, day < leapBugEnd ? 31 : 30).toJulianDay();
}

// "yyyy-MM-dd HH:mm:ss" as a serial date-time; false when it is no date the sheet can show.
bool parseDateTime(const char *text, int length, double *serial)
{
    if (length != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ')
        return false;
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    const int seconds = secondsOfDay(text + 11);
    if (!date.isValid() || date.year() < 1900 || seconds < 0)
        return false;
    *serial = double(serialDay(date)) + seconds / 86400.0;
    return true;
}

bool parseTime(const char *text, int length, double *fraction)
{
    const int seconds = length == 8 ? secondsOfDay(text) : -1;
    if (seconds < 0)
        return false;
    *fraction = seconds / 86400.0;
    return true;
}

// Plain digits that a double holds exactly, as typed input would become a number.
bool parseWholeNumber(const char *text, int length, double *number)
{
    if (length < 1 || length > 15)
        return false;
    double result = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + (text[i] - '0');
    }
    *number = result;
    return true;
}

} // namespace

XlsxRowWriter::XlsxRowWriter(XlsxWriterFile &file, const QStringList &headers)
    : m_file(file)
{
    for (int column = 0; column < kColumnCount; ++column)
        m_headers.append(headers.value(column).toUtf8());
}

bool XlsxRowWriter::startSheet()
{
    if (!m_file.addSheet())
        return false;
    for (int column = 0; column < kColumnCount; ++column) {
        const RecordColumns::Description &layout = RecordColumns::Of(column);
        if (layout.sheetWidth > 0
            && !m_file.setColumn(column, layout.sheetWidth, layout.sheetFormat))
            return false;
    }
    for (int column = 0; column < kColumnCount; ++column) {
        const QByteArray &header = m_headers.at(column);
        if (!header.isEmpty()
            && !m_file.writeText(
                0, column, header.constData(), RecordColumns::Of(column).sheetFormat))
            return false;
    }
    return true;
}

bool XlsxRowWriter::writeRow(int sheetRow, QByteArray &utf8Row)
{
    char *cell = utf8Row.data();
    char *const end = cell + utf8Row.size();
    for (int column = 0; column < kColumnCount && cell <= end; ++column) {
        // The last cell runs to the end of the row, so a TAB inside a path stays in it.
        char *cellEnd = column + 1 < kColumnCount
            ? static_cast<char *>(std::memchr(cell, '\t', size_t(end - cell)))
            : nullptr;
        if (!cellEnd)
            cellEnd = end;
        *cellEnd = '\0';
        if (!writeCell(sheetRow, column, cell, int(cellEnd - cell)))
            return false;
        cell = cellEnd + 1;
    }
    return true;
}

bool XlsxRowWriter::writeCell(int sheetRow, int column, const char *cell, int length)
{
    if (length == 0)
        return true;
    const RecordColumns::Description &layout = RecordColumns::Of(column);
    double value = 0;
    switch (layout.sheetKind) {
    case SheetKind::DateTime:
        if (parseDateTime(cell, length, &value))
            return m_file.writeNumber(sheetRow, column, value, XlsxWriterFile::DateTime);
        break;
    case SheetKind::Time:
        if (parseTime(cell, length, &value))
            return m_file.writeNumber(sheetRow, column, value, XlsxWriterFile::Time);
        break;
    case SheetKind::Number:
        if (parseWholeNumber(cell, length, &value))
            return m_file.writeNumber(sheetRow, column, value, layout.sheetFormat);
        break;
    case SheetKind::Text:
        break;
    }
    return m_file.writeText(sheetRow, column, cell, layout.sheetFormat);
}
