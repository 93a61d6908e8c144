#include "access/ui/accessroutes.h"

#include "access/loginstate.h"
#include "access/ui/loginform.h"
#include "core/appstate.h"
#include "core/stringcatalogue.h"
#include "desktop/desktop.h"

#include <QPointer>
#include <QPushButton>

void OpenLoginOrLogout(QPushButton *loginButton, QWidget *parent)
{
    if (appState().adminLoggedIn) {
        Logout(loginButton);
        return;
    }
    LoginForm form(LoginPurpose::AdminLogin, parent);
    const QPointer<QPushButton> button(loginButton);
    QObject::connect(&form, &LoginForm::loggedIn, &form, [button] {
        if (button)
            button->setText(CatalogueText(435));
    });
    form.exec();
}

void OpenDesignatedChannelRoute(QWidget *parent)
{
    LoginForm form(LoginPurpose::DesignatedChannel, parent);
    form.exec();
}

void Logout(QPushButton *loginButton)
{
    LoginState::ApplyLogout();
    if (loginButton)
        loginButton->setText(CatalogueText(434));
    desktop().messageBox(QStringLiteral("Logout OK!"), Desktop::Information, QString());
}
