#include "search/historyfile.h"

#include "search/searchcriteria.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace {

QString WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace

QStringList ReadHistoryLines(const QString &path)
{
    QStringList lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd())
        lines.append(WithoutLineEnd(file.readLine()));
    return lines;
}

bool RememberInHistory(const QString &path, const QString &text)
{
    const QString wanted = TrimSpaces(text);
    if (wanted.isEmpty() || !QFile::exists(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    bool endsWithNewline = true;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        endsWithNewline = line.endsWith('\n');
        if (TrimSpaces(WithoutLineEnd(line)) == wanted)
            return false;
    }
    // A last line without its line end must not run into the new one.
    QByteArray addition = endsWithNewline ? QByteArray() : QByteArray("\n");
    addition += text.toUtf8() + '\n';
    return file.write(addition) == addition.size();
}
