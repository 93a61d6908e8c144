/*
 * Answers desktop requests with Qt calls, most of them passed straight through. A message box
 * takes the longest path: icon and buttons are translated to Qt's values, the box is titled and
 * widened, exec() blocks until the user answers, and the pressed button is translated back. Boxes
 * and dialogs take the active window as parent, or none when no window is active.
 */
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
    QMessageBox box(
        MessageIcon(icon), caption, prompt, MessageButtons(buttons), QApplication::activeWindow());
    // A box without a caption keeps an empty title rather than the application's name.
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    // Must follow setWindowTitle, since the width is measured from the title the box has now, and
    // precede exec(), which shows the box.
    WidenForTitle(box);
    // Escape or closing the window then counts as Cancel.
    if (buttons == OkCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    return ButtonValue(box.exec());
}

QString QtDesktop::pickFolder(const QString &title, const QString &startFolder)
{
    // Cancelling the dialog gives a null string, so callers test for an empty result.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
}

QString QtDesktop::pickOpenFile(
    const QString &title, const QString &startFolder, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, startFolder, filter);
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
