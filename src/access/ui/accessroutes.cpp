#include "access/ui/accessroutes.h"

#include "access/ui/loginform.h"
#include "core/loginstate.h"
#include "core/stringcatalogue.h"
#include "desktop/desktop.h"

#include <QPointer>
#include <QPushButton>

void OpenLoginOrLogout(LoginState &login, QPushButton *loginButton, QWidget *parent)
{
    if (login.adminLoggedIn) {
        Logout(login, loginButton);
        return;
    }
    LoginForm form(login, LoginPurpose::AdminLogin, parent);
    const QPointer<QPushButton> button(loginButton);
    QObject::connect(&form, &LoginForm::loggedIn, &form, [button] {
        if (button)
            button->setText(CatalogueText(435));
    });
    form.exec();
}

void OpenDesignatedChannelRoute(LoginState &login, QWidget *parent)
{
    LoginForm form(login, LoginPurpose::DesignatedChannel, parent);
    form.exec();
}

void Logout(LoginState &login, QPushButton *loginButton)
{
    login.applyLogout();
    if (loginButton)
        loginButton->setText(CatalogueText(434));
    desktop().messageBox(QStringLiteral("Logout OK!"), Desktop::Information, QString());
}
