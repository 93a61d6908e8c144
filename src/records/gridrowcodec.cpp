#include "records/gridrowcodec.h"

#include <cstring>

namespace GridRowCodec {

namespace {

constexpr char kWideMarker = '\xff';

// Writes an all-ASCII text byte for byte; gives a null array as soon as a character is not ASCII.
QByteArray EncodeAscii(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return QByteArray();
        *out++ = char(c.unicode());
    }
    return bytes;
}

QByteArray EncodeWide(const QString &text)
{
    const qsizetype units = text.size() * qsizetype(sizeof(char16_t));
    QByteArray bytes(1 + units, Qt::Uninitialized);
    bytes[0] = kWideMarker;
    std::memcpy(bytes.data() + 1, text.utf16(), size_t(units));
    return bytes;
}

// Finds where a cell starts and ends in text of any unit type, the last cell taking the rest.
template <typename Unit>
void CellSpan(
    const Unit *units, qsizetype size, int column, int lastColumn, qsizetype *begin, qsizetype *end)
{
    qsizetype start = 0;
    for (int i = 0; i < column; ++i) {
        while (start < size && units[start] != Unit('\t'))
            ++start;
        if (start == size) {
            *begin = *end = size;
            return;
        }
        ++start;
    }
    qsizetype stop = start;
    if (column == lastColumn) {
        stop = size;
    } else {
        while (stop < size && units[stop] != Unit('\t'))
            ++stop;
    }
    *begin = start;
    *end = stop;
}

} // namespace

QByteArray Encode(const QString &text)
{
    QByteArray ascii = EncodeAscii(text);
    if (!ascii.isNull())
        return ascii;
    if (!text.isValidUtf16())
        return EncodeWide(text);
    const QByteArray utf8 = text.toUtf8();
    // toUtf8 over-allocates; a copy holds exactly the bytes.
    return QByteArray(utf8.constData(), utf8.size());
}

bool IsWide(QByteArrayView row)
{
    return !row.isEmpty() && row.at(0) == kWideMarker;
}

QString Decode(QByteArrayView row)
{
    if (!IsWide(row))
        return QString::fromUtf8(row);
    const qsizetype units = (row.size() - 1) / qsizetype(sizeof(char16_t));
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), row.constData() + 1, size_t(units) * sizeof(char16_t));
    return text;
}

QByteArrayView CellBytes(QByteArrayView row, int column, int lastColumn)
{
    // memchr scans many bytes at a time; sorting reads one cell of every row.
    const char *begin = row.constData();
    const char *const rowEnd = begin + row.size();
    for (int i = 0; i < column; ++i) {
        const void *tab = begin ? std::memchr(begin, '\t', size_t(rowEnd - begin)) : nullptr;
        if (!tab)
            return QByteArrayView();
        begin = static_cast<const char *>(tab) + 1;
    }
    const void *tab = column == lastColumn || !begin
        ? nullptr
        : std::memchr(begin, '\t', size_t(rowEnd - begin));
    const char *end = tab ? static_cast<const char *>(tab) : rowEnd;
    return QByteArrayView(begin, end - begin);
}

QString CellText(QByteArrayView row, int column, int lastColumn)
{
    if (!IsWide(row))
        return QString::fromUtf8(CellBytes(row, column, lastColumn));
    const QString text = Decode(row);
    qsizetype begin = 0;
    qsizetype end = 0;
    CellSpan(text.utf16(), text.size(), column, lastColumn, &begin, &end);
    return text.mid(begin, end - begin);
}

} // namespace GridRowCodec
