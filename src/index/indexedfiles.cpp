#include "index/indexedfiles.h"

#include <algorithm>

IndexedFiles::IndexedFiles(const WildcardPattern &filePattern)
    : m_pattern(filePattern)
{
}

void IndexedFiles::add(qint64 id, QByteArrayView name, qint64 size)
{
    if (!m_pattern.matchesRawName(name.data(), name.size()))
        return;
    m_files.push_back({ id, size, m_names.size(), name.size() });
    m_names.append(name);
}

// The server gives the rows in ascending ids, but only the folder order is asked of it, which
// spares it a sort of every row.
void IndexedFiles::sortByListingOrder()
{
    const auto byId = [](const File &a, const File &b) { return a.id < b.id; };
    if (!std::is_sorted(m_files.begin(), m_files.end(), byId))
        std::sort(m_files.begin(), m_files.end(), byId);
}

QByteArrayView IndexedFiles::name(int index) const
{
    const File &file = m_files[size_t(index)];
    return QByteArrayView(m_names.constData() + file.nameStart, file.nameLength);
}

FolderFiles::SizeRead IndexedFiles::size(int index, qint64 *size, int *error) const
{
    const qint64 stored = m_files[size_t(index)].size;
    if (stored < 0) {
        *error = int(-stored);
        return SizeRead::Failed;
    }
    *size = stored;
    return SizeRead::Read;
}
