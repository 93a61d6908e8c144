#include "channelbinding.h"

#include "access/accesssettings.h"
#include "access/designatedchannel.h"
#include "access/passwordstore.h"
#include "app/cli/toolsettings.h"
#include "core/appfolder.h"
#include "core/trimspaces.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input without its line end; the terminal does not echo it.
QString ReadPasswordLine()
{
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved {};
    if (terminal && ::tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        std::fputs("Administrator password: ", stderr);
        std::fflush(stderr);
    }
    std::string line;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        line.push_back(char(c));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

ChannelBinding BindDesignatedChannel(SearchOptions &options)
{
    // The installation's initial password lives in the program folder.
    const AccessSettings settings(ToolSettings());
    if (options.admin) {
        if (!PasswordMatches(ReadStoredPassword(settings), ReadPasswordLine()))
            return { ChannelBinding::PasswordWrong,
                QStringLiteral("the administrator password is wrong; nothing is listed") };
        return {};
    }
    const QString channel = ReadDesignatedChannel(settings);
    if (channel.isEmpty())
        return {};
    // Compared as the search compares channels: exactly, once trimmed of spaces.
    const QString asked = TrimSpaces(options.criteria.channel);
    if (!asked.isEmpty() && asked != channel)
        return { ChannelBinding::OtherChannelAsked,
            QStringLiteral("channel %1 is designated for this user; --channel %2 is not allowed "
                           "without --admin")
                .arg(channel, asked) };
    options.criteria.channel = channel;
    return {};
}
