#include "indexfixture.h"

#include "index/indexlocation.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace IndexFixture;

namespace {

// The parts of a password that must never be shown, whatever form the address takes.
const QString kSecret = QStringLiteral("SECRET");

QStringList Keywords(const IndexLocation &location)
{
    QStringList keywords;
    for (const auto &[name, value] : location.keywords)
        keywords.append(name + u'=' + value);
    return keywords;
}

QByteArray Melkrado(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MELKRADO_BINARY), arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput() + process.readAllStandardError();
}

QString Shown(IndexDatabase &db, const QString &setting)
{
    QSqlQuery q = db.query();
    return q.exec(QStringLiteral("SHOW ") + setting) && q.next() ? q.value(0).toString()
                                                                 : QString();
}

} // namespace

class IndexAddressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void addressesReadAsLibpqReadsThem_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("keywords"); // empty: refused
        QTest::newRow("encoded password") << "postgresql://op:a%2Fb%40c%25d@db1:5433/arch"
                                          << QStringList { "user=op", "password=a/b@c%d",
                                                 "host=db1", "port=5433", "dbname=arch" };
        QTest::newRow("'?' and '#' in a password")
            << "postgres://op:a?b#c@db1/arch"
            << QStringList { "user=op", "password=a?b#c", "host=db1", "dbname=arch" };
        QTest::newRow("hosts and ports")
            << "postgresql://op@h1:5432,h2:5433,[::1]/arch"
            << QStringList { "user=op", "host=h1,h2,::1", "port=5432,5433,", "dbname=arch" };
        QTest::newRow("encoded spaces in values")
            << "postgresql://op@db/arch?options=-c%20statement_timeout%3D5000"
               "&application_name=site%20a"
            << QStringList { "user=op", "host=db", "dbname=arch",
                   "options=-c statement_timeout=5000", "application_name=site a" };
        QTest::newRow("socket folders")
            << "postgresql:///arch?host=/run/a,/run/b&port=5432&ssl=true"
            << QStringList { "dbname=arch", "host=/run/a,/run/b", "port=5432", "sslmode=require" };
        QTest::newRow("unencoded '/' in a password")
            << "postgresql://op:a/b@db/arch" << QStringList();
        QTest::newRow("unencoded '@' in a password")
            << "postgresql://op:a@b@db/arch" << QStringList();
        QTest::newRow("port not a number") << "postgresql://db:fifty/arch" << QStringList();
        QTest::newRow("';' in an option")
            << "postgresql://db/arch?application_name=a;b" << QStringList();
        QTest::newRow("parameter without '='") << "postgresql://db/arch?sslmode" << QStringList();
        QTest::newRow("broken encoding") << "postgresql://op:%zz@db/arch" << QStringList();
        QTest::newRow("unclosed IPv6 host") << "postgresql://[::1/arch" << QStringList();
    }

    void addressesReadAsLibpqReadsThem()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, keywords);
        const IndexLocationParse parse = ParseIndexLocation(address);
        QCOMPARE(parse.ok, !keywords.isEmpty());
        if (parse.ok)
            QCOMPARE(Keywords(parse.location), keywords);
        else
            QVERIFY2(parse.error.startsWith(QStringLiteral("not a valid PostgreSQL address")),
                qPrintable(parse.error));
    }

    void passwordIsNeverShown_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("encoded") << "postgresql://op:SECRET%2F%3F%23%40SECRET@db/arch";
        QTest::newRow("'?' and '#'") << "postgresql://op:SECRET?SECRET#SECRET@db/arch";
        QTest::newRow("'/'") << "postgresql://op:SECRET/SECRET@db/arch";
        QTest::newRow("'@'") << "postgresql://op:SECRET@SECRET@db/arch";
        QTest::newRow("'/' and a port") << "postgresql://op:5432/SECRET@db/arch";
        QTest::newRow("parameters") << "postgresql://db/arch?password=SECRET%26"
                                       "&sslpassword=SECRET&application_name=a";
        QTest::newRow("parameter with a second '='")
            << "postgresql://db/arch?password=SECRET=SECRET";
        QTest::newRow("refused for a ';'") << "postgresql://op:SECRET@db/arch?application_name=a;b";
    }

    // Neither the message about an address, nor its description, nor the text the settings
    // form shows holds any part of a password.
    void passwordIsNeverShown()
    {
        QFETCH(QString, address);
        const IndexLocationParse parse = ParseIndexLocation(address);
        for (const QString &shown :
            { parse.error, parse.location.description(), MaskPasswords(address) })
            QVERIFY2(!shown.contains(kSecret), qPrintable(shown));
        QCOMPARE(UnmaskPasswords(MaskPasswords(address), address), address);
    }

    void passwordIsNeverPrintedByTheTool_data() { passwordIsNeverShown_data(); }

    // The same through the tool, whose messages hold the server's too.
    void passwordIsNeverPrintedByTheTool()
    {
        QFETCH(QString, address);
        QString onCluster = address;
        onCluster.replace(QStringLiteral("@db/"), QStringLiteral("@/"));
        onCluster.replace(QStringLiteral("//db/"), QStringLiteral("///"));
        onCluster.replace(QStringLiteral("/arch"), QStringLiteral("/no_such_database"));
        onCluster += QString(onCluster.contains(u'?') ? QStringLiteral("&") : QStringLiteral("?"))
            + QStringLiteral("host=") + postgresHost();
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeExampleTree(root));
        const QString path = QFile::decodeName(root);
        for (const QStringList &arguments :
            { QStringList { "index", "--path", path, "--database", onCluster },
                QStringList { "search", "--index", "--database", onCluster, "--path", path } }) {
            const QByteArray printed = Melkrado(arguments);
            QVERIFY(!printed.isEmpty());
            QVERIFY2(!printed.contains(kSecret.toLatin1()), printed.constData());
        }
    }

    void masksAndKeepsPasswords_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("'?' in the password") << "postgresql://op:a?b@db/arch"
                                             << "postgresql://op:********@db/arch";
        QTest::newRow("'/' in the password, not encoded") << "postgresql://op:a/b@db/arch"
                                                          << "postgresql://op:********@db/arch";
        QTest::newRow("sslpassword") << "postgresql://db/arch?sslpassword=k&sslmode=require"
                                     << "postgresql://db/arch?sslpassword=********&sslmode=require";
    }

    // The settings form shows the address masked, and what it saves unchanged keeps the
    // stored password.
    void masksAndKeepsPasswords()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(MaskPasswords(stored), shown);
        QCOMPARE(UnmaskPasswords(shown, stored), stored);
    }

    // Values with spaces, quotes and backslashes reach the server as written (the password too:
    // the server trusts the cluster's user, but a badly quoted one would not be read); a host
    // list is tried in turn; the address's own statement limit wins over the program's.
    void addressValuesReachTheServer()
    {
        const QString host = postgresHost();
        IndexLocation plain = ParseIndexLocation(m_backends.postgresAddress()).location;
        IndexDatabase byDefault(plain);
        QVERIFY(byDefault.open().ok());
        QCOMPARE(Shown(byDefault, QStringLiteral("statement_timeout")), QStringLiteral("10s"));

        const IndexLocationParse parse = ParseIndexLocation(
            QStringLiteral("postgresql://melkrado:pa%27ss%20w%5Cord@/postgres?host=/nonexistent,%1"
                           "&application_name=site%20a%27s%5Cb"
                           "&options=-c%20statement_timeout%3D5000")
                .arg(host));
        QVERIFY2(parse.ok, qPrintable(parse.error));
        IndexDatabase db(parse.location);
        const IndexResult opened = db.open();
        QVERIFY2(opened.ok(), qPrintable(opened.message));
        QCOMPARE(Shown(db, QStringLiteral("application_name")), QStringLiteral("site a's\\b"));
        QCOMPARE(Shown(db, QStringLiteral("statement_timeout")), QStringLiteral("5s"));
    }

private:
    QString postgresHost() const
    {
        return ParseIndexLocation(m_backends.postgresAddress())
            .location.keyword(QStringLiteral("host"));
    }

    Backends m_backends;
};

QTEST_APPLESS_MAIN(IndexAddressTest)
#include "test_indexaddress.moc"
