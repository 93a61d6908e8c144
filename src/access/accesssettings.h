#pragma once

#include "core/settingsstore.h"

#include <QString>

/// The stored access values: the operator password ("Pass") and the designated channel
/// ("Channel") in section "Settings" of the per-user store "rudaDodi", and the installation's
/// initial password in RECini.ini ([Access] InitialPassword), which the client never writes.
/// Each key is spelt here only.
class AccessSettings {
public:
    explicit AccessSettings(const SettingsStore &store)
        : m_store(store)
    {
    }

    /// The shipped initial password, in force while RECini.ini names none.
    static constexpr char kShippedInitialPassword[] = "plumb";

    /// The stored "Pass" text, or `fallback` when there is none.
    QString password(const QString &fallback) const;
    void setPassword(const QString &text) const;

    /// The stored "Channel" text, or `fallback` when there is none.
    QString designatedChannel(const QString &fallback) const;
    void setDesignatedChannel(const QString &channel) const;

    /// The configured initial password, at most 255 characters; empty when none is configured.
    QString initialPassword() const;

private:
    SettingsStore m_store;
};
