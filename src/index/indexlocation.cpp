#include "index/indexlocation.h"

#include "index/postgresqladdress.h"

#include <QStandardPaths>
#include <QUrl>

namespace {

const QString kDefaultFileName = QStringLiteral("archive-index.sqlite");

// The keywords Qt's PostgreSQL driver takes as fields of its own, and quotes itself.
bool IsDriverField(const QString &keyword)
{
    return keyword == QLatin1String("host") || keyword == QLatin1String("dbname")
        || keyword == QLatin1String("user") || keyword == QLatin1String("password");
}

bool IsSecret(const QString &keyword)
{
    return keyword == QLatin1String("password") || keyword == QLatin1String("sslpassword");
}

// A value as libpq's connection string reads it: in single quotes, backslash and quote escaped.
QString Quoted(QString value)
{
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\'', QLatin1String("\\'"));
    return u'\'' + value + u'\'';
}

// A value written into an address so that it reads back as it is.
QString Encoded(const QString &value, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

IndexLocationParse ParsePostgreSqlAddress(const QString &text)
{
    IndexLocationParse parse;
    const PostgreSqlAddress address = ReadPostgreSqlAddress(text);
    IndexLocation &location = parse.location;
    location.kind = IndexLocation::PostgreSql;
    QString error = address.error;
    for (const PostgreSqlAddress::Value &value : address.values) {
        location.keywords.append({ value.keyword, value.value });
        // The driver turns every ';' of its options into a space.
        if (error.isEmpty() && !IsDriverField(value.keyword) && value.value.contains(u';'))
            error = QStringLiteral("a ';' in %1, which cannot be passed on").arg(value.keyword);
    }
    if (!error.isEmpty()) {
        location.keywords.clear(); // what was read may hold a piece of a password
        parse.ok = false;
        parse.error = QStringLiteral("not a valid PostgreSQL address (%1): %2")
                          .arg(error, MaskPasswords(text));
    }
    return parse;
}

// "host:port,host:port" when every host is a network name; "" when one is a socket folder.
QString Authority(const QString &hosts, const QString &ports)
{
    if (hosts.isEmpty() || hosts.contains(u'/'))
        return {};
    const QStringList hostList = hosts.split(u',');
    const QStringList portList = ports.split(u',');
    QStringList parts;
    for (qsizetype i = 0; i < hostList.size(); ++i) {
        const QString &host = hostList.at(i);
        QString part = host.contains(u':') ? u'[' + host + u']' : Encoded(host, ".-");
        const QString port = portList.size() == 1 ? portList.first() : portList.value(i);
        if (!port.isEmpty())
            part += u':' + port;
        parts.append(part);
    }
    return parts.join(u',');
}

} // namespace

QString IndexLocation::description() const
{
    if (kind == SqliteFile)
        return filePath;
    const QString hosts = keyword(QStringLiteral("host"));
    const QString ports = keyword(QStringLiteral("port"));
    const QString authority = Authority(hosts, ports);
    QString text = QStringLiteral("postgresql://");
    const QString user = keyword(QStringLiteral("user"));
    if (!user.isNull())
        text += Encoded(user) + u'@';
    text += authority + u'/' + Encoded(keyword(QStringLiteral("dbname")));
    QStringList parameters;
    for (const auto &[name, value] : keywords) {
        const bool inAuthority = (name == QLatin1String("host") || name == QLatin1String("port"))
            && !authority.isEmpty();
        if (!IsSecret(name) && !inAuthority && name != QLatin1String("user")
            && name != QLatin1String("dbname"))
            parameters.append(name + u'=' + Encoded(value, "/,:"));
    }
    if (!parameters.isEmpty())
        text += u'?' + parameters.join(u'&');
    return text;
}

QString IndexLocation::keyword(const QString &name) const
{
    for (auto it = keywords.crbegin(); it != keywords.crend(); ++it) {
        if (it->first == name)
            return it->second;
    }
    return QString();
}

// libpq hands "options" to the server as command-line switches: "-c name=value" or
// "--name=value", separated by spaces.
QString IndexLocation::serverSetting(const QString &name) const
{
    QString options = keyword(QStringLiteral("options"));
    if (options.isNull())
        options = QString::fromLocal8Bit(qgetenv("PGOPTIONS"));
    const QStringList words = options.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString word = words.at(i);
        if (word == QLatin1String("-c") && i + 1 < words.size())
            word = words.at(++i);
        else if (word.startsWith(QLatin1String("-c")) || word.startsWith(QLatin1String("--")))
            word = word.mid(2);
        if (word.section(u'=', 0, 0).replace(u'-', u'_') == name)
            return word.section(u'=', 1);
    }
    return QString();
}

QString IndexLocation::driverOptions() const
{
    QStringList options;
    for (const auto &[name, value] : keywords) {
        if (!IsDriverField(name))
            options.append(name + u'=' + Quoted(value));
    }
    return options.join(u';');
}

IndexLocationParse ParseIndexLocation(const QString &text)
{
    if (IsPostgreSqlAddress(text))
        return ParsePostgreSqlAddress(text);
    IndexLocationParse parse;
    parse.location.filePath = text.isEmpty() ? DefaultIndexFile() : text;
    return parse;
}

QString DefaultIndexFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + u'/'
        + kDefaultFileName;
}

namespace {

QString PasswordAt(const QString &text, const PostgreSqlAddress::Value &like)
{
    for (const PostgreSqlAddress::Value &span : PostgreSqlAddress::passwordSpans(text)) {
        if (span.inUserPart == like.inUserPart && span.keyword == like.keyword)
            return text.mid(span.start, span.length);
    }
    return QString();
}

} // namespace

QString MaskPasswords(const QString &text)
{
    QString masked = text;
    const QList<PostgreSqlAddress::Value> spans = PostgreSqlAddress::passwordSpans(text);
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        if (span->length > 0)
            masked.replace(span->start, span->length, kMaskedPassword);
    }
    return masked;
}

QString UnmaskPasswords(const QString &edited, const QString &stored)
{
    QString text = edited;
    const QList<PostgreSqlAddress::Value> spans = PostgreSqlAddress::passwordSpans(edited);
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        if (text.mid(span->start, span->length) == kMaskedPassword)
            text.replace(span->start, span->length, PasswordAt(stored, *span));
    }
    return text;
}
