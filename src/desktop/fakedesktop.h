#pragma once

#include "desktop/desktop.h"

#include <QHash>
#include <QList>
#include <QQueue>

#include <functional>

/// A Desktop for tests: every call is logged with its arguments, and the answers (message box
/// buttons, picks, clock, locale, drive roots, programs on the PATH) are scripted beforehand.
/// Nothing is ever shown and nothing is ever started.
class FakeDesktop : public Desktop {
public:
    struct Call {
        QString function; // "messageBox", "pickFolder", "startProgram", ...
        QStringList arguments; // the call's arguments as text, in declaration order
        QList<QWidget *> widgets; // setPointer only: the widgets it was given
    };
    using MessageBoxHandler
        = std::function<int(const QString &prompt, int icon, const QString &caption, Buttons)>;

    FakeDesktop();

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
    QString findProgram(const QString &name) override;
    QString defaultProgramFor(const QString &mimeType) override;

    // Scripted answers. Queued answers are used in order; an empty queue gives the default:
    // the first button of the box (Ok or Yes) and "" (cancel) for the pickers.
    void queueMessageBoxAnswer(int button) { m_messageBoxAnswers.enqueue(button); }
    /// Runs instead of the queue, for a test that must act while the box is "open".
    void setMessageBoxHandler(MessageBoxHandler handler) { m_messageBoxHandler = handler; }
    void queueFolderPick(const QString &folder) { m_folderPicks.enqueue(folder); }
    void queueFilePick(const QString &file) { m_filePicks.enqueue(file); }
    void setStartProgramResult(bool started) { m_startProgramResult = started; }
    void setOpenWithDefaultProgramResult(bool opened) { m_openResult = opened; }
    void setNow(const QDateTime &now) { m_now = now; }
    void setSystemLocaleName(const QString &name) { m_localeName = name; }
    void setDriveRoots(const QStringList &roots) { m_driveRoots = roots; }
    /// Programs that findProgram() finds: name -> full path; any other name is not found.
    void setProgramsOnPath(const QHash<QString, QString> &programs) { m_programs = programs; }
    /// Default programs that defaultProgramFor() reports: MIME type -> desktop entry.
    void setDefaultPrograms(const QHash<QString, QString> &programs)
    {
        m_defaultPrograms = programs;
    }

    // The log.
    const QList<Call> &calls() const { return m_calls; }
    QList<Call> callsTo(const QString &function) const;
    int countOf(const QString &function) const { return callsTo(function).size(); }
    void clearCalls() { m_calls.clear(); }
    /// The pointer that the last setPointer call gave this widget (DefaultPointer if none).
    Pointer pointerOf(const QWidget *widget) const;

private:
    void log(const QString &function, const QStringList &arguments);

    QList<Call> m_calls;
    QQueue<int> m_messageBoxAnswers;
    MessageBoxHandler m_messageBoxHandler;
    QQueue<QString> m_folderPicks;
    QQueue<QString> m_filePicks;
    bool m_startProgramResult = true;
    bool m_openResult = true;
    QDateTime m_now;
    QString m_localeName = QStringLiteral("en_US");
    QStringList m_driveRoots;
    QHash<QString, QString> m_programs;
    QHash<QString, QString> m_defaultPrograms;
    QHash<const QWidget *, Pointer> m_pointers;
};
