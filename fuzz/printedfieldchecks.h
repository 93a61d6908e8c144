#pragma once

#include "fuzzinput.h"

#include "search/printedfield.h"

#include <QString>
#include <QUtf8StringView>

// The printed-row escaping on arbitrary bytes: what it prints is one line of valid UTF-8 with no
// control character a terminal or a line reader acts on, and it reads back to the same bytes.
namespace PrintedFieldChecks {

inline const char *CheckInput(const uint8_t *data, size_t size)
{
    const QByteArray field(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray printed = EscapePrintedField(field);
    for (const char byte : printed) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x20 || value == 0x7F)
            return "no C0 control or DEL is printed";
    }
    // Validated as bytes: a round trip through QString would drop a leading byte-order mark.
    const QString text = QString::fromUtf8(printed);
    if (!QUtf8StringView(printed).isValidUtf8()
        || text.contains(QChar::ReplacementCharacter) != field.contains("\xef\xbf\xbd"))
        return "the printed field is valid UTF-8";
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            return "no C1 control is printed";
    }
    QByteArray back;
    if (!UnescapePrintedField(printed, &back) || back != field)
        return "the printed field reads back to the same bytes";
    return nullptr;
}

} // namespace PrintedFieldChecks
