#pragma once

#include <QByteArray>
#include <QString>

/// A file-name pattern as the original platform's file search reads it: "*" stands for any run
/// of characters, "?" for any one character, letters compare without regard to case, "*.*"
/// matches every name, and an empty pattern matches none.
class WildcardPattern {
public:
    explicit WildcardPattern(const QString &pattern);

    bool matches(const QString &name) const;
    /// The same test on a name as the file system gives it; a name that is not pure ASCII is
    /// decoded first, so that "?" stands for one character rather than one byte.
    bool matchesRawName(const char *name, qsizetype length) const;

private:
    enum class Kind { MatchNone, MatchAll, Pattern };

    Kind m_kind = Kind::MatchNone;
    QString m_folded; // pattern with every letter case-folded
    QByteArray m_asciiUpper; // the pattern upper-cased, when it is pure ASCII
    bool m_asciiPattern = false;
};
