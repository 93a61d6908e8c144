// Searches as the page asks them: page after page of one search in any order, the spreadsheet
// of a result, and what the audit trail keeps of them, on a real service over two roots.
#include "../records/xlsxtestbook.h"
#include "runningservice.h"

#include <QJsonArray>

using RunningService::Answer;
using RunningService::kAdaPassword;
using RunningService::kLeePassword;

namespace {

// The names serve both as keys of a search row and as values of the sort parameter.
const char *const kColumns[] = { "channel", "userNumber", "callTime", "duration", "dialNumber",
    "direction", "trk", "ext", "type", "recordFile" };
// The sheet's text columns: channel, user number, dialled number, file.
const QList<QPair<int, const char *>> kTextColumns
    = { { 0, "channel" }, { 1, "userNumber" }, { 4, "dialNumber" }, { 9, "recordFile" } };

} // namespace

// Every case runs on both backends of the index: one program run per backend.
class TestSearchRoutes : public QObject {
    Q_OBJECT

public:
    explicit TestSearchRoutes(const QString &backend)
        : m_service(backend)
    {
    }

private slots:
    void initTestCase();
    void init();
    void cachedPagesAreTheWholeSearch_data();
    void cachedPagesAreTheWholeSearch();
    void exportHoldsTheSearchsRows_data();
    void exportHoldsTheSearchsRows();
    void listenerExportHoldsOnlyItsChannels();
    void exportNeedsASessionAndRightParameters();
    void auditRowHoldsEveryRootOnce();
    void newRecordingIsSeenByTheSameSearch();
    void repeatedCriterionKeepsItsLastValue();

private:
    void logIn(const QByteArray &name, const QByteArray &password);
    QJsonArray rows(const QString &query);
    // The audit trail's rows as "ACTION\tDETAIL", oldest first.
    QStringList auditDetails() const;
    // Reads a workbook's first sheet into book.
    void openWorkbook(const Answer &answer, XlsxTestBook *book);

    RunningService::Service m_service;
    QTemporaryDir m_second; // the service's second root
};

void TestSearchRoutes::initTestCase()
{
    // The second root gets one recording on channel 02 and one on channel 07. The tests rely on
    // this: the listener finds channel 02 under both roots, and a search for channel 07 finds
    // something. The files must be there before the indexing below.
    QVERIFY(m_second.isValid());
    const QByteArray second = QFile::encodeName(m_second.path());
    QVERIFY(IndexFixture::MakeFile(
        second + "/" + IndexFixture::RecordingName("02", "201001011200000000"), 8000));
    QVERIFY(IndexFixture::MakeFile(
        second + "/" + IndexFixture::RecordingName("07", "201001021200000000"), 16000));
    m_service.setUp({ "--path", m_second.path() });
    // A shared index is read only: its indexer lists the second root.
    QCOMPARE(m_service.tool({ "index", "--path", m_second.path() }).exitCode, 0);
}

void TestSearchRoutes::init()
{
    m_service.forgetCookies();
}

void TestSearchRoutes::logIn(const QByteArray &name, const QByteArray &password)
{
    // The old cookies go first, so each call starts a new session, and with it one that has no
    // kept search.
    m_service.forgetCookies();
    QCOMPARE(m_service.logIn(name, password).status, 200);
}

QJsonArray TestSearchRoutes::rows(const QString &query)
{
    const Answer answer = m_service.request("GET", "/api/search?" + query);
    // On failure QCOMPARE leaves the function with a bare return, which a function with a result
    // does not allow. Inside the lambda it compiles; the failure is recorded, and the rows of the
    // answer, perhaps none, are still returned.
    [&] { QCOMPARE(answer.status, 200); }();
    return answer.body.value("rows").toArray();
}

QStringList TestSearchRoutes::auditDetails() const
{
    QStringList details;
    // The tool prints one entry a line with its fields parted by tabs; the action is the fourth
    // and the detail the sixth. Lines with fewer than six fields are skipped, among them the empty
    // one after the last line break.
    for (const QByteArray &line : m_service.tool({ "audit" }).out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 6)
            details += QString::fromUtf8(fields[3] + '\t' + fields[5]);
    }
    return details;
}

void TestSearchRoutes::openWorkbook(const Answer &answer, XlsxTestBook *book)
{
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Content-Type"),
        QByteArray("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    QVERIFY(answer.header("Content-Disposition").startsWith("attachment; filename="));
    QCOMPARE(answer.header("Content-Length").toLongLong(), answer.bytes.size());
    // Each call overwrites the same file, so a book should be read before the next one is opened.
    QFile file(m_service.filePath(QStringLiteral("export.xlsx")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(answer.bytes), answer.bytes.size());
    // Closing writes out what is still buffered; without it the book could be read from an
    // incomplete file.
    file.close();
    QString error;
    QVERIFY2(book->open(file.fileName(), &error), qPrintable(error));
    QVERIFY2(book->loadSheet(1, &error), qPrintable(error));
}

void TestSearchRoutes::cachedPagesAreTheWholeSearch_data()
{
    QTest::addColumn<QString>("order");
    // With ten columns in two directions this makes 21 rows, the first of which sends no sort
    // parameter.
    QTest::newRow("the grid's own") << QString();
    for (const char *column : kColumns) {
        for (const bool descending : { false, true }) {
            const QString order = QStringLiteral("&sort=%1%2")
                                      .arg(QLatin1String(column),
                                          descending ? QStringLiteral("&descending=1") : QString());
            QTest::newRow(qPrintable(order)) << order;
        }
    }
}

void TestSearchRoutes::cachedPagesAreTheWholeSearch()
{
    QFETCH(QString, order);
    logIn("ada", kAdaPassword);
    const QJsonArray whole = rows("limit=1000" + order);
    QVERIFY(whole.size() >= 6);
    // Another session searches in another order first, then pages through in this one.
    logIn("ada", kAdaPassword);
    // This makes the session's kept search one of another order, so the pages below must be sorted
    // anew and not follow the order of the first request.
    QCOMPARE(rows("sort=duration&descending=1&limit=1").size(), 1);
    QJsonArray paged;
    // The loop goes past the end on purpose. With seven rows the offsets are 0, 2, 4, 6 and 8: the
    // page at 6 has one row and the one at 8 must be empty. A row repeated there would make the
    // lists differ.
    for (int offset = 0; offset < whole.size() + 2; offset += 2) {
        for (const QJsonValue &row : rows(QStringLiteral("offset=%1&limit=2").arg(offset) + order))
            paged.append(row);
    }
    QCOMPARE(paged, whole);
}

void TestSearchRoutes::exportHoldsTheSearchsRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("every row, by time") << QStringLiteral("sort=callTime&descending=1");
    QTest::newRow("one channel") << QStringLiteral("channel=02");
    QTest::newRow("the grid's order") << QString();
    // A result without rows is still a workbook: it has the heading row alone, and the audit trail
    // says count=0.
    QTest::newRow("none") << QStringLiteral("channel=99");
}

void TestSearchRoutes::exportHoldsTheSearchsRows()
{
    QFETCH(QString, query);
    logIn("ada", kAdaPassword);
    const QJsonArray expected = rows("limit=1000&" + query);
    // Counted after the search above, whose own audit row is thus left out, so what follows is the
    // export's alone.
    const int before = int(auditDetails().size());
    XlsxTestBook book;
    openWorkbook(m_service.request("GET", "/api/export?" + query), &book);
    QCOMPARE(book.rowCount(), 1 + expected.size());
    QVERIFY(!book.cell("A1").text.isEmpty());
    for (int i = 0; i < expected.size(); ++i) {
        // Sheet rows count from one and the first is the heading, so result 0 stands in row 2.
        const QStringList sheet = book.rowTexts(i + 2);
        for (const auto &[column, name] : kTextColumns)
            QCOMPARE(
                sheet.at(column), expected[i].toObject().value(QLatin1String(name)).toString());
    }
    const QStringList audit = auditDetails().mid(before);
    QCOMPARE(audit.size(), 1);
    QVERIFY2(audit[0].startsWith("export\t"), qPrintable(audit[0]));
    QVERIFY2(
        audit[0].endsWith(QStringLiteral("count=%1").arg(expected.size())), qPrintable(audit[0]));
    // The channel criterion must stand in the audit row just as it was asked for.
    if (query.startsWith(QLatin1String("channel=")))
        QVERIFY(audit[0].contains(query));
}

void TestSearchRoutes::listenerExportHoldsOnlyItsChannels()
{
    logIn("lee", kLeePassword);
    const int count = int(rows("limit=1000").size());
    QVERIFY(count >= 2); // one under each root
    for (const QString query : { "", "?channel=07", "?sort=channel&descending=1" }) {
        XlsxTestBook book;
        openWorkbook(m_service.request("GET", "/api/export" + query), &book);
        // The listener may not hear channel 07, so asking for it gives an empty sheet and not a
        // refusal, although the second root has such a recording.
        const int expected = query.contains(QLatin1String("07")) ? 0 : count;
        QCOMPARE(book.rowCount(), 1 + expected);
        for (int row = 2; row < 2 + expected; ++row)
            QCOMPARE(book.rowTexts(row).at(0), QStringLiteral("02"));
    }
}

void TestSearchRoutes::exportNeedsASessionAndRightParameters()
{
    // init() has dropped the cookies, so this request has no session.
    const Answer anonymous = m_service.request("GET", "/api/export");
    QCOMPARE(anonymous.status, 401);
    QVERIFY(anonymous.header("Content-Type").startsWith("application/json"));
    logIn("ada", kAdaPassword);
    // offset and limit are right for a search but not here, because an export holds the whole
    // result. The other two are a column that does not exist and an unknown parameter.
    for (const char *wrong : { "offset=2", "limit=5", "sort=nothing", "colour=red" }) {
        const Answer refused = m_service.request("GET", QStringLiteral("/api/export?") + wrong);
        QCOMPARE(refused.status, 400);
        QVERIFY(!refused.body.value("error").toString().isEmpty());
    }
}

void TestSearchRoutes::auditRowHoldsEveryRootOnce()
{
    logIn("ada", kAdaPassword);
    // The trail outlives the slots, so just the rows added after this count are looked at.
    const int before = int(auditDetails().size());
    const QString criteria = QStringLiteral("from=2000-01-01 00:00:00&channel=02");
    const Answer first = m_service.request("GET", "/api/search?limit=1&" + criteria);
    QCOMPARE(first.status, 200);
    // The total covers the whole search, although the limit lets one row through.
    const int count = first.body.value("totals").toObject().value("count").toInt();
    QVERIFY(count >= 2); // one under each root
    // Further pages of the same search are not searches of their own.
    QCOMPARE(rows("offset=1&limit=1&" + criteria).size(), 1);
    QCOMPARE(rows("limit=1&sort=callTime&" + criteria).size(), 1);
    const QStringList audit = auditDetails().mid(before);
    QCOMPARE(audit.size(), 1);
    const QString row = audit[0];
    // The audit row gives the channel before the time, although the request names them the other
    // way round.
    QVERIFY2(row.startsWith("search\tchannel=02 from=2000-01-01 00:00:00 "), qPrintable(row));
    QVERIFY2(row.endsWith(QStringLiteral(" count=%1").arg(count)), qPrintable(row));
    // The criteria stand once in the row, not once for each of the two roots searched.
    QCOMPARE(row.count(QLatin1String("channel=")), 1);
}

void TestSearchRoutes::newRecordingIsSeenByTheSameSearch()
{
    logIn("ada", kAdaPassword);
    // Ascending by call time, so the recording of 2011 added below comes last and can be checked
    // there.
    const QString query = QStringLiteral("sort=callTime&limit=1000");
    const int before = int(rows(query).size());
    QCOMPARE(int(rows(query).size()), before); // now from the session's last search
    QVERIFY(IndexFixture::MakeFile(QFile::encodeName(m_second.path()) + "/"
            + IndexFixture::RecordingName("08", "201101011200000000"),
        4000));
    // An SQLite index is refreshed by the service's searches (at most every second or two); a
    // shared one by its indexer.
    if (m_service.backend() == QLatin1String("postgresql"))
        QCOMPARE(m_service.tool({ "index", "--path", m_second.path() }).exitCode, 0);
    // The same query is sent again and again until the new row shows, for at most 20 seconds. The
    // session's kept search must give way once the index has changed; otherwise the old count
    // would come back until the kept search expired.
    QTRY_COMPARE_WITH_TIMEOUT(int(rows(query).size()), before + 1, 20000);
    QCOMPARE(rows(query).last().toObject().value("channel").toString(), QStringLiteral("08"));
}

// The last value of a repeated criterion holds, as in the tool; the session's kept search of one
// order of them is never the answer to the other.
void TestSearchRoutes::repeatedCriterionKeepsItsLastValue()
{
    // Both queries go out in one session, one right after the other, so a cache that took them for
    // the same search would answer the second with the rows of channel 02.
    logIn("ada", kAdaPassword);
    for (const auto &[query, channel] : { std::pair { "channel=07&channel=02", "02" },
             std::pair { "channel=02&channel=07", "07" } }) {
        const QJsonArray found = rows(QString::fromLatin1(query));
        // Without this an empty result would pass, as the loop below would compare nothing.
        QVERIFY(!found.isEmpty());
        for (const QJsonValue &row : found)
            QCOMPARE(row.toObject().value("channel").toString(), QString::fromLatin1(channel));
    }
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const char *backend : IndexFixture::kBackends) {
        TestSearchRoutes test(QString::fromLatin1(backend));
        // Both backends are run even if the first fails, and a failure in either makes the exit
        // status differ from zero.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "test_searchroutes.moc"
