#include "records/xlsxrowwriter.h"

#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "search/recordrow.h"
#include "search/timeofday.h"

#include <QDateTime>

#include <cstring>

namespace {

using RecordColumns::SheetKind;

constexpr int kColumnCount = RecordColumns::Count;
constexpr int kSecondsPerDay = 86400;
// Durations are capped here because a fraction of 1.0, a full day, would show as 00:00:00 in a
// time cell.
constexpr qint32 kLastSecondOfDay = kSecondsPerDay - 1;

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

// The spreadsheet's serial day number, which counts a 29 February 1900 that never was.
qint64 serialDay(const QDate &date)
{
    // Day 60 is the invented 29 February, so dates from 1 March 1900 on count from one day
    // earlier: 28 February 1900 gives 59 and 1 March 1900 gives 61.
    static const qint64 leapBugEnd = QDate(1900, 3, 1).toJulianDay();
    const qint64 day = date.toJulianDay();
    return day - QDate(1899, 12, day < leapBugEnd ? 31 : 30).toJulianDay();
}

// The call time of a record as a serial date-time; false when it is no date the sheet can show.
bool callTimeSerial(const CallRecord &record, double *serial)
{
    // An unreadable call time arrives as an invalid QDateTime. In the serial, the integer division
    // by 1000 drops milliseconds, and the day's part is a fraction, so noon adds 0.5.
    const QDateTime time = CallDateTime(record);
    if (!time.isValid() || time.date().year() < 1900)
        return false;
    *serial = double(serialDay(time.date())) + time.time().msecsSinceStartOfDay() / 1000 / 86400.0;
    return true;
}

// "yyyy-MM-dd HH:mm:ss" as a serial date-time; false when it is no date the sheet can show.
bool parseDateTime(const char *text, int length, double *serial)
{
    // The length is tested first, so the fixed positions below stay inside the text.
    if (length != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ')
        return false;
    // A part that is not all digits comes back as -1: as month or day it makes the date invalid,
    // as year it fails the 1900 limit.
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    const int seconds = SecondsOfDay(QByteArrayView(text + 11, 8));
    if (!date.isValid() || date.year() < 1900 || seconds < 0)
        return false;
    *serial = double(serialDay(date)) + seconds / 86400.0;
    return true;
}

// "HH:mm:ss" as a fraction of a day: 01:30:00 is 5400 seconds, or 0.0625.
bool parseTime(const char *text, int length, double *fraction)
{
    const int seconds = SecondsOfDay(QByteArrayView(text, length));
    if (seconds < 0)
        return false;
    *fraction = seconds / 86400.0;
    return true;
}

// Plain digits that a double holds exactly, as typed input would become a number.
bool parseWholeNumber(const char *text, int length, double *number)
{
    // Fifteen digits stay below 2^53, up to which a double represents whole numbers exactly;
    // longer digit strings remain text and keep their digits.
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
    // value() yields an empty string past the end of a short list, so m_headers has an entry for
    // every column and startSheet() can index it freely.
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
    m_file.freezeRowsAbove(1);
    return true;
}

bool XlsxRowWriter::finishSheet(int lastSheetRow)
{
    return m_file.setAutoFilter(0, lastSheetRow, kColumnCount - 1);
}

bool XlsxRowWriter::writeRow(int sheetRow, QByteArrayView row)
{
    if (RecordRow::IsRecord(row))
        return writeRecord(sheetRow, row);
    QByteArray scratch;
    // An empty row writes no cells and still counts as success.
    for (int column = 0; column < kColumnCount && !row.isEmpty(); ++column) {
        // The library wants a NUL-terminated text.
        const QByteArray cell = RecordCells::Utf8(row, column, &scratch).toByteArray();
        if (!writeCell(sheetRow, column, cell.constData(), int(cell.size())))
            return false;
    }
    return true;
}

// A found row's call time and duration go in from its typed values, never read back from text.
bool XlsxRowWriter::writeRecord(int sheetRow, QByteArrayView row)
{
    RecordRow::Read(row, m_record);
    QByteArray scratch;
    for (int column = 0; column < kColumnCount; ++column) {
        const SheetKind kind = RecordColumns::Of(column).sheetKind;
        double value = 0;
        // When the call time has no serial, control falls through to the text branch below.
        if (kind == SheetKind::DateTime && callTimeSerial(m_record, &value)) {
            if (!m_file.writeNumber(sheetRow, column, value, XlsxWriterFile::DateTime))
                return false;
            continue;
        }
        if (kind == SheetKind::Time) {
            value = qMin(m_record.DurationSeconds, kLastSecondOfDay) / double(kSecondsPerDay);
            if (!m_file.writeNumber(sheetRow, column, value, XlsxWriterFile::Time))
                return false;
            continue;
        }
        // The library wants a NUL-terminated text.
        const QByteArray cell = RecordCells::Utf8(row, column, &scratch).toByteArray();
        // A call time that gets here has already failed as a date, so its kind becomes Text and
        // writeValue() does not parse it again. Only Number is still tried.
        const SheetKind textKind = kind == SheetKind::Number ? kind : SheetKind::Text;
        if (!writeValue(sheetRow, column, textKind, cell.constData(), int(cell.size())))
            return false;
    }
    return true;
}

bool XlsxRowWriter::writeCell(int sheetRow, int column, const char *cell, int length)
{
    return writeValue(sheetRow, column, RecordColumns::Of(column).sheetKind, cell, length);
}

bool XlsxRowWriter::writeValue(
    int sheetRow, int column, SheetKind kind, const char *cell, int length)
{
    // Blank cells are skipped, not written as empty text.
    if (length == 0)
        return true;
    const RecordColumns::Description &layout = RecordColumns::Of(column);
    double value = 0;
    // A successful parse returns from the switch; each break leads to the text fallback at the
    // end, so a trunk such as "12a" is kept as written.
    switch (kind) {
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
