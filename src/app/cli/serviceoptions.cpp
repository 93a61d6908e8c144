#include "serviceoptions.h"

#include "search/printedfield.h"
#include "serve/serviceschema.h"

#include <QDir>

#include <cstdio>

QString TakeOptionValue(QStringList *arguments, const QString &name, std::optional<QString> *value)
{
    const QString prefix = name + u'=';
    for (int i = 0; i < arguments->size(); ++i) {
        const QString argument = arguments->at(i);
        if (argument.startsWith(prefix)) {
            *value = argument.mid(prefix.size());
        } else if (argument == name) {
            if (i + 1 >= arguments->size())
                return QStringLiteral("%1 needs a value").arg(name);
            *value = arguments->takeAt(i + 1);
        } else {
            continue;
        }
        arguments->removeAt(i--);
    }
    return {};
}

bool TakeFlag(QStringList *arguments, const QString &name)
{
    return arguments->removeAll(name) > 0;
}

QString DefaultAudioCacheFolder()
{
    const QString given = qEnvironmentVariable("CACHE_DIRECTORY").section(u':', 0, 0);
    if (!given.isEmpty())
        return given;
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative base is to be ignored.
    if (!QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/melkrado/audio");
}

QString UnknownOption(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-'))
            return QStringLiteral("unknown option '%1'").arg(argument);
    }
    return {};
}

ServiceDatabase OpenServiceStore(const IndexLocation &location, bool write)
{
    ServiceDatabase opened;
    opened.db = std::make_unique<IndexDatabase>(location);
    const ServiceResult result = OpenServiceDatabase(*opened.db, write, &opened.tablesPresent);
    if (!result.ok())
        opened.error = result.message;
    return opened;
}

int ServiceCommandError(const char *command, const QString &message, int status)
{
    std::fprintf(stderr, "melkrado %s: %s\n", command, message.toLocal8Bit().constData());
    return status;
}

void PrintFields(const QStringList &fields)
{
    QByteArray line;
    for (const QString &field : fields) {
        AppendEscapedField(line, field.toUtf8());
        line += '\t';
    }
    line.back() = '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
}
