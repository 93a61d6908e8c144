#pragma once

#include <QString>
#include <QStringList>

/// One account of the service: an administrator sees every channel and manages the accounts; a
/// listener sees only the channels granted to it.
struct Account {
    qint64 id = 0;
    QString name;
    bool administrator = false;
    QStringList channels; // a listener's granted channels, in ascending order

    /// The role as the tool prints it: "administrator" or "listener".
    QString role() const;
};

/// Why name cannot name an account (1 to 64 letters, digits and ".", "_", "-", "@", not
/// starting with "-"), or "" when it can.
QString AccountNameProblem(const QString &name);

/// Why a text cannot be a granted channel (a channel number as recordings carry it, such as
/// "01", at most 16 characters), or "" when it can.
QString ChannelProblem(const QString &channel);

/// The channels to grant from those given: each checked, without repeats, in ascending order as
/// the store lists them; returns why one cannot be granted, or "".
QString GrantedChannels(const QStringList &given, QStringList *channels);

/// Whether the account may see the recordings of a channel: an administrator every channel, a
/// listener only those granted to it, matched exactly as a search matches a channel.
bool MaySeeChannel(const Account &account, const QString &channel);
