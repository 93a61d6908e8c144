#include "indexfixture.h"

#include "index/indexrows.h"
#include "index/indexsource.h"
#include "search/searchbatch.h"
#include "search/searchsource.h"

#include "../support/inorder.h"
#include "../support/searchtoend.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace IndexFixture;

namespace {

// Overwrites the last page of rows of the recordings table of a closed SQLite index with
// garbage, so that a search reads good rows first.
bool DamageLastRecordingsPage(const QString &file)
{
    int page = 0;
    int pageSize = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "damage");
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open()
            && q.exec("SELECT pageno FROM dbstat WHERE name = 'recordings' AND pagetype = 'leaf'"
                      " ORDER BY path DESC LIMIT 1")
            && q.next())
            page = q.value(0).toInt();
        if (q.exec("PRAGMA page_size") && q.next())
            pageSize = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("damage");
    QFile damaged(file);
    return page > 1 && pageSize > 0 && damaged.open(QIODevice::ReadWrite)
        && damaged.seek(qint64(page - 1) * pageSize)
        && damaged.write(QByteArray(pageSize, '\x5a')) == pageSize;
}

// Ten folders of forty recordings: the recordings table spans many pages.
bool MakeTenFolders(const QByteArray &root)
{
    for (int folder = 0; folder < 10; ++folder) {
        const QByteArray path = root + "/f" + QByteArray::number(folder);
        if (!MakeFolder(path))
            return false;
        for (int i = 0; i < 40; ++i) {
            const QByteArray time = "2009010112" + QByteArray::number(1000 + i) + "000000";
            if (!MakeFile(path + "/" + RecordingName(QByteArray::number(10 + i), time), 100 * i))
                return false;
        }
    }
    return true;
}

// Three hundred folders of twenty recordings: more folders than the scans hold at once.
bool MakeManyFolders(const QByteArray &root)
{
    for (int folder = 0; folder < 300; ++folder) {
        const QByteArray path = root + "/f" + QByteArray::number(folder);
        if (!MakeFolder(path))
            return false;
        for (int i = 0; i < 20; ++i) {
            if (!MakeFile(
                    path + "/" + RecordingName(QByteArray::number(10 + i), "200901011200000000"),
                    100 * i))
                return false;
        }
    }
    return true;
}

// Keeps the rows handed over, and asks for a stop once the first have come.
class StopAfterFirstRows : public SearchFeed {
public:
    void folderStarted(const QByteArray &) override { }
    void batchFound(SearchBatch &batch) override
    {
        counted += batch.totals.recordCount;
        rows.append(std::move(batch.rows));
        if (stopAtFirstRows && !rows.isEmpty())
            stop = true;
    }

    std::atomic<bool> stop { false };
    bool stopAtFirstRows = true;
    FoundRows rows;
    qint64 counted = 0;
};

// The raw paths of rows in found order.
QList<QByteArray> FoundPaths(const FoundRows &rows)
{
    QList<QByteArray> paths;
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        paths.append(rows.rawPath(i).toByteArray());
    return paths;
}

} // namespace

class IndexSearchTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_backends.startPostgreSql(); }

    void statementsReachTheDatabaseAsWritten_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<qint64>("expected"); // -1: the statement fails
        for (const char *backend : kBackends) {
            const QString name = QString::fromLatin1(backend);
            QTest::addRow("%s: a question mark in text", backend)
                << name << QStringLiteral("SELECT length('a?b') + CAST($1 AS BIGINT)")
                << QVariantList { 5 } << qint64(8);
            QTest::addRow("%s: parameters out of order", backend)
                << name << QStringLiteral("SELECT CAST($2 AS BIGINT) - CAST($1 AS BIGINT)")
                << QVariantList { 1, 10 } << qint64(9);
            QTest::addRow("%s: a parameter twice", backend)
                << name << QStringLiteral("SELECT CAST($1 AS BIGINT) * CAST($1 AS BIGINT)")
                << QVariantList { 7 } << qint64(49);
            QTest::addRow("%s: a parameter of another form", backend)
                << name << QStringLiteral("SELECT CAST(? AS BIGINT)") << QVariantList { 7 }
                << qint64(-1);
        }
    }

    // Both databases read "$N" as the N-th value; nothing else in a statement is taken for a
    // parameter, and a parameter of another form fails rather than read nothing.
    void statementsReachTheDatabaseAsWritten()
    {
        QFETCH(QString, backend);
        QFETCH(QString, statement);
        QFETCH(QVariantList, values);
        QFETCH(qint64, expected);
        QTemporaryDir folder;
        auto db = m_backends.emptyIndex(backend, folder.path());
        QVERIFY(db->beginRead().ok());
        const std::unique_ptr<IndexRows> rows
            = IndexRows::run(*db, "values", statement, values, { IndexRows::Column::Integer });
        if (expected < 0) {
            QVERIFY(!rows->next());
            QVERIFY(!rows->failure().ok());
        } else {
            QVERIFY2(rows->next(), qPrintable(rows->failure().message));
            QCOMPARE(rows->integer(0), expected);
            QVERIFY(!rows->next());
            QVERIFY(rows->failure().ok());
        }
        db->rollback();
    }

    void stopKeepsRowsInListingOrder_data()
    {
        QTest::addColumn<QString>("backend");
        for (const char *backend : kBackends)
            QTest::newRow(backend) << QString::fromLatin1(backend);
    }

    // A search through the index stopped at its first batch keeps what it hands over: rows in
    // the walk's order, a beginning of them with no gap, with their totals.
    void stopKeepsRowsInListingOrder()
    {
        QFETCH(QString, backend);
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeManyFolders(root));
        auto db = m_backends.emptyIndex(backend, folder.path());
        QVERIFY(db);
        Refresh(*db, root);
        SearchRequest request;
        request.path = QFile::decodeName(root);
        request.criteria = Criteria();
        const QList<QByteArray> everything = FoundPaths(SearchToEnd(request).rows);
        QCOMPARE(everything.size(), 6000);

        StopAfterFirstRows feed;
        QVERIFY(FeedIndexSearch(*db, request, feed, feed.stop).ok());
        const QList<QByteArray> kept = FoundPaths(feed.rows);
        const qint64 counted = feed.counted;
        QVERIFY(!kept.isEmpty());
        QVERIFY(kept.size() < everything.size());
        QCOMPARE(counted, qint64(kept.size()));
        QCOMPARE(kept, everything.mid(0, kept.size()));
    }

    // Recordings that cannot be read make the search fail as damaged; it never ends as if the
    // last folders held nothing, and the search through the index walks instead.
    void damagedRecordingsFailTheSearch()
    {
        QTemporaryDir folder;
        const QByteArray root = QFile::encodeName(folder.path()) + "/tree";
        QVERIFY(MakeFolder(root) && MakeTenFolders(root));
        IndexLocation location;
        location.filePath = folder.path() + QStringLiteral("/index.sqlite");
        {
            IndexDatabase db(location);
            QVERIFY(db.open().ok());
            Refresh(db, root);
        }
        QVERIFY(DamageLastRecordingsPage(location.filePath));
        IndexDatabase db(location);
        QVERIFY(db.open().ok());
        SearchRequest request;
        request.path = QFile::decodeName(root);
        request.criteria = Criteria();
        StopAfterFirstRows feed;
        feed.stopAtFirstRows = false;
        const IndexResult result = FeedIndexSearch(db, request, feed, feed.stop);
        QCOMPARE(result.code, IndexResult::Damaged);
        QVERIFY(feed.rows.size() > 0); // the folders read before the damaged page

        IndexUse use;
        use.location = location;
        use.refresh = false;
        QStringList notices;
        SearchObserver observer;
        observer.notice = [&notices](const QString &text) { notices.append(text); };
        const SearchResult found = SearchToEnd(request, observer, use);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains("malformed"), qPrintable(notices.first()));
        const SearchResult walked = SearchToEnd(request);
        QCOMPARE(found.rows.size(), walked.rows.size());
        QCOMPARE(found.totals.totalWeightedSize, walked.totals.totalWeightedSize);
    }

private:
    Backends m_backends;
};

QTEST_APPLESS_MAIN(IndexSearchTest)
#include "test_indexsearch.moc"
