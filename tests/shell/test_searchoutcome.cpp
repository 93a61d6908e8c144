/*
 * Checks what the main window says about a search once it is over: the text on the totals frame
 * and the counts beside it. A scripted source delivers a set number of rows and, if asked, then
 * holds until stopped, so that each ending can be brought about at will. Rows and holding are set
 * on the window first, then a short-lived query form starts the search, and the test lets events
 * run until the window reports the end.
 */
#include "audio/playerchoice.h"
#include "core/addedtexts.h"
#include "core/loginstate.h"
#include "desktop/fakedesktop.h"
#include "search/callrecord.h"
#include "search/searchbatch.h"
#include "search/searchsource.h"
#include "search/ui/queryform.h"
#include "search/ui/searchrun.h"
#include "shell/ui/mainwindow.h"

#include "../support/searchtoend.h"
#include "../support/testcontext.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <chrono>
#include <thread>

namespace {

// Hands over the rows it is given, then holds until stopped when asked to.
class ScriptedSource : public SearchSource {
public:
    ScriptedSource(int rows, bool holds)
        : m_rows(rows)
        , m_holds(holds)
    {
    }
    // All rows go out in one batch before the hold begins, so a search that is stopped later has
    // already handed over what it found.
    void run(SearchFeed &feed, const std::atomic<bool> &stop) override
    {
        SearchBatch batch;
        for (int i = 0; i < m_rows; ++i) {
            // The row's number is the last digit of the file name, which keeps the names apart.
            const CallRecordResult found = BuildCallRecord(QStringLiteral("/rec/"),
                QStringLiteral("03-8001-A-0755-2-0801-2024030509301%1.TS2").arg(i), 480000,
                kEnglishBase);
            batch.rows.append(found.record, QByteArray("/rec/") + QByteArray::number(i));
            batch.totals.add(found.record.WeightedSize);
        }
        // With no rows nothing is sent at all, as when a search finds nothing.
        if (!batch.isEmpty())
            feed.batchFound(batch);
        while (m_holds && !stop.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    int m_rows;
    bool m_holds;
};

class ScriptedWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // Both values are read when a search starts, so a change made later counts for the next search
    // only.
    int rows = 0;
    bool holds = false;
    std::unique_ptr<SearchJob> startSearch(const SearchRequest &) override
    {
        return StartScriptedSearch(std::make_unique<ScriptedSource>(rows, holds));
    }
};

} // namespace

class TestSearchOutcome : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void outcomeStandsBesideTheTotals_data();
    void outcomeStandsBesideTheTotals();
    void totalsAndOutcomeClearWhenASearchStarts();

private:
    void startSearch(ScriptedWindow &window);

    FakeDesktop m_desktop;
    QTemporaryDir m_dir;
    LoginState m_login;
    PlayerChoice m_player;
    ClientContext context(LanguageBlock language = kEnglishBase)
    {
        return TestContext(m_desktop, m_dir.path() + QLatin1Char('/'), language);
    }
};

void TestSearchOutcome::startSearch(ScriptedWindow &window)
{
    QueryForm form(context(), window, m_login);
    form.startSearch();
    QVERIFY(window.runningSearch());
}

void TestSearchOutcome::outcomeStandsBesideTheTotals_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("channel"); // the designated channel, locked while set
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("count");
    const QString nothing = AddedTextIn(kEnglishBase, AddedText::SearchFoundNothing);
    const QString stopped = AddedTextIn(kEnglishBase, AddedText::SearchStopped);
    QTest::newRow("rows found") << 2 << "" << false
                                << AddedTextIn(kEnglishBase, AddedText::SearchComplete) << "2";
    QTest::newRow("nothing found") << 0 << "" << false << nothing << "0";
    QTest::newRow("nothing found on the locked channel")
        << 0 << "07" << false
        << AddedTextIn(kEnglishBase, AddedText::SearchFoundNothingOnChannel).arg("07") << "0";
    QTest::newRow("stopped with rows") << 2 << "" << true << stopped << "2";
    // Being stopped outranks finding nothing: although channel 07 is locked and there are no rows,
    // the text is the one for a stop.
    QTest::newRow("stopped before any row") << 0 << "07" << true << stopped << "0";
}

void TestSearchOutcome::outcomeStandsBesideTheTotals()
{
    QFETCH(int, rows);
    QFETCH(QString, channel);
    QFETCH(bool, stopped);
    QFETCH(QString, outcome);
    QFETCH(QString, count);
    m_login = LoginState();
    ScriptedWindow window(context(), m_login, m_player);
    // Comes after the window is built and before the search starts; the window refers to this
    // state and keeps no copy to go stale.
    m_login.setDesignatedChannel(channel); // as the settings form's channel window sets it
    window.rows = rows;
    // Only a search that holds can surely be stopped; one that does not might end first and report
    // itself complete.
    window.holds = stopped;
    window.show();
    startSearch(window);
    if (stopped) {
        // Waits until the rows have been counted. A stop before that could end the search with
        // fewer than the 2 expected.
        QTRY_COMPARE(window.currentRecordCount->text(), count);
        window.stopSearch();
    }
    QTRY_VERIFY(!window.runningSearch());
    QCOMPARE(window.totalsFrame->title(), outcome);
    QCOMPARE(window.recordCountField->text(), count);
}

// While a search runs, the totals of the last one would pass for its own.
void TestSearchOutcome::totalsAndOutcomeClearWhenASearchStarts()
{
    ScriptedWindow window(context(), m_login, m_player);
    window.show();
    startSearch(window);
    QTRY_VERIFY(!window.runningSearch());
    // Any text will do, since the login state may still hold the channel locked by the last data
    // row.
    QVERIFY(!window.totalsFrame->title().isEmpty());
    // Totals that no search here would produce, so leftovers are easy to tell from new figures.
    window.setTotalsTexts("5", "00:10:00", "4.69MB");
    // The second search has to stay running while the fields are looked at, or its own totals
    // would fill them.
    window.holds = true;
    startSearch(window);
    // No events run between the start and these checks, so the fields must be cleared by the start
    // itself.
    QCOMPARE(window.recordCountField->text(), QString());
    QCOMPARE(window.totalDurationField->text(), QString());
    QCOMPARE(window.totalSizeField->text(), QString());
    QCOMPARE(window.totalsFrame->title(), QString());
    window.stopSearch();
    QTRY_VERIFY(!window.runningSearch());
    // The end of the search writes the totals again, and with no rows the duration is zeros, not
    // blank.
    QCOMPARE(window.totalDurationField->text(), QString("00:00:00"));
}

QTEST_MAIN(TestSearchOutcome)
#include "test_searchoutcome.moc"
