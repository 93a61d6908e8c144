#include "core/appfolder.h"
#include "core/loginstate.h"
#include "core/workfiles.h"
#include "desktop/ui/qtdesktop.h"
#include "shell/ui/startupwindow.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    SetProgramIdentity();
    QApplication app(argc, argv);
    InstallInterruptCleanup(); // an interrupted output leaves no work file behind
    // Lets the desktop find the installed entry and its icon for the running window.
    QGuiApplication::setDesktopFileName(QStringLiteral("melkrado-client"));
    QtDesktop desktop;
    LoginState login;
    StartupWindow splash(desktop, login);
    if (!splash.load(QCoreApplication::applicationDirPath()))
        return 0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        splash.move(screen->availableGeometry().center() - splash.rect().center());
    splash.show();
    return app.exec();
}
