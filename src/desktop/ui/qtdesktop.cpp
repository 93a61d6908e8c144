#include "desktop/ui/qtdesktop.h"

#include "desktop/driveroots.h"
#include "desktop/ui/messageboxwidth.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace {

QMessageBox::Icon MessageIcon(int icon)
{
    switch (icon) {
    case Desktop::Critical:
        return QMessageBox::Critical;
    case Desktop::Exclamation:
        return QMessageBox::Warning;
    case Desktop::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons MessageButtons(Desktop::Buttons buttons)
{
    switch (buttons) {
    case Desktop::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Desktop::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

// The window a box or picker belongs to: the modal one in front, the active one, else a shown
// window of the program, so that it opens centred over it rather than anywhere on the screen.
QWidget *OwnerWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && !window->isMinimized()
            && (type == Qt::Window || type == Qt::Dialog))
            return window;
    }
    return nullptr;
}

// Takes exec()'s result, a StandardButton value as an int, back to the Desktop's own numbering;
// what is not Cancel, Yes or No counts as Ok.
int ButtonValue(int standardButton)
{
    switch (standardButton) {
    case QMessageBox::Cancel:
        return Desktop::Cancel;
    case QMessageBox::Yes:
        return Desktop::Yes;
    case QMessageBox::No:
        return Desktop::No;
    default:
        return Desktop::Ok;
    }
}

}

int QtDesktop::messageBox(const QString &prompt, int icon, const QString &caption, Buttons buttons)
{
    QMessageBox box(MessageIcon(icon), caption, prompt, MessageButtons(buttons), OwnerWindow());
    // A box without a caption of its own says whose it is.
    box.setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
    WidenForTitle(box);
    if (buttons == OkCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    return ButtonValue(box.exec());
}

QString QtDesktop::pickFolder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(OwnerWindow(), title, startFolder);
}

QString QtDesktop::pickOpenFile(
    const QString &title, const QString &startFolder, const QString &filter)
{
    return QFileDialog::getOpenFileName(OwnerWindow(), title, startFolder, filter);
}

bool QtDesktop::startProgram(const QString &program, const QStringList &arguments)
{
    // True means only that the process started; it outlives this program and its exit code is not
    // seen.
    return QProcess::startDetached(program, arguments);
}

bool QtDesktop::openWithDefaultProgram(const QString &file)
{
    // fromLocalFile keeps characters such as "#" and "?" part of the path, where parsing the
    // string as a URL would cut it there.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QDateTime QtDesktop::now()
{
    return QDateTime::currentDateTime();
}

QString QtDesktop::systemLocaleName()
{
    return QLocale::system().name();
}

QStringList QtDesktop::driveRoots()
{
    return MountedDriveRoots();
}

void QtDesktop::setPointer(const QList<QWidget *> &widgets, Pointer pointer)
{
    // Calls do not nest: one reset undoes any number of Hourglass calls, and the widget shows its
    // parent's cursor again.
    for (QWidget *widget : widgets) {
        if (pointer == Hourglass)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}
