#pragma once

#include <QString>

/// A password read from standard input: one line, never an argument. From a terminal the typing
/// is not echoed and, when asked, the password is typed twice.
struct PasswordInput {
    QString password; // empty unless read
    QString error; // why none was read
    int stopSignal = 0; // SIGINT, SIGTERM or SIGHUP that ended the reading
};

/// Reads a password, prompting with prompt on standard error only when standard input is a
/// terminal, whose echo is restored whatever happens. Refuses an empty line, a line longer than
/// kLongestPassword bytes and text that is not UTF-8.
PasswordInput ReadPassword(const QString &prompt, bool confirm);

inline constexpr int kLongestPassword = 1024;
