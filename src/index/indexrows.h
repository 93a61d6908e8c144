#pragma once

#include "index/indexresult.h"

#include <QByteArray>
#include <QVariantList>

#include <memory>
#include <vector>

class IndexDatabase;

/// The rows of a query of the index, read forward one at a time through whichever library reads
/// the database's kind fastest: each value straight from the row, none wrapped in a variant.
class IndexRows {
public:
    /// What a column holds: a whole number (NULL reads as 0), or raw bytes.
    enum class Column { Integer, Bytes };

    virtual ~IndexRows() = default;

    /// Moves to the next row; false at the end, or on a failure, which failure() then holds.
    virtual bool next() = 0;
    virtual qint64 integer(int column) const = 0;
    /// The current row's bytes, valid until the next call of next().
    virtual QByteArray bytes(int column) const = 0;
    /// Ok, or why the rows could not be read.
    virtual IndexResult failure() const = 0;

    /// Runs statement within a transaction open on db, as it is written: its parameters are
    /// "$1", "$2" and so on, "$N" standing for values[N - 1] (see StatementValues), which both
    /// databases read alike. Its result holds columns, and table names what is read in a
    /// failure's message. A statement that fails, or holds a parameter of another form, gives
    /// rows that are at their end and hold the failure. One query's rows are read at a time on a
    /// connection.
    static std::unique_ptr<IndexRows> run(IndexDatabase &db, const char *table,
        const QString &statement, const QVariantList &values, std::vector<Column> columns);
};
