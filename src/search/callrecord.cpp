#include "search/callrecord.h"

#include "core/addedtexts.h"
#include "core/stringcatalogue.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int kLongDistanceOffset = 186;
constexpr int kLocalOffset = 187;
constexpr int kDialOutOffset = 188;
constexpr int kIncomingOffset = 189;
// Four digits for the year and two each for month, day, hour, minute and second.
constexpr int kCallTimeDigitCount = 14;
constexpr qint64 kSecondsPerDay = 86400;

struct RecordTexts {
    int languageBase = -1;
    QString longDistance;
    QString local;
    QString dialOut;
    QString incoming;
};

// Fetched once per language and thread, because a search builds a record for millions of files.
const RecordTexts &TextsIn(int base)
{
    // Holds one language at a time: asking for another base on the same thread overwrites the
    // texts behind a reference returned earlier.
    thread_local RecordTexts texts;
    if (texts.languageBase != base) {
        texts.longDistance = CatalogueTextIn(base, kLongDistanceOffset);
        texts.local = CatalogueTextIn(base, kLocalOffset);
        texts.dialOut = CatalogueTextIn(base, kDialOutOffset);
        texts.incoming = CatalogueTextIn(base, kIncomingOffset);
        // Set last, so the cache counts as filled only once all four texts are in.
        texts.languageBase = base;
    }
    return texts;
}

// Value of count ASCII digits at p, or -1 when any of them is not a digit.
int DigitsValue(const QChar *p, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1 to 12, as it indexes the table; ReadCallTimeKey() tests the month before it
// calls this.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

} // namespace

// Packs the time into one decimal number, so 2024-03-05 14:07:09 becomes 20240305140709 and a
// later time always has the larger key. Characters after the fourteenth are ignored, and *key is
// left untouched on failure.
bool ReadCallTimeKey(QStringView digits, qint64 *key)
{
    if (digits.size() < kCallTimeDigitCount)
        return false;
    const QChar *p = digits.data();
    const int year = DigitsValue(p, 4);
    const int month = DigitsValue(p + 4, 2);
    const int day = DigitsValue(p + 6, 2);
    const int hour = DigitsValue(p + 8, 2);
    const int minute = DigitsValue(p + 10, 2);
    const int second = DigitsValue(p + 12, 2);
    // The calendar has no year zero; the other parts reject -1 by their lower bounds.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return false;
    *key
        = ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
    return true;
}

bool AsciiCallTimeKey(QByteArrayView field, qint64 *key)
{
    constexpr qsizetype kTimeSuffixLength = 4; // the field ends in four characters not read
    if (field.size() - kTimeSuffixLength < kCallTimeDigitCount)
        return false;
    char16_t digits[kCallTimeDigitCount];
    // Going through uchar keeps a byte above 0x7F from being sign-extended; it then fails the
    // digit test.
    for (qsizetype i = 0; i < kCallTimeDigitCount; ++i)
        digits[i] = char16_t(uchar(field[i]));
    return ReadCallTimeKey(QStringView(digits, kCallTimeDigitCount), key);
}

namespace {

// Copies text into target's own buffer, which a reused record already has, so that refilling a
// record allocates nothing and touches no shared reference count.
void AssignText(QString &target, QStringView text)
{
    // Truncating keeps a buffer that this string alone owns, ready for the next record.
    if (text.isEmpty()) {
        if (!target.isEmpty())
            target.truncate(0);
        return;
    }
    // A buffer shared with another string or too small cannot be refilled in place, so the target
    // gets a new one.
    if (!target.isDetached() || target.capacity() < text.size()) {
        target = text.toString();
        return;
    }
    target.resize(text.size());
    std::copy(text.begin(), text.end(), target.data());
}

// Shares source unless target already holds the very same text.
void ShareText(QString &target, const QString &source)
{
    // Compares the buffer address and size, not the characters, which makes the usual case of an
    // unchanged text very cheap.
    if (target.constData() != source.constData() || target.size() != source.size())
        target = source;
}

// "yyyy-MM-dd HH:mm:ss" from fixed positions; a short field leaves the missing parts empty.
void WriteCallTime(QStringView digits, QString &target)
{
    static constexpr int kStart[6] = { 0, 4, 6, 8, 10, 12 };
    static constexpr int kLength[6] = { 4, 2, 2, 2, 2, 2 };
    static constexpr char16_t kJoin[6] = { 0, u'-', u'-', u' ', u':', u':' };
    // Room for the full form, 14 digits and 5 separators; the final truncate cuts what a short
    // field did not fill. Separators are written regardless, so "202403" gives "2024-03- ::".
    target.resize(19);
    QChar *const begin = target.data();
    QChar *out = begin;
    for (int part = 0; part < 6; ++part) {
        if (part > 0)
            *out++ = QChar(kJoin[part]);
        for (int i = kStart[part]; i < kStart[part] + kLength[part] && i < digits.size(); ++i)
            *out++ = digits[i];
    }
    target.truncate(out - begin);
}

// value must be 0 to 99 to yield two digits.
void PutTwoDigits(QChar *out, qint64 value)
{
    out[0] = QChar(u'0' + char16_t(value / 10));
    out[1] = QChar(u'0' + char16_t(value % 10));
}

void WriteDurationText(qint64 seconds, QString &target)
{
    // Keeps the hours to two digits: longer durations read 23:59:59 and negative ones 00:00:00.
    // Within the range, 5025 seconds give 01:23:45.
    seconds = qBound<qint64>(0, seconds, kSecondsPerDay - 1);
    target.resize(8);
    QChar *out = target.data();
    PutTwoDigits(out, seconds / 3600);
    out[2] = u':';
    PutTwoDigits(out + 3, seconds % 3600 / 60);
    out[5] = u':';
    PutTwoDigits(out + 6, seconds % 60);
}

// Cuts the six hyphen-separated fields and gives where field 7 starts.
qsizetype SplitFields(QStringView name, CallRecord &record)
{
    // The order is that of the fields in the name: "3-201-B-0123-5-88-20240305140709.TS2" gives
    // channel 3, user number 201, direction B, dialled number 0123, Trk 5 and Ext 88.
    QString *const fields[6] = { &record.Channel, &record.UserNumber, &record.DirectionCode,
        &record.DialNumber, &record.Trk, &record.Ext };
    qsizetype start = 0;
    for (QString *field : fields) {
        qsizetype end = name.indexOf(u'-', start);
        if (end < 0)
            end = name.size();
        AssignText(*field, name.mid(start, end - start));
        // Stops at the end of the name when hyphens run out, so the remaining fields become empty,
        // which also clears what a reused record held.
        start = qMin(end + 1, name.size());
    }
    return start;
}

void FillCallTime(QStringView field7, CallRecord &record)
{
    // Drops the last four characters, such as ".TS2"; the qMax keeps the length from going
    // negative for a shorter field.
    AssignText(record.CallTimeDigits, field7.left(qMax<qsizetype>(0, field7.size() - 4)));
    WriteCallTime(record.CallTimeDigits, record.CallTime);
    record.CallTimeValid = ReadCallTimeKey(record.CallTimeDigits, &record.CallTimeKey);
    // A reused record would otherwise keep the key of the previous call.
    if (!record.CallTimeValid)
        record.CallTimeKey = 0;
}

void FillTexts(CallRecord &record, LanguageBlock language)
{
    const RecordTexts &texts = TextsIn(language);
    record.TextLanguage = language;
    // Only the exact code "A" is incoming; every other code, even an empty one, gets the dial-out
    // text.
    const bool incoming = record.DirectionCode.size() == 1 && record.DirectionCode.at(0) == u'A';
    ShareText(record.DirectionText, incoming ? texts.incoming : texts.dialOut);
    const bool longDistance = record.DialNumber.startsWith(u'0');
    ShareText(record.TypeText, longDistance ? texts.longDistance : texts.local);
}

} // namespace

QString DirectionTextIn(LanguageBlock language, bool incoming)
{
    const RecordTexts &texts = TextsIn(language);
    return incoming ? texts.incoming : texts.dialOut;
}

QString TypeTextIn(LanguageBlock language, bool longDistance)
{
    const RecordTexts &texts = TextsIn(language);
    return longDistance ? texts.longDistance : texts.local;
}

// The factor by which a file's size counts towards its duration: 2 for "TS2", 4 for "TS4", 1 for
// anything else. The comparison is case-sensitive.
int SizeWeight(QStringView fileType)
{
    if (fileType.size() != 3 || fileType[0] != u'T' || fileType[1] != u'S')
        return 1;
    if (fileType[2] == u'2')
        return 2;
    return fileType[2] == u'4' ? 4 : 1;
}

QString DurationText(qint64 seconds)
{
    QString text;
    WriteDurationText(seconds, text);
    return text;
}

CallRecordResult::Code FillCallRecord(CallRecord &record, const QString &folder,
    const QString &name, qint64 sizeBytes, LanguageBlock language, QString *message)
{
    const QStringView fileType = QStringView(name).right(3);
    const int weight = SizeWeight(fileType);
    if (sizeBytes < 0 || sizeBytes > std::numeric_limits<qint32>::max() / weight) {
        if (message)
            *message = AddedTextIn(language, AddedText::SizeTooLarge).arg(folder + name);
        return CallRecordResult::SizeOutOfRange;
    }
    ShareText(record.FolderPath, folder);
    AssignText(record.RecordFileName, name);
    AssignText(record.FileType, fileType);
    const qsizetype field7Start = SplitFields(name, record);
    FillCallTime(QStringView(name).mid(field7Start), record);
    record.WeightedSize = qint32(sizeBytes * weight);
    record.DurationSeconds = record.WeightedSize / kWeightedBytesPerSecond;
    WriteDurationText(record.DurationSeconds, record.DurationText);
    FillTexts(record, language);
    return CallRecordResult::Ok;
}

// Fills a fresh record; when the size is out of range the record keeps its initial values and the
// message describes the failure.
CallRecordResult BuildCallRecord(
    const QString &folder, const QString &name, qint64 sizeBytes, LanguageBlock language)
{
    CallRecordResult result;
    result.code = FillCallRecord(result.record, folder, name, sizeBytes, language, &result.message);
    return result;
}

QString RowText(const CallRecord &record)
{
    const QString *const cells[9] = { &record.Channel, &record.UserNumber, &record.CallTime,
        &record.DurationText, &record.DialNumber, &record.DirectionText, &record.Trk, &record.Ext,
        &record.TypeText };
    // The 9 counts the tabs, one after each cell, so the row is built in a single allocation.
    qsizetype length = record.FolderPath.size() + record.RecordFileName.size() + 9;
    for (const QString *cell : cells)
        length += cell->size();
    QString row;
    row.reserve(length);
    for (const QString *cell : cells) {
        row += *cell;
        row += u'\t';
    }
    // Folder and name form the tenth cell and are joined with nothing between them, so the folder
    // path has to bring its own trailing separator.
    row += record.FolderPath;
    row += record.RecordFileName;
    return row;
}

QDateTime CallDateTime(const CallRecord &record)
{
    if (!record.CallTimeValid)
        return QDateTime();
    const qint64 key = record.CallTimeKey;
    // Each division drops the lower digits and % 100 keeps two: for 20240305140709, dividing by
    // 10^8 leaves 202403, and so month 3.
    const QDate date(
        int(key / 10000000000LL), int(key / 100000000 % 100), int(key / 1000000 % 100));
    const QTime time(int(key / 10000 % 100), int(key / 100 % 100), int(key % 100));
    return QDateTime(date, time);
}
