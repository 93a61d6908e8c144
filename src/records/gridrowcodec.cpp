#include "records/gridrowcodec.h"

#include <cstring>

namespace GridRowCodec {

namespace {

constexpr char kWideMarker = '\xff';

bool IsAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

QByteArray EncodeAscii(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text)
        *out++ = char(c.unicode());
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
void CellSpan(const Unit *units, qsizetype size, int column, int lastColumn, qsizetype *begin,
              qsizetype *end)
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
    if (IsAscii(text))
        return EncodeAscii(text);
    if (!text.isValidUtf16())
        return EncodeWide(text);
    const QByteArray utf8 = text.toUtf8();
    // toUtf8 over-allocates; a copy holds exactly the bytes.
    return QByteArray(utf8.constData(), utf8.size());
}

bool IsWide(const QByteArray &row)
{
    return !row.isEmpty() && row.at(0) == kWideMarker;
}

QString Decode(const QByteArray &row)
{
    if (!IsWide(row))
        return QString::fromUtf8(row);
    const qsizetype units = (row.size() - 1) / qsizetype(sizeof(char16_t));
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), row.constData() + 1, size_t(units) * sizeof(char16_t));
    return text;
}

QByteArrayView CellBytes(const QByteArray &row, int column, int lastColumn)
{
    qsizetype begin = 0;
    qsizetype end = 0;
    CellSpan(row.constData(), row.size(), column, lastColumn, &begin, &end);
    return QByteArrayView(row.constData() + begin, end - begin);
}

QString CellText(const QByteArray &row, int column, int lastColumn)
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
