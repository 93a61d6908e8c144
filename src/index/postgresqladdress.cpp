/*
 * Turns a PostgreSQL address into keywords and decoded values, each part with its place in the
 * text, and finds where the passwords lie. A Reader moves one position through the user part, the
 * hosts, the database and the parameters, and each step starts where the one before it stopped, so
 * their order is fixed. The first error is kept in the result. The password search uses this
 * reading when it succeeds and a plain text search when it does not.
 */
#include "index/postgresqladdress.h"

namespace {

// The order matters: CautiousPasswordSpans takes the first entry as the keyword for a password in
// the user part.
const QString kPasswordKeywords[] = { QStringLiteral("password"), QStringLiteral("sslpassword") };

bool IsPasswordKeyword(const QString &keyword)
{
    return keyword == kPasswordKeywords[0] || keyword == kPasswordKeywords[1];
}

// Checked by hand because toInt also accepts a sign, so "%+5" would otherwise pass for a byte.
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// libpq's decoding: '%' and two hexadecimal digits stand for a byte, and "%00" is refused.
bool Decode(QStringView raw, QString *decoded)
{
    // Works on UTF-8 bytes, since one character may be written as several escapes: "%C3%A9" must
    // be joined to two bytes before it reads as "é".
    const QByteArray text = raw.toUtf8();
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%4" the '%' is at 1 and the size is 3, so it
        // is refused.
        if (i + 2 >= text.size() || !IsHexDigit(text[i + 1]) || !IsHexDigit(text[i + 2]))
            return false;
        const char byte = char(text.mid(i + 1, 2).toInt(nullptr, 16));
        if (byte == 0)
            return false;
        bytes += byte;
        // Skips the two digits; the loop's own step passes the '%'.
        i += 2;
    }
    *decoded = QString::fromUtf8(bytes);
    return true;
}

// Lower-case ASCII letters and '_' only, so "sslmode" passes while "SSLMode" and an empty name do
// not.
bool IsKeywordName(const QString &name)
{
    for (const QChar c : name) {
        if (!((c >= u'a' && c <= u'z') || c == u'_'))
            return false;
    }
    return !name.isEmpty();
}

// Reads an address part by part, as libpq's URI reader does.
class Reader {
public:
    // The text must hold "://", as IsPostgreSqlAddress ensures; reading starts just after it.
    explicit Reader(const QString &text)
        : m_text(text)
        , m_at(text.indexOf(QLatin1String("://")) + 3)
    {
    }

    PostgreSqlAddress read()
    {
        // An error in the user part does not end the reading, but it stays the one reported,
        // because fail() keeps the first.
        readUserPart();
        if (readHosts() && readDatabase() && readParameters())
            checkForStrayAt();
        return m_address;
    }

private:
    // Gives the size of the text when no stop follows, so callers can cut up to the result without
    // a test of their own.
    qsizetype find(qsizetype from, const char *stops) const
    {
        while (from < m_text.size() && !QLatin1String(stops).contains(m_text[from]))
            ++from;
        return from;
    }
    // Past the end this is a null character, which equals none of the delimiters compared with it.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text[i] : QChar(); }

    // The callers pass fixed texts and no piece of the address, which keeps passwords out of the
    // error.
    bool fail(const QString &why)
    {
        if (m_address.error.isEmpty())
            m_address.error = why;
        return false;
    }

    // The span counts characters as written, not decoded: "p%40ss" has length 6 and the value
    // "p@ss".
    bool add(const QString &keyword, qsizetype start, qsizetype end, bool inUserPart = false)
    {
        PostgreSqlAddress::Value value { keyword, {}, start, end - start, inUserPart };
        if (!Decode(QStringView(m_text).mid(start, end - start), &value.value))
            return fail(QStringLiteral("a '%' not followed by two hexadecimal digits, or %00"));
        m_address.values.append(value);
        return true;
    }

    // Up to the first '@' before any '/': "user[:password]@".
    void readUserPart()
    {
        const qsizetype end = find(m_at, "@/");
        if (at(end) != u'@')
            return;
        // Without a colon this stops at the '@', so the whole part is the user name. An empty name
        // or password adds no value.
        const qsizetype colon = find(m_at, ":@");
        if (colon > m_at)
            add(QStringLiteral("user"), m_at, colon, true);
        if (at(colon) == u':' && end > colon + 1)
            add(QStringLiteral("password"), colon + 1, end, true);
        m_at = end + 1;
    }

    // Hosts and ports are gathered in two lists with a comma added to both, so that the nth port
    // belongs to the nth host: "a:1,b" gives the hosts "a,b" and the ports "1,".
    bool readHosts()
    {
        QString hosts;
        QString ports;
        for (;;) {
            qsizetype hostStart = m_at;
            qsizetype hostEnd = 0;
            // The brackets are left out of the host; the colons between them would otherwise be
            // taken for the start of a port.
            if (at(m_at) == u'[') {
                hostStart = m_at + 1;
                hostEnd = find(hostStart, "]");
                if (hostEnd >= m_text.size() || hostEnd == hostStart)
                    return fail(QStringLiteral("an IPv6 host without its closing ']'"));
                m_at = hostEnd + 1;
                if (m_at < m_text.size() && !QStringLiteral(":/?,").contains(m_text[m_at]))
                    return fail(QStringLiteral("something other than a port after an IPv6 host"));
            } else {
                m_at = hostEnd = find(m_at, ":/?,");
            }
            hosts += m_text.mid(hostStart, hostEnd - hostStart);
            if (at(m_at) == u':') {
                const qsizetype portEnd = find(m_at + 1, "/?,");
                ports += m_text.mid(m_at + 1, portEnd - m_at - 1);
                m_at = portEnd;
            }
            if (at(m_at) != u',')
                break;
            ++m_at;
            hosts += u',';
            ports += u',';
        }
        return addList(QStringLiteral("host"), hosts) && addList(QStringLiteral("port"), ports)
            && checkPorts();
    }

    // A host or port list, which has no single place in the text.
    bool addList(const QString &keyword, const QString &raw)
    {
        if (raw.isEmpty())
            return true;
        PostgreSqlAddress::Value value { keyword, {}, 0, 0, false };
        if (!Decode(raw, &value.value))
            return fail(QStringLiteral("a '%' not followed by two hexadecimal digits, or %00"));
        m_address.values.append(value);
        return true;
    }

    bool checkPorts()
    {
        for (const PostgreSqlAddress::Value &value : std::as_const(m_address.values)) {
            if (value.keyword != QLatin1String("port"))
                continue;
            for (const QString &port : value.value.split(u',')) {
                // An empty entry is allowed, for a host written without a port.
                bool ok = port.isEmpty();
                const int number = ok ? 0 : port.toInt(&ok);
                if (!ok || number < 0 || number > 65535)
                    return fail(QStringLiteral("a port that is not a number"));
            }
        }
        return true;
    }

    // Leaves the position at the '?' or the end, where readParameters looks next; a '/' with no
    // name after it adds no value.
    bool readDatabase()
    {
        if (at(m_at) != u'/')
            return true;
        const qsizetype start = m_at + 1;
        m_at = find(start, "?");
        return m_at == start || add(QStringLiteral("dbname"), start, m_at);
    }

    bool readParameters()
    {
        if (at(m_at) != u'?')
            return true;
        qsizetype start = m_at + 1;
        while (start < m_text.size()) {
            const qsizetype end = find(start, "&");
            // Stops at '&' too, so a parameter without '=' gives the same position as its end.
            const qsizetype equals = find(start, "=&");
            if (equals >= end)
                return fail(QStringLiteral("a parameter without '='"));
            // A further '=' inside a value has to be written %3D.
            if (find(equals + 1, "=&") < end)
                return fail(QStringLiteral("a parameter with a second '='"));
            QString keyword;
            if (!Decode(QStringView(m_text).mid(start, equals - start), &keyword)
                || !IsKeywordName(keyword))
                return fail(QStringLiteral("a parameter name that is no libpq keyword"));
            if (!add(keyword, equals + 1, end))
                return false;
            // As libpq reads it, for addresses written for Java's driver.
            PostgreSqlAddress::Value &added = m_address.values.last();
            // Only the exact value "true" is rewritten; the span still points at the text as
            // written.
            if (keyword == QLatin1String("ssl") && added.value == QLatin1String("true")) {
                added.keyword = QStringLiteral("sslmode");
                added.value = QStringLiteral("require");
            }
            start = end + 1;
        }
        return true;
    }

    // An '@' in a host or a database name is part of a password that held a '/' or an '@'
    // unencoded; libpq would take it for something else and name it in its messages.
    void checkForStrayAt()
    {
        // Runs after the parameters, so that a host or dbname given there is checked too. In
        // "ann:p@ss@db" the first '@' ends the user part, the host becomes "ss@db", and the
        // address is refused.
        for (const PostgreSqlAddress::Value &value : std::as_const(m_address.values)) {
            if ((value.keyword == QLatin1String("host") || value.keyword == QLatin1String("dbname"))
                && value.value.contains(u'@')) {
                fail(QStringLiteral("an '@' after the host; write '@' and '/' in a user name or "
                                    "password as %40 and %2F"));
                return;
            }
        }
    }

    // Refers to the caller's text, which must outlive the reader.
    const QString &m_text;
    qsizetype m_at;
    PostgreSqlAddress m_address;
};

// Of a text that does not read, everything that may be a password: from the first ':' of the
// user part to the last '@', and every password parameter up to the next '&'.
QList<PostgreSqlAddress::Value> CautiousPasswordSpans(const QString &text)
{
    QList<PostgreSqlAddress::Value> spans;
    const qsizetype start = text.indexOf(QLatin1String("://")) + 3;
    const qsizetype lastAt = text.lastIndexOf(u'@');
    const qsizetype colon = text.indexOf(u':', start);
    // For "ann:p@ss@db" the span runs from the first ':' to the last '@' and covers "p@ss", where
    // the reader would have ended the password at "p".
    if (lastAt > start && colon >= 0 && colon < lastAt)
        spans.append({ kPasswordKeywords[0], {}, colon + 1, lastAt - colon - 1, true });
    qsizetype parameter = text.indexOf(u'?', std::max(lastAt, start));
    while (parameter >= 0) {
        const qsizetype next = text.indexOf(u'&', parameter + 1);
        const qsizetype end = next < 0 ? text.size() : next;
        const qsizetype equals = text.indexOf(u'=', parameter + 1);
        const QString name = text.mid(parameter + 1, equals - parameter - 1);
        // The '=' found may be missing or belong to a later parameter; both cases are ruled out
        // here before a span is made.
        if (equals >= 0 && equals < end && IsPasswordKeyword(name))
            spans.append({ name, {}, equals + 1, end - equals - 1, false });
        parameter = next;
    }
    return spans;
}

} // namespace

// The comparison heeds case. Its match also guarantees the "://" that the reading and the cautious
// search step over.
bool IsPostgreSqlAddress(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"))
        || text.startsWith(QLatin1String("postgres://"));
}

// Call it only for a text that IsPostgreSqlAddress accepts; it does not check that itself.
PostgreSqlAddress ReadPostgreSqlAddress(const QString &text)
{
    return Reader(text).read();
}

// Use start and length of the result: value holds the decoded password when the address reads, but
// is empty after the cautious search.
QList<PostgreSqlAddress::Value> PostgreSqlAddress::passwordSpans(const QString &text)
{
    if (!IsPostgreSqlAddress(text))
        return {};
    const PostgreSqlAddress address = ReadPostgreSqlAddress(text);
    if (!address.error.isEmpty())
        return CautiousPasswordSpans(text);
    QList<Value> spans;
    for (const Value &value : address.values) {
        if (IsPasswordKeyword(value.keyword))
            spans.append(value);
    }
    return spans;
}
