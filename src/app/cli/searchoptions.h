#pragma once

#include "search/searchcriteria.h"
#include "search/searchrunner.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The search conditions of the command line, the same as the query form's.
struct SearchOptions {
    QString path; // "" walks every drive root
    QString filePattern = QStringLiteral("*.*");
    CriteriaInput criteria; // boxes are settled by ParseSearchOptions
    std::optional<LanguageBlock> language; // none: the client's own choice
    bool progress = false;
    bool admin = false; // lifts the designated channel once the administrator password matches
};

/// The outcome of reading the search options out of a command line.
struct SearchOptionsParse {
    bool ok = true;
    QString error; // one line, for standard error, when !ok
    SearchOptions options;
    QStringList rest; // the arguments that are not search options, in their order
};

/// Reads "--path DIR", "--type PATTERN", "--channel X", "--user X", "--ext X", "--trunk X",
/// "--number PART", "--min-duration HH:MM:SS", "--from"/"--to" "yyyy-MM-dd HH:mm:ss",
/// "--long-distance", "--local", "--outgoing", "--incoming", "--lang en|zh-CN|zh-TW" and
/// "--progress", "--admin" (also as "--option=value"). Anything else is left in rest for the
/// caller. The include options form two groups, types and directions: a group given none of its
/// options lists all of it; without --from or --to the range is open at that end. An empty value
/// and a path that is not an existing folder are errors.
SearchOptionsParse ParseSearchOptions(const QStringList &arguments);

/// The search the options describe: criteria, pattern and, without a path, the mounted drive
/// roots. Also sets the catalogue language the row texts are built in.
SearchRequest MakeSearchRequest(const SearchOptions &options);

/// The one-line synopsis of the search options, for usage texts.
QString SearchOptionsSynopsis();

/// Every search option with what it does, one per line, for the --help texts.
QString SearchOptionsHelp();
