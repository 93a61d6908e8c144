#pragma once

#include "core/languageblock.h"

#include <QString>
#include <QStringList>

struct SearchResult;

/// Takes "--xlsx FILE" or "--xlsx=FILE" out of the arguments into *file ("" when absent);
/// false with *error set when the option lacks its file or the file's folder does not exist.
bool TakeXlsxOption(QStringList *arguments, QString *file, QString *error);

/// Writes a search's rows, in grid order, to file as the client's ExportExcel workbook, then
/// prints the totals line; returns the exit status (1 with the reason on standard error).
/// The headers are in language.
int WriteSearchXlsx(const QString &file, const SearchResult &result, LanguageBlock language);
