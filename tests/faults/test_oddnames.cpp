// Recordings whose folder names hold a TAB, a newline or bytes that are not UTF-8, through the
// real main window: its search, a click, Save as WAV and the spreadsheet export.
#include "audio/playerchoice.h"
#include "faultsupport.h"

#include "../records/xlsxtestbook.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "search/querychoices.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"

#include "../support/testcontext.h"
#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FaultSupport;

namespace {

const QByteArray kOddFolders[] = { "bad\xff\xfe", "new\nline\r", "tab\there" };

// The recording in the odd folder index; names differ so that their WAVs do too.
QByteArray RecordingName(int index)
{
    return "0" + QByteArray::number(index + 1) + "-8001-A-075512345678-2-8001-20081128093015.TS2";
}

bool WriteRaw(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

// The raw names in a folder, without "." and "..".
QByteArrayList RawEntries(const QByteArray &folder)
{
    QByteArrayList names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

int RemoveEntry(const char *path, const struct stat *, int, FTW *)
{
    return ::remove(path);
}

// QTemporaryDir cannot remove a name that is not UTF-8, so the tree goes by its raw names.
void RemoveTree(const QByteArray &root)
{
    ::nftw(root.constData(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void AllowEveryRecordOf2008(const SettingsStore &settings)
{
    const QueryChoices choices(settings);
    for (int i = 0; i < 4; ++i)
        choices.setIncludeBox(i, 1);
    choices.setAutoUpdate(0);
    choices.setRangeBound(0, QStringLiteral("2008-01-01 00:00:00"));
    choices.setRangeBound(1, QStringLiteral("2008-12-31 23:59:59"));
}

} // namespace

class TestOddNames : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void oddFoldersThroughTheWindow();
    void oddNameFieldsKeepTheirColumns();
    void oddRecordingNamesSavedAsWav();

private:
    QString m_folder; // the program folder, ending in "/"
    void searchTree(MainWindow &window);

    QByteArray tree() const { return QFile::encodeName(m_dir->path()) + "/tree"; }
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeDesktop m_desktop;
};

void TestOddNames::initTestCase()
{
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void TestOddNames::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_login = LoginState();
    m_player = PlayerChoice();
    m_folder = m_dir->path() + u'/';
    qputenv("TMPDIR", QFile::encodeName(m_dir->path()));
    m_desktop.clearCalls();
    m_desktop.setDefaultPrograms(
        { { QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"),
            QStringLiteral("sheets.desktop") } });
    QVERIFY(::mkdir(tree().constData(), 0755) == 0);
    for (int i = 0; i < 3; ++i) {
        const QByteArray folder = tree() + '/' + kOddFolders[i];
        QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(WriteRaw(folder + '/' + RecordingName(i), NoiseBytes(16000, 7)));
    }
}

void TestOddNames::cleanup()
{
    m_login = LoginState();
    m_player = PlayerChoice();
    RemoveTree(QFile::encodeName(m_dir->path()));
    m_dir.reset();
}

void TestOddNames::searchTree(MainWindow &window)
{
    AllowEveryRecordOf2008(SettingsStore(m_folder));
    QueryForm form(TestContext(m_desktop, m_folder), window, m_login, &window);
    form.searchPathField->setText(QFile::decodeName(tree()));
    form.fileTypeField->setCurrentIndex(0);
    form.startSearch();
    QTRY_VERIFY_WITH_TIMEOUT(window.runningSearch() == nullptr, 20000);
}

void TestOddNames::oddFoldersThroughTheWindow()
{
    MainWindow window(TestContext(m_desktop, m_folder), m_login, m_player);
    searchTree(window);
    RecordGridModel *model = window.recordGrid->gridModel();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);

    // A click finds every recording and converts it for playback.
    for (int row = 0; row < 3; ++row) {
        QFile::remove(m_folder + QStringLiteral("Test.wav"));
        window.onRecordClicked(row);
        QCOMPARE(m_desktop.countOf(QStringLiteral("messageBox")), 0);
        QCOMPARE(QFileInfo(m_folder + QStringLiteral("Test.wav")).size(), 58 + 32000);
        QVERIFY(!model->data(model->index(row, RecordColumns::RecordFile)).toString().isEmpty());
    }

    // Save as WAV of all three: each is found and converted.
    const QByteArray out = QFile::encodeName(m_dir->path()) + "/out";
    QVERIFY(::mkdir(out.constData(), 0755) == 0);
    window.recordGrid->selectAll();
    m_desktop.queueFolderPick(QFile::decodeName(out));
    window.onSaveAsWavChosen();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.countOf(QStringLiteral("messageBox")), 1, 30000);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo(QStringLiteral("messageBox"));
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().arguments.at(2), QStringLiteral("FileName")); // every one saved
    QCOMPARE(RawEntries(out),
        QByteArrayList({ RecordingName(0).replace(".TS2", ".wav"),
            RecordingName(1).replace(".TS2", ".wav"), RecordingName(2).replace(".TS2", ".wav") }));
    m_desktop.clearCalls();

    // The export has ten columns in every row, the path in the last one as the window shows it.
    window.exportToSpreadsheet();
    const QString book
        = m_desktop.callsTo(QStringLiteral("openWithDefaultProgram")).value(0).arguments.value(0);
    XlsxTestBook reader;
    QString error;
    QVERIFY2(reader.open(book, &error) && reader.loadSheet(1, &error), qPrintable(error));
    const QString root = QFile::decodeName(tree());
    const QString shownFolders[]
        = { QString::fromUtf8("bad\xef\xbf\xbd\xef\xbf\xbd"), QStringLiteral("new\nline_x000D_"),
              QStringLiteral("tab\there") }; // a CR as the format escapes it
    // The grid lists the last found on top.
    for (int i = 0; i < 3; ++i) {
        const QStringList cells = reader.rowTexts(4 - i);
        QCOMPARE(cells.value(0), QStringLiteral("0%1").arg(i + 1));
        QCOMPARE(cells.value(6), QStringLiteral("2"));
        QCOMPARE(cells.value(9),
            root + u'/' + shownFolders[i] + u'/' + QString::fromLatin1(RecordingName(i)));
    }
}

// A TAB, a newline or bytes that are not UTF-8 inside the name's fields stay in their own cells,
// in the grid and in the spreadsheet, instead of pushing the later cells along.
void TestOddNames::oddNameFieldsKeepTheirColumns()
{
    const QByteArray folder = tree() + "/plain";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QByteArray name = "0\t4-80\n01-A-0755\xff"
                            "1-2-80\t1-20081128093015.TS2";
    QVERIFY(WriteRaw(folder + '/' + name, NoiseBytes(16000, 9)));
    MainWindow window(TestContext(m_desktop, m_folder), m_login, m_player);
    searchTree(window);
    RecordGridModel *model = window.recordGrid->gridModel();
    QCOMPARE(model->rowCount(), 4);
    int row = 0;
    while (row < 4 && !model->recordPathBytes(row).endsWith(name))
        ++row;
    QVERIFY(row < 4);
    const QStringList shown = { QStringLiteral("0\t4"), QStringLiteral("80\n01"),
        QStringLiteral("2008-11-28 09:30:15"), QStringLiteral("00:00:04"),
        QString::fromUtf8("0755\xef\xbf\xbd"
                          "1"),
        CatalogueTextIn(kEnglishBase, 189), QStringLiteral("2"), QStringLiteral("80\t1"),
        CatalogueTextIn(kEnglishBase, 186), QFile::decodeName(folder + '/' + name) };
    for (int column = 0; column < RecordColumns::Count; ++column)
        QCOMPARE(model->data(model->index(row, column)).toString(), shown.at(column));

    window.recordGrid->selectAll();
    window.exportToSpreadsheet();
    const QString book
        = m_desktop.callsTo(QStringLiteral("openWithDefaultProgram")).value(0).arguments.value(0);
    XlsxTestBook reader;
    QString error;
    QVERIFY2(reader.open(book, &error) && reader.loadSheet(1, &error), qPrintable(error));
    const QStringList cells = reader.rowTexts(row + 2); // below the header row
    QCOMPARE(cells.size(), RecordColumns::Count);
    for (const int column : { 0, 1, 4, 6, 7, 9 })
        QCOMPARE(cells.value(column), shown.at(column));
}

// Save as WAV from the window writes each WAV under the bytes of its recording's own name, when
// that name holds a TAB, a newline, a CR or bytes that are not UTF-8.
void TestOddNames::oddRecordingNamesSavedAsWav()
{
    const QByteArray folder = tree() + "/plain";
    QVERIFY(::mkdir(folder.constData(), 0755) == 0);
    const QByteArray names[] = { "04-80\t01-A-075512345678-2-8001-20081128093015",
        "05-8001-A-0755\n1234\r5678-2-8001-20081128093015",
        "06-8001-A-0755\xff\xfe-2-8001-20081128093015" };
    QByteArrayList expected;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(WriteRaw(folder + '/' + names[i] + ".TS2", NoiseBytes(16000, 11)));
        expected.append(names[i] + ".wav");
        expected.append(RecordingName(i).replace(".TS2", ".wav"));
    }
    std::sort(expected.begin(), expected.end());
    MainWindow window(TestContext(m_desktop, m_folder), m_login, m_player);
    searchTree(window);
    QCOMPARE(window.recordGrid->gridModel()->rowCount(), 6);

    const QByteArray out = QFile::encodeName(m_dir->path()) + "/out";
    QVERIFY(::mkdir(out.constData(), 0755) == 0);
    window.recordGrid->selectAll();
    m_desktop.queueFolderPick(QFile::decodeName(out));
    window.onSaveAsWavChosen();
    QTRY_COMPARE_WITH_TIMEOUT(m_desktop.countOf(QStringLiteral("messageBox")), 1, 30000);
    const QList<FakeDesktop::Call> boxes = m_desktop.callsTo(QStringLiteral("messageBox"));
    QVERIFY2(boxes.first().arguments.at(2) == QStringLiteral("FileName"),
        qPrintable(boxes.first().arguments.at(0))); // every one saved
    QCOMPARE(RawEntries(out), expected);
    for (const QByteArray &name : names) {
        struct stat info { };
        QCOMPARE(::stat((out + '/' + name + ".wav").constData(), &info), 0);
        QCOMPARE(qint64(info.st_size), qint64(58 + 32000));
    }
}

QTEST_MAIN(TestOddNames)
#include "test_oddnames.moc"
