#include "desktop/desktop.h"

#include <QStandardPaths>

#include <cstdlib>

namespace {
Desktop *g_desktop = nullptr;
}

Desktop &desktop()
{
    // A window that runs before a desktop is installed is a programming fault.
    if (!g_desktop)
        std::abort();
    return *g_desktop;
}

void setDesktop(Desktop *instance)
{
    g_desktop = instance;
}

QString Desktop::findProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}
