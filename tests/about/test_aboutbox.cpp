/*
 * Builds real AboutBox windows on a fake desktop and checks their texts, keys and system
 * information button. The box reaches the desktop through its context, and the tests read the
 * recorded calls back from the same m_desktop. init() empties that record, so a test counts calls
 * from zero, but it leaves the programs on the fake PATH alone: a test that depends on them sets
 * them itself.
 */
#include "../support/testcontext.h"
#include "about/ui/aboutbox.h"
#include "core/stringcatalogue.h"
#include "desktop/fakedesktop.h"

#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QtTest>

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textsInEveryLanguage_data();
    void textsInEveryLanguage();
    void enterAndEscCloseTheBox_data();
    void enterAndEscCloseTheBox();
    void sysInfoButtonStartsTheToolAndTheBoxStaysOpen();

private:
    FakeDesktop m_desktop;
};

namespace {

// Lays the text out as one line and looks for glyph index 0, which fonts reserve for a missing
// character. Font fallback has been applied by then, so a character passes if a fallback font can
// draw it. Empty text has no glyph runs and gives true, so callers check for that separately.
bool HasEveryGlyph(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun &run : layout.glyphRuns()) {
        if (run.glyphIndexes().contains(0))
            return false;
    }
    return true;
}

}

void TestAboutBox::init()
{
    m_desktop.clearCalls();
}

void TestAboutBox::cleanup() { }

void TestAboutBox::textsInEveryLanguage_data()
{
    QTest::addColumn<int>("base");
    QTest::newRow("Simplified Chinese") << 1000;
    QTest::newRow("Traditional Chinese") << 2000;
    QTest::newRow("English") << 3000;
}

void TestAboutBox::textsInEveryLanguage()
{
    QFETCH(int, base);
    // The same base picks the box's language and the expected catalogue texts.
    AboutBox about(TestContext(m_desktop, QString(), LanguageBlock(base)));
    QCOMPARE(about.windowTitle(), CatalogueTextIn(base, 286));
    QCOMPARE(about.titleLabel->text(), CatalogueTextIn(base, 101));
    QCOMPARE(about.versionLabel->text(), QString("Version 2.2.3"));
    QCOMPARE(about.descriptionLabel->text(),
        CatalogueTextIn(base, 305) + ' ' + CatalogueTextIn(base, 306));
    QCOMPARE(about.disclaimerLabel->text(), CatalogueTextIn(base, 421));
    QCOMPARE(about.okButton->text(), CatalogueTextIn(base, 183));
    // Expected in Chinese in all three rows, unlike the catalogue texts around it.
    QCOMPARE(about.systemInfoButton->text(), QString("系统信息(&S)..."));
    QCOMPARE(about.font().family(), QString("Arial"));
    for (const QLabel *label :
        { about.titleLabel, about.descriptionLabel, about.disclaimerLabel }) {
        QVERIFY(!label->text().isEmpty());
        QVERIFY2(HasEveryGlyph(label->text(), label->font()), qPrintable(label->text()));
    }
    QVERIFY(HasEveryGlyph(about.systemInfoButton->text(), about.systemInfoButton->font()));
    QVERIFY(!about.iconLabel->pixmap().isNull());
}

void TestAboutBox::enterAndEscCloseTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

void TestAboutBox::enterAndEscCloseTheBox()
{
    QFETCH(int, key);
    AboutBox about(TestContext(m_desktop, QString()));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // The key goes to the box and not to the button, so Enter depends on OK being the default.
    QVERIFY(about.okButton->isDefault());
    QTest::keyClick(&about, Qt::Key(key));
    QVERIFY(!about.isVisible());
}

void TestAboutBox::sysInfoButtonStartsTheToolAndTheBoxStaysOpen()
{
    m_desktop.setProgramsOnPath({ { "gnome-system-monitor", "/usr/bin/gnome-system-monitor" } });
    AboutBox about(TestContext(m_desktop, QString()));
    about.show();
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QTest::mouseClick(about.systemInfoButton, Qt::LeftButton);
    QCOMPARE(m_desktop.callsTo("startProgram").size(), 1);
    QCOMPARE(m_desktop.callsTo("startProgram")[0].arguments,
        QStringList({ "/usr/bin/gnome-system-monitor" }));
    QVERIFY(about.isVisible());

    // S is the access key; with no tool on the PATH the user is told so.
    QCOMPARE(
        QKeySequence::mnemonic(about.systemInfoButton->text()), QKeySequence(Qt::ALT | Qt::Key_S));
    m_desktop.setProgramsOnPath({});
    QTest::mouseClick(about.systemInfoButton, Qt::LeftButton);
    // The record still holds the first click's calls, so a count of 1 also shows that the
    // successful start raised no message.
    QCOMPARE(m_desktop.countOf("messageBox"), 1);
    QVERIFY(about.isVisible());
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
