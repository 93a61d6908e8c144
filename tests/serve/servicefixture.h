#pragma once

#include "../index/indexfixture.h"
#include "serve/serviceclock.h"
#include "serve/serviceschema.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// An index with the service's tables on either backend, and a clock the test moves on.
namespace ServiceFixture {

using IndexFixture::kBackends;

class TestClock {
public:
    ServiceClock clock()
    {
        return [this] { return m_now; };
    }
    qint64 now() const { return m_now; }
    void advance(qint64 ms) { m_now += ms; }

private:
    qint64 m_now = 1'800'000'000'000; // a fixed day in 2027
};

class ServiceBackends {
public:
    void startPostgreSql() { m_backends.startPostgreSql(); }

    // An empty index of backend with the service's tables made.
    std::unique_ptr<IndexDatabase> emptyStore(const QString &backend, const QString &folder)
    {
        // Each case has a file of its own, as each has a fresh server schema.
        const QString caseFolder = QStringLiteral("%1/case%2").arg(folder).arg(++m_cases);
        [&] { QVERIFY(QDir().mkpath(caseFolder)); }();
        std::unique_ptr<IndexDatabase> db = m_backends.emptyIndex(backend, caseFolder);
        const ServiceResult prepared = PrepareServiceTables(*db);
        [&] { QVERIFY2(prepared.ok(), qPrintable(prepared.message)); }();
        return db;
    }
    QString postgresAddress() const { return m_backends.postgresAddress(); }

private:
    IndexFixture::Backends m_backends;
    int m_cases = 0;
};

inline void AddBackendRows()
{
    QTest::addColumn<QString>("backend");
    for (const char *backend : kBackends)
        QTest::newRow(backend) << QString::fromLatin1(backend);
}

// Every value of every row of the service's tables as text, so a test can look for a secret.
inline QByteArray StoredText(IndexDatabase &db)
{
    QByteArray text;
    for (const char *table :
        { "accounts", "account_channels", "sessions", "login_failures", "audit_trail" }) {
        QSqlQuery q = db.query();
        if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))))
            return "cannot read " + QByteArray(table);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                text += q.value(i).toByteArray() + '\t';
            text += '\n';
        }
    }
    return text;
}

// The bytes of an SQLite index and its log; nothing for a server's.
inline QByteArray FileBytes(const IndexDatabase &db)
{
    QByteArray bytes;
    for (const char *suffix : { "", "-wal" }) {
        QFile file(db.location().filePath + QLatin1String(suffix));
        if (!db.isPostgreSql() && file.open(QIODevice::ReadOnly))
            bytes += file.readAll();
    }
    return bytes;
}

} // namespace ServiceFixture
