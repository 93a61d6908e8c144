/*
 * Matches file names against a pattern, ignoring case. The constructor sorts the pattern into
 * match none, match all or a real pattern, and prepares a case-folded form and, for pure ASCII, an
 * upper-cased one. Both match methods share GlobMatch; the raw-name one avoids decoding when
 * pattern and name are ASCII.
 */
#include "search/wildcard.h"

#include "core/asciitext.h"

#include <QFile>

namespace {

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c;
}

// Glob match with one-star backtracking: linear in practice, never exponential.
template <typename Char, typename Same>
bool GlobMatch(
    const Char *pattern, qsizetype patternLength, const Char *name, qsizetype nameLength, Same same)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < nameLength) {
        if (p < patternLength && pattern[p] == Char('*')) {
            starAt = p++;
            resumeAt = n;
        } else if (p < patternLength && (pattern[p] == Char('?') || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // The last star takes one more character and matching resumes after it. With "a*b" on
            // "aXbYb", b first matches at index 2, but Y is left over, so the star grows until the
            // b at index 4 ends the name.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing, so "ab*" accepts "ab".
    while (p < patternLength && pattern[p] == Char('*'))
        ++p;
    return p == patternLength;
}

} // namespace

WildcardPattern::WildcardPattern(const QString &pattern)
{
    if (pattern.isEmpty())
        return;
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*")) {
        m_kind = Kind::MatchAll;
        return;
    }
    m_kind = Kind::Pattern;
    m_folded = pattern.toCaseFolded();
    const QByteArray utf8 = pattern.toUtf8();
    m_asciiPattern = IsAscii(utf8);
    if (m_asciiPattern)
        m_asciiUpper = utf8.toUpper();
}

bool WildcardPattern::matches(const QString &name) const
{
    if (m_kind != Kind::Pattern)
        return m_kind == Kind::MatchAll;
    const QString folded = name.toCaseFolded();
    return GlobMatch(m_folded.constData(), m_folded.size(), folded.constData(), folded.size(),
        [](QChar a, QChar b) { return a == b; });
}

bool WildcardPattern::matchesRawName(const char *name, qsizetype length) const
{
    if (m_kind != Kind::Pattern)
        return m_kind == Kind::MatchAll;
    if (!m_asciiPattern || !IsAscii(QByteArrayView(name, length)))
        return matches(QFile::decodeName(QByteArray::fromRawData(name, length)));
    // Only the name's character is upper-cased here, since the stored pattern already is.
    return GlobMatch(m_asciiUpper.constData(), m_asciiUpper.size(), name, length,
        [](char a, char b) { return a == AsciiUpper(b); });
}
