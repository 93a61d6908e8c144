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
    appState().loginFromMain = true;
    LoginForm form(parent);
    const QPointer<QPushButton> button(loginButton);
    QObject::connect(&form, &LoginForm::loggedIn, &form, [button] {
        if (button)
            button->setText(CatalogueText(435));
    });
    form.exec();
}

void OpenDesignatedChannelRoute(QWidget *parent)
{
    appState().loginFromMain = false;
    LoginForm form(parent);
    form.exec();
}

void Logout(QPushButton *loginButton)
{
    LoginState::ApplyLogout();
    if (loginButton)
        loginButton->setText(CatalogueText(434));
    desktop().messageBox(QStringLiteral("Logout OK!"), Desktop::Information, QString());
}
