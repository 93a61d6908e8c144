#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// The one door to libsodium: Argon2id hashing, BLAKE2b, random bytes and constant-time
/// comparison.
/// Nothing else in the program includes the library's header.
namespace SodiumHash {

/// Argon2id takes a salt of exactly this many bytes.
constexpr int kSaltBytes = 16;
/// Bytes of hash stored in a new record.
constexpr int kHashBytes = 32;
/// Bounds a stored record must keep before it is hashed, so a damaged or hostile record can
/// neither make the library refuse nor allocate more than an interactive login may use.
constexpr int kMinHashBytes = 16;
constexpr int kMaxHashBytes = 64;
constexpr quint64 kMinOpsLimit = 1;
constexpr quint64 kMaxOpsLimit = 8;
constexpr quint64 kMinMemLimitBytes = 8 * 1024;
constexpr quint64 kMaxMemLimitBytes = 256 * 1024 * 1024;

/// The library's parameters for an interactive login (operations, memory in bytes).
quint64 InteractiveOpsLimit();
quint64 InteractiveMemLimitBytes();

struct HashResult {
    enum Code { Ok, NotReady, BadParameters, Failed };
    Code code = Failed;
    QString message;
    QByteArray hash;
};

/// `count` bytes from the library's cryptographic random source (empty if it cannot start).
QByteArray RandomBytes(int count);

/// Argon2id (version 1.3) of `password` with `salt`; refuses parameters outside the bounds above.
HashResult Argon2idHash(const QByteArray &password, const QByteArray &salt, quint64 opsLimit,
    quint64 memLimitBytes, int hashBytes);

/// Bytes that BLAKE2b gives at least and at most.
constexpr int kMinDigestBytes = 16;
constexpr int kMaxDigestBytes = 64;

/// BLAKE2b of data, `bytes` long (within the bounds above; empty outside them or if the library
/// cannot start): a fast hash for secrets that are random already, such as session tokens.
QByteArray Blake2bDigest(const QByteArray &data, int bytes = 32);

/// Equality of two byte strings in time that depends only on their length.
bool ConstantTimeEqual(const QByteArray &left, const QByteArray &right);

/// Overwrites a buffer that held a secret before it is released.
void Wipe(QByteArray &secret);

} // namespace SodiumHash
