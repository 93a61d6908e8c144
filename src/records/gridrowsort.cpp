#include "records/gridrowsort.h"

#include "core/asciitext.h"
#include "records/gridrowcodec.h"
#include "records/recordcells.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <memory>

namespace GridRowSort {

namespace {

enum KeyClass : quint8 { EmptyCell, NumberCell, TextCell };

// Rows lie scattered over memory; fetching this many ahead hides most of the latency.
constexpr int kAhead = 8;

// Bytes of text held in a key; longer texts are compared a chunk at a time (see SortLevel).
constexpr int kChunkBytes = 24;

// One row's sort key. The chunk holds the text's bytes from the current offset big-endian, so
// comparisons stay inside the key array instead of reaching into a million scattered rows.
struct Key {
    quint64 chunk[3] = { 0, 0, 0 };
    const char *data = nullptr;
    qint32 size = 0;
    qint32 position = 0;
    KeyClass cellClass = TextCell;
    // Bytes left from the offset, capped at kChunkBytes + 1 ("more than the chunk").
    quint8 rest = 0;
    // data is ASCII whose capitals still have to be folded as it is loaded.
    bool foldAscii = false;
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

// Doubles as unsigned integers that order like the numbers.
quint64 OrderedBits(double number)
{
    quint64 bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
}

// Turns the ASCII capitals among eight bytes into small letters, all bytes at once.
quint64 FoldAsciiWord(quint64 word)
{
    return word | (ByteWord::BytesBetween(word, 'A', 'Z') >> 2); // 0x80 >> 2 = 0x20
}

void LoadChunk(Key *key, int offset)
{
    const int available = std::max(0, key->size - offset);
    const int count = std::min(available, kChunkBytes);
    quint64 words[3] = { 0, 0, 0 };
    if (count > 0)
        std::memcpy(words, key->data + offset, size_t(count));
    for (int word = 0; word < 3; ++word) {
        const quint64 value = key->foldAscii ? FoldAsciiWord(words[word]) : words[word];
        key->chunk[word] = qFromBigEndian(value);
    }
    key->rest = quint8(std::min(available, kChunkBytes + 1));
}

bool Less(const Key &a, const Key &b)
{
    if (a.cellClass != b.cellClass)
        return a.cellClass < b.cellClass;
    for (int word = 0; word < 3; ++word) {
        if (a.chunk[word] != b.chunk[word])
            return a.chunk[word] < b.chunk[word];
    }
    // A text that ends within the chunk is a prefix of the other, so it goes first.
    return a.rest < b.rest;
}

bool Same(const Key &a, const Key &b)
{
    return !Less(a, b) && !Less(b, a);
}

// Equal keys keep their positions' order, so an unstable sort needs no buffer yet is stable.
template <bool descending> struct Before {
    bool operator()(const Key &a, const Key &b) const
    {
        const Key &low = descending ? b : a;
        const Key &high = descending ? a : b;
        if (Less(low, high))
            return true;
        return !Less(high, low) && a.position < b.position;
    }
};

using KeyList = std::vector<Key, GridMemory::Allocator<Key>>;

// Sorts by the chunk at offset, then each run that ties and goes on past the chunk by the next
// chunk; equal texts keep their order.
void SortLevel(KeyList::iterator begin, KeyList::iterator end, int offset, bool descending)
{
    if (descending)
        std::sort(begin, end, Before<true>());
    else
        std::sort(begin, end, Before<false>());
    for (auto run = begin; run != end;) {
        auto runEnd = run + 1;
        while (runEnd != end && Same(*run, *runEnd))
            ++runEnd;
        if (runEnd - run > 1 && run->rest > kChunkBytes) {
            for (auto key = run; key != runEnd; ++key) {
                if (runEnd - key > kAhead)
                    __builtin_prefetch((key + kAhead)->data + offset + kChunkBytes);
                LoadChunk(&*key, offset + kChunkBytes);
            }
            SortLevel(run, runEnd, offset + kChunkBytes, descending);
        }
        run = runEnd;
    }
}

// Holds texts that differ from the row's bytes (folded non-ASCII, decoded wide rows) in blocks
// that never move, so keys can point into them.
class TextArena {
public:
    const char *keep(QByteArrayView text)
    {
        const size_t size = size_t(text.size());
        if (m_blocks.empty() || m_used + size > m_capacity) {
            m_capacity = std::max(kBlockBytes, size);
            m_blocks.push_back(std::make_unique<char[]>(m_capacity));
            m_used = 0;
        }
        char *place = m_blocks.back().get() + m_used;
        std::memcpy(place, text.constData(), size);
        m_used += size;
        return place;
    }

private:
    static constexpr size_t kBlockBytes = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_used = 0;
    size_t m_capacity = 0;
};

class KeyBuilder {
public:
    KeyBuilder(int column, Comparison comparison, size_t count)
        : m_column(column)
        , m_comparison(comparison)
    {
        m_keys.reserve(count);
    }

    void add(QByteArrayView row, int position)
    {
        Key key;
        key.position = position;
        const QByteArrayView cell = RecordCells::Utf8(row, m_column, &m_scratch);
        // Bytes made for this call do not outlive it; bytes of the row itself do.
        addText(&key, cell, !cell.isEmpty() && cell.data() == m_scratch.constData());
        m_keys.push_back(key);
    }

    KeyList &keys() { return m_keys; }

private:
    void addText(Key *key, QByteArrayView cell, bool transient)
    {
        double number = 0;
        if (m_comparison == Comparison::Generic) {
            if (cell.isEmpty()) {
                key->cellClass = EmptyCell;
            } else if (ParseNumber(cell, &number)) {
                key->cellClass = NumberCell;
                key->chunk[0] = OrderedBits(number);
                return;
            }
        }
        QByteArray folded;
        if (m_comparison == Comparison::TextNoCase) {
            if (IsAscii(cell)) {
                key->foldAscii = true;
            } else {
                folded = QString::fromUtf8(cell).toCaseFolded().toUtf8();
                cell = folded;
                transient = true;
            }
        }
        key->data = cell.constData();
        key->size = qint32(cell.size());
        LoadChunk(key, 0);
        // Only texts longer than one chunk are read again, by the refining levels.
        if (transient)
            key->data = key->size > kChunkBytes ? m_arena.keep(cell) : nullptr;
    }

    int m_column;
    Comparison m_comparison;
    KeyList m_keys;
    TextArena m_arena;
    QByteArray m_scratch;
};

} // namespace

GridRowStore::Order SortedOrder(const GridRowStore &rows, int first, int last, int column,
    Comparison comparison, bool descending)
{
    if (last < first)
        return {};
    KeyBuilder builder(column, comparison, size_t(last - first + 1));
    for (int position = first; position <= last; ++position) {
        if (position + kAhead <= last)
            __builtin_prefetch(rows.row(position + kAhead).data());
        builder.add(rows.row(position), position);
    }
    KeyList &keys = builder.keys();
    SortLevel(keys.begin(), keys.end(), 0, descending);
    GridRowStore::Order order;
    order.reserve(keys.size());
    for (const Key &key : keys)
        order.push_back(key.position);
    return order;
}

QVariant SortValue(const QString &cell, Comparison comparison)
{
    if (comparison == Comparison::TextNoCase)
        return cell.toCaseFolded();
    double number = 0;
    if (!cell.isEmpty() && ParseNumber(cell.toUtf8(), &number))
        return number;
    return cell;
}

} // namespace GridRowSort
