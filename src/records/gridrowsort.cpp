#include "records/gridrowsort.h"

#include "records/gridrowcodec.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace GridRowSort {

namespace {

enum KeyClass { EmptyCell, NumberCell, TextCell };

// One row's sort key; prefix holds the first eight bytes big-endian so most comparisons end
// without touching the row's memory.
struct Key {
    quint64 prefix = 0;
    const char *data = nullptr;
    qint32 size = 0;
    qint32 position = 0;
    double number = 0;
    qint32 cellClass = TextCell;
};

bool ParseNumber(QByteArrayView cell, double *value)
{
    const QByteArrayView text = cell.trimmed();
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    double result = 0;
    double scale = 0;
    int digits = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ++digits;
            if (scale == 0) {
                result = result * 10 + (c - '0');
            } else {
                result += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            return false;
        }
    }
    *value = negative ? -result : result;
    return digits > 0;
}

bool NeedsFolding(QByteArrayView cell)
{
    for (const char c : cell) {
        if ((c >= 'A' && c <= 'Z') || (static_cast<unsigned char>(c) & 0x80))
            return true;
    }
    return false;
}

QByteArray Folded(QByteArrayView cell)
{
    bool ascii = true;
    for (const char c : cell)
        ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
    if (!ascii)
        return QString::fromUtf8(cell).toCaseFolded().toUtf8();
    QByteArray folded(cell.constData(), cell.size());
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return folded;
}

quint64 Prefix(const char *data, qint32 size)
{
    quint64 prefix = 0;
    for (int i = 0; i < 8; ++i) {
        const quint64 byte = i < size ? static_cast<unsigned char>(data[i]) : 0;
        prefix = (prefix << 8) | byte;
    }
    return prefix;
}

bool Less(const Key &a, const Key &b)
{
    if (a.cellClass != b.cellClass)
        return a.cellClass < b.cellClass;
    if (a.cellClass == NumberCell)
        return a.number < b.number;
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix;
    const qint32 common = std::min(a.size, b.size);
    if (common > 8) {
        const int order = std::memcmp(a.data + 8, b.data + 8, size_t(common - 8));
        if (order != 0)
            return order < 0;
    }
    return a.size < b.size;
}

// Builds the keys; texts that must change for comparing go to the arena, and their keys take
// the arena's address once it has stopped growing.
class KeyBuilder {
public:
    KeyBuilder(int column, int lastColumn, Comparison comparison)
        : m_column(column), m_lastColumn(lastColumn), m_comparison(comparison)
    {
    }

    void add(const QByteArray &row, int position)
    {
        Key key;
        key.position = position;
        QByteArray wide;
        QByteArrayView cell;
        if (GridRowCodec::IsWide(row)) {
            wide = GridRowCodec::CellText(row, m_column, m_lastColumn).toUtf8();
            cell = wide;
        } else {
            cell = GridRowCodec::CellBytes(row, m_column, m_lastColumn);
        }
        if (m_comparison == Comparison::Generic)
            addGeneric(&key, cell, !wide.isNull());
        else
            addTextNoCase(&key, cell, !wide.isNull());
        m_keys.push_back(key);
    }

    std::vector<Key> finish()
    {
        for (size_t i = 0; i < m_keys.size(); ++i) {
            Key &key = m_keys[i];
            if (m_arenaOffsets[i] >= 0)
                key.data = m_arena.data() + m_arenaOffsets[i];
            key.prefix = Prefix(key.data, key.size);
        }
        return std::move(m_keys);
    }

private:
    void addGeneric(Key *key, QByteArrayView cell, bool copy)
    {
        if (cell.isEmpty())
            key->cellClass = EmptyCell;
        else if (ParseNumber(cell, &key->number))
            key->cellClass = NumberCell;
        setText(key, cell, copy);
    }

    void addTextNoCase(Key *key, QByteArrayView cell, bool copy)
    {
        if (NeedsFolding(cell))
            setText(key, Folded(cell), true);
        else
            setText(key, cell, copy);
    }

    void setText(Key *key, QByteArrayView text, bool copy)
    {
        key->size = qint32(text.size());
        if (copy) {
            m_arenaOffsets.push_back(qsizetype(m_arena.size()));
            m_arena.insert(m_arena.end(), text.begin(), text.end());
        } else {
            m_arenaOffsets.push_back(-1);
            key->data = text.constData();
        }
    }

    int m_column;
    int m_lastColumn;
    Comparison m_comparison;
    std::vector<Key> m_keys;
    std::vector<qsizetype> m_arenaOffsets;
    std::vector<char> m_arena;
};

} // namespace

std::vector<int> SortedOrder(const std::deque<QByteArray> &rows, int first, int last, int column,
                             int lastColumn, Comparison comparison, bool descending)
{
    KeyBuilder builder(column, lastColumn, comparison);
    for (int position = first; position <= last; ++position)
        builder.add(rows[size_t(position)], position);
    std::vector<Key> keys = builder.finish();
    if (descending)
        std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return Less(b, a); });
    else
        std::stable_sort(keys.begin(), keys.end(), Less);
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.position);
    return order;
}

QVariant SortValue(const QString &cell, Comparison comparison)
{
    if (comparison == Comparison::TextNoCase)
        return cell.toCaseFolded();
    const QByteArray utf8 = cell.toUtf8();
    double number = 0;
    if (!cell.isEmpty() && ParseNumber(utf8, &number))
        return number;
    return cell;
}

} // namespace GridRowSort
