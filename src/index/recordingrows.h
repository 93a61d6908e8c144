#pragma once

#include "index/indexresult.h"

#include <QByteArray>
#include <QVariantList>

#include <memory>

class IndexDatabase;

/// The rows of a search's recordings query (id, raw name, size), read forward one at a time
/// through whichever library reads the database's kind fastest.
class RecordingRows {
public:
    virtual ~RecordingRows() = default;

    /// Moves to the next row; false at the end, or on a failure, which failure() then holds.
    virtual bool next() = 0;
    virtual qint64 id() const = 0;
    /// The current row's raw name, valid until the next call of next().
    virtual QByteArray name() const = 0;
    virtual qint64 size() const = 0;
    /// Ok, or why the rows could not be read.
    virtual IndexResult failure() const = 0;

    /// Runs statement, with a "?" for each of values, within db's open read transaction; a
    /// statement that fails gives rows that are at their end and hold the failure.
    static std::unique_ptr<RecordingRows> run(
        IndexDatabase &db, const QString &statement, const QVariantList &values);
};
