/*
 * Turns a page of search rows into JSON, looking up the ids of all the rows' recordings in one
 * call before any row is appended, so a failed lookup leaves the page untouched.
 */
#include "serve/recordingids.h"

#include "search/recordrow.h"
#include "serve/browserservice.h"
#include "serve/recordinglookup.h"
#include "serve/searchroute.h"

#include <QJsonObject>

ServiceResult PageRowsJson(BrowserService &service, const std::vector<QByteArrayView> &rows,
    std::uint64_t indexMark, QJsonArray *page)
{
    service.folderIds().useMark(indexMark);
    std::vector<QByteArrayView> paths;
    paths.reserve(rows.size());
    for (const QByteArrayView row : rows)
        paths.push_back(RecordRow::Path(row));
    QStringList ids;
    ServiceResult result;
    service.withIndexReader(
        [&](IndexDatabase &db) { result = RecordingIdsOf(db, paths, &ids, &service.folderIds()); });
    if (!result.ok())
        return result;
    for (size_t i = 0; i < rows.size(); ++i) {
        QJsonObject cells = RowJson(rows[i]);
        // RecordingIdsOf gives one id per path in the order given, so index i joins row and id.
        const QString &id = ids[qsizetype(i)];
        cells.insert(QStringLiteral("id"), id.isEmpty() ? QJsonValue() : QJsonValue(id));
        page->append(cells);
    }
    return {};
}
