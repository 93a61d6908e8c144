#pragma once

#include <QRect>
#include <QString>

/// Names a control, so tests and the font pass find it, and puts it at its place in the window.
template <typename Control>
Control *Place(Control *control, const QString &name, const QRect &geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}
