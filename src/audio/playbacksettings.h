#pragma once

#include "core/settingsstore.h"

#include "audio/g726codec.h"

#include <QString>

#include <optional>

/// The packing a name gives: "rfc3551" or "aal2", without regard to case. The stored setting,
/// the settings form and the tool's --packing all read packings with it.
std::optional<G726Packing> ParsePacking(const QString &name);

/// The name a packing is stored under: "RFC3551" or "AAL2".
QString PackingName(G726Packing packing);

/// How recordings are played, in RECini.ini: the player type ([Mp_palyFileType] Value), the other
/// player program ([Mp_nameStr] Value) and the recorder's G.726 packing ([Decode] Packing).
/// Each of these keys is spelt here only; a failed write is dropped, as the store does.
class PlaybackSettings {
public:
    explicit PlaybackSettings(const SettingsStore &store)
        : m_store(store)
    {
    }

    /// 0 the embedded player, 1 the system's default program, 2 the other player; 0 when missing.
    qint32 playerType() const;
    void setPlayerType(qint32 type) const;

    /// The whole path of the other player up to its first NUL, trimmed.
    QString otherPlayer() const;
    void setOtherPlayer(const QString &path) const;

    /// RFC 3551 unless the stored name is AAL2.
    G726Packing packing() const;
    void setPacking(G726Packing packing) const;

private:
    SettingsStore m_store;
};
