#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

struct PasswordRecordResult;

/// A stored password as one line of text: the marker, the Argon2id parameters, the salt and the
/// hash, e.g. "$argon2id$v=19$m=65536,t=2$<salt>$<hash>" with salt and hash in Base64 and the
/// memory in KiB. The parameters travel with the record so that new records can use new ones.
class PasswordRecord {
public:
    /// Text that every record starts with and that tells it apart from a plain password.
    static constexpr char kMarker[] = "$argon2id$";

    /// A record of `password` (already trimmed) with a fresh salt and the interactive parameters.
    static PasswordRecordResult create(const QString &password);
    /// The record that `text` spells, or nothing when it is damaged or out of bounds.
    static std::optional<PasswordRecord> parse(const QString &text);
    static bool hasMarker(const QString &text);

    QString toText() const;
    /// True when `password` (already trimmed) hashes to this record's hash.
    bool matches(const QString &password) const;

    quint64 opsLimit() const { return m_opsLimit; }
    quint64 memLimitBytes() const { return m_memLimitBytes; }
    const QByteArray &salt() const { return m_salt; }
    const QByteArray &hash() const { return m_hash; }

private:
    PasswordRecord(
        quint64 opsLimit, quint64 memLimitBytes, const QByteArray &salt, const QByteArray &hash);

    quint64 m_opsLimit;
    quint64 m_memLimitBytes;
    QByteArray m_salt;
    QByteArray m_hash;
};

/// The outcome of PasswordRecord::create: the record, or why it could not be made.
struct PasswordRecordResult {
    enum Code { Ok, HashFailed };
    Code code = HashFailed;
    QString message;
    std::optional<PasswordRecord> record;
};
