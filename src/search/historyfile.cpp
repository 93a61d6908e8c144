/*
 * Reads a whole history file and splits it into lines, either to hand them out or to add one more.
 * Both entry points go through ReadRegularFile and RawLines, so they agree on what counts as a
 * line. Adding a line rewrites the full content through an OutputFile, whose commit runs only
 * after the open and the write have succeeded.
 */
#include "search/historyfile.h"

#include "core/outputfile.h"
#include "search/searchcriteria.h"

#include <QBuffer>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString WithoutLineEnd(QByteArray line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// The bytes of a regular file; a pipe or a device is never read, as reading it could block.
bool ReadRegularFile(const QString &path, QByteArray *bytes)
{
    // O_NONBLOCK keeps the open itself from hanging on a pipe with no writer, since the file type
    // is known only after fstat on the open descriptor.
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QFile file;
    // Once this succeeds the QFile owns fd and closes it; after a failure fd must be closed by
    // hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QList<QByteArray> RawLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    while (!buffer.atEnd())
        lines.append(buffer.readLine());
    return lines;
}

} // namespace

QStringList ReadHistoryLines(const QString &path)
{
    QStringList lines;
    QByteArray bytes;
    if (!ReadRegularFile(path, &bytes))
        return lines;
    for (const QByteArray &line : RawLines(bytes))
        lines.append(WithoutLineEnd(line));
    return lines;
}

bool RememberInHistory(const QString &path, const QString &text)
{
    const QString wanted = TrimSpaces(text);
    QByteArray bytes;
    if (wanted.isEmpty() || !ReadRegularFile(path, &bytes))
        return false;
    for (const QByteArray &line : RawLines(bytes)) {
        // Both sides are trimmed, so " 123" is a duplicate of "123", yet the line added below
        // keeps the text as typed.
        if (TrimSpaces(WithoutLineEnd(line)) == wanted)
            return false;
    }
    // A last line without its line end must not run into the new one.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    bytes += text.toUtf8() + '\n';
    OutputFile file(path);
    OutputResult result = file.open();
    if (result.ok())
        result = file.writeAll(bytes.constData(), bytes.size());
    return result.ok() && file.commit().ok();
}
