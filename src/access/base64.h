#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

/// Standard Base64 of RFC 4648 section 4: alphabet A-Z a-z 0-9 + /, "=" filling the last group,
/// one line without breaks. An empty input gives "", n bytes give 4 * ceil(n / 3) characters.
QString Base64Encode(const QByteArray &bytes);

/// Four characters for one group of `count` (1 to 3) bytes; the missing bytes count as zero bits
/// and a group of two ends in one "=", a group of one in two.
QString EncodeGroup(const char *group, int count);

/// The bytes of a text that Base64Encode could have written, or nothing for any other text
/// (foreign characters, a wrong length, misplaced padding, stray bits in the last group).
std::optional<QByteArray> Base64Decode(const QString &text);
