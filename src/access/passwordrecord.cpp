/*
 * Turns a password into a salted Argon2id record, spells that record as one line of text, and
 * reads it back to check a typed password. Parsing is strict: cost parameters, salt and hash sizes
 * are checked before a record object exists, so matching works only from values the hash function
 * accepts. The salt and costs come from the record itself when matching, and from the current
 * interactive settings when creating.
 */
#include "access/passwordrecord.h"

#include "access/base64.h"
#include "access/sodiumhash.h"

#include <QStringList>

namespace {

constexpr int kArgonVersion = 19;

// Only plain decimal digits, so "+5", " 5" or "5x" never pass as a parameter.
std::optional<quint64> ParseDecimal(const QString &text)
{
    // Twelve digits keep the later multiplication by 1024 far below the 64-bit limit, and the
    // conversion itself cannot overflow.
    if (text.isEmpty() || text.size() > 12)
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return text.toULongLong();
}

// "m=<KiB>,t=<ops>" into bytes and operations, within the bounds that the hash accepts.
bool ParseParameters(const QString &text, quint64 &opsLimit, quint64 &memLimitBytes)
{
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 2 || !fields[0].startsWith(QLatin1String("m="))
        || !fields[1].startsWith(QLatin1String("t=")))
        return false;
    const auto kib = ParseDecimal(fields[0].mid(2));
    const auto ops = ParseDecimal(fields[1].mid(2));
    if (!kib || !ops)
        return false;
    // The text holds KiB while the bounds are in bytes: "m=65536" becomes 67108864, inside the 256
    // MiB ceiling. The outputs are written before the range check, so they mean something only
    // when the function returns true.
    memLimitBytes = *kib * 1024;
    opsLimit = *ops;
    return opsLimit >= SodiumHash::kMinOpsLimit && opsLimit <= SodiumHash::kMaxOpsLimit
        && memLimitBytes >= SodiumHash::kMinMemLimitBytes
        && memLimitBytes <= SodiumHash::kMaxMemLimitBytes;
}

} // namespace

PasswordRecord::PasswordRecord(
    quint64 opsLimit, quint64 memLimitBytes, const QByteArray &salt, const QByteArray &hash)
    : m_opsLimit(opsLimit)
    , m_memLimitBytes(memLimitBytes)
    , m_salt(salt)
    , m_hash(hash)
{
}

bool PasswordRecord::hasMarker(const QString &text)
{
    return text.startsWith(QLatin1String(kMarker));
}

PasswordRecordResult PasswordRecord::create(const QString &password)
{
    PasswordRecordResult result;
    // An empty salt needs no check here, because the library start that failed also makes
    // Argon2idHash report an error.
    const QByteArray salt = SodiumHash::RandomBytes(SodiumHash::kSaltBytes);
    const quint64 ops = SodiumHash::InteractiveOpsLimit();
    const quint64 memory = SodiumHash::InteractiveMemLimitBytes();
    QByteArray secret = password.toUtf8();
    const auto hashed = SodiumHash::Argon2idHash(secret, salt, ops, memory, SodiumHash::kHashBytes);
    // Wiped before the result is looked at, so the failure path clears the UTF-8 copy too.
    SodiumHash::Wipe(secret);
    if (hashed.code != SodiumHash::HashResult::Ok) {
        result.message = hashed.message;
        return result;
    }
    result.code = PasswordRecordResult::Ok;
    result.record = PasswordRecord(ops, memory, salt, hashed.hash);
    return result;
}

std::optional<PasswordRecord> PasswordRecord::parse(const QString &text)
{
    // "", "argon2id", "v=19", "m=..,t=..", salt, hash
    const QStringList parts = text.split(QLatin1Char('$'));
    // The marker begins with "$", so splitting a whole record yields an empty first part and six
    // parts in total.
    if (!hasMarker(text) || parts.size() != 6
        || parts[2] != QStringLiteral("v=%1").arg(kArgonVersion))
        return std::nullopt;
    quint64 ops = 0;
    quint64 memory = 0;
    if (!ParseParameters(parts[3], ops, memory))
        return std::nullopt;
    const auto salt = Base64Decode(parts[4]);
    const auto hash = Base64Decode(parts[5]);
    if (!salt || !hash || salt->size() != SodiumHash::kSaltBytes
        || hash->size() < SodiumHash::kMinHashBytes || hash->size() > SodiumHash::kMaxHashBytes)
        return std::nullopt;
    return PasswordRecord(ops, memory, *salt, *hash);
}

QString PasswordRecord::toText() const
{
    return QStringLiteral("%1v=%2$m=%3,t=%4$%5$%6")
        .arg(QLatin1String(kMarker))
        .arg(kArgonVersion)
        .arg(m_memLimitBytes / 1024)
        .arg(m_opsLimit)
        .arg(Base64Encode(m_salt), Base64Encode(m_hash));
}

bool PasswordRecord::matches(const QString &password) const
{
    QByteArray secret = password.toUtf8();
    // Asking for as many bytes as the record holds keeps the lengths equal, even for a record
    // whose hash is not the current default size.
    const auto hashed
        = SodiumHash::Argon2idHash(secret, m_salt, m_opsLimit, m_memLimitBytes, int(m_hash.size()));
    SodiumHash::Wipe(secret);
    return hashed.code == SodiumHash::HashResult::Ok
        && SodiumHash::ConstantTimeEqual(hashed.hash, m_hash);
}
