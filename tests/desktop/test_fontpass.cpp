/*
 * Checks that the font pass gives a window and its controls the interface font while leaving
 * controls on an exception list alone. The pass takes a window and a list of object names, and the
 * real list of the main window is used to test it. A separate table then pins the size and sample
 * names of the list each window supplies.
 */
#include "about/ui/aboutbox.h"
#include "access/ui/designatedchannelform.h"
#include "access/ui/loginform.h"
#include "access/ui/passwordform.h"
#include "audio/ui/settingsform.h"
#include "desktop/ui/fontpass.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/startupwindow.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

class TestFontPass : public QObject {
    Q_OBJECT

private slots:
    void init();
    void windowAndControlsGetTheInterfaceFont();
    void skippedNamesKeepTheirOwnFont_data();
    void skippedNamesKeepTheirOwnFont();
    void skipListsOfEveryWindow_data();
    void skipListsOfEveryWindow();
};

namespace {

// Hands the control to the parent, which deletes it, so tests can pass a bare new and keep their
// window on the stack. The returned pointer is the control itself.
QWidget *AddControl(QWidget *parent, QWidget *control, const QString &name)
{
    control->setParent(parent);
    control->setObjectName(name);
    // Setting a family on the control itself stops it from inheriting the window's font. Without
    // this, a control the pass had missed could still show Arial through its parent.
    control->setFont(QFont("DejaVu Serif"));
    return control;
}

}

void TestFontPass::init() { }

void TestFontPass::windowAndControlsGetTheInterfaceFont()
{
    QWidget window;
    QWidget *label = AddControl(&window, new QLabel, "Label1_0");
    QWidget *panel = AddControl(&window, new QWidget, "Picture2");
    // Sits two levels below the window, so the test fails if the pass handles direct children
    // only.
    QWidget *nested = AddControl(panel, new QPushButton, "Command2");
    window.setFont(QFont("DejaVu Serif"));

    FontPass(&window, MainWindow::fontPassExceptions());
    // QFont reports the family that was asked for, not the one used for drawing, so the check does
    // not depend on Arial being installed.
    QCOMPARE(window.font().family(), QString("Arial"));
    QCOMPARE(label->font().family(), QString("Arial"));
    QCOMPARE(nested->font().family(), QString("Arial"));
}

// Names must match whole and with the same case: "MediaPlayer1" is passed over, but "mediaplayer1"
// and "MediaPlayer" get the new font, as does a control without a name.
void TestFontPass::skippedNamesKeepTheirOwnFont_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("passedOver");
    QTest::newRow("menu on the list") << "mun_SortCode" << true;
    QTest::newRow("player on the list") << "MediaPlayer1" << true;
    QTest::newRow("different case is not on the list") << "mediaplayer1" << false;
    QTest::newRow("prefix is not on the list") << "MediaPlayer" << false;
    QTest::newRow("unnamed control") << "" << false;
}

void TestFontPass::skippedNamesKeepTheirOwnFont()
{
    QFETCH(QString, name);
    QFETCH(bool, passedOver);
    QWidget window;
    // The control is a QMenu in every row, even those named after a player, so only the name can
    // decide the outcome.
    QWidget *control = AddControl(&window, new QMenu, name);
    FontPass(&window, MainWindow::fontPassExceptions());
    QCOMPARE(control->font().family(), passedOver ? QString("DejaVu Serif") : QString("Arial"));
}

// The lists look alike but differ by window, so they cannot be swapped or merged freely. For
// instance mun_SortCode must be in the main window's list and absent from those of the about,
// password, designated channel and login windows.
void TestFontPass::skipListsOfEveryWindow_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("startupWindow")
        << StartupWindow::fontPassExceptions() << 17
        << QStringList { "picture", "progressBar", "Shape2_1", "Mun_Del", "Winsock2" }
        << QStringList { "MediaPlayer1", "Shape2(1)" };
    QTest::newRow("mainWindow") << MainWindow::fontPassExceptions() << 23
                                << QStringList { "Line1", "mun_paly", "mun_SortCode",
                                       "mun_Sortfile" }
                                << QStringList { "picture" };
    QTest::newRow("queryForm") << QueryForm::fontPassExceptions() << 5
                               << QStringList { "Timer1", "mun_paly" } << QStringList { "Timer2" };
    QTest::newRow("settingsForm") << SettingsForm::fontPassExceptions() << 6
                                  << QStringList { "qvCDg1", "Timer2" } << QStringList { "Line1" };
    QTest::newRow("aboutBox") << AboutBox::fontPassExceptions() << 19
                              << QStringList { "MediaPlayer1", "Line1", "mun_Wv", "mun_paly" }
                              << QStringList { "mun_SortCode", "outline" };
    QTest::newRow("passwordForm") << PasswordForm::fontPassExceptions() << 19
                                  << QStringList { "mun_Sortfile" }
                                  << QStringList { "mun_SortCode" };
    QTest::newRow("designatedChannelForm")
        << DesignatedChannelForm::fontPassExceptions() << 19
        << QStringList { "MediaPlayer1", "mun_Wv", "mun_Sortfile" }
        << QStringList { "mun_SortCode" };
    QTest::newRow("loginForm") << LoginForm::fontPassExceptions() << 19
                               << QStringList { "outline", "Line1" }
                               << QStringList { "mun_Wv", "mun_SortCode" };
}

void TestFontPass::skipListsOfEveryWindow()
{
    QFETCH(QStringList, list);
    QFETCH(int, size);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // The size notices an added or removed name but not an exchanged one; the samples below cover
    // that for the names that tell the lists apart. A duplicate entry would count towards the
    // size.
    QCOMPARE(list.size(), size);
    for (const QString &name : present)
        QVERIFY2(list.contains(name), qPrintable(name));
    for (const QString &name : absent)
        QVERIFY2(!list.contains(name), qPrintable(name));
}

// Creates the application object that Qt requires before any QWidget is built; the variant without
// one would abort at the first window.
QTEST_MAIN(TestFontPass)
#include "test_fontpass.moc"
