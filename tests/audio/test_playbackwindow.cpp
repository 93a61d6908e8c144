/*
 * Tests playback and Save as WAV through MainWindowPlayback on a real grid, with plain widgets
 * standing in for the rest of the main window. init() makes a fresh folder, fake desktop and
 * English window; a test then writes recordings, lists them with fillGrid(), selects rows and
 * queues the desktop's answers before it starts a save. An export goes on after saveAsWav()
 * returns, so waitForExportEnd() has to run before its files and report are checked. Results are
 * read from the fake desktop's recorded calls, the widgets and the WAV files in the out folder.
 */
#include "audio/playerchoice.h"
#include "audio/recordplayback.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/mainwindowplayback.h"
#include "audiotestsupport.h"
#include "core/addedtexts.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "playbackfixtures.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include "../support/testcontext.h"
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QtTest>

#include <memory>

namespace {

// A grid row: nine cells, then the recording's path in column 9.
QString RowTextFor(const QString &path, int channel)
{
    // The channel also gives the seconds: channel 5 yields "05" in the first cell and 09:30:05 as
    // the time. The path is appended after the arg() calls, so a percent sign in it cannot be
    // taken for a placeholder.
    return QStringLiteral("%1\t8001\t2008-11-28 09:30:%2\t00:00:02\t0755\tIncoming\t2\t8001\tDDD\t")
               .arg(channel, 2, 10, QLatin1Char('0'))
               .arg(channel % 60, 2, 10, QLatin1Char('0'))
        + path;
}

}

// The main window's side of playback and Save as WAV, on a real grid and player.
class TestPlaybackWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void gridClickAndDoubleClick();
    void sortClearsPlayFile();
    void saveBlockWithMissingAndFailing();
    void saveCleanBlock();
    void saveThatLeavesRowsIsNoSuccess_data();
    void saveThatLeavesRowsIsNoSuccess();
    void pickerStartsAtHomeThenTheLastFolder();
    void saveDoesNothing_data();
    void saveDoesNothing();
    void saveWithCountNotANumber();
    void saveRunsWithProgressUntilStopped();
    void saveAsksOnceBeforeReplacingFiles_data();
    void saveAsksOnceBeforeReplacingFiles();

private:
    void buildWindow(LanguageBlock language);
    QString m_folder; // the program folder, ending in "/"
    // Only builds a path under calls/; the file has to be written separately.
    QString recording(const QString &name) const { return m_dir->filePath("calls/" + name); }
    // Without a name this is the target folder with a closing "/", the same text
    // pickerStartsAtHomeThenTheLastFolder() expects back as the picker's start.
    QString out(const QString &name = QString()) const { return m_dir->filePath("out/" + name); }
    void fillGrid(const QStringList &paths);
    QPoint rowCentre(int row) const;
    // Makes first the current row and selects whole rows from there to last, in either direction.
    void selectBlock(int first, int last);
    bool waitForExportEnd();

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDesktop m_desktop;
    std::unique_ptr<QWidget> m_window;
    // The grid, boxes, panels and labels belong to m_window through their Qt parents, so these raw
    // pointers are valid only until the window is reset or built anew.
    RecordGridView *m_grid = nullptr;
    QLineEdit *m_countBox = nullptr;
    QLineEdit *m_sizeBox = nullptr;
    QList<QWidget *> m_frames;
    QFrame *m_progressPanel = nullptr;
    QLabel *m_progressCaption = nullptr;
    QLabel *m_progressCount = nullptr;
    QLabel *m_progressLine = nullptr;
    PlayerChoice m_player;
    MainWindowPlayback *m_playback = nullptr;
};

// Replaces the folder and the fake desktop before the window is built, because buildWindow() hands
// both on to the new widgets and playback. The out folder must exist before a test picks it as the
// target.
void TestPlaybackWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->path() + QLatin1Char('/');
    m_player = PlayerChoice();
    QVERIFY(QDir().mkpath(out()));
    m_desktop = FakeDesktop();
    buildWindow(kEnglishBase);
}

// The grid, the count and size boxes, the panels and the playback, as the main window has them.
void TestPlaybackWindow::buildWindow(LanguageBlock language)
{
    const ClientContext context = TestContext(m_desktop, m_folder, language);
    // A test in another language calls buildWindow() a second time; this assignment then destroys
    // the window made by init() with its child widgets, and the members below are pointed at the
    // new ones.
    m_window = std::make_unique<QWidget>();
    m_window->resize(800, 500);
    m_grid = new RecordGridView(context.texts, m_window.get());
    m_grid->setGeometry(0, 0, 800, 300);
    m_countBox = new QLineEdit(QStringLiteral("0"), m_window.get());
    m_sizeBox = new QLineEdit(QStringLiteral("0"), m_window.get());
    m_frames = { new QFrame(m_window.get()), new QFrame(m_window.get()) };
    m_progressPanel = new QFrame(m_window.get());
    // A child hidden explicitly stays hidden when its parent is shown, so the panel becomes
    // visible only if the export shows it.
    m_progressPanel->hide();
    m_progressCaption = new QLabel(context.texts.catalogue(422), m_progressPanel);
    m_progressCount = new QLabel(m_progressPanel);
    m_progressLine = new QLabel(m_progressPanel);
    m_playback = new MainWindowPlayback(context,
        { m_window.get(), m_grid, m_countBox, m_sizeBox, m_frames, m_progressPanel,
            m_progressCaption, m_progressCount, m_progressLine },
        m_player, m_window.get());
    // Done before the window is shown: setParent() hides a widget, and one moved into a visible
    // window would need a show() of its own.
    m_playback->player()->setParent(m_frames.first());
    connect(m_grid, &RecordGridView::recordClicked, m_playback, &MainWindowPlayback::recordClicked);
    connect(m_grid, &RecordGridView::recordDoubleClicked, m_playback,
        &MainWindowPlayback::recordDoubleClicked);
    connect(m_grid, &RecordGridView::saveAsWavChosen, m_playback, &MainWindowPlayback::saveAsWav);
    connect(m_grid, &RecordGridView::sizeTextChanged, m_sizeBox, &QLineEdit::setText);
    m_grid->resetGrid();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Takes the window down while the folder and fake desktop it was built on still exist; the next
// init() replaces both.
void TestPlaybackWindow::cleanup()
{
    m_window.reset();
}

// The grid as a search leaves it: paths[0] on top, no blank row, the count in recordCountField.
void TestPlaybackWindow::fillGrid(const QStringList &paths)
{
    RecordGridModel *model = m_grid->gridModel();
    model->emptyGrid();
    // Goes backwards because each insert lands at row 0. With two paths, paths[1] goes in first
    // and paths[0] then pushes it down to row 1. The channel is the row number plus one.
    for (int i = paths.size() - 1; i >= 0; --i)
        model->insertRowText(0, RowTextFor(paths.at(i), i + 1));
    // The blank row left by emptyGrid() has been pushed to the bottom by the inserts.
    model->removeRow(model->rowCount() - 1);
    // The count has to match the rows, since saveAsWav() reads this box and does nothing at 0.
    m_countBox->setText(QString::number(paths.size()));
}

// Save as WAV runs on worker threads while the window stays live; this waits for its message.
bool TestPlaybackWindow::waitForExportEnd()
{
    // The spy sees only signals sent after this point, so call this straight after saveAsWav(),
    // before the event loop runs again. The first check returns false at once if no export began,
    // instead of waiting 30 seconds for a signal that will not come.
    QSignalSpy finished(m_playback, &MainWindowPlayback::wavExportFinished);
    return m_playback->isExporting() && finished.wait(30000) && !m_playback->isExporting();
}

// The point is in viewport coordinates, so mouse events using it must be sent to the grid's
// viewport and not to the grid itself.
QPoint TestPlaybackWindow::rowCentre(int row) const
{
    return m_grid->visualRect(m_grid->gridModel()->index(row, 0)).center();
}

void TestPlaybackWindow::selectBlock(int first, int last)
{
    // The current row is set first because that may change the selection; ClearAndSelect then
    // replaces whatever it left. QItemSelection puts its corners in order, so first may lie below
    // last.
    m_grid->setCurrentIndex(m_grid->gridModel()->index(first, 0));
    m_grid->selectionModel()->select(
        QItemSelection(m_grid->gridModel()->index(first, 0),
            m_grid->gridModel()->index(last, RecordColumns::Count - 1)),
        QItemSelectionModel::ClearAndSelect);
}

// Mouse events on the grid reach playback: the click converts, the double click plays.
void TestPlaybackWindow::gridClickAndDoubleClick()
{
    // With this type a double click hands the file to the desktop's openWithDefaultProgram, where
    // the fake records it.
    m_player.type = 1;
    const QString ts2 = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QString wav = recording("03-8001-A-0755-2-8001-20081128093016.wav");
    QVERIFY(PlaybackFixtures::writeRecording(ts2, 2));
    QVERIFY(PlaybackFixtures::writeRecording(wav, 1));
    fillGrid({ ts2, wav });

    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QCOMPARE(
        m_window->windowTitle(), CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + wav);
    // A WAV recording is played from where it lies, while the TS2 below is first converted to
    // Test.wav in the program folder.
    QCOMPARE(m_playback->playback().fileToPlay(), wav);
    QVERIFY(m_desktop.callsTo("openWithDefaultProgram").isEmpty());

    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, rowCentre(0));
    const QString testWav = m_folder + QStringLiteral("Test.wav");
    QCOMPARE(
        m_window->windowTitle(), CatalogueTextIn(kEnglishBase, 101) + QStringLiteral("  ") + ts2);
    // The box shows the size of the recording itself, not of the Test.wav made from it.
    QCOMPARE(m_sizeBox->text(), RecordPlayback::SizeText(QFileInfo(ts2).size()));
    // Two seconds at 8000 samples a second make 16000 samples.
    QCOMPARE(PlaybackFixtures::wavSamples(testWav), 2 * 8000);
    const QList<FakeDesktop::Call> opened = m_desktop.callsTo("openWithDefaultProgram");
    // The double click comes with ordinary clicks of its own, yet the file may be opened only
    // once.
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().arguments, QStringList { testWav });
    QCOMPARE(m_desktop.pointerOf(m_grid), Desktop::DefaultPointer);
    QVERIFY(!m_desktop.callsTo("setPointer").isEmpty());
    // The busy pointer covers the grid and both panels, and the check above shows the grid has its
    // default pointer back.
    QCOMPARE(m_desktop.callsTo("setPointer").first().widgets,
        QList<QWidget *>({ m_grid, m_frames.at(0), m_frames.at(1) }));
}

// After a sort nothing plays until a record is clicked again, and the record clicked last stays
// prepared: clicking it again does nothing.
void TestPlaybackWindow::sortClearsPlayFile()
{
    m_player.type = 1;
    const QString first = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QString second = recording("03-8001-A-0755-2-8001-20081128093016.TS4");
    QVERIFY(PlaybackFixtures::writeRecording(first, 1));
    QVERIFY(PlaybackFixtures::writeRecording(second, 1));
    // The TS2 recording is in row 1, so the click below prepares that one.
    fillGrid({ second, first });
    m_grid->setCurrentIndex(m_grid->gridModel()->index(1, 0));
    m_playback->recordClicked(1);
    QCOMPARE(m_playback->playback().fileToPlay(), m_folder + "Test.wav");

    m_grid->sortByColumn(RecordColumns::RecordFile);
    // The sort empties the file to play, so the double click that follows has nothing to open.
    QCOMPARE(m_playback->playback().fileToPlay(), QString());
    QCOMPARE(m_sizeBox->text(), QStringLiteral("0.00KB"));
    m_playback->recordDoubleClicked(0);
    QVERIFY(m_desktop.callsTo("openWithDefaultProgram").isEmpty());

    // Looks the clicked recording up by path, so the test does not depend on the direction of the
    // sort.
    const int row = m_grid->gridModel()->recordPath(0) == first ? 0 : 1;
    // With Test.wav gone, a second conversion of the same recording would show as a new file. The
    // checks after the click find neither a file nor a new size.
    QVERIFY(QFile::remove(m_folder + "Test.wav"));
    m_playback->recordClicked(row);
    QCOMPARE(m_sizeBox->text(), QStringLiteral("0.00KB"));
    QVERIFY(!QFile::exists(m_folder + "Test.wav"));
    // The other recording was not the last one prepared, so clicking it converts it and the double
    // click opens it.
    m_playback->recordClicked(1 - row);
    m_playback->recordDoubleClicked(1 - row);
    QCOMPARE(m_desktop.callsTo("openWithDefaultProgram").size(), 1);
}

// Rows 1 to 5 of seven are selected; among them a deleted recording, one whose conversion
// cannot write its output and two of one name. The others are saved, bottom row first, and one
// message says what was not.
void TestPlaybackWindow::saveBlockWithMissingAndFailing()
{
    const QString name = QStringLiteral("03-8001-A-0755-2-8001-20081128093015.TS2");
    const QStringList paths = {
        recording("top/03-8001-A-0755-2-8001-20081128093010.TS2"),
        recording("upper/" + name),
        recording("03-8001-A-0755-2-8001-20081128093011.TS4"),
        recording("lower/" + name),
        recording("03-8001-A-0755-2-8001-20081128093012.TS4"),
        recording("03-8001-A-0755-2-8001-20081128093013.wav"),
        recording("bottom/03-8001-A-0755-2-8001-20081128093014.TS2"),
    };
    // Each recording lasts one second more than its index, so the length of a WAV tells which row
    // it came from: 4 seconds means row 3, 6 seconds row 5.
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(PlaybackFixtures::writeRecording(paths.at(i), i + 1));
    QVERIFY(QFile::remove(paths.at(2)));
    // A folder that is not empty stands under the very name row 4's WAV would get, so that file
    // cannot be written.
    QVERIFY(QDir().mkpath(out("03-8001-A-0755-2-8001-20081128093012.wav/inner")));
    fillGrid(paths);
    selectBlock(5, 1); // from the current row 5 up to row 1
    m_desktop.queueFolderPick(m_dir->filePath("out"));

    emit m_grid->saveAsWavChosen();
    QVERIFY(waitForExportEnd());

    const FakeDesktop::Call pick = m_desktop.callsTo("pickFolder").value(0);
    QCOMPARE(
        pick.arguments.value(0), CatalogueTextIn(kEnglishBase, 146) + QStringLiteral("( *.wav )"));
    // Row 3 comes first and keeps the shared name; row 1 is not saved over its WAV.
    QCOMPARE(
        PlaybackFixtures::wavSamples(out("03-8001-A-0755-2-8001-20081128093015.wav")), 4 * 8000);
    QCOMPARE(
        PlaybackFixtures::wavSamples(out("03-8001-A-0755-2-8001-20081128093013.wav")), 6 * 8000);
    // Of rows 5 to 1, row 4 fails, row 2 is missing and row 1 finds its name taken, which leaves
    // the WAVs of rows 5 and 3. The blocking folder is not counted, as only files are listed.
    QCOMPARE(QDir(out()).entryList(QDir::Files).size(), 2);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes.first().arguments.at(0);
    QVERIFY2(report.startsWith("Saved 2 of the 5 selected recordings"), qPrintable(report));
    QVERIFY(report.contains(paths.at(2)));
    QVERIFY(report.contains(paths.at(4) + ": "));
    // Row 1 is reported with the WAV that already holds its name, so the user can see what it
    // clashed with.
    QVERIFY(report.contains(paths.at(1) + ": " + out("03-8001-A-0755-2-8001-20081128093015.wav")));
    QVERIFY(!report.contains(paths.at(3)));
    // Rows 0 and 6 were outside the selection, so the report must not mention them.
    QVERIFY(!report.contains(paths.at(0)) && !report.contains(paths.at(6)));
    QCOMPARE(boxes.first().arguments.at(1), QString::number(Desktop::NoIcon));
    QCOMPARE(boxes.first().arguments.at(2), SettingsStore::kProgramTitle);
    const QList<FakeDesktop::Call> pointers = m_desktop.callsTo("setPointer");
    // One call sets the hourglass and one restores the pointer, however many rows fail in between.
    QCOMPARE(pointers.size(), 2);
    QCOMPARE(pointers.first().arguments, QStringList { QString::number(Desktop::Hourglass) });
    QCOMPARE(
        pointers.first().widgets, QList<QWidget *>({ m_grid, m_frames.at(0), m_frames.at(1) }));
    QCOMPARE(m_desktop.pointerOf(m_grid), Desktop::DefaultPointer);
    QVERIFY(!QFile::exists(m_folder + "Ts.lam"));
}

void TestPlaybackWindow::saveCleanBlock()
{
    const QString ts4 = recording("12-6025-B-8812-1-6025-20081201174502.TS4");
    const QString mp3 = recording("12-6025-B-8812-1-6025-20081201174503.mp3");
    QVERIFY(PlaybackFixtures::writeRecording(ts4, 1));
    // Creates an empty file. It comes after the TS4 because open() makes no folders, and init()
    // has made only the out folder.
    QVERIFY(QFile(mp3).open(QIODevice::WriteOnly));
    fillGrid({ mp3, ts4 });
    // Only the TS4 in row 1 is selected; the mp3 in row 0 must not turn the success into a partial
    // save.
    selectBlock(1, 1);
    // The folder ends in "/" here and has no slash in saveBlockWithMissingAndFailing(); the WAV
    // must land in the same place either way.
    m_desktop.queueFolderPick(m_dir->filePath("out") + QLatin1Char('/'));
    m_playback->saveAsWav();
    QVERIFY(waitForExportEnd());
    QCOMPARE(PlaybackFixtures::wavSamples(out("12-6025-B-8812-1-6025-20081201174502.wav")), 8000);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().arguments.mid(0, 3),
        QStringList({ "Save succeeds!", QString::number(Desktop::Information), "FileName" }));
}

// Only a save of every selected row is a success; otherwise each row left behind is named.
void TestPlaybackWindow::saveThatLeavesRowsIsNoSuccess_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<int>("written");
    // Endings are matched by case: ".ts2" and ".WAV" are left out and the two ".TS2" rows are
    // saved, hence 2 of 4. The second data row selects the ".WAV" alone and so writes nothing.
    const QStringList four = { "03-8001-A-0755-2-8001-20081128093015.ts2",
        "03-8001-A-0755-2-8001-20081128093016.WAV", "03-8001-A-0755-2-8001-20081128093017.TS2",
        "03-8001-A-0755-2-8001-20081128093018.TS2" };
    QTest::newRow("four rows, two skipped")
        << four << 3000 << "Saved 2 of the 4 selected recordings as WAV files." << 2;
    QTest::newRow("one WAV row, Simplified Chinese")
        << QStringList { four.at(1) } << 1000 << "选中的录音没有保存为 WAV 文件。" << 0;
    QTest::newRow("four rows, Traditional Chinese")
        << four << 2000 << "選取的 4 個錄音中,有 2 個已儲存為 WAV 檔。" << 2;
}

void TestPlaybackWindow::saveThatLeavesRowsIsNoSuccess()
{
    QFETCH(QStringList, names);
    QFETCH(int, languageBase);
    QFETCH(QString, summary);
    QFETCH(int, written);
    // Replaces the English window from init(), since the report's language comes from the context
    // the window is built with.
    buildWindow(LanguageBlock(languageBase));
    QStringList paths;
    for (const QString &name : names) {
        paths.append(recording(name));
        QVERIFY(PlaybackFixtures::writeRecording(paths.last(), 1));
    }
    fillGrid(paths);
    selectBlock(paths.size() - 1, 0);
    m_desktop.queueFolderPick(out());
    m_playback->saveAsWav();
    QVERIFY(waitForExportEnd());
    QCOMPARE(QDir(out()).entryList(QDir::Files).size(), written);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes.first().arguments.at(0);
    QVERIFY2(report.startsWith(summary), qPrintable(report));
    for (const QString &path : paths) {
        // The same case-sensitive rule as in the data: a skipped row must be named in the report,
        // a saved one must not.
        const bool skipped = !path.endsWith(QLatin1String("TS2"));
        QCOMPARE(report.contains(path), skipped);
    }
    // The report also has to give the reason; the same two characters serve for both Chinese
    // texts.
    QVERIFY(report.contains(languageBase == 3000 ? "case-sensitive" : "大小"));
}

void TestPlaybackWindow::pickerStartsAtHomeThenTheLastFolder()
{
    const QString ts2 = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    QVERIFY(PlaybackFixtures::writeRecording(ts2, 1));
    fillGrid({ ts2 });
    selectBlock(0, 0);
    m_desktop.queueFolderPick(out());
    m_playback->saveAsWav();
    QVERIFY(waitForExportEnd());
    // Nothing is queued for this pick, so the fake answers as a cancelled picker and no export
    // starts that would need waiting for.
    m_playback->saveAsWav(); // cancelled: the folder chosen before stays the start
    QVERIFY(QDir(out()).removeRecursively());
    m_playback->saveAsWav(); // the folder is gone: home again
    const QList<FakeDesktop::Call> picks = m_desktop.callsTo("pickFolder");
    QCOMPARE(picks.size(), 3);
    QCOMPARE(picks.at(0).arguments.value(1), QDir::homePath());
    QCOMPARE(picks.at(1).arguments.value(1), out());
    QCOMPARE(picks.at(2).arguments.value(1), QDir::homePath());
}

void TestPlaybackWindow::saveDoesNothing_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("picks");
    // A row is listed and selected in both cases, so it is the count box alone that stops the save
    // before the picker opens.
    QTest::newRow("count box shows 0") << "0" << false;
    QTest::newRow("picker cancelled") << "1" << true;
}

void TestPlaybackWindow::saveDoesNothing()
{
    QFETCH(QString, count);
    QFETCH(bool, picks);
    const QString ts2 = recording("03-8001-A-0755-2-8001-20081128093015.TS2");
    QVERIFY(PlaybackFixtures::writeRecording(ts2, 1));
    fillGrid({ ts2 });
    m_countBox->setText(count);
    selectBlock(0, 0);
    m_playback->saveAsWav();
    QCOMPARE(m_desktop.countOf("pickFolder"), picks ? 1 : 0);
    QCOMPARE(m_desktop.countOf("messageBox"), 0);
    // The hourglass belongs to the export itself, so neither case may touch the pointer.
    QCOMPARE(m_desktop.countOf("setPointer"), 0);
    QVERIFY(QDir(out()).isEmpty());
}

void TestPlaybackWindow::saveWithCountNotANumber()
{
    // The grid is left unfilled: the text in the box is refused, and quoted in the message, before
    // a folder is asked for.
    m_countBox->setText(QStringLiteral("many"));
    m_playback->saveAsWav();
    QCOMPARE(m_desktop.countOf("pickFolder"), 0);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().arguments.at(0).contains("many"));
    QCOMPARE(boxes.first().arguments.at(1), QString::number(Desktop::NoIcon));
    QCOMPARE(boxes.first().arguments.at(2), SettingsStore::kProgramTitle);
}

// While the export runs the progress panel counts the rows, playback and a second export wait,
// and a stop ends it after the recordings under way: what was saved stays and each row not
// begun is named as not saved.
void TestPlaybackWindow::saveRunsWithProgressUntilStopped()
{
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        paths.append(recording(QStringLiteral("03-8001-A-0755-2-8001-200811280930%1.TS2")
                                   .arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(PlaybackFixtures::writeRecording(paths.last(), 30, quint32(i + 1)));
    }
    fillGrid(paths);
    selectBlock(paths.size() - 1, 0);
    m_desktop.queueFolderPick(out());
    const QString caption = m_window->windowTitle();

    m_playback->saveAsWav();
    QVERIFY(m_playback->isExporting());
    QVERIFY(m_progressPanel->isVisible());
    QCOMPARE(m_progressCaption->text(), AddedTextIn(kEnglishBase, AddedText::WavExportRunning));
    // Read before the event loop runs again, so no finished row has been counted yet.
    QCOMPARE(m_progressCount->text(), QStringLiteral("0/20"));
    // A second pick is queued so that a second export, if it were let through, would have a folder
    // to use and show up in the pickFolder count.
    m_desktop.queueFolderPick(out());
    m_playback->saveAsWav();
    // Were this click to reach playback, the window title would change from the caption kept
    // above.
    m_playback->recordClicked(0);
    m_playback->stopExport();
    QVERIFY(waitForExportEnd());

    QCOMPARE(m_desktop.countOf("pickFolder"), 1);
    QCOMPARE(m_window->windowTitle(), caption);
    QVERIFY(!m_progressPanel->isVisible());
    QCOMPARE(m_progressCaption->text(), CatalogueTextIn(kEnglishBase, 422));
    QCOMPARE(m_desktop.pointerOf(m_grid), Desktop::DefaultPointer);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes.first().arguments.at(0);
    // How many recordings were already under way at the stop varies from run to run, so the
    // expected texts are worked out from the files found. With 3 saved, the report must start
    // "Saved 3 of the 20" and contain "stopped (17)".
    const int saved = int(QDir(out()).entryList(QDir::Files).size());
    QVERIFY2(saved < paths.size(), qPrintable(report));
    QVERIFY2(report.startsWith(QStringLiteral("Saved %1 of the 20").arg(saved))
            && report.contains(QStringLiteral("stopped (%1)").arg(paths.size() - saved)),
        qPrintable(report));
    // The recordings and WAVs lie in subfolders, so a file found here, hidden or not, would be a
    // leftover of the stopped export or of the refused click.
    QCOMPARE(QDir(m_folder).entryList(QDir::Hidden | QDir::Files), QStringList());
}

void TestPlaybackWindow::saveAsksOnceBeforeReplacingFiles_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("languageBase");
    QTest::newRow("yes, English") << int(Desktop::Yes) << int(kEnglishBase);
    QTest::newRow("no, Simplified Chinese") << int(Desktop::No) << int(kSimplifiedChineseBase);
    QTest::newRow("yes, Traditional Chinese") << int(Desktop::Yes) << int(kTraditionalChineseBase);
}

// Files that stood in the folder before the save are written over only when the user says so,
// asked once with their count; a WAV recording the list holds is never written over, and a
// file of no sound is never written.
void TestPlaybackWindow::saveAsksOnceBeforeReplacingFiles()
{
    QFETCH(int, answer);
    QFETCH(int, languageBase);
    buildWindow(LanguageBlock(languageBase));
    const QStringList stems = { "03-8001-A-0755-2-8001-20081128093001",
        "03-8001-A-0755-2-8001-20081128093002", "03-8001-A-0755-2-8001-20081128093003" };
    QStringList rows;
    for (const QString &stem : stems) {
        rows.append(recording(stem + ".TS2"));
        QVERIFY(PlaybackFixtures::writeRecording(rows.last(), 2));
        // Each earlier file holds text with its own stem instead of sound, so a file that was
        // replaced can be told from one left alone.
        QVERIFY(AudioTestSupport::writeFile(out(stem + ".wav"), "earlier " + stem.toUtf8()));
    }
    rows.append(out(stems.at(2) + ".wav")); // a WAV recording of the list, in the target folder
    const QString empty = recording("03-8001-A-0755-2-8001-20081128093004.TS2");
    // A hundred filler bytes that yield no sound, so this row has to end up in the report without
    // a WAV.
    QVERIFY(AudioTestSupport::writeFile(empty, QByteArray(100, 'x')));
    rows.append(empty);
    fillGrid(rows);
    selectBlock(4, 0);
    m_desktop.queueFolderPick(out());
    // Queued ahead of the save because the question comes up while the export runs, inside
    // waitForExportEnd().
    m_desktop.queueMessageBoxAnswer(answer);
    m_playback->saveAsWav();
    QVERIFY(waitForExportEnd());

    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo("messageBox");
    // One question before any file is replaced and one report at the end.
    QCOMPARE(boxes.size(), 2);
    // Three targets exist already, but the third is itself a recording in the list and is never
    // replaced, so the question counts 2.
    QCOMPARE(boxes.first().arguments,
        QStringList({ AddedTextIn(languageBase, AddedText::WavExportReplaceFiles).arg(2),
            QString::number(Desktop::Exclamation), SettingsStore::kProgramTitle,
            QString::number(Desktop::YesNo) }));
    for (int i : { 0, 1 }) {
        const QString wav = out(stems.at(i) + ".wav");
        // After Yes both files hold the two seconds of their recording, 16000 samples. After No
        // the earlier text is still there, which wavSamples() reports as -1.
        QCOMPARE(PlaybackFixtures::wavSamples(wav), answer == Desktop::Yes ? 2 * 8000 : -1);
    }
    // Holds for either answer: Yes does not extend to a WAV that is a row of the list.
    QCOMPARE(AudioTestSupport::readFile(out(stems.at(2) + ".wav")), "earlier " + stems.at(2));
    QVERIFY(!QFile::exists(out("03-8001-A-0755-2-8001-20081128093004.wav")));
    const QString report = boxes.last().arguments.at(0);
    QVERIFY2(report.contains(rows.at(2) + ": " + out(stems.at(2) + ".wav")), qPrintable(report));
    QVERIFY2(report.contains(empty), qPrintable(report));
    // Row 0 counts as left behind only when the user refused the replacement; after Yes it is
    // saved and goes unmentioned.
    QCOMPARE(report.contains(rows.at(0)), answer == Desktop::No);
}

QTEST_MAIN(TestPlaybackWindow)
#include "test_playbackwindow.moc"
