/*
 * Holds the rules for account names, granted channels and who may see a channel. The checking
 * functions return the reason for a refusal as text, and an empty string means the value is
 * accepted.
 */
#include "serve/account.h"

#include "search/searchcriteria.h"

namespace {

constexpr int kLongestName = 64;
constexpr int kLongestChannel = 16;

// Only ASCII letters and digits pass, so a name with "é" is refused.
bool IsNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
        || c == u'.' || c == u'_' || c == u'-' || c == u'@';
}

} // namespace

QString Account::role() const
{
    return administrator ? QStringLiteral("administrator") : QStringLiteral("listener");
}

QString AccountNameProblem(const QString &name)
{
    if (name.isEmpty() || name.size() > kLongestName || name.startsWith(u'-'))
        return QStringLiteral("an account name has 1 to %1 characters and does not start with"
                              " '-'")
            .arg(kLongestName);
    for (const QChar c : name) {
        if (!IsNameCharacter(c))
            return QStringLiteral("an account name holds only letters, digits and . _ - @");
    }
    return {};
}

QString ChannelProblem(const QString &channel)
{
    if (channel.size() > kLongestChannel || !IsChannelNumber(channel))
        return QStringLiteral("'%1' is not a channel number such as 01").arg(channel);
    return {};
}

// Stops at the first bad channel, leaving in *channels those accepted before it, so use the list
// only when "" is returned. Given 02, 01, 02 it yields 01, 02; the sort compares text.
QString GrantedChannels(const QStringList &given, QStringList *channels)
{
    channels->clear();
    for (const QString &channel : given) {
        const QString problem = ChannelProblem(channel);
        if (!problem.isEmpty())
            return problem;
        if (!channels->contains(channel))
            channels->append(channel);
    }
    channels->sort();
    return {};
}

bool MaySeeChannel(const Account &account, const QString &channel)
{
    if (account.administrator)
        return true;
    // The comparison is of exact text: a grant of "01" does not cover "1".
    return IsChannelNumber(channel) && account.channels.contains(channel);
}
