/*
 * Drives the query form from its stored settings to the rows in the grid, with a fake desktop and
 * a fake host in place of the main window. The form reads its choices when it is built, turns them
 * into criteria, and starts a search that goes on in the event loop after the call returns. The
 * host is shared state: it logs what the run asks of it, holds the grid model and points to the
 * running search until that ends. A test therefore stores settings and sets the login state first,
 * then builds the form, starts, and waits for the end before it reads the rows. Some tests script
 * the batches instead of walking a folder, to control how many rows come at once.
 */
#include "searchfixture.h"

#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "search/callrecord.h"
#include "search/searchbatch.h"
#include "search/searchhost.h"
#include "search/searchrunner.h"
#include "search/storeddatetime.h"
#include "search/ui/queryform.h"
#include "search/ui/searchrun.h"

#include "../support/searchtoend.h"
#include "../support/testcontext.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <QtTest>

#include <functional>
#include <numeric>

#include <sys/stat.h>
#include <unistd.h>

// The search runs on while the event loop turns; this waits for its end.
#define WAIT_FOR_SEARCH_END(host) QTRY_VERIFY_WITH_TIMEOUT((host).running == nullptr, 20000)

using namespace SearchFixture;
// The stored names, spelt as the files and the per-user store keep them.
namespace {
const QString kQCheckSection = QStringLiteral("QCheck");
const QString kCheckKeyPrefix = QStringLiteral("Check");
const QString kQuerySection = QStringLiteral("Query");
const QString kDatatime1Key = QStringLiteral("Datatime1");
const QString kDatatime2Key = QStringLiteral("Datatime2");
const QString kUDatatimeKey = QStringLiteral("UDatatime");
const QString kVoiceTypeKey = QStringLiteral("VoiceType");
const QString kFtimeKey = QStringLiteral("Ftime");
const QString kHatpKey = QStringLiteral("Hatp");
} // namespace

namespace {

// The main window's side of a search, as a log of what the run asked of it.
class FakeHost : public SearchHost {
public:
    // An emptied grid has one blank row and not none, and every test starts from that state, as
    // the main window does.
    FakeHost() { model.emptyGrid(); }

    // New rows go in above those already shown. The blank row, at index 0 before, therefore sits
    // at index rows.size() afterwards and is removed there, once in a run. Its removal comes after
    // the insertion, so the grid does not pass through a state without rows.
    void addFoundRows(const FoundRows &rows, bool firstOfRun) override
    {
        // The hook runs first and inside this call, so the time it takes counts as part of the
        // insertion. The slicing tests use it to make insertions slow.
        if (onRows)
            onRows(rows);
        model.insertFoundRows(rows);
        if (firstOfRun)
            model.removeRow(rows.size());
    }
    void resetGrid() override
    {
        log.append(QStringLiteral("reset"));
        model.emptyGrid();
    }
    void setProgressPanelVisible(bool visible) override
    {
        log.append(QStringLiteral("panel %1").arg(visible));
    }
    // The line brings its own leading space, which is why the log reads "folder Searching ..."
    // although none is added here.
    void setProgressFolderLine(const QString &line) override { log.append("folder" + line); }
    void setRunningCount(const QString &text) override
    {
        log.append("count " + text);
        if (onCount)
            onCount(text);
    }
    void setTotalsTexts(const QString &count, const QString &duration, const QString &size) override
    {
        log.append(QStringLiteral("totals %1|%2|%3").arg(count, duration, size));
    }
    void setSearchPointer(bool busy) override
    {
        log.append(busy ? QStringLiteral("pointer busy") : QStringLiteral("pointer default"));
    }
    // The running search lives here and not in the form, so a second form on the same host finds
    // it. WAIT_FOR_SEARCH_END polls the pointer and takes null as the end.
    SearchRun *runningSearch() const override { return running; }
    void setRunningSearch(SearchRun *run) override { running = run; }
    std::unique_ptr<SearchJob> startSearch(const SearchRequest &request) override
    {
        // The scripted source is moved out, so it serves one run; the next one on this host walks
        // the folder again.
        return source ? StartScriptedSearch(std::move(source)) : StartSearch(request);
    }

    QStringList rowTexts() const
    {
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            rows.append(model.rowText(row));
        return rows;
    }

    RecordGridModel model { kEnglishBase };
    QStringList log;
    std::function<void(const QString &)> onCount;
    std::function<void(const FoundRows &)> onRows;
    std::unique_ptr<SearchSource> source; // the next run's, instead of a walk
    SearchRun *running = nullptr;
};

QString ReadUser(const QString &key)
{
    // The default "<absent>" tells a setting that was never written from one stored as empty text.
    // Several tests depend on the difference.
    return SettingsStore(QString()).readUserSetting(SettingsStore::kProgramTitle,
        SettingsStore::kSettingsSection, key, QStringLiteral("<absent>"));
}

void WriteUser(const QString &key, const QString &value)
{
    SettingsStore(QString()).writeUserSetting(
        SettingsStore::kProgramTitle, SettingsStore::kSettingsSection, key, value);
}

QString ReadQuery(const SettingsStore &settings, const QString &key)
{
    return settings.readIniText(kQuerySection, key, QStringLiteral("<absent>"), 30);
}

void TickAllIncludeBoxes(const SettingsStore &settings)
{
    // Check0 to Check3 stand for long distance, local, outgoing and incoming, in the order of the
    // include boxes. A search without ticks lists nothing, so nearly every test that expects rows
    // starts here.
    for (int i = 0; i < 4; ++i)
        settings.writeIniText(
            kQCheckSection, kCheckKeyPrefix + QString::number(i), QStringLiteral("1"));
}

// Hands its batches over all at once, as a walk far ahead of a busy window does.
class BatchesSource : public SearchSource {
public:
    explicit BatchesSource(std::vector<SearchBatch> batches)
        : m_batches(std::move(batches))
    {
    }
    // Does not look at the stop flag, so a run over this source hands over every batch. The
    // batches go out as modifiable references and the receiver may empty them, which makes the
    // source good for one run.
    void run(SearchFeed &feed, const std::atomic<bool> &) override
    {
        for (SearchBatch &batch : m_batches)
            feed.batchFound(batch);
    }

private:
    std::vector<SearchBatch> m_batches;
};

// count rows of one channel with consecutive call times, and their totals.
SearchBatch NumberedBatch(int first, int count, const QByteArray &channel)
{
    SearchBatch batch;
    // Row i gets the time i seconds after the start of 2008, so a row's time tells its place in
    // the order found. Row 86,400, for example, is the first of 2 January.
    const QDateTime start(QDate(2008, 1, 1), QTime(0, 0, 0));
    for (int i = first; i < first + count; ++i) {
        const QByteArray name = RecordingName(
            channel, start.addSecs(i).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1());
        const CallRecordResult built = BuildCallRecord(
            QStringLiteral("/rec/"), QString::fromLatin1(name), 16000, kEnglishBase);
        batch.rows.append(built.record, "/rec/" + name);
        // The totals are added up along with the rows because the run takes them from the batch. A
        // batch without them would fill the grid and still report nothing found.
        batch.totals.add(built.record.WeightedSize);
    }
    return batch;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so a comparison can tell it from an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestQueryForm : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around every test and every row of its
    // data. No row sees what an earlier one stored.
    void initTestCase();
    void init();
    void cleanup();
    void historyFilesThatArePipesAreLeftAlone();
    void loadWithoutStoredChoices();
    void loadRestoresStoredChoices();
    void shippedPresetListsTheCallsOfToday();
    void rangeFollowsFtime_data();
    void rangeFollowsFtime();
    void clearedAutoUpdateKeepsTheRangeShown();
    void choicesAreStoredWhenMade();
    void pickersStoreWhenTheyLoseFocus();
    void historyFilesAreReadAndExtendedNeverCreated();
    void lockedChannel_data();
    void lockedChannel();
    void browseForFolder();
    void pathThatIsNoFolderIsRefused_data();
    void pathThatIsNoFolderIsRefused();
    void exampleSearchFillsTheGrid();
    void searchFindingNothingKeepsTheBlankRow();
    void stopKeepsTheRowsFound();
    void emptyPathWalksEveryDriveRoot();
    void scanErrorIsShownAndTheWalkGoesOn_data();
    void scanErrorIsShownAndTheWalkGoesOn();
    void searchFromTheModalForm();
    void rowsReachTheGridInBoundedSlicesInFoundOrder();
    void waitingForTheProcessorKeepsSlicesWhole();
    void slowInsertionsBringSmallerSlices();

private:
    void searchInSlices(const std::function<void(qsizetype rows)> &insertionCost, FakeHost &host,
        std::vector<qsizetype> *insertions);

    QString m_folder; // the program folder, ending in "/"
    // Makes a new store at each call, so a value read after a click comes from what the form wrote
    // and not from an object the test kept.
    SettingsStore settings() const { return SettingsStore(m_folder); }
    // Reads the members as they are at the call, so m_language has to be set before the form is
    // built. The desktop made by init has to outlive every form made from the context.
    ClientContext context() { return TestContext(*m_desktop, m_folder, m_language); }
    LanguageBlock m_language = kEnglishBase;
    QString root() const { return m_tree->path(); }

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_appFolder;
    std::unique_ptr<QTemporaryDir> m_tree;
    std::unique_ptr<FakeDesktop> m_desktop;
};

// Points the home folder and Qt's standard paths at test locations before any setting is touched.
// Without it the tests would read and write the settings of whoever runs them.
void TestQueryForm::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void TestQueryForm::init()
{
    m_login = LoginState();
    m_language = kEnglishBase;
    m_appFolder = std::make_unique<QTemporaryDir>();
    m_tree = std::make_unique<QTemporaryDir>();
    QVERIFY(m_appFolder->isValid() && m_tree->isValid());
    // The closing slash is needed because the tests append file names such as "Phone1.txt"
    // directly.
    m_folder = m_appFolder->path() + u'/';
    // Deletes the whole per-user configuration folder, so that no stored choice passes from one
    // test to the next. It depends on the redirection in initTestCase and must not run without it.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .removeRecursively();
    m_desktop = std::make_unique<FakeDesktop>();
}

void TestQueryForm::cleanup() { }

void TestQueryForm::loadWithoutStoredChoices()
{
    FakeHost host;
    QueryForm form(context(), host, m_login);
    QCOMPARE(form.windowTitle(), QStringLiteral("GeneralEnquiry"));
    QCOMPARE(
        form.findChild<QComboBox *>(QStringLiteral("conditionField_0")), form.conditionFields[0]);
    QCOMPARE(form.findChild<QPushButton *>(QStringLiteral("returnButton")), form.returnButton);
    // With no stored ticks the boxes start cleared, while automatic update of the range starts
    // ticked. The two defaults differ, so a missing key cannot be read as "off" everywhere.
    for (QCheckBox *box : form.includeBoxes)
        QCOMPARE(box->checkState(), Qt::Unchecked);
    QVERIFY(form.autoUpdateBox->isChecked());
    // In these tests today is 15 January 2024, whatever the machine's clock says. The range spans
    // that whole day, from its first second to its last.
    QCOMPARE(form.rangePickers[0]->dateTime(), WallClock(QDate(2024, 1, 15), QTime(0, 0, 0)));
    QCOMPARE(form.rangePickers[1]->dateTime(), WallClock(QDate(2024, 1, 15), QTime(23, 59, 59)));
    QCOMPARE(form.minimumDurationPicker->time(), QTime(0, 0, 0));
    for (QComboBox *channels : { form.conditionFields[0], form.trunkField }) {
        // The list runs from 00 to 130, thus 131 entries. Numbers below 100 have two digits and
        // the rest three, so the index equals the number.
        QCOMPARE(channels->count(), 131);
        QCOMPARE(channels->itemText(0), QStringLiteral("00"));
        QCOMPARE(channels->itemText(99), QStringLiteral("99"));
        QCOMPARE(channels->itemText(130), QStringLiteral("130"));
        QCOMPARE(channels->currentText(), QString());
    }
    QCOMPARE(form.fileTypeField->count(), 4);
    // The offered patterns begin with a space, and the form has to cope with it when one is
    // chosen.
    QCOMPARE(form.fileTypeField->itemText(2), QStringLiteral(" *.TS2"));
    QCOMPARE(form.fileTypeField->currentText(), QString());
    QCOMPARE(form.searchPathField->text(), QString());
    QVERIFY(form.conditionFields[0]->isEnabled());
    QCOMPARE(form.conditionFields[1]->count(), 0);
    QCOMPARE(form.conditionLabels[2]->text(), QStringLiteral("EXT"));
    QCOMPARE(form.trunkLabel->text(), QStringLiteral("TRK"));
    QCOMPARE(form.includeBoxes[3]->text(), QStringLiteral("Incoming"));
    QCOMPARE(form.searchPathLabel->text(), QStringLiteral("Search path:"));
    QCOMPARE(form.searchButton->text(), QStringLiteral("Show Result"));
    QCOMPARE(form.returnButton->text(), QStringLiteral("Return"));
    QCOMPARE(form.saveFileTypeButton->text(), QStringLiteral("Save"));
    QCOMPARE(form.font().family(), QStringLiteral("Arial"));
    // Opening the form must not create a history file; the absence of one leaves the list empty.
    QVERIFY(!QFile::exists(m_folder + "Phone1.txt"));
    // Nothing ticked: nothing can be listed.
    const SearchCriteria criteria = form.fillCriteria();
    QCOMPARE(criteria[SearchCriteria::IncludeLongDistanceSlot], QStringLiteral("0"));
    QCOMPARE(criteria[SearchCriteria::RangeStartSlot], QStringLiteral("2024-01-15 00:00:00"));
    QCOMPARE(criteria[SearchCriteria::RangeEndSlot], QStringLiteral("2024-01-15 23:59:59"));
    QCOMPARE(criteria[SearchCriteria::MinimumDurationSlot], QStringLiteral("00:00:00"));
}

void TestQueryForm::loadRestoresStoredChoices()
{
    // The second box alone is cleared. If boxes and slots were paired in another order, the checks
    // on the local and incoming slots at the end would notice.
    const int checks[4] = { 1, 0, 1, 1 };
    for (int i = 0; i < 4; ++i)
        settings().writeIniText(
            kQCheckSection, kCheckKeyPrefix + QString::number(i), QString::number(checks[i]));
    settings().writeIniText(kQuerySection, kUDatatimeKey, QStringLiteral("00:02:00"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-11-01 08:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-11-30 18:00:00"));
    settings().writeIniText(kQuerySection, kVoiceTypeKey, QStringLiteral("*.TS2"));
    // The stored range is used only when this setting is "0". Without it the form would show today
    // and the two dates above would go unseen.
    WriteUser(kFtimeKey, QStringLiteral("0"));
    WriteUser(QStringLiteral("hatp"), QStringLiteral("/records/"));

    FakeHost host;
    QueryForm form(context(), host, m_login);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(form.includeBoxes[i]->isChecked(), checks[i] == 1);
    QVERIFY(!form.autoUpdateBox->isChecked());
    QCOMPARE(form.minimumDurationPicker->time(), QTime(0, 2, 0));
    QCOMPARE(form.rangePickers[0]->dateTime(), WallClock(QDate(2008, 11, 1), QTime(8, 0, 0)));
    QCOMPARE(form.rangePickers[1]->dateTime(), WallClock(QDate(2008, 11, 30), QTime(18, 0, 0)));
    QCOMPARE(form.fileTypeField->currentText(), QStringLiteral("*.TS2"));
    QCOMPARE(form.searchPathField->text(), QStringLiteral("/records/"));
    const SearchCriteria criteria = form.fillCriteria();
    QCOMPARE(criteria[SearchCriteria::MinimumDurationSlot], QStringLiteral("00:02:00"));
    QCOMPARE(criteria[SearchCriteria::IncludeLocalSlot], QStringLiteral("0"));
    QCOMPARE(criteria[SearchCriteria::IncludeIncomingSlot], QStringLiteral("1"));
}

// A new user's first search, with the RECini.ini that is shipped, lists every call of the day.
void TestQueryForm::shippedPresetListsTheCallsOfToday()
{
    QVERIFY(QFile::copy(QStringLiteral(MELKRADO_PRESET_INI), m_folder + "RECini.ini"));
    const QByteArray tree = QFile::encodeName(root());
    // Recording 01 is a call of today. Recording 02 is one second too old for the range, and 03 is
    // of the other file type, so finding it shows that the shipped pattern takes both types.
    QVERIFY(MakeFile(tree + "/" + RecordingName("01", "20240115080000"), 8000));
    QVERIFY(MakeFile(tree + "/" + RecordingName("02", "20240114235959"), 8000));
    QVERIFY(MakeFile(tree + "/" + RecordingName("03", "20240115120000", "TS4"), 8000));
    FakeHost host;
    QueryForm form(context(), host, m_login);
    for (QCheckBox *box : form.includeBoxes)
        QVERIFY(box->isChecked());
    QVERIFY(form.autoUpdateBox->isChecked());
    QCOMPARE(form.fileTypeField->currentText(), QStringLiteral("*.*"));
    form.show();
    form.searchPathField->setText(root());
    form.searchButton->click();
    WAIT_FOR_SEARCH_END(host);
    const QStringList rows = host.rowTexts();
    // Two of the three remain. Channel 03 is on top because it is found after 01 and later rows go
    // in above earlier ones.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(0).startsWith(QStringLiteral("03\t")));
    QVERIFY(rows.at(1).startsWith(QStringLiteral("01\t")));
}

void TestQueryForm::rangeFollowsFtime_data()
{
    QTest::addColumn<QString>("ftime");
    QTest::addColumn<bool>("today");
    QTest::newRow("0 restores the stored range") << "0" << false;
    QTest::newRow("1 means today") << "1" << true;
    QTest::newRow("empty means today") << "" << true;
    // The setting is compared as text: "00" has the value zero but is not "0", so the range is
    // today's.
    QTest::newRow("anything else means today") << "00" << true;
    QTest::newRow("absent means today") << "<absent>" << true;
}

void TestQueryForm::rangeFollowsFtime()
{
    QFETCH(QString, ftime);
    QFETCH(bool, today);
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-11-01 08:00:00"));
    // An unreadable stored end keeps the end of today, so the range still lists today's calls.
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("garbage"));
    // In this row the setting is not written at all, which is a different case from the empty text
    // two rows before it.
    if (ftime != QLatin1String("<absent>"))
        WriteUser(kFtimeKey, ftime);
    FakeHost host;
    QueryForm form(context(), host, m_login);
    QCOMPARE(form.autoUpdateBox->isChecked(), today);
    const QDateTime start = today ? WallClock(QDate(2024, 1, 15), QTime(0, 0, 0))
                                  : WallClock(QDate(2008, 11, 1), QTime(8, 0, 0));
    QCOMPARE(form.rangePickers[0]->dateTime(), start);
    // The end is the same in every row: today's range ends there, and the unreadable stored end
    // falls back to it.
    QCOMPARE(form.rangePickers[1]->dateTime(), WallClock(QDate(2024, 1, 15), QTime(23, 59, 59)));
}

// Cleared, the box keeps the range the form showed, both ends, though no picker had the focus.
void TestQueryForm::clearedAutoUpdateKeepsTheRangeShown()
{
    const QDateTime start = WallClock(QDate(2008, 5, 5), QTime(5, 5, 5));
    const QDateTime end = WallClock(QDate(2008, 6, 6), QTime(6, 6, 6));
    {
        // The first form is destroyed at the end of this block, so what the second one shows can
        // only come from the store.
        FakeHost host;
        QueryForm form(context(), host, m_login);
        form.rangePickers[0]->setDateTime(start);
        form.rangePickers[1]->setDateTime(end);
        form.autoUpdateBox->click();
    }
    FakeHost host;
    QueryForm reopened(context(), host, m_login);
    QVERIFY(!reopened.autoUpdateBox->isChecked());
    QCOMPARE(reopened.rangePickers[0]->dateTime(), start);
    QCOMPARE(reopened.rangePickers[1]->dateTime(), end);
}

void TestQueryForm::choicesAreStoredWhenMade()
{
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.includeBoxes[2]->click();
    QCOMPARE(settings().readIniInt(kQCheckSection, QStringLiteral("Check2"), -1), 1);
    // A click stores the one box that was clicked. Check0 still gives the default -1, so the other
    // boxes have not been written along with it.
    QCOMPARE(settings().readIniInt(kQCheckSection, QStringLiteral("Check0"), -1), -1);
    form.includeBoxes[2]->click();
    // Clearing a box stores 0 instead of removing the key.
    QCOMPARE(settings().readIniInt(kQCheckSection, QStringLiteral("Check2"), -1), 0);

    const QDateTime picked = WallClock(QDate(2008, 5, 5), QTime(5, 5, 5));
    form.rangePickers[0]->setDateTime(picked);
    form.autoUpdateBox->click(); // cleared: the pickers keep their values
    QCOMPARE(ReadUser(kFtimeKey), QStringLiteral("0"));
    QCOMPARE(form.rangePickers[0]->dateTime(), picked);
    form.autoUpdateBox->click(); // ticked: today again
    QCOMPARE(ReadUser(kFtimeKey), QStringLiteral("1"));
    QCOMPARE(form.rangePickers[0]->dateTime(), WallClock(QDate(2024, 1, 15), QTime(0, 0, 0)));

    form.fileTypeField->setEditText(QStringLiteral("  *.TS4 "));
    // Typing a pattern stores nothing; the Save button does. It also trims the text, so "  *.TS4 "
    // is stored as "*.TS4".
    QCOMPARE(ReadQuery(settings(), kVoiceTypeKey), QStringLiteral("<absent>"));
    form.saveFileTypeButton->click();
    QCOMPARE(ReadQuery(settings(), kVoiceTypeKey), QStringLiteral("*.TS4"));
    const QList<FakeDesktop::Call> boxes = m_desktop->callsTo(QStringLiteral("messageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().arguments.mid(0, 3),
        (QStringList { QStringLiteral("Save OK!"), QStringLiteral("64"), QStringLiteral("Save") }));
    // None of these choices touches the remembered path, which is stored when a search starts.
    QCOMPARE(ReadUser(kHatpKey), QStringLiteral("<absent>"));
}

void TestQueryForm::pickersStoreWhenTheyLoseFocus()
{
    {
        FakeHost host;
        QueryForm form(context(), host, m_login);
        // Focus events reach a widget only in the active window, so the form is shown and
        // activated before any picker is used.
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.rangePickers[0]->setDateTime(WallClock(QDate(2008, 11, 2), QTime(1, 2, 3)));
        form.rangePickers[1]->setDateTime(WallClock(QDate(2008, 11, 3), QTime(4, 5, 6)));
        form.minimumDurationPicker->setTime(QTime(0, 1, 30));
        for (QWidget *picker : { static_cast<QWidget *>(form.rangePickers[0]),
                 static_cast<QWidget *>(form.rangePickers[1]),
                 static_cast<QWidget *>(form.minimumDurationPicker) }) {
            // Each picker gets the focus and loses it to the dial field, and it is the loss that
            // stores the value. Setting a value from code, as above, moves no focus and so stores
            // nothing by this route.
            picker->setFocus(Qt::TabFocusReason);
            form.dialPartField->setFocus(Qt::TabFocusReason);
        }
        QVERIFY(ReadQuery(settings(), kDatatime1Key) != QLatin1String("<absent>"));
        QVERIFY(ReadQuery(settings(), kUDatatimeKey) != QLatin1String("<absent>"));
    }
    // Makes the second form take the stored range; otherwise it would show today and hide whether
    // the pickers had stored anything.
    WriteUser(kFtimeKey, QStringLiteral("0"));
    FakeHost host;
    QueryForm reopened(context(), host, m_login);
    QCOMPARE(reopened.rangePickers[0]->dateTime(), WallClock(QDate(2008, 11, 2), QTime(1, 2, 3)));
    QCOMPARE(reopened.rangePickers[1]->dateTime(), WallClock(QDate(2008, 11, 3), QTime(4, 5, 6)));
    QCOMPARE(reopened.minimumDurationPicker->time(), QTime(0, 1, 30));
}

void TestQueryForm::historyFilesThatArePipesAreLeftAlone()
{
    // Opening a pipe for reading waits for a writer; the form must open at once all the same.
    const QByteArray phone1 = QFile::encodeName(m_folder + "Phone1.txt");
    // Nothing holds the other end of the pipe, so a blocking open would never return and the test
    // would hang at the form's construction.
    QCOMPARE(::mkfifo(phone1.constData(), 0644), 0);
    FakeHost host;
    QueryForm form(context(), host, m_login);
    QCOMPARE(form.conditionFields[1]->count(), 0);
    form.conditionFields[1]->setEditText(QStringLiteral("9000"));
    // Storing meets the same pipe: an open for writing would wait for a reader. The call has to
    // return and leave the entry alone.
    form.rememberInHistory(1);
    struct stat info { };
    // lstat looks at the entry itself. It must still be a pipe, which shows that it was not
    // replaced by a regular file of the same name.
    QCOMPARE(::lstat(phone1.constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void TestQueryForm::historyFilesAreReadAndExtendedNeverCreated()
{
    const QString phone1 = m_folder + "Phone1.txt";
    const QString phone2 = m_folder + "Phone2.txt";
    {
        QFile file(phone1);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The lines mix both line endings, one has spaces around it and the last has no line end.
        // The block closes the file, so the bytes are on disk before the form reads them.
        file.write("8001\r\n 8002 \n6025");
    }
    FakeHost host;
    QueryForm form(context(), host, m_login);
    QCOMPARE(form.conditionFields[1]->count(), 3);
    QCOMPARE(form.conditionFields[1]->itemText(1), QStringLiteral(" 8002 "));
    QCOMPARE(form.conditionFields[1]->currentText(), QString());
    QCOMPARE(form.conditionFields[2]->count(), 0);

    // Entries are compared without the spaces around them, so "8002  " equals the stored " 8002 "
    // and the file stays as it was.
    form.conditionFields[1]->setEditText(QStringLiteral("8002  "));
    form.rememberInHistory(1);
    QCOMPARE(ReadFile(phone1), QByteArray("8001\r\n 8002 \n6025"));
    // A new value is stored with its spaces. The last line had no line end, so one is written
    // first; otherwise the file would end in "6025 9000" on a single line.
    form.conditionFields[1]->setEditText(QStringLiteral(" 9000"));
    form.rememberInHistory(1);
    // The value stored a moment ago is not in the drop-down list yet, so the duplicate has to be
    // found in the file and not in the list.
    form.conditionFields[1]->setEditText(QStringLiteral("9000 "));
    form.rememberInHistory(1);
    QCOMPARE(ReadFile(phone1), QByteArray("8001\r\n 8002 \n6025\n 9000\n"));
    QCOMPARE(form.conditionFields[1]->count(), 3); // the new value shows at the next opening
    // A text of spaces alone is treated as empty and not stored.
    form.conditionFields[1]->setEditText(QStringLiteral("   "));
    form.rememberInHistory(1);
    QCOMPARE(ReadFile(phone1), QByteArray("8001\r\n 8002 \n6025\n 9000\n"));

    form.conditionFields[2]->setEditText(QStringLiteral("7000"));
    form.rememberInHistory(2);
    // The history is kept only where the file already exists. Without Phone2.txt the value is
    // dropped and no file appears.
    QVERIFY(!QFile::exists(phone2));

    QueryForm reopened(context(), host, m_login);
    QCOMPARE(reopened.conditionFields[1]->itemText(3), QStringLiteral(" 9000"));
}

void TestQueryForm::lockedChannel_data()
{
    // The example tree holds one recording of channel 12 and one of channel 03. A lock to either
    // finds one, and a lock without a channel sets no condition and finds both.
    QTest::addColumn<QString>("designated");
    QTest::addColumn<int>("records");
    QTest::newRow("designated channel 12") << "12" << 1;
    QTest::newRow("designated channel 03") << "03" << 1;
    QTest::newRow("no designated channel") << "" << 2;
}

void TestQueryForm::lockedChannel()
{
    QFETCH(QString, designated);
    QFETCH(int, records);
    QVERIFY(MakeExampleTree(QFile::encodeName(root())));
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    // The form takes the lock from the login state when it is built, so both fields are set before
    // that.
    m_login.channelLocked = true;
    m_login.designatedChannel = designated;
    FakeHost host;
    QueryForm form(context(), host, m_login);
    QCOMPARE(form.conditionFields[0]->currentText(), designated);
    // The field cannot be edited, but its text still serves as the channel condition of the
    // search.
    QVERIFY(!form.conditionFields[0]->isEnabled());
    form.searchPathField->setText(root());
    form.fileTypeField->setEditText(QStringLiteral(" *.*"));
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    QCOMPARE(host.model.rowCount(), records);
    for (const QString &row : host.rowTexts()) {
        // The tab after the channel ends the first column, so 12 cannot be mistaken for the start
        // of a longer number such as 120.
        if (!designated.isEmpty())
            QVERIFY(row.startsWith(designated + u'\t'));
    }
}

void TestQueryForm::browseForFolder()
{
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.searchPathField->setText(QStringLiteral("/before"));
    // One answer is queued. The second click finds none left, which counts as a cancelled dialog
    // and must leave the path as it was.
    m_desktop->queueFolderPick(QStringLiteral("/picked/folder"));
    form.browseButton->click();
    QCOMPARE(form.searchPathField->text(), QStringLiteral("/picked/folder"));
    QCOMPARE(m_desktop->callsTo(QStringLiteral("pickFolder")).first().arguments.first(),
        QStringLiteral("MemoryPath"));
    form.browseButton->click(); // cancelled
    QCOMPARE(form.searchPathField->text(), QStringLiteral("/picked/folder"));
}

void TestQueryForm::pathThatIsNoFolderIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a file") << "file";
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a dangling link") << "dangling";
}

void TestQueryForm::pathThatIsNoFolderIsRefused()
{
    QFETCH(QString, kind);
    // For "missing" nothing is made at this path. The other kinds do exist as entries, so a test
    // for mere existence would not be enough to refuse them.
    const QByteArray path = QFile::encodeName(root()) + "/target";
    if (kind == QLatin1String("file"))
        QVERIFY(MakeFile(path, 10));
    else if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    else if (kind == QLatin1String("dangling"))
        QCOMPARE(::symlink("nowhere", path.constData()), 0);
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.show();
    // The path is typed with spaces after it, as a user may leave them.
    form.searchPathField->setText(QFile::decodeName(path) + QStringLiteral("  "));
    form.searchButton->click();
    const QList<FakeDesktop::Call> boxes = m_desktop->callsTo(QStringLiteral("messageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().arguments.mid(0, 3),
        (QStringList {
            QStringLiteral("The path can not finds!"), QStringLiteral("48"), QString() }));
    // The whole text is selected, so the next key typed replaces the refused path.
    QCOMPARE(form.searchPathField->selectedText(), form.searchPathField->text());
    QVERIFY(form.isVisible());
    // The refusal comes before anything is shown or stored: the last results stay in the grid, the
    // progress panel stays hidden and the path is not remembered.
    QCOMPARE(host.log, QStringList());
    QCOMPARE(ReadUser(kHatpKey), QStringLiteral("<absent>"));
    QVERIFY(!host.running);
}

void TestQueryForm::exampleSearchFillsTheGrid()
{
    QVERIFY(MakeExampleTree(QFile::encodeName(root())));
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.show();
    form.searchPathField->setText(QStringLiteral("  ") + root());
    form.fileTypeField->setCurrentIndex(0); // " *.*"
    // Taken before the click, so that the comparison at the end uses the very conditions of this
    // search.
    const SearchCriteria criteria = form.fillCriteria();
    form.searchButton->click();
    // The click hides the form and returns while the search still runs. The results come in
    // through the event loop in the wait below.
    QVERIFY(!form.isVisible());
    QVERIFY(host.running);
    WAIT_FOR_SEARCH_END(host);

    // How many batches and folder lines the window sees depends on timing; the order does not.
    const QStringList expectedLog = {
        "panel 1",
        "totals ||", // the last search's totals go
        "reset",
        "count 0",
        "pointer busy",
        "count 2",
        "panel 0",
        "totals 2|00:04:00|1.83 MB",
        "pointer default",
    };
    QStringList log;
    // Folder lines are checked for their content and then left out, and so is "count 1", which
    // shows up only if the first row arrives ahead of the second. What remains is the same in
    // every run.
    for (const QString &entry : host.log) {
        if (entry.startsWith(QLatin1String("folder")))
            QVERIFY(entry == "folder Searching " + root() + "/"
                || entry == "folder Searching " + root() + "/sub/");
        else if (entry != QLatin1String("count 1"))
            log.append(entry);
    }
    QCOMPARE(log, expectedLog);
    QCOMPARE(host.model.rowCount(), 2);
    // The folder "sub" is walked after the files of the root, and later rows go on top, so its
    // recording is row 0.
    QVERIFY(host.model.rowText(0).endsWith("/sub/" + QString::fromLatin1(kTs4Name)));
    QVERIFY(host.model.rowText(1).endsWith(root() + u'/' + QString::fromLatin1(kTs2Name)));
    // The path is remembered without the typed spaces and with a closing slash.
    QCOMPARE(ReadUser(kHatpKey), root() + u'/');
    QCOMPARE(ReadQuery(settings(), kVoiceTypeKey), QStringLiteral("<absent>"));

    // The command line's search lists the very same rows for the same conditions.
    SearchRequest request;
    request.path = root();
    request.criteria = criteria;
    const SearchResult same = SearchToEnd(request);
    QStringList cliRows;
    for (qsizetype i = 0; i < same.rows.size(); ++i)
        cliRows.append(same.rows.rowText(i));
    // The order has to agree as well as the content: both lists run from the newest found row to
    // the oldest.
    QCOMPARE(cliRows, host.rowTexts());
}

void TestQueryForm::searchFindingNothingKeepsTheBlankRow()
{
    QVERIFY(MakeExampleTree(QFile::encodeName(root())));
    FakeHost host;
    QueryForm form(context(), host, m_login); // nothing ticked
    form.searchPathField->setText(root());
    form.fileTypeField->setCurrentIndex(0);
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    // No rows came, so nothing removed the blank row.
    QCOMPARE(host.model.rowCount(), 1);
    QCOMPARE(host.model.rowText(0), QString());
    // The totals are the last entry but one because the pointer is reset after them.
    QCOMPARE(host.log.at(host.log.size() - 2), QStringLiteral("totals 0|00:00:00|0.00 KB"));
}

void TestQueryForm::stopKeepsTheRowsFound()
{
    // Enough folders that the search is still going when the first rows reach the window.
    const QByteArray r = QFile::encodeName(root()) + '/';
    for (int folder = 0; folder < 400; ++folder) {
        const QByteArray sub = r + QByteArray::number(folder) + '/';
        QVERIFY(MakeFolder(sub));
        for (const QByteArray channel : { "01", "02", "03" })
            QVERIFY(MakeFile(sub + RecordingName(channel, "20081128093015"), 16000));
    }
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.show();
    form.searchPathField->setText(root());
    form.fileTypeField->setCurrentIndex(0);
    int stopPresses = 0;
    QString lastCount;
    // A second press of the search button while the search runs only asks it to stop.
    host.onCount = [&](const QString &count) {
        lastCount = count;
        // The count of "0" belongs to the start and is passed over. The first real count presses
        // the button; later ones only raise the counter, so the stop is asked for once.
        if (count != QLatin1String("0") && stopPresses++ == 0) {
            // A form of its own presses the button while the first one's run is under way. The two
            // share the host, where the second finds the running search. It is gone again at the
            // end of this block, so the stop cannot depend on it.
            QueryForm again(context(), host, m_login);
            again.startSearch();
        }
    };
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    QVERIFY(stopPresses >= 1);
    // A single reset means that the second press did not start another search, which would have
    // emptied the grid again.
    QCOMPARE(host.log.count(QStringLiteral("reset")), 1);
    // Every row the search found before it stopped is listed, and the totals count them.
    QCOMPARE(QString::number(host.model.rowCount()), lastCount);
    const QStringList totals = host.log.filter(QRegularExpression(QStringLiteral("^totals ")));
    QCOMPARE(totals, QStringList({ "totals ||", totals.last() })); // cleared at the start
    QVERIFY(totals.last().startsWith(QStringLiteral("totals %1|").arg(lastCount)));
    // Which channel is on top depends on when the stop took effect. Cutting off the one-character
    // channel leaves the part of the name that all recordings share.
    QVERIFY(host.model.rowText(0).contains(RecordingName("0", "20081128093015").mid(1)));
}

void TestQueryForm::emptyPathWalksEveryDriveRoot()
{
    QTemporaryDir driveA;
    QTemporaryDir driveB;
    QVERIFY(MakeFile(QFile::encodeName(driveA.path()) + '/' + kTs2Name, 800));
    QVERIFY(MakeFile(QFile::encodeName(driveB.path()) + '/' + kTs4Name, 800));
    // One root ends in a slash and the other does not; the walk has to handle both.
    m_desktop->setDriveRoots({ driveA.path() + u'/', driveB.path() });
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    WriteUser(QStringLiteral("hatp"), QStringLiteral("/old/"));
    FakeHost host;
    QueryForm form(context(), host, m_login);
    // Spaces alone count as an empty path, which means every drive root.
    form.searchPathField->setText(QStringLiteral("   "));
    form.fileTypeField->setCurrentIndex(0);
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    QCOMPARE(host.model.rowCount(), 2);
    // The second drive is walked after the first, so its recording is on top.
    QVERIFY(host.model.rowText(0).startsWith(QStringLiteral("12\t")));
    QVERIFY(host.model.rowText(1).startsWith(QStringLiteral("03\t")));
    // The empty path is stored over the old one, so the next form does not bring "/old/" back.
    QCOMPARE(ReadUser(kHatpKey), QString());
}

void TestQueryForm::scanErrorIsShownAndTheWalkGoesOn_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("saying");
    QTest::newRow("English") << 3000 << QStringLiteral("is too large to list.");
    QTest::newRow("Simplified Chinese") << 1000 << QStringLiteral("太大,无法列出。");
    QTest::newRow("Traditional Chinese") << 2000 << QStringLiteral("太大,無法列出。");
}

void TestQueryForm::scanErrorIsShownAndTheWalkGoesOn()
{
    QFETCH(int, languageBase);
    QFETCH(QString, saying);
    // Set before the form is built, because the context carries the language along.
    m_language = LanguageBlock(languageBase);
    const QByteArray r = QFile::encodeName(root()) + '/';
    // Twice a gigabyte is a weighted size beyond 32 bits; the folder's failures share one box,
    // which names ten of them, and the recording after them is still listed.
    for (int channel = 1; channel <= 12; ++channel)
        QVERIFY(MakeFile(
            r + RecordingName(QByteArray::number(channel + 10), "20081128093015"), 1073741824));
    QVERIFY(MakeFile(r + RecordingName("30", "20081128093015"), 800));
    QVERIFY(MakeFolder(r + "sub"));
    QVERIFY(MakeFile(r + "sub/" + kTs4Name, 800));
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    FakeHost host;
    QueryForm form(context(), host, m_login);
    form.searchPathField->setText(root());
    form.fileTypeField->setCurrentIndex(0);
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    const QList<FakeDesktop::Call> boxes = m_desktop->callsTo(QStringLiteral("messageBox"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(
        boxes.first().arguments.at(0).contains(saying), qPrintable(boxes.first().arguments.at(0)));
    // Ten of the twelve failures are spelt out, and the text ends in "(+2)" for the others. One
    // box for the folder spares the user twelve in a row.
    QCOMPARE(boxes.first().arguments.at(0).count(saying), 10);
    QVERIFY2(boxes.first().arguments.at(0).endsWith(QStringLiteral("(+2)")),
        qPrintable(boxes.first().arguments.at(0)));
    QCOMPARE(boxes.first().arguments.mid(1, 2), (QStringList { QStringLiteral("64"), QString() }));
    // The failed recordings give no rows. The row for channel 12 is the one in "sub", on top
    // because that folder comes later; the root's own channel 12 is among the failures.
    QCOMPARE(host.model.rowCount(), 2);
    QVERIFY(host.model.rowText(0).startsWith(QStringLiteral("12\t")));
    QVERIFY(host.model.rowText(1).startsWith(QStringLiteral("30\t")));
}

void TestQueryForm::searchFromTheModalForm()
{
    QVERIFY(MakeExampleTree(QFile::encodeName(root())));
    TickAllIncludeBoxes(settings());
    WriteUser(kFtimeKey, QStringLiteral("0"));
    settings().writeIniText(kQuerySection, kDatatime1Key, QStringLiteral("2008-01-01 00:00:00"));
    settings().writeIniText(kQuerySection, kDatatime2Key, QStringLiteral("2008-12-31 23:59:59"));
    settings().writeIniText(kQuerySection, kVoiceTypeKey, QStringLiteral("*.TS2"));
    WriteUser(QStringLiteral("hatp"), root());
    FakeHost host;
    QueryForm form(context(), host, m_login);
    // exec does not return until the form closes, so the click is queued first and carried out by
    // the form's own event loop. The search then has to survive the end of that loop and finish in
    // the test's.
    QTimer::singleShot(0, form.searchButton, &QPushButton::click);
    QTimer::singleShot(5000, &form, &QueryForm::reject); // a hung form must not hang the test
    form.exec();
    WAIT_FOR_SEARCH_END(host);
    // The stored pattern *.TS2 leaves out the second recording of the example tree.
    QCOMPARE(host.model.rowCount(), 1);
    QVERIFY(host.model.rowText(0).endsWith(QString::fromLatin1(kTs2Name)));
    QVERIFY(host.log.contains(QStringLiteral("pointer default")));
}

void TestQueryForm::rowsReachTheGridInBoundedSlicesInFoundOrder()
{
    // More rows than one insertion may bring, a folder whose scan failed, and one after it.
    constexpr int kFirst = 110000;
    std::vector<SearchBatch> batches;
    batches.push_back(NumberedBatch(0, kFirst, "01"));
    batches.push_back(NumberedBatch(kFirst, 2, "02"));
    batches.back().errors.append(QStringLiteral("a scan ended"));
    batches.push_back(NumberedBatch(kFirst + 2, 3, "03"));
    // Added up before the batches are moved into the source, which leaves the vector here
    // unusable.
    SearchTotals expectedTotals;
    for (const SearchBatch &batch : batches) {
        expectedTotals.recordCount += batch.totals.recordCount;
        expectedTotals.totalWeightedSize += batch.totals.totalWeightedSize;
    }
    FakeHost host;
    host.source = std::make_unique<BatchesSource>(std::move(batches));
    qsizetype largestInsertion = 0;
    // Starts at -1, so the check below also fails if the rows of the last folder never arrive.
    int boxesBeforeLastFolder = -1;
    host.onRows = [&](const FoundRows &rows) {
        largestInsertion = qMax(largestInsertion, rows.size());
        // Rows of channel 03 come from the folder after the failed one. The number of boxes shown
        // at that moment tells whether the error came before them.
        if (rows.rowText(0).startsWith(QStringLiteral("03\t")))
            boxesBeforeLastFolder = m_desktop->countOf(QStringLiteral("messageBox"));
    };
    QueryForm form(context(), host, m_login);
    // The rows are scripted, but the form still refuses a path that is no folder, so a real one is
    // given.
    form.searchPathField->setText(root());
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);

    QVERIFY(largestInsertion <= 50000);
    // The failed folder's error was told after its rows and before any later row was shown.
    QCOMPARE(boxesBeforeLastFolder, 1);
    QCOMPARE(host.model.rowCount(), kFirst + 5);
    for (int row = 0; row < host.model.rowCount(); ++row) {
        // Turns a grid row into its place in the order found. Row 0 is number 110,004 and of
        // channel 03, row 4 is 110,000 and of channel 02, and row 5 is 109,999, the last of
        // channel 01.
        const int found = kFirst + 4 - row; // newest on top
        const QString channel = found < kFirst ? "01" : (found < kFirst + 2 ? "02" : "03");
        const QString time = QDateTime(QDate(2008, 1, 1), QTime(0, 0, 0))
                                 .addSecs(found)
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QString text = host.model.rowText(row);
        QVERIFY2(text.startsWith(channel + u'\t') && text.contains(time), qPrintable(text));
    }
    QVERIFY(host.log.contains(QStringLiteral("totals %1|%2|%3")
                                  .arg(expectedTotals.countText(), expectedTotals.durationText(),
                                      expectedTotals.sizeText())));
}

// A first slice of 50,000 leaves 70,000 rows, enough to see how the later slices are sized.
constexpr qsizetype kSlicedRows = 120000;

// Searches one folder of kSlicedRows rows, each insertion into the grid costing what
// insertionCost does; gives the rows each insertion brought.
void TestQueryForm::searchInSlices(const std::function<void(qsizetype rows)> &insertionCost,
    FakeHost &host, std::vector<qsizetype> *insertions)
{
    std::vector<SearchBatch> batches;
    // One batch brings all the rows, so every cut between insertions is made on the window's side.
    batches.push_back(NumberedBatch(0, int(kSlicedRows), "01"));
    host.source = std::make_unique<BatchesSource>(std::move(batches));
    host.onRows = [&insertionCost, insertions](const FoundRows &rows) {
        insertions->push_back(rows.size());
        insertionCost(rows.size());
    };
    QueryForm form(context(), host, m_login);
    form.searchPathField->setText(root());
    form.startSearch();
    WAIT_FOR_SEARCH_END(host);
    // The slices must add up to the whole: no row lost at a cut and none inserted twice.
    QCOMPARE(std::accumulate(insertions->begin(), insertions->end(), qsizetype(0)), kSlicedRows);
    // Nothing has been timed before the first insertion, so it has the full size whatever the
    // cost.
    QCOMPARE(insertions->front(), 50000);
}

// On a slow machine one insertion of the largest slice would hold the window too long.
void TestQueryForm::slowInsertionsBringSmallerSlices()
{
    FakeHost host;
    std::vector<qsizetype> insertions;
    searchInSlices(
        [](qsizetype rows) {
            // Two microseconds of the window's processor time a row; sleeping would not count.
            QElapsedTimer busy;
            busy.start();
            // Spins on the clock to use up processor time. A full first slice of 50,000 rows takes
            // 100 milliseconds this way.
            while (busy.nsecsElapsed() < rows * 2000) { }
        },
        host, &insertions);
    // A check that fails in searchInSlices leaves only that function, so the caller has to stop by
    // itself before it uses the results.
    if (QTest::currentTestFailed())
        return;

    // Also guards the index 3 below. If about 2,000 rows fit the budget, the slices run 50,000,
    // 26,000, 14,000 and 8,000, and the fourth is under the limit of 12,500.
    QVERIFY(insertions.size() >= 4);
    // Halving the way to the rows that fit the budget each time, the fourth is well below.
    QVERIFY2(insertions[3] < insertions.front() / 4, qPrintable(QString::number(insertions[3])));
    QCOMPARE(host.model.rowCount(), int(kSlicedRows));
    // Row 119,999 is 86,400 + 33,599 seconds after the start of 2008, which is 09:19:59 on 2
    // January.
    QVERIFY(host.model.rowText(0).contains(QStringLiteral("2008-01-02 09:19:59"))); // newest
}

// The search's threads share the cores with the window's; time the window waits for one is no
// cost of inserting, and slices cut for it would leave rows waiting long after the search ends.
void TestQueryForm::waitingForTheProcessorKeepsSlicesWhole()
{
    FakeHost host;
    std::vector<qsizetype> insertions;
    // The delay per row equals that of the slow test, but here the thread sleeps and uses next to
    // no processor time. At full size three insertions would do: 50,000, 50,000 and 20,000.
    searchInSlices(
        [](qsizetype rows) {
            QThread::usleep(unsigned(rows * 2)); // two microseconds a row, off the processor
        },
        host, &insertions);
    if (QTest::currentTestFailed())
        return;

    // Cut by wall time, the slices would halve towards 2,000 rows and take a dozen insertions;
    // cut by processor time they stay large, even when a busy machine makes each cost more.
    QVERIFY2(insertions.size() <= 8, qPrintable(QString::number(insertions.size())));
}

// The form is a widget, so this test needs a full QApplication and its event loop.
QTEST_MAIN(TestQueryForm)
#include "test_queryform.moc"
