// The sessions' kept searches: what is answered again, and the bounds in time and memory.
#include "records/recordcells.h"
#include "records/recordcolumns.h"
#include "serve/account.h"
#include "serve/searchcache.h"

#include <QtTest>

namespace {

// The rows of recordings named after channel, count of them.
std::shared_ptr<VisibleRows> Rows(int count, const char *channel = "02")
{
    // The rows differ in the digits after 0755 alone: row 3 is named
    // 02-8001-A-07553-2-8001-20081128100000.TS2. This gives the sort by dialled number something
    // to order.
    SearchResult result;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = QByteArray(channel) + "-8001-A-0755" + QByteArray::number(i)
            + "-2-8001-20081128100000.TS2";
        result.rows.append(16000, kEnglishBase, "/srv/recordings/", name);
    }
    // Rows are added as one account may see them. An administrator sees every channel, so all
    // count rows get in.
    Account administrator;
    administrator.administrator = true;
    auto rows = std::make_shared<VisibleRows>();
    rows->add(result, administrator);
    return rows;
}

} // namespace

// Tests the cache without a service or an index. Time is moved by hand through m_now, and the
// memory bound is passed to the constructor where a test needs a small one.
class TestSearchCache : public QObject {
    Q_OBJECT

private slots:
    void keptSearchIsFoundOnlyAsItWasMade_data();
    void keptSearchIsFoundOnlyAsItWasMade();
    void keptSearchEndsAfterItsLifetime();
    void oldestGoPastTheMemoryBound();
    void resultLargerThanTheBoundIsNotKept();
    void sortedOrderIsMadeOnce();
    void everyOrderFitsTheMemoryBound();

private:
    // The time in milliseconds. The clock reads this member through the test object at each call,
    // so a cache already made sees a later change to it.
    qint64 m_now = 1'800'000'000'000;
    ServiceClock clock()
    {
        return [this] { return m_now; };
    }
};

void TestSearchCache::keptSearchIsFoundOnlyAsItWasMade_data()
{
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("mark");
    QTest::addColumn<bool>("found");
    QTest::newRow("the same") << "s1"
                              << "channel=02" << 7 << true;
    QTest::newRow("another session") << "s2"
                                     << "channel=02" << 7 << false;
    QTest::newRow("other criteria") << "s1"
                                    << "channel=03" << 7 << false;
    QTest::newRow("the index changed") << "s1"
                                       << "channel=02" << 8 << false;
}

void TestSearchCache::keptSearchIsFoundOnlyAsItWasMade()
{
    QFETCH(QString, session);
    QFETCH(QString, key);
    QFETCH(int, mark);
    QFETCH(bool, found);
    SearchCache cache(clock());
    const std::shared_ptr<VisibleRows> rows = Rows(3);
    cache.keep("s1", "channel=02", 7, rows);
    // The pointers are compared, so a hit must be the very object that was kept. A miss gives
    // null, which differs from it.
    QCOMPARE(cache.find(session, key, std::uint64_t(mark)) == rows, found);
    // A session keeps only its last search.
    cache.keep("s1", "channel=04", 7, Rows(1));
    QVERIFY(!cache.find("s1", "channel=02", 7));
}

void TestSearchCache::keptSearchEndsAfterItsLifetime()
{
    SearchCache cache(clock());
    cache.keep("s1", "k", 0, Rows(2));
    // The lifetime ends at exactly kLifetimeMs: one millisecond earlier the search is still found.
    // Finding it there does not renew it, as it is gone one millisecond later.
    m_now += SearchCache::kLifetimeMs - 1;
    QVERIFY(cache.find("s1", "k", 0));
    m_now += 1;
    QVERIFY(!cache.find("s1", "k", 0));
}

void TestSearchCache::oldestGoPastTheMemoryBound()
{
    const std::shared_ptr<VisibleRows> first = Rows(100);
    // The size with all the orders the rows can be sorted into, which is what the cache charges.
    // Twice this leaves room for two such searches and not for a third.
    const qint64 room = first->mostBytes();
    SearchCache cache(clock(), 2 * room);
    cache.keep("s1", "k", 0, first);
    m_now += 1;
    cache.keep("s2", "k", 0, Rows(100));
    // Being found just now does not save the first search: it is still the one to go when the
    // third comes, because age counts from the keeping.
    QVERIFY(cache.find("s1", "k", 0));
    cache.keep("s3", "k", 0, Rows(100));
    QVERIFY(!cache.find("s1", "k", 0));
    QVERIFY(cache.find("s2", "k", 0));
    QVERIFY(cache.find("s3", "k", 0));
}

void TestSearchCache::resultLargerThanTheBoundIsNotKept()
{
    SearchCache cache(clock(), 1000);
    // One row fits the bound of 1000 bytes and a hundred do not.
    cache.keep("s1", "small", 0, Rows(1));
    QVERIFY(cache.find("s1", "small", 0));
    cache.keep("s1", "large", 0, Rows(100));
    QVERIFY(!cache.find("s1", "large", 0));
    QVERIFY(!cache.find("s1", "small", 0)); // it was the session's last search no more
}

void TestSearchCache::sortedOrderIsMadeOnce()
{
    const std::shared_ptr<VisibleRows> rows = Rows(5);
    const qint64 unsorted = rows->bytes();
    const VisibleRows::Order order = rows->order(4, true); // dialled number, descending
    // Orders are made when first asked for and then held, so bytes() grows after the first call,
    // while a second call returns what is there.
    QCOMPARE(rows->order(4, true), order); // the same order, not another
    QVERIFY(rows->bytes() > unsorted);
    QVERIFY(!rows->order(-1, false)); // the grid's own order is no order
    // Neighbours are compared in the sorted order; in a descending one each text is at least as
    // great as the next.
    for (int i = 1; i < 5; ++i) {
        QVERIFY(RecordCells::Text(rows->row(order, i - 1), 4)
            >= RecordCells::Text(rows->row(order, i), 4));
    }
}

// A kept search is charged for every order its pages may sort it into, not only the first two.
void TestSearchCache::everyOrderFitsTheMemoryBound()
{
    // An order takes one int for each row. The bound would hold three searches if each were
    // charged for two orders, so a cache that counted just those would keep all three and go past
    // it below.
    const qint64 twoOrders = Rows(100)->bytes() + 2 * qint64(sizeof(int)) * 100;
    const qint64 bound = 3 * twoOrders;
    SearchCache cache(clock(), bound);
    const QStringList sessions = { "s1", "s2", "s3" };
    for (const QString &session : sessions) {
        cache.keep(session, "k", 0, Rows(100));
        m_now += 1;
    }
    qint64 held = 0;
    for (const QString &session : sessions) {
        const std::shared_ptr<VisibleRows> rows = cache.find(session, "k", 0);
        // A search dropped to stay within the bound is no failure; the sum of what is left is what
        // counts.
        if (!rows)
            continue;
        for (int column = 0; column < RecordColumns::Count; ++column) {
            // The cache shares these rows with the test, so the orders made here add to the memory
            // the cache holds.
            rows->order(column, false);
            rows->order(column, true);
        }
        held += rows->bytes();
    }
    QVERIFY2(held <= bound, qPrintable(QStringLiteral("%1 > %2").arg(held).arg(bound)));
}

QTEST_GUILESS_MAIN(TestSearchCache)
#include "test_searchcache.moc"
