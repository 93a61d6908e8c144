/*
 * Packs a call record into one flat run of bytes and reads its parts back: a tag, a language byte,
 * the weighted size, then the raw path up to the end of the row. The readers do not check the row
 * themselves, so IsRecord must hold before they are used. For display, SplitName cuts the file
 * name into NameFields, which the call-time, direction and long-distance functions then take.
 * Those fields are views into the row's bytes and are valid only as long as the row is.
 */
#include "search/recordrow.h"

#include "core/asciitext.h"
#include "search/callrecord.h"

#include <QFile>
#include <QString>

#include <cstring>

namespace RecordRow {

namespace {

constexpr qsizetype kLanguageAt = 1;
constexpr qsizetype kSizeAt = 2;
// A language is stored as its thousands in one byte, so 2000 is kept as 2 and read back as 2000; a
// value that is not a multiple of 1000 would lose its remainder.
constexpr int kLanguageUnit = 1000;
constexpr int kTimeSuffixLength = 4; // the call-time field ends in four characters not shown
constexpr qint32 kLastSecondOfDay = 86399;

// Holds for 0 to 99 only; a larger value would give a character past '9'.
char *WriteTwoDigits(char *out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
    return out + 2;
}

// For "/a/b.wav" the last slash is at 2, so the name starts at 3; a path without a slash is all
// name.
qsizetype NameStart(QByteArrayView path)
{
    const void *slash = ::memrchr(path.data(), '/', size_t(path.size()));
    return slash ? static_cast<const char *>(slash) - path.data() + 1 : 0;
}

} // namespace

void Write(char *out, const CallRecord &record, QByteArrayView rawPath)
{
    // The whole path goes in as the folder, giving the same bytes as a folder and name passed
    // apart.
    Write(out, record.WeightedSize, record.TextLanguage, rawPath, QByteArrayView());
}

// The caller provides room for the header, folder and name. No separator is put between the two,
// so folder must bring its own trailing slash.
void Write(char *out, qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
    QByteArrayView name)
{
    out[0] = kTag;
    out[kLanguageAt] = char(textLanguage / kLanguageUnit);
    // Copied bytewise because offset 2 is not aligned for a qint32; the bytes stay in the
    // machine's own order.
    std::memcpy(out + kSizeAt, &weightedSize, sizeof weightedSize);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!folder.isEmpty())
        std::memcpy(out + kHeaderBytes, folder.data(), size_t(folder.size()));
    if (!name.isEmpty())
        std::memcpy(out + kHeaderBytes + folder.size(), name.data(), size_t(name.size()));
}

bool IsRecord(QByteArrayView row)
{
    return row.size() >= kHeaderBytes && row[0] == kTag;
}

QByteArrayView Path(QByteArrayView row)
{
    return row.sliced(kHeaderBytes);
}

QByteArrayView Name(QByteArrayView row)
{
    const QByteArrayView path = Path(row);
    return path.sliced(NameStart(path));
}

qint32 WeightedSize(QByteArrayView row)
{
    qint32 size = 0;
    std::memcpy(&size, row.data() + kSizeAt, sizeof size);
    return size;
}

LanguageBlock TextLanguage(QByteArrayView row)
{
    // Without the uchar cast, a stored byte above 127 would turn negative where char is signed.
    return LanguageBlock(int(uchar(row[kLanguageAt])) * kLanguageUnit);
}

void Read(QByteArrayView row, CallRecord &record)
{
    const QByteArrayView path = Path(row);
    const qsizetype nameStart = NameStart(path);
    const QString folder = QFile::decodeName(path.first(nameStart).toByteArray());
    const QString name = QFile::decodeName(path.sliced(nameStart).toByteArray());
    // The weighted size fitted when the row was found, so the file size divides it exactly.
    const qint64 size = WeightedSize(row) / SizeWeight(QStringView(name).right(3));
    FillCallRecord(record, folder, name, size, TextLanguage(row), nullptr);
}

NameFields SplitName(QByteArrayView row)
{
    return SplitNameBytes(Name(row));
}

NameFields SplitNameBytes(QByteArrayView name)
{
    // One pass over the name, eight bytes at a time: the fields before the call time end at a "-".
    NameFields fields;
    const char *const data = name.data();
    const qsizetype size = name.size();
    qsizetype start = 0;
    int field = 0;
    const auto cutAt = [&](qsizetype hyphen) {
        fields.field[field++] = QByteArrayView(data + start, hyphen - start);
        start = hyphen + 1;
    };
    qsizetype at = 0;
    for (; at + 8 <= size && field < NameFields::CallTime; at += 8) {
        quint64 hyphens = ByteWord::BytesEqual(ByteWord::Load(data + at), '-');
        // Clearing the lowest set bit drops the hyphen just cut. Once the fields before the call
        // time are filled, later hyphens stay part of the call time.
        for (; hyphens != 0 && field < NameFields::CallTime; hyphens &= hyphens - 1)
            cutAt(at + ByteWord::FirstByte(hyphens));
    }
    for (; at < size && field < NameFields::CallTime; ++at) {
        if (data[at] == '-')
            cutAt(at);
    }
    // Fields a name runs short of are empty, at its end.
    for (; field < NameFields::CallTime; ++field) {
        // The first field without a closing hyphen takes the rest of the name and the ones after
        // it get nothing: "12-34" gives "12", "34", then empty fields.
        fields.field[field] = QByteArrayView(data + start, size - start);
        start = size;
    }
    fields.field[NameFields::CallTime] = QByteArrayView(data + start, size - start);
    return fields;
}

} // namespace RecordRow

namespace RecordRow {

bool CallTimeUtf8(const NameFields &fields, QByteArray *out)
{
    // The call time is cut at byte positions, which match characters only in ASCII; otherwise out
    // is left untouched.
    if (!IsAscii(fields.field[NameFields::CallTime]))
        return false;
    out->resize(kMostCallTimeBytes); // keeps the buffer
    out->resize(WriteCallTime(fields, out->data()) - out->constData());
    return true;
}

char *WriteCallTime(const NameFields &fields, char *out)
{
    const QByteArrayView field = fields.field[NameFields::CallTime];
    // "20240131154502.wav" keeps its 14 digits; a field shorter than the suffix gives none instead
    // of a negative length.
    const QByteArrayView digits = field.first(qMax<qsizetype>(0, field.size() - kTimeSuffixLength));
    // "yyyy-MM-dd HH:mm:ss" from fixed positions, as the record writes it.
    static constexpr int kStart[6] = { 0, 4, 6, 8, 10, 12 };
    static constexpr int kLength[6] = { 4, 2, 2, 2, 2, 2 };
    static constexpr char kJoin[6] = { 0, '-', '-', ' ', ':', ':' };
    for (int part = 0; part < 6; ++part) {
        if (part > 0)
            *out++ = kJoin[part];
        // Joiners are written even when the digits run out, so "202401" becomes "2024-01- ::".
        if (kStart[part] < digits.size()) {
            const qsizetype length = qMin<qsizetype>(kLength[part], digits.size() - kStart[part]);
            std::memcpy(out, digits.data() + kStart[part], size_t(length));
            out += length;
        }
    }
    return out;
}

void DurationUtf8(QByteArrayView row, QByteArray *out)
{
    out->resize(kDurationBytes); // keeps the buffer
    WriteDuration(row, out->data());
}

char *WriteDuration(QByteArrayView row, char *out)
{
    // The bound keeps the hours to two digits, so the text is eight bytes long for any size: 3725
    // seconds give "01:02:05", and a day or more gives "23:59:59".
    const qint32 seconds
        = qBound<qint32>(0, WeightedSize(row) / kWeightedBytesPerSecond, kLastSecondOfDay);
    out = WriteTwoDigits(out, seconds / 3600);
    *out++ = ':';
    out = WriteTwoDigits(out, seconds % 3600 / 60);
    *out++ = ':';
    return WriteTwoDigits(out, seconds % 60);
}

bool IsIncoming(const NameFields &fields)
{
    return fields.field[NameFields::DirectionCode] == QByteArrayView("A");
}

bool IsLongDistance(const NameFields &fields)
{
    return fields.field[NameFields::DialNumber].startsWith('0');
}

} // namespace RecordRow
