/*
 * Splits the paging and sort parameters of a query off its search criteria. TakeSearchPaging walks
 * the list once, hands each pair to TakeParameter and erases those it recognises, so only criteria
 * remain. One table of column names serves both directions: it resolves a sort name to a column,
 * and it names the cells of a row.
 */
#include "serve/searchpaging.h"

#include "records/recordcolumns.h"

namespace {

// The JSON names of the grid's columns, in column order.
const char *const kColumnNames[RecordColumns::Count] = { "channel", "userNumber", "callTime",
    "duration", "dialNumber", "direction", "trk", "ext", "type", "recordFile" };

int ColumnNamed(const QString &name)
{
    for (int column = 0; column < RecordColumns::Count; ++column) {
        if (name == QLatin1String(kColumnNames[column]))
            return column;
    }
    return -1;
}

// Takes one parameter into paging; false when it is not one of them.
bool TakeParameter(
    const QPair<QString, QString> &parameter, bool pages, SearchPaging *paging, bool *ok)
{
    const auto &[name, value] = parameter;
    // toInt writes ok before the end of the expression reads it, so a limit of "x" and one of 1001
    // both fail, while 0 passes.
    if (pages && name == QLatin1String("offset"))
        *ok = (paging->offset = value.toInt(ok)) >= 0 && *ok;
    else if (pages && name == QLatin1String("limit"))
        *ok = (paging->limit = value.toInt(ok)) >= 0 && *ok
            && paging->limit <= SearchPaging::kMostRowsPerPage;
    else if (name == QLatin1String("descending"))
        paging->descending = value == QLatin1String("1");
    else if (name == QLatin1String("sort"))
        *ok = (paging->column = ColumnNamed(value)) >= 0;
    else
        return false;
    return true;
}

} // namespace

QLatin1String ColumnJsonName(int column)
{
    return QLatin1String(kColumnNames[column]);
}

QString TakeSearchPaging(QList<QPair<QString, QString>> *criteria, bool pages, SearchPaging *paging)
{
    QString error;
    for (auto it = criteria->begin(); it != criteria->end();) {
        bool ok = true;
        if (!TakeParameter(*it, pages, paging, &ok)) {
            ++it;
            continue;
        }
        // The first error is the one reported, but later parameters are still taken out. A
        // rejected value may already be in paging, so callers check the error first.
        if (!ok && error.isEmpty())
            error = QStringLiteral("%1 cannot be '%2'").arg(it->first, it->second);
        it = criteria->erase(it);
    }
    return error;
}
