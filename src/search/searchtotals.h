#pragma once

#include <QString>
#include <QtGlobal>

/// The running totals of one search: the records added and the sum of their weighted sizes,
/// summed exactly in 64 bits (8000 weighted bytes are one second of call).
struct SearchTotals {
    qint32 recordCount = 0;
    qint64 totalWeightedSize = 0;

    void add(qint32 weightedSize)
    {
        ++recordCount;
        totalWeightedSize += weightedSize;
    }

    /// recordCountField: the record count in decimal.
    QString countText() const { return QString::number(recordCount); }
    /// totalDurationField: whole seconds of the summed size as hours (at least two digits):mm:ss.
    QString durationText() const { return TotalDurationText(totalWeightedSize); }
    /// totalSizeField: the summed size in GB, MB or KB with two decimals.
    QString sizeText() const { return TotalSizeText(totalWeightedSize); }

    static QString TotalDurationText(qint64 weightedSize);
    static QString TotalSizeText(qint64 weightedSize);
};
