/*
 * Reads one password from standard input and turns it into text or an error. Piped input is read
 * once, without a prompt or a repetition; a terminal is prompted with its echo off, and asked
 * twice when confirm is set. Both paths share the line reader and the decoding step. The signal
 * handler just stores a stop signal in a global, the interrupted read then ends, and the result
 * carries the signal to the caller after the terminal has been put back.
 */
#include "passwordinput.h"

#include "access/sodiumhash.h"

#include <QStringDecoder>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace {

// Set by the signal handler alone; a signal handler can reach nothing else.
volatile std::sig_atomic_t g_readStopped = 0;

void RememberSignal(int signal)
{
    g_readStopped = signal;
}

// While a terminal's echo is off, a stop signal must end the reading, not the process, so that
// the echo comes back; without SA_RESTART the read returns at once.
class TerminalWithoutEcho {
public:
    TerminalWithoutEcho()
    {
        struct sigaction action { };
        action.sa_handler = RememberSignal;
        sigemptyset(&action.sa_mask);
        // The handlers go in before the echo goes off, and the destructor undoes both in the
        // opposite order, so the earlier signal actions do not apply while the echo is off.
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], &action, &m_previous[i]);
        m_restore = ::tcgetattr(STDIN_FILENO, &m_saved) == 0;
        termios quiet = m_saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        if (m_restore)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    ~TerminalWithoutEcho()
    {
        if (m_restore)
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
        std::fputc('\n', stderr);
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    TerminalWithoutEcho(const TerminalWithoutEcho &) = delete;
    TerminalWithoutEcho &operator=(const TerminalWithoutEcho &) = delete;

private:
    static constexpr int kSignals[3] = { SIGINT, SIGTERM, SIGHUP };
    struct sigaction m_previous[3];
    termios m_saved {};
    bool m_restore = false;
};

// One line without its end; false when it is longer than the longest password.
bool ReadLine(QByteArray *line)
{
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        // A read broken off by some other signal is tried again; after a stop signal the -1 falls
        // through to the break below, as the end of input does.
        if (got < 0 && errno == EINTR && g_readStopped == 0)
            continue;
        if (got <= 0 || c == '\n')
            break;
        if (line->size() >= kLongestPassword)
            return false;
        line->append(c);
    }
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

PasswordInput Decode(QByteArray &line, bool fitted)
{
    PasswordInput input;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(line);
    SodiumHash::Wipe(line);
    if (!fitted)
        input.error = QStringLiteral("the password is longer than %1 bytes").arg(kLongestPassword);
    else if (utf8.hasError())
        input.error = QStringLiteral("the password is not UTF-8 text");
    else if (text.isEmpty())
        input.error = QStringLiteral("the password is empty (give it as one line on standard"
                                     " input)");
    else
        input.password = text;
    return input;
}

PasswordInput Prompted(const QString &prompt)
{
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    QByteArray line;
    bool fitted = true;
    {
        // The inner block ends this object's life, so the echo is back before the line is decoded
        // and before a second prompt is printed.
        const TerminalWithoutEcho quiet;
        fitted = ReadLine(&line);
    }
    PasswordInput input = Decode(line, fitted);
    input.stopSignal = g_readStopped;
    return input;
}

} // namespace

PasswordInput ReadPassword(const QString &prompt, bool confirm)
{
    if (!::isatty(STDIN_FILENO)) {
        QByteArray line;
        const bool fitted = ReadLine(&line);
        return Decode(line, fitted);
    }
    PasswordInput first = Prompted(prompt);
    if (!confirm || first.stopSignal != 0 || !first.error.isEmpty())
        return first;
    const PasswordInput again = Prompted(QStringLiteral("the same again: "));
    // A second reading that failed has an empty password, while the first is not empty here, so it
    // too counts as differing.
    if (again.stopSignal != 0 || again.password != first.password) {
        first.password.clear();
        first.stopSignal = again.stopSignal;
        first.error = QStringLiteral("the two passwords differ");
    }
    return first;
}
