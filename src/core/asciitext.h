#pragma once

#include <QByteArrayView>

/// True when no byte has its high bit set, so the text can be compared and folded byte by byte.
inline bool IsAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) & 0x80)
            return false;
    }
    return true;
}
