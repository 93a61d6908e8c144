#include "audio/playerchoice.h"
#include "indexfixture.h"

#include "core/addedtexts.h"
#include "core/loginstate.h"
#include "core/settingsstore.h"
#include "desktop/fakedesktop.h"
#include "index/indexlocation.h"
#include "index/indexsettings.h"
#include "index/ui/indexsettingsbox.h"
#include "records/recordgridmodel.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/settingsform.h"

#include "../support/testcontext.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

using namespace IndexFixture;

namespace {

// What a search through the main window left there.
struct WindowResult {
    QStringList rows;
    QStringList totals;
    QStringList messages;
};

void TickEveryIncludeBoxAndWideRange(const SettingsStore &settings)
{
    for (int i = 0; i < 4; ++i)
        settings.writeIniText(
            QStringLiteral("QCheck"), QStringLiteral("Check%1").arg(i), QStringLiteral("1"));
    settings.writeUserSetting(SettingsStore::kProgramTitle, SettingsStore::kSettingsSection,
        QStringLiteral("Ftime"), QStringLiteral("0"));
    settings.writeIniText(QStringLiteral("Query"), QStringLiteral("Datatime1"),
        QStringLiteral("2000-01-01 00:00:00"));
    settings.writeIniText(QStringLiteral("Query"), QStringLiteral("Datatime2"),
        QStringLiteral("2030-12-31 23:59:59"));
}

} // namespace

class TestIndexWindow : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void offByDefault();
    void indexGivesTheWalksRowsAndTotals();
    void unusableIndexWalksWithOneMessage_data();
    void unusableIndexWalksWithOneMessage();
    void unusableIndexIsToldInTheUsersLanguage();
    void foreignFileIsRefusedAndKept();
    void sharedIndexIsNeverWritten();
    void passwordsAreMasked_data();
    void passwordsAreMasked();
    void settingsFormKeepsAMaskedPassword();

private:
    QString m_folder; // the program folder, ending in "/"
    SettingsStore settings() const { return SettingsStore(m_folder); }
    ClientContext context() { return TestContext(m_desktop, m_folder, m_language); }
    LanguageBlock m_language = kEnglishBase;
    WindowResult searchThroughWindow(const QString &path);

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    PgCluster m_postgres;
    FakeDesktop m_desktop;
};

void TestIndexWindow::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QStandardPaths::setTestModeEnabled(true);
    QString error;
    QVERIFY2(m_postgres.start(&error), qPrintable(error));
}

void TestIndexWindow::init()
{
    m_login = LoginState();
    m_player = PlayerChoice();
    m_language = kEnglishBase;
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_work->isValid());
    m_folder = m_work->path() + u'/';
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .removeRecursively();
    QFile::remove(DefaultIndexFile());
    m_desktop = FakeDesktop();
    TickEveryIncludeBoxAndWideRange(settings());
    QVERIFY(MakeFolder(QFile::encodeName(m_work->path()) + "/tree"));
    QVERIFY(MakeBaseTree(QFile::encodeName(m_work->path()) + "/tree"));
}

void TestIndexWindow::cleanup() { }

WindowResult TestIndexWindow::searchThroughWindow(const QString &path)
{
    m_desktop.clearCalls();
    MainWindow window(context(), m_login, m_player);
    QueryForm query(context(), window, m_login, &window);
    query.searchPathField->setText(path);
    query.fileTypeField->setEditText(QStringLiteral("*.*"));
    query.startSearch();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(window.runningSearch() == nullptr, 20000); }();
    WindowResult result;
    for (int row = 0; row < window.gridModel().rowCount(); ++row)
        result.rows.append(window.gridModel().rowText(row));
    for (QLineEdit *total :
        { window.recordCountField, window.totalDurationField, window.totalSizeField })
        result.totals.append(total->text());
    for (const FakeDesktop::Call &call : m_desktop.callsTo(QStringLiteral("messageBox")))
        result.messages.append(call.arguments.value(0));
    return result;
}

void TestIndexWindow::offByDefault()
{
    QVERIFY(!IndexSettings(settings()).searchesThroughIndex());
    SettingsForm form(context(), m_player);
    QVERIFY(!form.indexSettings->indexSearchBox->isChecked());
    QCOMPARE(form.indexSettings->databaseEdit->text(), QString());
    QCOMPARE(form.indexSettings->indexSearchBox->text(),
        QStringLiteral("Search through the archive index"));
    const WindowResult walked = searchThroughWindow(m_work->path() + QStringLiteral("/tree"));
    QCOMPARE(walked.rows.size(), 6);
    QVERIFY(walked.messages.isEmpty());
    QVERIFY(!QFile::exists(DefaultIndexFile()));
}

// The first search builds the index, the next ones refresh it: each lists what the walk lists.
void TestIndexWindow::indexGivesTheWalksRowsAndTotals()
{
    const QString tree = m_work->path() + QStringLiteral("/tree");
    const WindowResult walked = searchThroughWindow(tree);
    SettingsForm form(context(), m_player);
    form.indexSettings->indexSearchBox->setChecked(true);
    form.dialogButtonClicked(0);
    QVERIFY(IndexSettings(settings()).searchesThroughIndex());
    for (int round = 0; round < 2; ++round) {
        const WindowResult indexed = searchThroughWindow(tree);
        QCOMPARE(indexed.messages, QStringList());
        QCOMPARE(indexed.rows, walked.rows);
        QCOMPARE(indexed.totals, walked.totals);
    }
    QVERIFY(QFile::exists(DefaultIndexFile()));
    // A recording made since is found through the refreshed index, as a walk finds it.
    QVERIFY(MakeFile(
        QFile::encodeName(tree) + "/A/" + RecordingName("07", "200901041200000000"), 8000));
    const WindowResult indexed = searchThroughWindow(tree);
    IndexSettings(settings()).setSearchesThroughIndex(false);
    const WindowResult walkedAgain = searchThroughWindow(tree);
    QCOMPARE(indexed.rows.size(), walked.rows.size() + 1);
    QCOMPARE(indexed.rows, walkedAgain.rows);
    QCOMPARE(indexed.totals, walkedAgain.totals);
}

void TestIndexWindow::unusableIndexWalksWithOneMessage_data()
{
    QTest::addColumn<QString>("database"); // %1 stands for the work folder
    QTest::addColumn<QString>("reason"); // a part of the message
    QTest::newRow("file in a folder that cannot exist") << "%1/tree/notes.txt/index.sqlite"
                                                        << "index.sqlite";
    QTest::newRow("no server at the socket")
        << "postgresql://nobody:secret@/melkrado?host=%1/nosocket"
        << "nosocket";
    QTest::newRow("not an address") << "postgresql://nobody:secret@[bad/melkrado"
                                    << "address";
}

void TestIndexWindow::unusableIndexWalksWithOneMessage()
{
    QFETCH(QString, database);
    QFETCH(QString, reason);
    const QString tree = m_work->path() + QStringLiteral("/tree");
    const WindowResult walked = searchThroughWindow(tree);
    IndexSettings(settings()).setSearchesThroughIndex(true);
    IndexSettings(settings()).setDatabase(database.replace(QStringLiteral("%1"), m_work->path()));
    const WindowResult fallen = searchThroughWindow(tree);
    QCOMPARE(fallen.rows, walked.rows);
    QCOMPARE(fallen.totals, walked.totals);
    QCOMPARE(fallen.messages.size(), 1);
    const QString message = fallen.messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("The archive index cannot be used: ")),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
}

void TestIndexWindow::unusableIndexIsToldInTheUsersLanguage()
{
    m_language = kTraditionalChineseBase;
    const QString tree = m_work->path() + QStringLiteral("/tree");
    IndexSettings(settings()).setSearchesThroughIndex(true);
    IndexSettings(settings())
        .setDatabase(m_work->path() + QStringLiteral("/tree/notes.txt/index.sqlite"));
    const WindowResult fallen = searchThroughWindow(tree);
    QCOMPARE(fallen.messages.size(), 1);
    const QString message = fallen.messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("無法使用歸檔索引:無法建立歸檔索引 ")),
        qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("Cannot")), qPrintable(message));
}

// The window refuses a file that is not an index of ours as the tool does, and keeps it.
void TestIndexWindow::foreignFileIsRefusedAndKept()
{
    const QString tree = m_work->path() + QStringLiteral("/tree");
    const QString file = m_work->path() + QStringLiteral("/notes.sqlite");
    QFile notes(file);
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("phone numbers\n") == 14);
    notes.close();
    QVERIFY(notes.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const WindowResult walked = searchThroughWindow(tree);
    IndexSettings(settings()).setSearchesThroughIndex(true);
    IndexSettings(settings()).setDatabase(file);
    const WindowResult fallen = searchThroughWindow(tree);
    QCOMPARE(fallen.rows, walked.rows);
    QCOMPARE(fallen.messages.size(), 1);
    QVERIFY2(
        fallen.messages.first().contains(QStringLiteral("is not an archive index of this program")),
        qPrintable(fallen.messages.first()));
    QVERIFY(notes.open(QIODevice::ReadOnly));
    QCOMPARE(notes.readAll(), QByteArray("phone numbers\n"));
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
}

// A shared index is the indexer's to write: the window only reads it, even when there is none
// yet, and walks with one message.
void TestIndexWindow::sharedIndexIsNeverWritten()
{
    const IndexLocation location = m_postgres.location();
    const QString name = QStringLiteral("window-check");
    {
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        server.setDatabaseName(location.keyword(QStringLiteral("dbname")));
        server.setHostName(location.keyword(QStringLiteral("host")));
        server.setUserName(location.keyword(QStringLiteral("user")));
        server.setConnectOptions(location.driverOptions());
        QVERIFY(server.open());
        QVERIFY(QSqlQuery(server).exec(
            QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public")));
        const QString tree = m_work->path() + QStringLiteral("/tree");
        const WindowResult walked = searchThroughWindow(tree);
        IndexSettings(settings()).setSearchesThroughIndex(true);
        IndexSettings(settings()).setDatabase(m_postgres.address());
        const WindowResult fallen = searchThroughWindow(tree);
        QCOMPARE(fallen.rows, walked.rows);
        QCOMPARE(fallen.messages.size(), 1);
        QSqlQuery tables(server);
        QVERIFY(tables.exec(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n"
                                           " ON n.oid = c.relnamespace WHERE n.nspname = 'public'"))
            && tables.next());
        QCOMPARE(tables.value(0).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(name);
}

void TestIndexWindow::passwordsAreMasked_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("saved");
    QTest::newRow("file") << "/var/index.sqlite"
                          << "/var/index.sqlite"
                          << "/var/other.sqlite"
                          << "/var/other.sqlite";
    QTest::newRow("user part, host changed") << "postgresql://op:s3cr%40t@db1/arch"
                                             << "postgresql://op:********@db1/arch"
                                             << "postgresql://op:********@db2:5433/arch"
                                             << "postgresql://op:s3cr%40t@db2:5433/arch";
    QTest::newRow("password option kept, user part typed anew")
        << "postgres://op:one@/arch?host=/run/pg&password=two"
        << "postgres://op:********@/arch?host=/run/pg&password=********"
        << "postgres://op:new@/arch?host=/run/pg&password=********"
        << "postgres://op:new@/arch?host=/run/pg&password=two";
    QTest::newRow("no password") << "postgresql://op@db/arch"
                                 << "postgresql://op@db/arch"
                                 << "postgresql://op:********@db/arch"
                                 << "postgresql://op:@db/arch";
}

void TestIndexWindow::passwordsAreMasked()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    QFETCH(QString, saved);
    QCOMPARE(MaskPasswords(stored), shown);
    QCOMPARE(UnmaskPasswords(shown, stored), stored);
    QCOMPARE(UnmaskPasswords(edited, stored), saved);
}

void TestIndexWindow::settingsFormKeepsAMaskedPassword()
{
    const QString address = QStringLiteral("postgresql://op:s3cret@db1/arch");
    {
        SettingsForm form(context(), m_player);
        form.indexSettings->databaseEdit->setText(address);
        form.dialogButtonClicked(0);
        QCOMPARE(form.indexSettings->databaseEdit->text(),
            QStringLiteral("postgresql://op:********@db1/arch"));
    }
    QCOMPARE(IndexSettings(settings()).database(), address);
    SettingsForm form(context(), m_player);
    QVERIFY(!form.indexSettings->databaseEdit->text().contains(QStringLiteral("s3cret")));
    form.dialogButtonClicked(0);
    QCOMPARE(IndexSettings(settings()).database(), address);
    QVERIFY(!IndexSettings(settings()).use().refresh);
}

QTEST_MAIN(TestIndexWindow)
#include "test_indexwindow.moc"
