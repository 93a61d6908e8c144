/*
 * Builds a frameless modal dialog around one masked field and decides what follows a correct
 * password. The constructor creates the controls first, because load() writes captions into them
 * and reads the stored record that okClicked() compares with. A wrong entry leaves the dialog open
 * for another try. A match hides it, then runs one of two branches, and both end in accept().
 */
#include "access/ui/frmlog.h"

#include "access/loginstate.h"
#include "access/ui/frmchannel.h"
#include "access/ui/maskedfield.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/appstate.h"
#include "shell/stringcatalogue.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmLog::frmLog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLog"));
    setModal(true);
    createControls();
    load();
}

QPushButton *frmLog::Command1(int index) const
{
    // Command1(2) or Command1(-1) gives null instead of reading outside the two-element array.
    return index >= 0 && index < 2 ? m_command1[index] : nullptr;
}

void frmLog::createControls()
{
    setFixedSize(Twips(4560), Twips(1860));
    // Without a title bar or border, the drawn outline is all that frames the form.
    m_shape1 = new QFrame(this);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    m_shape1->setFrameShape(QFrame::Box);
    m_shape1->setGeometry(0, 0, width(), height());
    // The outline covers the whole form, so mouse events have to pass through it to reach the
    // field and the buttons.
    m_shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_frame1 = new QGroupBox(this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(TwipsRect(120, 90, 4320, 1035));
    m_label1 = new QLabel(m_frame1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(TwipsRect(180, 405, 1260, 255));
    m_text1 = NewMaskedField(QStringLiteral("Text1"), m_frame1);
    m_text1->setGeometry(TwipsRect(1485, 360, 2655, 330));

    const int lefts[2] = { 1080, 2520 };
    for (int index = 0; index < 2; ++index) {
        m_command1[index] = new QPushButton(this);
        m_command1[index]->setObjectName(QStringLiteral("Command1_%1").arg(index));
        m_command1[index]->setGeometry(TwipsRect(lefts[index], 1275, 1095, 375));
    }
    m_command1[0]->setDefault(true);
    connect(m_command1[0], &QPushButton::clicked, this, &frmLog::okClicked);
    connect(m_command1[1], &QPushButton::clicked, this, &QDialog::reject);
    // The group box and the buttons were created after the outline and would otherwise be stacked
    // above it.
    m_shape1->raise();
    m_text1->setFocus();
}

void frmLog::load()
{
    FontPass(this, FontSkipList::frmLog());
    m_label1->setText(CatalogueText(430));
    m_command1[0]->setText(CatalogueText(294));
    m_command1[1]->setText(CatalogueText(295));
    m_storedPassword = ReadStoredPassword();
}

void frmLog::okClicked()
{
    if (!PasswordMatches(m_storedPassword, m_text1->text())) {
        desktop().messageBox(CatalogueText(252), Desktop::Information, QString());
        // The rejected entry is selected, so the next key typed replaces it.
        m_text1->setFocus();
        m_text1->selectAll();
        return;
    }
    hide();
    if (appState().loginFromMain) {
        // Applied before the signal, so a directly connected slot runs after ApplyLogin() has
        // returned.
        LoginState::ApplyLogin();
        emit loggedIn();
    } else {
        // The login form is hidden, so the channel form belongs to the window that opened it.
        frmChannel channel(parentWidget());
        channel.exec();
    }
    // Reached however the channel form was closed, since the result of its exec() is not looked
    // at.
    accept();
}
