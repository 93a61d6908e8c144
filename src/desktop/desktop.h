#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QWidget;

/// Everything a window needs from the desktop that a test can neither watch nor let block:
/// message boxes, pickers, starting programs, the clock, the locale, drive roots and pointers.
/// The program makes one QtDesktop at start-up and hands it to the windows; tests hand them a
/// FakeDesktop.
class Desktop {
public:
    enum Icon { NoIcon = 0, Critical = 16, Exclamation = 48, Information = 64 };
    enum Button { Ok = 1, Cancel = 2, Yes = 6, No = 7 };
    enum Buttons { OkOnly = 0, OkCancel = 1, YesNo = 4 };
    enum Pointer { DefaultPointer = 0, Hourglass = 11 };

    virtual ~Desktop() = default;

    /// Shows a modal message box; an empty caption gives an empty window title.
    virtual int messageBox(
        const QString &prompt, int icon, const QString &caption, Buttons buttons = OkOnly)
        = 0;
    /// Asks for a folder; returns "" when the user cancels.
    virtual QString pickFolder(const QString &title, const QString &startFolder) = 0;
    /// Asks for an existing file to open; returns "" when the user cancels.
    virtual QString pickOpenFile(
        const QString &title, const QString &startFolder, const QString &filter)
        = 0;
    /// Starts a program with its arguments, each passed as one argument; no shell is involved.
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;
    /// Opens a file with the program the desktop associates with its type.
    virtual bool openWithDefaultProgram(const QString &file) = 0;
    virtual QDateTime now() = 0;
    /// The system locale's name, such as "zh_CN" or "en_US".
    virtual QString systemLocaleName() = 0;
    /// Mounted, ready, non-virtual volumes, in ascending order of their root path.
    virtual QStringList driveRoots() = 0;
    /// Sets the pointer over the given widgets (Hourglass or DefaultPointer).
    virtual void setPointer(const QList<QWidget *> &widgets, Pointer pointer) = 0;
    /// The full path of a program found on the PATH, or "" when there is none.
    virtual QString findProgram(const QString &name);
    /// The desktop entry registered as the default program for a MIME type, "" when none is.
    virtual QString defaultProgramFor(const QString &mimeType);
};
