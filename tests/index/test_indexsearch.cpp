#include "indexfixture.h"

#include "index/indexsource.h"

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

} // namespace

class IndexSearchTest : public QObject {
    Q_OBJECT

private slots:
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
        SearchResult indexed;
        const IndexResult result = RunIndexSearch(db, request, {}, &indexed);
        QCOMPARE(result.code, IndexResult::Damaged);
        QVERIFY(indexed.rows.size() > 0); // the folders read before the damaged page

        IndexUse use;
        use.location = location;
        use.refresh = false;
        QStringList notices;
        SearchObserver observer;
        observer.notice = [&notices](const QString &text) { notices.append(text); };
        const SearchResult found
            = RunSearchJob(std::make_unique<IndexSource>(request, use), observer);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains("malformed"), qPrintable(notices.first()));
        const SearchResult walked = RunSearch(request);
        QCOMPARE(found.rows.size(), walked.rows.size());
        QCOMPARE(found.totals.totalWeightedSize, walked.totals.totalWeightedSize);
    }
};

QTEST_APPLESS_MAIN(IndexSearchTest)
#include "test_indexsearch.moc"
