#pragma once

#include "search/searchbatch.h"
#include "search/searchwalksink.h"

#include <atomic>

/// Collects one folder's scan into a batch: its rows in found order, their totals and the files
/// that could not be scanned; the scan ends before its next file once stop is set, and the batch
/// is then cut short.
class BatchSink : public SearchWalkSink {
public:
    BatchSink(SearchBatch &batch, const std::atomic<bool> &stop);

    bool folderStarted(const QByteArray &) override { return true; }
    bool continueScan() override
    {
        m_cut = m_cut || m_stop.load(std::memory_order_relaxed);
        return !m_cut;
    }
    void rowFound(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name) override;
    void scanFailed(const QString &description) override { m_batch.errors.append(description); }
    /// Whether the stop ended the scan before the folder's last file.
    bool cut() const { return m_cut; }

private:
    SearchBatch &m_batch;
    const std::atomic<bool> &m_stop;
    bool m_cut = false;
};
