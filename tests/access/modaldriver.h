#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <QList>
#include <QPointer>

#include <functional>

// The drivers still waiting for their form.
inline QList<QPointer<QTimer>> &PendingDrivers()
{
    static QList<QPointer<QTimer>> pending;
    return pending;
}

// Stops every driver whose form never opened, so none acts in a later test; true if there was one.
inline bool StopPendingDrivers()
{
    bool stopped = false;
    for (const QPointer<QTimer> &timer : PendingDrivers()) {
        if (timer && timer->isActive()) {
            timer->stop();
            timer->deleteLater();
            stopped = true;
        }
    }
    PendingDrivers().clear();
    return stopped;
}

// Acts on a modal form while its exec() runs: as soon as the top modal window is the one named,
// `action` gets it. Should the form never open, or the action fail and leave forms open, every
// modal form is rejected so that the test fails instead of hanging.
inline void WhenModalOpens(const QString &objectName, std::function<void(QDialog *)> action)
{
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        const bool found = dialog && dialog->objectName() == objectName && dialog->isVisible();
        if (!found && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            action(dialog);
        else
            QTest::qFail(
                qPrintable(objectName + QStringLiteral(" never opened")), __FILE__, __LINE__);
        if (QTest::currentTestFailed()) {
            for (int left = 10; left > 0; --left) {
                if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    open->reject();
            }
        }
    });
    PendingDrivers().append(timer);
    timer->start();
}
