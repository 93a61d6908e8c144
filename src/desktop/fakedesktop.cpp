/*
 * Each override logs its call before it answers, so the log keeps the order of calls even where a
 * default was returned. Message boxes and pickers use up one queued answer per call, while the
 * other scripted answers stay until they are set again. Pointers are also kept per widget outside
 * the log, so clearing the log does not reset them.
 */
#include "desktop/fakedesktop.h"

// The clock stands still at this moment until setNow() changes it, so results do not depend on the
// day a test runs.
FakeDesktop::FakeDesktop()
    : m_now(QDate(2024, 1, 15), QTime(9, 30, 0))
{
}

int FakeDesktop::messageBox(
    const QString &prompt, int icon, const QString &caption, Buttons buttons)
{
    log(QStringLiteral("messageBox"),
        { prompt, QString::number(icon), caption, QString::number(buttons) });
    // A handler leaves the queued answers untouched. The call is already logged, so the handler
    // can find it in calls().
    if (m_messageBoxHandler)
        return m_messageBoxHandler(prompt, icon, caption, buttons);
    if (!m_messageBoxAnswers.isEmpty())
        return m_messageBoxAnswers.dequeue();
    return buttons == YesNo ? Yes : Ok;
}

QString FakeDesktop::pickFolder(const QString &title, const QString &startFolder)
{
    log(QStringLiteral("pickFolder"), { title, startFolder });
    return m_folderPicks.isEmpty() ? QString() : m_folderPicks.dequeue();
}

QString FakeDesktop::pickOpenFile(
    const QString &title, const QString &startFolder, const QString &filter)
{
    log(QStringLiteral("pickOpenFile"), { title, startFolder, filter });
    return m_filePicks.isEmpty() ? QString() : m_filePicks.dequeue();
}

bool FakeDesktop::startProgram(const QString &program, const QStringList &arguments)
{
    // The program is logged as the first argument, so its own arguments start at index 1.
    log(QStringLiteral("startProgram"), QStringList { program } + arguments);
    return m_startProgramResult;
}

bool FakeDesktop::openWithDefaultProgram(const QString &file)
{
    log(QStringLiteral("openWithDefaultProgram"), { file });
    return m_openResult;
}

QDateTime FakeDesktop::now()
{
    log(QStringLiteral("now"), {});
    return m_now;
}

QString FakeDesktop::systemLocaleName()
{
    log(QStringLiteral("systemLocaleName"), {});
    return m_localeName;
}

QStringList FakeDesktop::driveRoots()
{
    log(QStringLiteral("driveRoots"), {});
    return m_driveRoots;
}

void FakeDesktop::setPointer(const QList<QWidget *> &widgets, Pointer pointer)
{
    log(QStringLiteral("setPointer"), { QString::number(pointer) });
    // log() has just appended this call with no widgets, so last() is its entry; no other call may
    // be logged in between.
    m_calls.last().widgets = widgets;
    for (const QWidget *widget : widgets)
        m_pointers.insert(widget, pointer);
}

QString FakeDesktop::findProgram(const QString &name)
{
    log(QStringLiteral("findProgram"), { name });
    // An unknown name gives an empty string, the same answer as a program that is not on the PATH.
    return m_programs.value(name);
}

QString FakeDesktop::defaultProgramFor(const QString &mimeType)
{
    log(QStringLiteral("defaultProgramFor"), { mimeType });
    return m_defaultPrograms.value(mimeType);
}

QList<FakeDesktop::Call> FakeDesktop::callsTo(const QString &function) const
{
    QList<Call> found;
    for (const Call &call : m_calls) {
        if (call.function == function)
            found.append(call);
    }
    // These are copies, so they stay valid after clearCalls().
    return found;
}

FakeDesktop::Pointer FakeDesktop::pointerOf(const QWidget *widget) const
{
    return m_pointers.value(widget, DefaultPointer);
}

void FakeDesktop::log(const QString &function, const QStringList &arguments)
{
    m_calls.append({ function, arguments, {} });
}
