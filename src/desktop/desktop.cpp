#include "desktop/desktop.h"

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
