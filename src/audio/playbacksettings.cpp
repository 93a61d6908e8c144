/*
 * Turns the playback choices into text in the INI file and back, through the settings store. The
 * readers supply a default where a value is missing or unknown, so callers get a usable answer
 * without a failure to handle. Packings pass through one pair of functions, which keeps the stored
 * names and the names accepted on reading in step.
 */
#include "audio/playbacksettings.h"

#include "core/settingsstore.h"

namespace {

// The odd spelling is part of the stored format: with another one, choices already saved would no
// longer be found.
const QString kPlayerTypeSection = QStringLiteral("Mp_palyFileType");
const QString kOtherPlayerSection = QStringLiteral("Mp_nameStr");
const QString kValueKey = QStringLiteral("Value");
const QString kDecodeSection = QStringLiteral("Decode");
const QString kPackingKey = QStringLiteral("Packing");
constexpr int kPackingCapacity = 255;

} // namespace

std::optional<G726Packing> ParsePacking(const QString &name)
{
    if (name.compare(QLatin1String("rfc3551"), Qt::CaseInsensitive) == 0)
        return G726Packing::Rfc3551;
    if (name.compare(QLatin1String("aal2"), Qt::CaseInsensitive) == 0)
        return G726Packing::Aal2;
    // The name is not trimmed, so "aal2 " with a trailing space is unknown, and packing() then
    // falls back to RFC 3551.
    return std::nullopt;
}

QString PackingName(G726Packing packing)
{
    return packing == G726Packing::Aal2 ? QStringLiteral("AAL2") : QStringLiteral("RFC3551");
}

qint32 PlaybackSettings::playerType() const
{
    // The number is not checked against the known types; whoever uses it must cope with others,
    // such as 7.
    return m_store.readIniInt(kPlayerTypeSection, kValueKey, 0);
}

void PlaybackSettings::setPlayerType(qint32 type) const
{
    m_store.writeIniText(kPlayerTypeSection, kValueKey, QString::number(type));
}

QString PlaybackSettings::otherPlayer() const
{
    // Read whole: a path cut short would start another program, or none.
    QString path = m_store.readIniText(kOtherPlayerSection, kValueKey, QString());
    // The buffer's text ends at its first NUL.
    const int nul = path.indexOf(QChar(0));
    if (nul >= 0)
        path.truncate(nul);
    return path.trimmed();
}

void PlaybackSettings::setOtherPlayer(const QString &path) const
{
    m_store.writeIniText(kOtherPlayerSection, kValueKey, path);
}

G726Packing PlaybackSettings::packing() const
{
    const QString name
        = m_store.readIniText(kDecodeSection, kPackingKey, QString(), kPackingCapacity);
    return ParsePacking(name).value_or(G726Packing::Rfc3551);
}

void PlaybackSettings::setPacking(G726Packing packing) const
{
    m_store.writeIniText(kDecodeSection, kPackingKey, PackingName(packing));
}
