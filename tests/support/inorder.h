#pragma once

#include <QtGlobal>

/// Whether part holds items of whole in whole's order, leaving any out.
template <typename List> bool IsInOrderWithin(const List &part, const List &whole)
{
    qsizetype next = 0;
    for (const auto &item : part) {
        next = whole.indexOf(item, next);
        if (next < 0)
            return false;
        ++next;
    }
    return true;
}
