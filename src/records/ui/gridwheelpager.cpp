/*
 * Replaces a plain wheel notch with a page keystroke. The event filter sees the events of the
 * objects it is installed on, asks pageKeyFor() for a key and sends it to the target, whichever
 * object the wheel event was meant for.
 */
#include "records/ui/gridwheelpager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace {

// One notch of a standard wheel, in eighths of a degree.
constexpr int kNotch = 120;

void SendKey(QWidget *target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace

GridWheelPager::GridWheelPager(QWidget *target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
}

int GridWheelPager::pageKeyFor(const QWheelEvent &event)
{
    if (event.buttons() != Qt::NoButton || event.modifiers() != Qt::NoModifier)
        return 0;
    const QPoint angle = event.angleDelta();
    // Both axes must match exactly: (0, -120) gives Page Down, while (0, -240) or (8, -120) falls
    // through to 0.
    if (angle == QPoint(0, -kNotch))
        return Qt::Key_PageDown;
    if (angle == QPoint(0, kNotch))
        return Qt::Key_PageUp;
    return 0;
}

bool GridWheelPager::eventFilter(QObject *watched, QEvent *event)
{
    // The QPointer turns null when the target is destroyed, and wheel events then pass on.
    if (event->type() != QEvent::Wheel || !m_target)
        return QObject::eventFilter(watched, event);
    const int key = pageKeyFor(*static_cast<QWheelEvent *>(event));
    if (key == 0)
        return QObject::eventFilter(watched, event);
    SendKey(m_target, key);
    return true;
}
