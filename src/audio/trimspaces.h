#pragma once

#include <QString>

/// The text without its leading and trailing spaces; only the space counts, as the grid's cells
/// and the settings form's boxes are trimmed.
inline QString TrimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
