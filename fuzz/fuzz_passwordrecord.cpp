// Fuzzes the stored-password reader: record parsing, its Base64 and the match of a damaged or
// hostile record, which must refuse quietly and stay within its bounds.
#include "access/base64.h"
#include "access/passwordrecord.h"
#include "access/passwordstore.h"
#include "access/sodiumhash.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Hashing is only tried where it is cheap, so the fuzzer spends its time on the reader.
bool CheapToHash(const PasswordRecord &record)
{
    return record.opsLimit() <= 2 && record.memLimitBytes() <= 64 * 1024;
}

void CheckRecord(const PasswordRecord &record)
{
    Check(record.opsLimit() >= SodiumHash::kMinOpsLimit
            && record.opsLimit() <= SodiumHash::kMaxOpsLimit,
        "operations within bounds");
    Check(record.memLimitBytes() >= SodiumHash::kMinMemLimitBytes
            && record.memLimitBytes() <= SodiumHash::kMaxMemLimitBytes,
        "memory within bounds");
    Check(record.salt().size() == SodiumHash::kSaltBytes, "salt length");
    const auto again = PasswordRecord::parse(record.toText());
    Check(again && again->opsLimit() == record.opsLimit()
            && again->memLimitBytes() == record.memLimitBytes() && again->salt() == record.salt()
            && again->hash() == record.hash(),
        "a record reads back from its own text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size));
    if (const auto decoded = Base64Decode(text))
        Check(Base64Encode(*decoded) == text, "only canonical Base64 decodes");

    const auto record = PasswordRecord::parse(text);
    Check(!record || PasswordRecord::hasMarker(text), "a record carries the marker");
    if (!record)
        return 0;
    CheckRecord(*record);
    if (CheapToHash(*record)) {
        const StoredPassword stored { StoredPassword::Record, text };
        Check(!PasswordMatches(stored, QStringLiteral("plumb")) || record->matches(QStringLiteral("plumb")),
            "the store's match is the record's match");
    }
    return 0;
}
