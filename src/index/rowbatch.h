#pragma once

#include "index/indexresult.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <vector>

class IndexDatabase;

/// Inserts rows many at a time: one prepared multi-row INSERT for full batches, so that a
/// million rows cost a few thousand statements (a round trip each on a server) instead of a
/// million.
class RowBatch {
public:
    /// head is "INSERT INTO table (a, b, c)"; columns is how many values each row has.
    RowBatch(IndexDatabase &db, const QString &head, int columns, int rowsPerStatement = 256);

    /// Adds one row's values in column order; writes the batch once it is full.
    IndexResult add(std::initializer_list<QVariant> values);
    /// Writes the rows still held.
    IndexResult flush();

private:
    IndexResult write(QSqlQuery &statement, int rows);
    QString statementText(int rows) const;

    IndexDatabase &m_db;
    QString m_head;
    int m_columns;
    int m_rowsPerStatement;
    std::vector<QVariant> m_values;
    QSqlQuery m_full;
    bool m_fullPrepared = false;
};
