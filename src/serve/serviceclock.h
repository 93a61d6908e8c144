#pragma once

#include <QDateTime>

#include <functional>

/// The store's clock: milliseconds since 1970 in UTC. Tests hand in their own to move time on.
using ServiceClock = std::function<qint64()>;

/// The system's clock.
inline ServiceClock SystemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}
