// libFuzzer entry for the converter; the checks live in converterchecks.h.
#include "converterchecks.h"

#include <QDir>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder per fuzzing process, in memory where the system offers it.
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                       : QDir::tempPath();
        const QString path
            = QStringLiteral("%1/fuzz-converter-%2").arg(base).arg(qint64(::getpid()));
        QDir().mkpath(path);
        return path;
    }();
    AbortIfBroken(ConverterChecks::CheckInput(data, size, folder));
    return 0;
}
