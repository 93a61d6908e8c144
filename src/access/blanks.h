#pragma once

#include <QString>

/// The text without its leading and trailing blanks; only the space character counts as a blank,
/// so tabs and other characters of a password are kept.
inline QString TrimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}
