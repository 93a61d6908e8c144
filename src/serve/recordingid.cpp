#include "serve/recordingid.h"

#include "access/sodiumhash.h"

namespace {

constexpr int kHashDigits = 16;
// A folder id of up to 18 digits always fits a signed 64-bit number.
constexpr int kMostFolderDigits = 18;

bool IsLowerHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

bool IsFolderNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > kMostFolderDigits || digits.front() == u'0')
        return false;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString RecordingId::text() const
{
    return QString::number(folderId) + u'-' + QString::fromLatin1(nameHash);
}

QByteArray RecordingNameHash(QByteArrayView name)
{
    // BLAKE2b rather than a plain FNV-1a: whoever may name files in the archive cannot make two
    // names of one folder share a hash (that would leave both unreachable, as ambiguous) for
    // less than some 2^32 tries, and the library is in the program already.
    const QByteArray digest
        = SodiumHash::Blake2bDigest(name.toByteArray(), SodiumHash::kMinDigestBytes);
    return digest.left(kHashDigits / 2).toHex();
}

RecordingId MakeRecordingId(qint64 folderId, QByteArrayView name)
{
    return { folderId, RecordingNameHash(name) };
}

std::optional<RecordingId> ParseRecordingId(QStringView text)
{
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0 || text.size() - dash - 1 != kHashDigits || !IsFolderNumber(text.left(dash)))
        return std::nullopt;
    const QStringView hash = text.mid(dash + 1);
    for (const QChar c : hash) {
        if (!IsLowerHex(c))
            return std::nullopt;
    }
    return RecordingId { text.left(dash).toLongLong(), hash.toLatin1() };
}
