/*
 * Settles which channel a search may cover before it runs, by editing the options in place. An
 * ordinary run has its channel criterion overwritten by a stored one, while an admin run keeps its
 * own criterion once the password matches.
 */
#include "channelbinding.h"

#include "access/accesssettings.h"
#include "access/designatedchannel.h"
#include "access/passwordstore.h"
#include "app/cli/toolsettings.h"
#include "core/appfolder.h"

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
        // Only this copy loses the echo flag; saved keeps the settings to put back after the line
        // is read.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        // The prompt goes to standard error, which keeps it out of redirected output.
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
    // A piped line may end in CR LF: "abc\r\n" leaves "abc\r" after the loop, and this makes it
    // "abc".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

QString BindDesignatedChannel(SearchOptions &options)
{
    // The installation's initial password lives in the program folder.
    const AccessSettings settings(ToolSettings());
    if (options.admin) {
        if (!PasswordMatches(ReadStoredPassword(settings), ReadPasswordLine()))
            return QStringLiteral("the administrator password is wrong; nothing is listed");
        return QString();
    }
    const QString channel = ReadDesignatedChannel(settings);
    if (!channel.isEmpty())
        options.criteria.channel = channel;
    return QString();
}
