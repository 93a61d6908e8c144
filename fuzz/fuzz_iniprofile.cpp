// libFuzzer entry for the INI profile; the checks live in iniprofilechecks.h.
#include "iniprofilechecks.h"

#include <QDir>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One file per fuzzing process, in memory where the system offers it.
    static const QString path
        = QStringLiteral("%1/fuzz-iniprofile-%2.ini")
              .arg(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                             : QDir::tempPath())
              .arg(qint64(::getpid()));
    AbortIfBroken(IniProfileChecks::CheckInput(data, size, path));
    return 0;
}
