/*
 * Serves a command-line search that also leaves its rows in a workbook. The option is first cut
 * out of the argument list and its folder checked, so a bad path is refused up front; an empty
 * file name with a true return means no workbook was asked for. After the search the exporter
 * pulls the rows one at a time through a callback, and the totals go to standard output, apart
 * from the errors on standard error.
 */
#include "xlsxcommand.h"

#include "records/xlsxexport.h"
#include "search/searchrunner.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const QString kOption = QStringLiteral("--xlsx");

} // namespace

bool TakeXlsxOption(QStringList *arguments, QString *file, QString *error)
{
    file->clear();
    for (qsizetype i = 0; i < arguments->size(); ++i) {
        const QString argument = arguments->at(i);
        if (argument.startsWith(kOption + QLatin1Char('='))) {
            *file = argument.mid(kOption.size() + 1);
            arguments->removeAt(i);
        } else if (argument == kOption && i + 1 < arguments->size()) {
            *file = arguments->at(i + 1);
            arguments->remove(i, 2);
        } else if (argument == kOption) {
            // A trailing option has no value, so *file stays empty and the check below reports it,
            // just as for "--xlsx=".
            arguments->removeAt(i);
        } else {
            continue;
        }
        if (file->isEmpty()) {
            *error = QStringLiteral("--xlsx needs a file name");
            return false;
        }
        // Checked now so that a long search does not end in a folder that is not there.
        if (!QFileInfo(*file).absoluteDir().exists()) {
            *error = QStringLiteral("no folder for the workbook %1").arg(*file);
            return false;
        }
        return true;
    }
    return true;
}

int WriteSearchXlsx(const QString &file, const SearchResult &result, LanguageBlock language)
{
    // The callback keeps its place here between calls, and its false tells the exporter that the
    // rows are used up.
    qsizetype next = 0;
    const XlsxExport exporter(language);
    const XlsxExportResult written = exporter.write(file, [&](QByteArrayView *row) {
        if (next >= result.rows.size())
            return false;
        *row = result.rows.rowBytes(next++);
        return true;
    });
    if (!written.ok()) {
        std::fprintf(stderr, "melkrado search: %s\n", written.message.toLocal8Bit().constData());
        return 1;
    }
    // The workbook stands, but a cut cell lost characters, so the run does not end clean.
    if (!written.cutRows.isEmpty())
        std::fprintf(stderr, "melkrado search: %s\n", written.message.toLocal8Bit().constData());
    const SearchTotals &totals = result.totals;
    const QString line
        = totals.countText() + u'\t' + totals.durationText() + u'\t' + totals.sizeText();
    std::printf("%s\n", line.toUtf8().constData());
    return written.cutRows.isEmpty() ? 0 : 1;
}
