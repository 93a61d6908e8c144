#include "about/ui/aboutbox.h"
#include "access/ui/designatedchannelform.h"
#include "access/ui/loginform.h"
#include "access/ui/passwordform.h"
#include "audio/playerchoice.h"
#include "audio/wavexport.h"
#include "core/addedtexts.h"
#include "core/loginstate.h"
#include "core/stringcatalogue.h"
#include "core/stringcatalogue_data.h"
#include "core/systemmessages.h"
#include "desktop/fakedesktop.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/qttranslations.h"
#include "shell/ui/settingsform.h"
#include "shell/ui/startupwindow.h"

#include "../support/testcontext.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// Texts that read the same in every language by design: the language list, the query form's
// "Save OK!" box, captions given word for word, the brand word, the About box's version prefix
// and system-information button, and names of formats.
const QStringList kEnglishByDesign = { "Auto", "Chinese(Simplified)", "Chinese(Traditional)",
    "English", "Save OK!", "Save", "FileName", "Melkrado", "Vi_Rovaru" };
// These excuse single words inside a longer text, whereas the list above excuses only a whole
// text. Matching is case-sensitive, which is why both "WAV" and "wav" are listed.
const QStringList kEnglishWordsByDesign
    = { "WAV", "wav", "TS", "RFC", "AAL", "xlsx", "EXT", "TRK", "Melkrado", "Excel", "Version" };
// Chinese in every language, so ShownTexts() drops it; otherwise the English interface would be
// reported for it.
const QString kSystemInformationButton = QStringLiteral("系统信息(&S)...");

void AddHeaders(const QAbstractItemModel *model, QStringList *texts)
{
    // A view may have no model yet; the loop condition then ends the loop at once.
    for (int column = 0; model && column < model->columnCount(); ++column)
        texts->append(model->headerData(column, Qt::Horizontal).toString());
}

// Every text a window shows: its title, captions, tooltips, list entries and grid headers.
QStringList ShownTexts(const QWidget *window)
{
    QStringList texts { window->windowTitle() };
    // findChildren() searches all levels below the window but leaves out the window itself, hence
    // the title taken separately above.
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        texts.append(widget->toolTip());
        if (auto *label = qobject_cast<const QLabel *>(widget))
            texts.append(label->text());
        else if (auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts.append(button->text());
        else if (auto *group = qobject_cast<const QGroupBox *>(widget))
            texts.append(group->title());
        else if (auto *view = qobject_cast<const QAbstractItemView *>(widget))
            AddHeaders(view->model(), &texts);
        if (auto *combo = qobject_cast<const QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        }
    }
    // A null string equals an empty one, so this removes every empty caption and tooltip.
    texts.removeAll(QString());
    texts.removeAll(kSystemInformationButton);
    // Paths in a picker's history are no words of the interface.
    texts.removeIf([](const QString &text) { return text.startsWith(u'/'); });
    return texts;
}

// English words in a text meant to be Chinese, the given exceptions left out.
QStringList EnglishWords(const QString &text)
{
    if (kEnglishByDesign.contains(text.trimmed()))
        return {};
    // A command line the user types reads the same in every language.
    static const QRegularExpression command(QStringLiteral("melkrado( -*[a-z]+)*"));
    const QString prose = QString(text).remove(command);
    QStringList words;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (auto match = word.globalMatch(prose); match.hasNext();) {
        const QString found = match.next().captured();
        if (!kEnglishWordsByDesign.contains(found))
            words.append(found);
    }
    return words;
}

// Starts at U+3000 so that Chinese punctuation such as 。 counts as well as the ideographs.
bool HasChinese(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

} // namespace

// One object serves all tests and data rows, so its members keep their values from row to row
// unless a test sets them anew.
class TestTranslation : public QObject {
    Q_OBJECT

    LoginState m_login; // the run's login state, fresh for each test
    PlayerChoice m_player; // the run's choice of player, fresh for each test

private slots:
    void initTestCase();
    void cleanup();
    void oneLanguagePerInterface_data();
    void oneLanguagePerInterface();
    void addedTextsInEveryLanguage();
    void traditionalTextsUseTaiwanTerms();
    void systemDescriptionsSpeakTheLanguage_data();
    void systemDescriptionsSpeakTheLanguage();

private:
    QString m_folder; // the program folder, ending in "/"
    // The folder is deleted together with the test object.
    QTemporaryDir m_dir;
    FakeDesktop m_desktop;
};

void TestTranslation::initTestCase()
{
    // Sends standard paths to test locations, so the windows under test do not touch the user's
    // own settings and data there.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestTranslation::cleanup() { }

void TestTranslation::oneLanguagePerInterface_data()
{
    QTest::addColumn<int>("languageBase");
    // The cast makes the value fit the int column; Qt Test checks the stored type against the one
    // fetched.
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

// Each window, picker and box of an interface speaks its language only.
void TestTranslation::oneLanguagePerInterface()
{
    QFETCH(int, languageBase);
    // An empty text has no word of another language: a missing one must fail on its own.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("catalogue text .* is missing")));
    m_login = LoginState();
    m_player = PlayerChoice();
    m_folder = m_dir.path() + u'/';
    const ClientContext context = TestContext(m_desktop, m_folder, LanguageBlock(languageBase));
    // The title every other window's title bar adds, as the client's start gives it.
    QGuiApplication::setApplicationDisplayName(context.texts.programTitle());
    QtTranslations translations;
    QVERIFY(translations.install(languageBase));

    MainWindow mainWindow(context, m_login, m_player);
    QFileDialog picker(nullptr, context.texts.catalogue(146));
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setFileMode(QFileDialog::Directory);
    QMessageBox box(QMessageBox::Information, QStringLiteral("FileName"),
        context.texts.catalogue(412),
        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    const std::vector<std::unique_ptr<QWidget>> others = [&] {
        std::vector<std::unique_ptr<QWidget>> windows;
        windows.push_back(std::make_unique<QueryForm>(context, mainWindow, m_login));
        windows.push_back(std::make_unique<SettingsForm>(context, m_player));
        windows.push_back(std::make_unique<AboutBox>(context));
        windows.push_back(std::make_unique<LoginForm>(context, m_login, LoginPurpose::AdminLogin));
        windows.push_back(std::make_unique<PasswordForm>(context));
        windows.push_back(std::make_unique<DesignatedChannelForm>(context, m_login));
        return windows;
    }();
    QList<const QWidget *> windows = { &mainWindow, &picker, &box };
    for (const auto &window : others)
        windows.append(window.get());

    QStringList wrong;
    for (const QWidget *window : windows) {
        for (const QString &text : ShownTexts(window)) {
            const bool foreign
                = languageBase == kEnglishBase ? HasChinese(text) : !EnglishWords(text).isEmpty();
            if (foreign)
                wrong.append(window->metaObject()->className() + QStringLiteral(": ") + text);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

void TestTranslation::addedTextsInEveryLanguage()
{
    for (int i = 0; i < int(AddedText::Count); ++i) {
        const auto text = AddedText(i);
        const QString english = AddedTextIn(kEnglishBase, text);
        QVERIFY2(
            !english.trimmed().isEmpty() && !HasChinese(english), qPrintable(QString::number(i)));
        for (int base : { kSimplifiedChineseBase, kTraditionalChineseBase }) {
            const QString chinese = AddedTextIn(base, text);
            QVERIFY2(!chinese.trimmed().isEmpty(), qPrintable(QString::number(i)));
            QVERIFY2(EnglishWords(chinese).isEmpty(), qPrintable(chinese));
            QCOMPARE(chinese.count(QStringLiteral("%1")), english.count(QStringLiteral("%1")));
        }
    }
}

// Mainland terms that Taiwan writes otherwise (設定, 檔案, 軟體, 預設, 資訊, 資料, 程式...).
void TestTranslation::traditionalTextsUseTaiwanTerms()
{
    const QStringList mainland = { "設置", "文件", "軟件", "默認", "信息", "數據", "程序", "保存",
        "內置", "時長", "視頻", "菜單", "鼠標", "界面", "文件夾", "打開" };
    // Offsets whose Traditional text is given word for word.
    const QList<int> given = { 101, 229, 252, 302, 303, 304, 363, 421, 430, 433, 434, 435 };
    QStringList texts;
    // Reads the table rows directly, so a text is checked whether or not a window shows it.
    for (int i = 0; i < kCatalogueRowCount; ++i) {
        if (!given.contains(kCatalogueRows[i].offset))
            texts.append(QString::fromUtf8(kCatalogueRows[i].traditional));
    }
    for (int i = 0; i < int(AddedText::Count); ++i)
        texts.append(AddedTextIn(kTraditionalChineseBase, AddedText(i)));
    // One outcome for each status listed, so the report has to word them all. The size here, the
    // list and the loop bound must change together.
    QList<WavExportOutcome> outcomes(7);
    const WavExportOutcome::Status statuses[] = { WavExportOutcome::Converted,
        WavExportOutcome::Missing, WavExportOutcome::Failed, WavExportOutcome::AlreadyPresent,
        WavExportOutcome::Skipped, WavExportOutcome::NameTaken, WavExportOutcome::Stopped };
    for (int i = 0; i < 7; ++i)
        outcomes[i].status = statuses[i];
    texts.append(WavExportReport(outcomes, kTraditionalChineseBase));
    for (const QString &text : texts) {
        // Terms match anywhere in a text, so 文件 also catches 文件夾.
        for (const QString &term : mainland)
            QVERIFY2(!text.contains(term), qPrintable(term + QStringLiteral(" in ") + text));
    }
}

void TestTranslation::systemDescriptionsSpeakTheLanguage_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("description");
    QTest::newRow("Simplified Chinese") << 1000 << QStringLiteral("没有那个文件或目录");
    QTest::newRow("Traditional Chinese") << 2000 << QStringLiteral("沒有此一檔案或目錄");
    QTest::newRow("English") << 3000 << QStringLiteral("No such file or directory");
}

// Failure boxes show the system's description of the error; it follows the program's language,
// not the session's.
void TestTranslation::systemDescriptionsSpeakTheLanguage()
{
    QFETCH(int, languageBase);
    QFETCH(QString, description);
    QtTranslations translations;
    QVERIFY(translations.install(languageBase));
    // Two sources need setting: the translators above serve qt_error_string(), while this call
    // serves the C library's strerror().
    UseSystemMessagesIn(languageBase);
    // strerror() returns bytes in the locale's encoding, so they are decoded as such rather than
    // as UTF-8.
    QCOMPARE(QString::fromLocal8Bit(std::strerror(ENOENT)), description);
    // Qt words the common errors itself, through its own translations.
    const QString qtDescription = qt_error_string(ENOENT);
    // In Chinese, Qt's wording may differ from the C library's, so only the language is checked.
    // In English the two must be equal.
    QVERIFY2(languageBase == kEnglishBase
            ? qtDescription == description
            : HasChinese(qtDescription) && EnglishWords(qtDescription).isEmpty(),
        qPrintable(qtDescription));
}

// Widgets need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
