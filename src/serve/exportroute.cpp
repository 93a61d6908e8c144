/*
 * Answers an export by running the search, writing its rows to a temporary workbook and streaming
 * that file to the client. The steps depend on their order: the workbook must exist before the
 * export is audited, and the audit must succeed before any byte is handed out. From then on the
 * open file handle is the only hold on the data, shared between the answer and its body provider.
 */
#include "serve/exportroute.h"

#include "records/xlsxexport.h"
#include "serve/browserservice.h"
#include "serve/searchpaging.h"
#include "serve/serviceanswer.h"
#include "serve/servicesearch.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray kWorkbookType
    = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The workbook of the rows in the paging's order, open for reading; its file is already gone
// from the folders, so nothing is left behind however the answer ends. Nothing, with why in
// *error, when it cannot be written.
std::shared_ptr<QIODevice> WriteWorkbook(
    VisibleRows &visible, const SearchPaging &paging, LanguageBlock language, QString *error)
{
    // Removes the folder and the workbook in it when this function returns. The file returned is
    // open by then, and on a Unix system an open file stays readable after its name is gone.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        *error = folder.errorString();
        return {};
    }
    const QString path = folder.filePath(QStringLiteral("export.xlsx"));
    const VisibleRows::Order order = visible.order(paging.column, paging.descending);
    int next = 0;
    // The writer pulls rows through this callback one at a time until it returns false, so next
    // counts the rows handed over and the order is fixed beforehand.
    const XlsxExportResult written = XlsxExport(language).write(path, [&](QByteArrayView *row) {
        if (next >= visible.rows().size())
            return false;
        *row = visible.row(order, next++);
        return true;
    });
    auto file = std::make_shared<QFile>(path);
    if (!written.ok())
        *error = written.message;
    else if (!file->open(QIODevice::ReadOnly))
        *error = file->errorString();
    else
        return file;
    return {};
}

} // namespace

HttpResponse ExportRoute(BrowserService &service, const HttpRequest &request)
{
    HttpResponse refusal;
    SessionIdentity identity;
    SearchPaging paging;
    ServiceSearch search;
    if (!RunRouteSearch(service, request, false, &identity, &paging, &search, &refusal))
        return refusal;
    QString why;
    const std::shared_ptr<QIODevice> workbook
        = WriteWorkbook(*search.visible, paging, search.request.language, &why);
    // The cause goes to the service's own error output; the client gets only a general message.
    if (!workbook) {
        std::fprintf(stderr, "melkrado serve: %s\n", qPrintable(why));
        return ErrorAnswer(500, QStringLiteral("the spreadsheet cannot be written"));
    }
    // A workbook that failed has returned above and is not audited here as an export; an export
    // that cannot be audited is refused, and its file goes with the last pointer to it.
    if (!AuditServiceSearch(service, request, identity, AuditAction::Export, search, &refusal))
        return refusal;
    HttpResponse answer;
    answer.contentType = kWorkbookType;
    answer.streamedLength = workbook->size();
    // The captured pointer keeps the file open as long as a copy of the provider lives. Each call
    // seeks anew and hands on at most 64 KiB, so a workbook of 150000 bytes leaves in pieces of
    // 65536, 65536 and 18928.
    answer.streamed = [workbook](qint64 offset, qint64 length, const HttpBodyWriter &write) {
        char piece[64 * 1024];
        const qint64 read = workbook->seek(offset)
            ? workbook->read(piece, std::min<qint64>(length, sizeof piece))
            : -1;
        // An end of file (0) or a failed seek or read (-1) returns false, which ends the answer
        // before its promised length.
        return read > 0 && write(piece, read);
    };
    answer.addHeader("Content-Disposition", "attachment; filename=\"recordings.xlsx\"");
    return answer;
}
