#pragma once

#include <QList>
#include <QPair>
#include <QString>

/// The page and order of a search's rows, as the search and export routes take them.
struct SearchPaging {
    static constexpr int kMostRowsPerPage = 1000;

    int offset = 0;
    int limit = 100;
    int column = -1; // -1: the grid's own order
    bool descending = false;
};

/// The JSON name of a grid column (RecordColumns): "channel", "userNumber", ...
QLatin1String ColumnJsonName(int column);

/// Takes "sort" and "descending" out of criteria, and with pages also "offset" and "limit";
/// returns why one is wrong, or "".
QString TakeSearchPaging(
    QList<QPair<QString, QString>> *criteria, bool pages, SearchPaging *paging);
