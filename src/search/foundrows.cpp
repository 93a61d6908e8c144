#include "search/foundrows.h"

#include "search/callrecord.h"

void FoundRows::append(const CallRecord &record, const QByteArray &rawPath)
{
    QByteArray row = RowText(record).toUtf8();
    qsizetype pathStart = row.size() - rawPath.size();
    if (!QByteArrayView(rawPath).isValidUtf8()) {
        // The decoded path in the row lost bytes; put the path back as the file system has it.
        const QByteArray decodedPath = (record.FolderPath + record.RecordFileName).toUtf8();
        pathStart = row.size() - decodedPath.size();
        row.truncate(pathStart);
        row.append(rawPath);
    }
    m_rows.push_back(Row { m_text.size(), quint32(row.size()), quint32(pathStart) });
    m_text.append(row);
}

QByteArrayView FoundRows::rowBytes(qsizetype gridIndex) const
{
    const Row &row = rowAt(gridIndex);
    return QByteArrayView(m_text.constData() + row.offset, row.length);
}

QString FoundRows::rowText(qsizetype gridIndex) const
{
    return QString::fromUtf8(rowBytes(gridIndex));
}

QByteArrayView FoundRows::rawPath(qsizetype gridIndex) const
{
    const Row &row = rowAt(gridIndex);
    return QByteArrayView(m_text.constData() + row.offset + row.pathStart,
                          row.length - row.pathStart);
}
