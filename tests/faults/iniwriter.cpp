// Writes the crash test's INI file through IniProfile, one generation after another, until it is
// killed. Before and after each write it tells its parent which generation it is on.
#include "core/iniprofile.h"
#include "iniwritertemplate.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

void Tell(char what, qint64 generation)
{
    const QByteArray line = QByteArray(1, what) + ' ' + QByteArray::number(generation) + '\n';
    [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.constData(), line.size());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: faults_iniwriter FILE FIRST-GENERATION\n");
        return 2;
    }
    IniProfile profile(QString::fromLocal8Bit(argv[1]));
    for (qint64 generation = QByteArray(argv[2]).toLongLong();; ++generation) {
        Tell('w', generation);
        const QString payload = QString::fromLatin1(IniWriterTemplate::Payload(generation));
        if (!profile.writeText(QStringLiteral("Big"), QStringLiteral("Payload"), payload).ok())
            return 1;
        Tell('d', generation);
    }
}
