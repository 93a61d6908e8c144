#include "search/callrecord.h"

#include "shell/appstate.h"
#include "shell/stringcatalogue.h"

#include <QFile>

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <limits>

namespace {

constexpr int kLongDistanceOffset = 186;
constexpr int kLocalOffset = 187;
constexpr int kDialOutOffset = 188;
constexpr int kIncomingOffset = 189;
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
const RecordTexts &CurrentTexts()
{
    thread_local RecordTexts texts;
    const int base = appState().languageBase;
    if (texts.languageBase != base) {
        texts.longDistance = CatalogueTextIn(base, kLongDistanceOffset);
        texts.local = CatalogueTextIn(base, kLocalOffset);
        texts.dialOut = CatalogueTextIn(base, kDialOutOffset);
        texts.incoming = CatalogueTextIn(base, kIncomingOffset);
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

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return (month == 2 && IsLeapYear(year)) ? 29 : kDays[month - 1];
}

} // namespace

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
    *key = ((((qint64(year) * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100
            + second;
    return true;
}

namespace {

// "yyyy-MM-dd HH:mm:ss" from fixed positions; a short field leaves the missing parts empty.
QString CallTimeText(const QString &digits)
{
    static constexpr int kStart[6] = { 0, 4, 6, 8, 10, 12 };
    static constexpr int kLength[6] = { 4, 2, 2, 2, 2, 2 };
    static constexpr char16_t kJoin[6] = { 0, u'-', u'-', u' ', u':', u':' };
    QString text(19, Qt::Uninitialized);
    QChar *out = text.data();
    for (int part = 0; part < 6; ++part) {
        if (part > 0)
            *out++ = QChar(kJoin[part]);
        for (int i = kStart[part]; i < kStart[part] + kLength[part] && i < digits.size(); ++i)
            *out++ = digits.at(i);
    }
    text.truncate(out - text.constData());
    return text;
}

void PutTwoDigits(QChar *out, qint64 value)
{
    out[0] = QChar(u'0' + char16_t(value / 10));
    out[1] = QChar(u'0' + char16_t(value % 10));
}

// Channels, users, trunks and extensions repeat across millions of names, so short fields are
// shared through a small direct-mapped cache rather than allocated for each record.
QString SharedShortText(QStringView piece)
{
    constexpr qsizetype kLongestShared = 8;
    constexpr quint32 kCacheSize = 1024;
    if (piece.isEmpty())
        return QString();
    if (piece.size() > kLongestShared)
        return piece.toString();
    thread_local std::array<QString, kCacheSize> cache;
    quint32 hash = 0;
    for (const QChar c : piece)
        hash = hash * 31 + c.unicode();
    QString &shared = cache[(hash ^ (hash >> 10)) % kCacheSize];
    if (shared != piece)
        shared = piece.toString();
    return shared;
}

// A search lists one file type at a time, so the last type seen is nearly always the next one.
QString SharedFileType(QStringView type)
{
    thread_local QString last;
    if (last != type)
        last = type.toString();
    return last;
}

// Cuts the six hyphen-separated fields; the rest of the name is field 7.
void SplitFields(const QString &name, CallRecord *record, qsizetype *field7Start)
{
    QString *const fields[6] = { &record->Channel, &record->UserNumber, &record->DirectionCode,
                                 &record->DialNumber, &record->Trk, &record->Ext };
    qsizetype start = 0;
    for (QString *field : fields) {
        qsizetype end = name.indexOf(u'-', start);
        if (end < 0)
            end = name.size();
        *field = SharedShortText(QStringView(name).mid(start, end - start));
        start = qMin(end + 1, name.size());
    }
    *field7Start = start;
}

void FillCallTime(const QString &name, qsizetype field7Start, CallRecord *record)
{
    const qsizetype digitCount = qMax<qsizetype>(0, name.size() - field7Start - 4);
    record->CallTimeDigits = name.mid(field7Start, digitCount);
    record->CallTime = CallTimeText(record->CallTimeDigits);
    record->CallTimeValid = ReadCallTimeKey(record->CallTimeDigits, &record->CallTimeKey);
    if (!record->CallTimeValid)
        record->CallTimeKey = 0;
}

CallRecordResult Failure(CallRecordResult::Code code, const QString &message)
{
    CallRecordResult result;
    result.code = code;
    result.message = message;
    return result;
}

} // namespace

int SizeWeight(const QString &fileType)
{
    if (fileType.size() != 3 || fileType.at(0) != u'T' || fileType.at(1) != u'S')
        return 1;
    if (fileType.at(2) == u'2')
        return 2;
    return fileType.at(2) == u'4' ? 4 : 1;
}

QString DurationText(qint64 seconds)
{
    if (seconds >= kSecondsPerDay)
        seconds = kSecondsPerDay - 1;
    if (seconds < 0)
        seconds = 0;
    QString text(8, Qt::Uninitialized);
    QChar *out = text.data();
    PutTwoDigits(out, seconds / 3600);
    out[2] = u':';
    PutTwoDigits(out + 3, seconds % 3600 / 60);
    out[5] = u':';
    PutTwoDigits(out + 6, seconds % 60);
    return text;
}

CallRecordResult BuildCallRecord(const QString &folder, const QString &name, qint64 sizeBytes)
{
    const QString fileType = SharedFileType(QStringView(name).right(3));
    const int weight = SizeWeight(fileType);
    if (sizeBytes < 0 || sizeBytes > std::numeric_limits<qint32>::max() / weight) {
        return Failure(CallRecordResult::SizeOutOfRange,
                       QStringLiteral("The weighted size of %1 (%2 bytes times %3) does not fit "
                                      "a signed 32-bit integer")
                               .arg(folder + name)
                               .arg(sizeBytes)
                               .arg(weight));
    }
    CallRecordResult result;
    CallRecord &record = result.record;
    record.FolderPath = folder;
    record.RecordFileName = name;
    record.FileType = fileType;
    qsizetype field7Start = 0;
    SplitFields(name, &record, &field7Start);
    FillCallTime(name, field7Start, &record);
    record.WeightedSize = qint32(sizeBytes * weight);
    record.DurationSeconds = record.WeightedSize / kWeightedBytesPerSecond;
    record.DurationText = DurationText(record.DurationSeconds);
    const RecordTexts &texts = CurrentTexts();
    const bool incoming = record.DirectionCode.size() == 1 && record.DirectionCode.at(0) == u'A';
    record.DirectionText = incoming ? texts.incoming : texts.dialOut;
    const bool longDistance = record.DialNumber.startsWith(u'0');
    record.TypeText = longDistance ? texts.longDistance : texts.local;
    return result;
}

CallRecordResult BuildCallRecordFromFile(const QString &folder, const QString &name)
{
    const QString path = folder + name;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        return Failure(CallRecordResult::SizeUnreadable,
                       QStringLiteral("Cannot read the size of %1: %2")
                               .arg(path, qt_error_string(error)));
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure(CallRecordResult::SizeUnreadable,
                       QStringLiteral("Cannot read the size of %1: it is not a file").arg(path));
    }
    return BuildCallRecord(folder, name, qint64(info.st_size));
}

QString RowText(const CallRecord &record)
{
    const QString *const cells[9] = { &record.Channel,      &record.UserNumber,
                                      &record.CallTime,     &record.DurationText,
                                      &record.DialNumber,   &record.DirectionText,
                                      &record.Trk,          &record.Ext,
                                      &record.TypeText };
    qsizetype length = record.FolderPath.size() + record.RecordFileName.size() + 9;
    for (const QString *cell : cells)
        length += cell->size();
    QString row;
    row.reserve(length);
    for (const QString *cell : cells) {
        row += *cell;
        row += u'\t';
    }
    row += record.FolderPath;
    row += record.RecordFileName;
    return row;
}

QDateTime CallDateTime(const CallRecord &record)
{
    if (!record.CallTimeValid)
        return QDateTime();
    const qint64 key = record.CallTimeKey;
    const QDate date(int(key / 10000000000LL), int(key / 100000000 % 100),
                     int(key / 1000000 % 100));
    const QTime time(int(key / 10000 % 100), int(key / 100 % 100), int(key % 100));
    return QDateTime(date, time);
}
