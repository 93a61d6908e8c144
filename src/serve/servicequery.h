#pragma once

#include "serve/serviceresult.h"

#include <QString>
#include <QVariantList>

class IndexDatabase;
class QSqlQuery;

/// Prepares statement in q (a query of db.query()), binds values to its "?" in order (a null
/// text as "") and runs it; a failure names what the statement was for, never the values.
[[nodiscard]] ServiceResult RunStatement(IndexDatabase &db, QSqlQuery *q, const QString &what,
    const QString &statement, const QVariantList &values = {});

/// The same without rows to read.
[[nodiscard]] ServiceResult RunStatement(IndexDatabase &db, const QString &what,
    const QString &statement, const QVariantList &values = {});
