/*
 * Takes the index options out of a search's arguments and leaves the rest for the parsers that run
 * after it. The flags are noted in one pass and checked against each other afterwards, so their
 * order on the command line does not matter. The second function makes the callback that prints a
 * search's notices under the command's name.
 */
#include "indexoptions.h"

#include <cstdio>

IndexOptionsParse TakeIndexOptions(QStringList *arguments)
{
    IndexOptionsParse parse;
    QString database;
    bool databaseGiven = false;
    bool noRefresh = false;
    bool refresh = false;
    for (int i = 0; i < arguments->size(); ++i) {
        const QString argument = arguments->at(i);
        if (argument == QLatin1String("--index")) {
            parse.useIndex = true;
        } else if (argument == QLatin1String("--no-refresh")) {
            noRefresh = true;
        } else if (argument == QLatin1String("--refresh")) {
            refresh = true;
        } else if (argument.startsWith(QLatin1String("--database="))) {
            database = argument.mid(11);
            databaseGiven = true;
        } else if (argument == QLatin1String("--database") && i + 1 < arguments->size()) {
            database = arguments->takeAt(i + 1);
            databaseGiven = true;
        } else {
            continue;
        }
        // The next argument slides into the freed place, so i steps back and ++i lands on it:
        // removing index 0 makes i -1, then 0 again.
        arguments->removeAt(i--);
    }
    if ((databaseGiven || noRefresh || refresh) && !parse.useIndex)
        parse.error = QStringLiteral("--database, --refresh and --no-refresh go with --index");
    if (noRefresh && refresh)
        parse.error = QStringLiteral("--refresh and --no-refresh exclude each other");
    const IndexLocationParse location = ParseIndexLocation(database);
    if (parse.error.isEmpty())
        parse.error = location.error;
    parse.use.location = location.location;
    // A shared index is kept fresh by its site's indexer; a search writes it only when asked.
    parse.use.refresh
        = refresh || (!noRefresh && parse.use.location.kind == IndexLocation::SqliteFile);
    return parse;
}

std::function<void(const QString &text)> ToolNotice(const char *command)
{
    // The callback holds the pointer, not a copy of the name, so command must outlive it; a string
    // literal does.
    return [command](const QString &text) {
        std::fprintf(stderr, "melkrado %s: %s\n", command, text.toLocal8Bit().constData());
    };
}
