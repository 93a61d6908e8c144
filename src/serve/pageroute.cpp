/*
 * Serves the page's documents and assets from the program's resources, and its texts as JSON. Both
 * file routes end in FileAnswer, which checks the name, reads the file whole and settles between a
 * full answer and a 304 by a tag made from the content. The routes keep no state and do not use
 * the service they are given.
 */
#include "serve/pageroute.h"

#include "serve/pagetexts.h"
#include "serve/serviceanswer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

namespace {

// Where the build puts the bundle in the program's resources.
const QString kResourceFolder = QStringLiteral(":/web/");
// AssetRoute cuts this many characters off the path without comparing them, so it must match the
// path the route is registered under.
constexpr char kAssetPrefix[] = "/assets/";

QByteArray ContentTypeOf(const QString &name)
{
    static const std::pair<const char *, const char *> kTypes[] = {
        { ".html", "text/html; charset=utf-8" },
        { ".js", "text/javascript; charset=utf-8" },
        { ".css", "text/css; charset=utf-8" },
        { ".svg", "image/svg+xml" },
        { ".png", "image/png" },
        { ".woff2", "font/woff2" },
    };
    // The suffixes are compared with case, which suffices because FileAnswer accepts only
    // lower-case names.
    for (const auto &[suffix, type] : kTypes) {
        if (name.endsWith(QLatin1String(suffix)))
            return type;
    }
    return "application/octet-stream";
}

// The resource file name, or 404: only plain names, so no path can leave the bundle's folder.
HttpResponse FileAnswer(const QString &name, const HttpRequest &request)
{
    // Allows exactly one dot and no slash or capital: "app.js" passes, while "app.min.js" and
    // "../app.js" get 404. A bundled file must be named to fit. The name is tested before the file
    // is opened.
    static const QRegularExpression kPlainName(QStringLiteral("^[a-z0-9][a-z0-9_-]*\\.[a-z0-9]+$"));
    QFile file(kResourceFolder + name);
    if (!kPlainName.match(name).hasMatch() || !file.open(QIODevice::ReadOnly))
        return ErrorAnswer(404, QStringLiteral("no such resource"));
    HttpResponse response;
    response.body = file.readAll();
    // The first 20 hex digits of the hash, in the quotes an ETag requires. The tag changes with
    // the content, so a new bundle is noticed without any version number.
    const QByteArray tag = '"'
        + QCryptographicHash::hash(response.body, QCryptographicHash::Sha256).toHex().left(20)
        + '"';
    response.contentType = ContentTypeOf(name);
    response.addHeader("ETag", tag);
    // Kept, but asked again each time: a new program serves a new bundle under the same name.
    response.addHeader("Cache-Control", "no-cache");
    // Matches a single tag exactly; a header with several tags gets the full body. The 304 keeps
    // the ETag and Cache-Control set above and drops only the body.
    if (request.header("if-none-match") == tag) {
        response.status = 304;
        response.body.clear();
    }
    return response;
}

} // namespace

HttpResponse PageRoute(BrowserService &, const HttpRequest &request)
{
    // Every path other than "/login" gets index.html, so which paths count as pages is up to the
    // caller's routing.
    return FileAnswer(
        request.path == "/login" ? QStringLiteral("login.html") : QStringLiteral("index.html"),
        request);
}

HttpResponse AssetRoute(BrowserService &, const HttpRequest &request)
{
    // sizeof counts the closing zero, so 1 is taken off: "/assets/" is 8 characters, and
    // "/assets/app.js" leaves "app.js".
    const QByteArray name = request.path.mid(qsizetype(sizeof(kAssetPrefix)) - 1);
    // Keeps the documents to PageRoute, as FileAnswer would find them under their names too.
    if (name.endsWith(".html"))
        return ErrorAnswer(404, QStringLiteral("no such resource"));
    return FileAnswer(QString::fromUtf8(name), request);
}

HttpResponse TextsRoute(BrowserService &, const HttpRequest &request)
{
    const QString tag = request.queryValue(QStringLiteral("lang"));
    LanguageBlock language = kEnglishBase;
    // Without a lang, language stays at English and the answer names "en"; an unknown tag is
    // refused rather than replaced by English.
    if (!tag.isEmpty() && !PageLanguageBlock(tag, &language))
        return ErrorAnswer(400, QStringLiteral("lang cannot be '%1'").arg(tag));
    HttpResponse response = JsonAnswer(200,
        QJsonObject { { QStringLiteral("lang"), tag.isEmpty() ? QStringLiteral("en") : tag },
            { QStringLiteral("texts"), PageTextsIn(language) } });
    response.addHeader("Cache-Control", "no-cache");
    return response;
}
