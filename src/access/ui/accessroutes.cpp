/*
 * Connects the main window's and the settings form's buttons to the modal login form, and carries
 * out the logout. The shared LoginState decides whether the login button logs in or out, and the
 * purpose passed to the form decides what a correct password leads to.
 */
#include "access/ui/accessroutes.h"

#include "access/ui/loginform.h"
#include "core/loginstate.h"
#include "desktop/clientcontext.h"

#include <QPointer>
#include <QPushButton>

namespace {
constexpr int kLoginCaptionOffset = 434;
constexpr int kLogoutCaptionOffset = 435;
}

void OpenLoginOrLogout(
    const ClientContext &context, LoginState &login, QPushButton *loginButton, QWidget *parent)
{
    if (login.adminLoggedIn) {
        Logout(context, login, loginButton);
        return;
    }
    LoginForm form(context, login, LoginPurpose::AdminLogin, parent);
    // The modal form runs its own event loop, in which the button could be destroyed; the QPointer
    // then turns null and the caption is skipped.
    const QPointer<QPushButton> button(loginButton);
    const UiTexts texts = context.texts;
    QObject::connect(&form, &LoginForm::loggedIn, &form, [button, texts] {
        if (button)
            button->setText(texts.catalogue(kLogoutCaptionOffset));
    });
    form.exec();
}

void OpenDesignatedChannelRoute(const ClientContext &context, LoginState &login, QWidget *parent)
{
    LoginForm form(context, login, LoginPurpose::DesignatedChannel, parent);
    form.exec();
}

void Logout(const ClientContext &context, LoginState &login, QPushButton *loginButton)
{
    login.applyLogout();
    if (loginButton)
        loginButton->setText(context.texts.catalogue(kLoginCaptionOffset));
    context.desktop.messageBox(QStringLiteral("Logout OK!"), Desktop::Information, QString());
}
