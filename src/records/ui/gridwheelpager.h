#pragma once

#include <QObject>
#include <QPointer>

class QWheelEvent;
class QWidget;

/// Turns one wheel notch over the grid into Page Down (towards the user) or Page Up (away),
/// sent to the grid; it swallows that notch. Any other wheel movement (several notches at
/// once, fine-grained scrolling, a button or modifier held) and every other event pass on.
class GridWheelPager : public QObject {
    Q_OBJECT

public:
    /// target receives the page keystrokes.
    explicit GridWheelPager(QWidget *target, QObject *parent = nullptr);

    /// Qt::Key_PageDown, Qt::Key_PageUp, or 0 when the event is not exactly one plain notch.
    static int pageKeyFor(const QWheelEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
};
