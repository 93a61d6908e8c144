/*
 * Runs SQL statements with their values bound by position and turns a database error into a
 * ServiceResult. The shorter form makes a query of its own that is gone on return.
 */
#include "serve/servicequery.h"

#include "index/indexdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

ServiceResult RunStatement(IndexDatabase &db, QSqlQuery *q, const QString &what,
    const QString &statement, const QVariantList &values)
{
    bool ran = q->prepare(statement);
    for (const QVariant &value : values) {
        // Qt binds a null text as NULL; every text column here holds "" instead.
        const bool nullText = value.typeId() == QMetaType::QString && value.toString().isNull();
        q->addBindValue(nullText ? QVariant(QStringLiteral("")) : value);
    }
    // exec is skipped after a failed prepare, so lastError still gives the reason for that
    // failure.
    ran = ran && q->exec();
    return ran ? ServiceResult() : ServiceResult::fromIndex(db.failure(what, q->lastError()));
}

ServiceResult RunStatement(
    IndexDatabase &db, const QString &what, const QString &statement, const QVariantList &values)
{
    QSqlQuery q = db.query();
    return RunStatement(db, &q, what, statement, values);
}
