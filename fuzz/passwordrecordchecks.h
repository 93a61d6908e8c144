#pragma once

#include "fuzzinput.h"

#include "access/base64.h"
#include "access/passwordrecord.h"
#include "access/passwordstore.h"
#include "access/sodiumhash.h"

#include <QString>

// The stored-password reader: record parsing, its Base64 and the match of a damaged or hostile
// record, which must refuse quietly and stay within its bounds. Each check gives the invariant
// that an input broke, or nullptr.
namespace PasswordRecordChecks {

// Hashing is only tried where it is cheap, so the fuzzer spends its time on the reader.
inline bool CheapToHash(const PasswordRecord &record)
{
    return record.opsLimit() <= 2 && record.memLimitBytes() <= 64 * 1024;
}

inline const char *CheckRecord(const PasswordRecord &record)
{
    if (record.opsLimit() < SodiumHash::kMinOpsLimit
        || record.opsLimit() > SodiumHash::kMaxOpsLimit)
        return "operations within bounds";
    if (record.memLimitBytes() < SodiumHash::kMinMemLimitBytes
        || record.memLimitBytes() > SodiumHash::kMaxMemLimitBytes)
        return "memory within bounds";
    if (record.salt().size() != SodiumHash::kSaltBytes)
        return "salt length";
    const auto again = PasswordRecord::parse(record.toText());
    if (!again || again->opsLimit() != record.opsLimit()
        || again->memLimitBytes() != record.memLimitBytes() || again->salt() != record.salt()
        || again->hash() != record.hash())
        return "a record reads back from its own text";
    return nullptr;
}

/// Input: the stored text, as UTF-8.
inline const char *CheckInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto decoded = Base64Decode(text); decoded && Base64Encode(*decoded) != text)
        return "only canonical Base64 decodes";
    const auto record = PasswordRecord::parse(text);
    if (!record)
        return nullptr;
    if (!PasswordRecord::hasMarker(text))
        return "a record carries the marker";
    if (const char *broken = CheckRecord(*record))
        return broken;
    if (CheapToHash(*record)) {
        const StoredPassword stored { StoredPassword::Record, text };
        const QString typed = QStringLiteral("plumb");
        if (PasswordMatches(stored, typed) != record->matches(typed))
            return "the store's match is the record's match";
    }
    return nullptr;
}

} // namespace PasswordRecordChecks
