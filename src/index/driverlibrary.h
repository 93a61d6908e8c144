#pragma once

#include "index/indexresult.h"

#include <QString>

class QSqlDatabase;

/// Ok when the function named function that db's Qt SQL driver calls lies in the loaded library
/// that holds ours, so that the program's own calls may work on the raw handle the driver gives:
/// a handle made by one copy of a library and used by another would corrupt it. Refused
/// otherwise, naming both libraries; database names the index in the message. The driver's
/// library is found as its plugin's dependencies lead to it at run time, not as the program was
/// built.
IndexResult CheckDriverLibrary(
    const QSqlDatabase &db, const char *function, const void *ours, const QString &database);
