#pragma once

#include "desktop/desktop.h"

/// The Desktop of the running program: Qt message boxes and file dialogs, detached processes,
/// the desktop's default programs, the system clock and locale, mounted volumes and pointers.
class QtDesktop : public Desktop {
public:
    int messageBox(
        const QString &prompt, int icon, const QString &caption, Buttons buttons = OkOnly) override;
    QString pickFolder(const QString &title, const QString &startFolder) override;
    QString pickOpenFile(
        const QString &title, const QString &startFolder, const QString &filter) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    bool openWithDefaultProgram(const QString &file) override;
    QDateTime now() override;
    QString systemLocaleName() override;
    QStringList driveRoots() override;
    void setPointer(const QList<QWidget *> &widgets, Pointer pointer) override;
};
