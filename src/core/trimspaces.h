#pragma once

#include <QString>

/// The text without its leading and trailing spaces; only the space counts, so tabs and other
/// characters of a password, a path or a cell are kept.
inline QString TrimSpaces(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return (first == 0 && last == text.size()) ? text : text.mid(first, last - first);
}
