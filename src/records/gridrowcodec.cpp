/*
 * Packs ten cell texts into one byte array and cuts single cells out again without decoding the
 * others. Both encoders end in EncodeCells(), which picks UTF-8 or UTF-16 and has Layout() write
 * the tag and the running cell ends before it copies the payload. The readers rely on those ends,
 * so IsCells() has to hold for a row before a cell is read from it.
 */
#include "records/gridrowcodec.h"

#include "records/recordcolumns.h"

#include <cstring>

namespace GridRowCodec {

namespace {

constexpr char kUtf8Tag = '\x02';
constexpr char kWideTag = '\x03';
constexpr qsizetype kEndsBytes = RecordColumns::Count * qsizetype(sizeof(quint32));
// Ten ends take 40 bytes, so the payload starts at byte 41. The one-byte tag leaves the ends
// unaligned, hence the memcpy calls.
constexpr qsizetype kPayloadAt = 1 + kEndsBytes;

// Where cell column ends and starts, in bytes (UTF-8) or code units (UTF-16) of the payload.
quint32 CellEnd(QByteArrayView row, int column)
{
    quint32 end = 0;
    std::memcpy(&end, row.data() + 1 + column * qsizetype(sizeof end), sizeof end);
    return end;
}

quint32 CellStart(QByteArrayView row, int column)
{
    return column == 0 ? 0 : CellEnd(row, column - 1);
}

// Lays out the tag, the cell ends in units, and the payload the caller fills.
template <typename Unit> QByteArray Layout(char tag, const QStringList &cells, qsizetype units)
{
    QByteArray row(kPayloadAt + units * qsizetype(sizeof(Unit)), Qt::Uninitialized);
    row[0] = tag;
    quint32 end = 0;
    for (int column = 0; column < RecordColumns::Count; ++column) {
        // value() gives an empty text past the list's end, and an empty cell repeats the previous
        // end: "ab", "", "c" gives 2, 2, 3 and then 3 seven more times.
        const QString cell = cells.value(column);
        end += quint32(sizeof(Unit) == 1 ? cell.toUtf8().size() : cell.size());
        std::memcpy(row.data() + 1 + column * qsizetype(sizeof end), &end, sizeof end);
    }
    return row;
}

} // namespace

QByteArray EncodeCells(const QStringList &cells)
{
    const QStringList ten = cells.mid(0, RecordColumns::Count);
    const QString joined = ten.join(QString());
    if (!joined.isValidUtf16()) {
        QByteArray row = Layout<char16_t>(kWideTag, ten, joined.size());
        std::memcpy(row.data() + kPayloadAt, joined.utf16(), size_t(joined.size()) * 2);
        return row;
    }
    const QByteArray utf8 = joined.toUtf8();
    QByteArray row = Layout<char>(kUtf8Tag, ten, utf8.size());
    std::memcpy(row.data() + kPayloadAt, utf8.constData(), size_t(utf8.size()));
    return row;
}

QByteArray EncodeRowText(const QString &rowText)
{
    QStringList cells = rowText.split(QLatin1Char('\t'));
    if (cells.size() > RecordColumns::Count) {
        // Twelve pieces become the first nine plus pieces ten to twelve, joined again by their
        // TABs.
        const QStringList rest = cells.mid(RecordColumns::Count - 1);
        cells = cells.mid(0, RecordColumns::Count - 1);
        cells.append(rest.join(QLatin1Char('\t')));
    }
    return EncodeCells(cells);
}

bool IsCells(QByteArrayView row)
{
    return row.size() >= kPayloadAt && (row[0] == kUtf8Tag || row[0] == kWideTag);
}

bool IsWide(QByteArrayView row)
{
    return row[0] == kWideTag;
}

QString CellText(QByteArrayView row, int column)
{
    if (!IsWide(row))
        return QString::fromUtf8(CellBytes(row, column));
    const quint32 start = CellStart(row, column);
    // The ends count code units here, so the byte offset is doubled: a cell from 2 to 5 has 3
    // units and starts at payload byte 4.
    const qsizetype units = qsizetype(CellEnd(row, column) - start);
    QString text(units, Qt::Uninitialized);
    std::memcpy(text.data(), row.data() + kPayloadAt + start * 2, size_t(units) * 2);
    return text;
}

QByteArrayView CellBytes(QByteArrayView row, int column)
{
    const quint32 start = CellStart(row, column);
    // The view points into row, so it lives no longer than the row's bytes.
    return row.sliced(kPayloadAt + start, qsizetype(CellEnd(row, column) - start));
}

} // namespace GridRowCodec
