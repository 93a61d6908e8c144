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
        parse.error = QStringLiteral("not a valid PostgreSQL address: %1")
                          .arg(url.toDisplayString(QUrl::RemovePassword));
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

} // namespace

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
