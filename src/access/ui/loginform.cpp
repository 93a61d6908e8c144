/*
 * Asks for the operator password and, once it matches, either logs in or opens the
 * designated-channel form, as the purpose given to the constructor says. The stored password is
 * read once in load() and kept for as long as the form lives, so each attempt is compared with
 * that same value. A wrong password leaves the form open for another try. The login itself is a
 * change to the shared LoginState, which the opener learns of through loggedIn().
 */
#include "access/ui/loginform.h"

#include "access/ui/designatedchannelform.h"
#include "access/ui/maskedfield.h"
#include "core/loginstate.h"
#include "desktop/desktop.h"
#include "desktop/ui/accessiblenames.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kPasswordLabelOffset = 430;
constexpr int kOkOffset = 294;
constexpr int kCancelOffset = 295;
constexpr int kInvalidPasswordOffset = 252;
}

LoginForm::LoginForm(
    const ClientContext &context, LoginState &login, LoginPurpose purpose, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_login(login)
    , m_purpose(purpose)
{
    setObjectName(QStringLiteral("loginForm"));
    // A title bar says whose form asks for the password, and lets it be moved.
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setModal(true);
    createControls();
    load();
}

void LoginForm::createControls()
{
    setFixedSize(Twips(4560), Twips(1860));
    // The drawn outline of the design frames the form inside the window's border.
    m_outline = new QFrame(this);
    m_outline->setObjectName(QStringLiteral("outline"));
    m_outline->setFrameShape(QFrame::Box);
    // The size is read from the form, so setFixedSize has to come first.
    m_outline->setGeometry(0, 0, width(), height());
    // The outline covers the whole form and is raised to the top below; without this attribute it
    // would take the clicks meant for the field and buttons.
    m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_passwordFrame = new QGroupBox(this);
    m_passwordFrame->setObjectName(QStringLiteral("passwordFrame"));
    m_passwordFrame->setGeometry(TwipsRect(120, 90, 4320, 1035));
    m_passwordLabel = new QLabel(m_passwordFrame);
    m_passwordLabel->setObjectName(QStringLiteral("passwordLabel"));
    m_passwordLabel->setGeometry(TwipsRect(180, 405, 1260, 255));
    m_passwordField = NewMaskedField(QStringLiteral("passwordField"), m_passwordFrame);
    m_passwordField->setGeometry(TwipsRect(1485, 360, 2655, 330));

    const char *const kButtonNames[2] = { "okButton", "cancelButton" };
    const int lefts[2] = { 1080, 2520 };
    for (int index = 0; index < 2; ++index) {
        m_buttons[index] = new QPushButton(this);
        m_buttons[index]->setObjectName(QLatin1String(kButtonNames[index]));
        m_buttons[index]->setGeometry(TwipsRect(lefts[index], 1275, 1095, 375));
    }
    // Enter in the password field then acts as a click on OK.
    m_buttons[0]->setDefault(true);
    connect(m_buttons[0], &QPushButton::clicked, this, &LoginForm::okClicked);
    connect(m_buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    m_outline->raise();
    m_passwordField->setFocus();
}

void LoginForm::load()
{
    FontPass(this, fontPassExceptions());
    m_passwordLabel->setText(m_context.texts.catalogue(kPasswordLabelOffset));
    NameFieldsByLabels({ { m_passwordLabel, m_passwordField } });
    m_buttons[0]->setText(m_context.texts.catalogue(kOkOffset));
    m_buttons[1]->setText(m_context.texts.catalogue(kCancelOffset));
    m_storedPassword = ReadStoredPassword(AccessSettings(m_context.settings));
}

void LoginForm::okClicked()
{
    if (!PasswordMatches(m_storedPassword, m_passwordField->text())) {
        m_context.desktop.messageBox(
            m_context.texts.catalogue(kInvalidPasswordOffset), Desktop::Information, QString());
        // With the rejected text selected, the next typing replaces it.
        m_passwordField->setFocus();
        m_passwordField->selectAll();
        return;
    }
    // Hiding first keeps the login form off the screen while the channel form runs. The caller's
    // exec() cannot return before this slot ends, so the form stays valid until then.
    hide();
    if (m_purpose == LoginPurpose::AdminLogin) {
        // The state changes before the signal, so a connected slot already sees the login in
        // force.
        m_login.applyLogin();
        emit loggedIn();
    } else {
        // The login form is hidden, so the channel form belongs to the window that opened it.
        DesignatedChannelForm channel(m_context, m_login, parentWidget());
        channel.exec();
    }
    // hide() alone would leave the dialog's result at Rejected; accept() sets it before exec()
    // returns to the opener.
    accept();
}

QStringList LoginForm::fontPassExceptions()
{
    // This is the object name set in createControls(), and the two must stay the same.
    return { "outline" };
}
