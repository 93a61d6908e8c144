#include "index/indexlocation.h"

#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kDefaultFileName = QStringLiteral("archive-index.sqlite");

bool IsPostgreSqlAddress(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"))
        || text.startsWith(QLatin1String("postgres://"));
}

// Takes the address apart; the password stays out of every message.
IndexLocationParse ParsePostgreSqlAddress(const QString &text)
{
    IndexLocationParse parse;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        parse.ok = false;
        parse.error = QStringLiteral("not a valid PostgreSQL address: %1").arg(MaskPasswords(text));
        return parse;
    }
    IndexLocation &location = parse.location;
    location.kind = IndexLocation::PostgreSql;
    location.hostName = url.host(QUrl::FullyDecoded);
    location.port = url.port(-1);
    location.userName = url.userName(QUrl::FullyDecoded);
    location.password = url.password(QUrl::FullyDecoded);
    location.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    QStringList options;
    const QUrlQuery query(url);
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host"))
            location.hostName = value;
        else if (key == QLatin1String("port"))
            location.port = value.toInt();
        else
            options.append(key + u'=' + value);
    }
    location.connectOptions = options.join(u';');
    return parse;
}

struct PasswordSpan {
    bool inUserPart = false; // else a "password" option
    qsizetype start = 0;
    qsizetype length = 0;
};

// Where an address's passwords lie, found on the text itself so that the rest stays as typed.
QList<PasswordSpan> PasswordSpans(const QString &text)
{
    QList<PasswordSpan> spans;
    if (!IsPostgreSqlAddress(text))
        return spans;
    const qsizetype start = text.indexOf(QLatin1String("://")) + 3;
    qsizetype end = start;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?')
        ++end;
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    const qsizetype colon = text.indexOf(u':', start);
    if (at >= start && colon >= 0 && colon < at)
        spans.append({ true, colon + 1, at - colon - 1 });
    qsizetype option = text.indexOf(u'?', end);
    while (option >= 0) {
        const qsizetype next = text.indexOf(u'&', option + 1);
        const qsizetype stop = next < 0 ? text.size() : next;
        const qsizetype equals = text.indexOf(u'=', option + 1);
        if (equals >= 0 && equals < stop
            && text.mid(option + 1, equals - option - 1) == u"password")
            spans.append({ false, equals + 1, stop - equals - 1 });
        option = next;
    }
    return spans;
}

QString PasswordAt(const QString &text, bool inUserPart)
{
    for (const PasswordSpan &span : PasswordSpans(text)) {
        if (span.inUserPart == inUserPart)
            return text.mid(span.start, span.length);
    }
    return QString();
}

} // namespace

QString MaskPasswords(const QString &text)
{
    QString masked = text;
    const QList<PasswordSpan> spans = PasswordSpans(text);
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        if (span->length > 0)
            masked.replace(span->start, span->length, kMaskedPassword);
    }
    return masked;
}

QString UnmaskPasswords(const QString &edited, const QString &stored)
{
    QString text = edited;
    const QList<PasswordSpan> spans = PasswordSpans(edited);
    for (auto span = spans.crbegin(); span != spans.crend(); ++span) {
        if (text.mid(span->start, span->length) == kMaskedPassword)
            text.replace(span->start, span->length, PasswordAt(stored, span->inUserPart));
    }
    return text;
}

QString IndexLocation::description() const
{
    if (kind == SqliteFile)
        return filePath;
    QString text = QStringLiteral("postgresql://");
    if (!userName.isEmpty())
        text += userName + u'@';
    text += hostName.startsWith(u'/') ? QString() : hostName;
    if (port >= 0)
        text += u':' + QString::number(port);
    text += u'/' + databaseName;
    if (hostName.startsWith(u'/'))
        text += QStringLiteral("?host=") + hostName;
    return text;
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
