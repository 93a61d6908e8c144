/*
 * Wraps libsodium's hashing, digests, random bytes, comparison and wiping in functions that work
 * on Qt byte arrays. Hashing, digests and random bytes go through Ready() first, so callers need
 * no start-up step of their own. A refusal comes back as a HashResult code with a message, or as
 * an empty array from the functions that return plain bytes.
 */
#include "access/sodiumhash.h"

#include <sodium.h>

// The build stops when the header's bounds leave the library's range. The salt size must match
// exactly, because crypto_pwhash takes no salt length and reads that many bytes.
static_assert(SodiumHash::kSaltBytes == crypto_pwhash_SALTBYTES, "Argon2id salt size");
static_assert(SodiumHash::kMinOpsLimit >= crypto_pwhash_OPSLIMIT_MIN, "ops lower bound");
static_assert(SodiumHash::kMinMemLimitBytes >= crypto_pwhash_MEMLIMIT_MIN, "memory lower bound");
static_assert(SodiumHash::kMinHashBytes >= crypto_pwhash_BYTES_MIN, "hash size lower bound");
static_assert(SodiumHash::kMinDigestBytes >= crypto_generichash_BYTES_MIN, "digest lower bound");
static_assert(SodiumHash::kMaxDigestBytes <= crypto_generichash_BYTES_MAX, "digest upper bound");

namespace SodiumHash {

namespace {

// The library must be started once before any other call; a static makes that thread-safe.
bool Ready()
{
    // sodium_init gives 0 on the first start and 1 when already started, so both count as ready. A
    // failure is kept for the rest of the run and not tried again.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool WithinBounds(const QByteArray &salt, quint64 opsLimit, quint64 memLimitBytes, int hashBytes)
{
    // Both ends of each range are allowed, and memory is in bytes: 65536 KiB arrives as 67108864
    // and passes, while 512 MiB exceeds the 268435456 limit.
    return salt.size() == kSaltBytes && opsLimit >= kMinOpsLimit && opsLimit <= kMaxOpsLimit
        && memLimitBytes >= kMinMemLimitBytes && memLimitBytes <= kMaxMemLimitBytes
        && hashBytes >= kMinHashBytes && hashBytes <= kMaxHashBytes;
}

} // namespace

quint64 InteractiveOpsLimit()
{
    return crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

quint64 InteractiveMemLimitBytes()
{
    return crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

QByteArray RandomBytes(int count)
{
    if (!Ready() || count <= 0)
        return {};
    QByteArray bytes(count, '\0');
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}

HashResult Argon2idHash(const QByteArray &password, const QByteArray &salt, quint64 opsLimit,
    quint64 memLimitBytes, int hashBytes)
{
    HashResult result;
    if (!Ready()) {
        result.code = HashResult::NotReady;
        result.message = QStringLiteral("The password hashing library could not start.");
        return result;
    }
    if (!WithinBounds(salt, opsLimit, memLimitBytes, hashBytes)) {
        result.code = HashResult::BadParameters;
        result.message = QStringLiteral("The password hashing parameters are out of range.");
        return result;
    }
    QByteArray hash(hashBytes, '\0');
    const int status = crypto_pwhash(reinterpret_cast<unsigned char *>(hash.data()),
        size_t(hashBytes), password.constData(), size_t(password.size()),
        reinterpret_cast<const unsigned char *>(salt.constData()), opsLimit, size_t(memLimitBytes),
        crypto_pwhash_ALG_ARGON2ID13);
    if (status != 0) {
        result.code = HashResult::Failed;
        result.message = QStringLiteral("The password could not be hashed (out of memory).");
        return result;
    }
    // The code starts as Failed, so success has to be set here.
    result.code = HashResult::Ok;
    result.hash = hash;
    return result;
}

QByteArray Blake2bDigest(const QByteArray &data, int bytes)
{
    if (!Ready() || bytes < kMinDigestBytes || bytes > kMaxDigestBytes)
        return {};
    QByteArray digest(bytes, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(digest.data()), size_t(bytes),
        reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), nullptr, 0);
    return digest;
}

bool ConstantTimeEqual(const QByteArray &left, const QByteArray &right)
{
    // sodium_memcmp takes one length for both buffers, so unequal sizes must be ruled out first.
    if (left.size() != right.size())
        return false;
    if (left.isEmpty())
        return true;
    return sodium_memcmp(left.constData(), right.constData(), size_t(left.size())) == 0;
}

void Wipe(QByteArray &secret)
{
    // Unlike a plain memset, sodium_memzero is not optimised away before the buffer is released.
    if (!secret.isEmpty() && Ready())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace SodiumHash
