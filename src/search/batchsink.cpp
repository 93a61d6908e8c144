#include "search/batchsink.h"

BatchSink::BatchSink(SearchBatch &batch, const std::atomic<bool> &stop)
    : m_batch(batch)
    , m_stop(stop)
{
}

void BatchSink::rowFound(
    qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder, QByteArrayView name)
{
    m_batch.totals.add(weightedSize);
    m_batch.rows.append(weightedSize, textLanguage, folder, name);
}
