#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Small trees of recording files for the walk tests; names and paths are raw bytes.
namespace SearchFixture {

inline const QByteArray kTs2Name = "03-8001-A-075512345678-2-8001-20081128093015.TS2";
inline const QByteArray kTs4Name = "12-6025-B-88123456-1-6025-20081201174502.TS4";

// A file of the given size; sparse, so that even gigabytes take no room.
inline bool MakeFile(const QByteArray &path, qint64 size = 0)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, off_t(size)) == 0;
    return ::close(fd) == 0 && sized;
}

inline bool MakeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

// A recording name with the given channel and call time; the other fields fixed.
inline QByteArray RecordingName(
    const QByteArray &channel, const QByteArray &callTime, const QByteArray &type = "TS2")
{
    return channel + "-8001-A-075512345678-2-8001-" + callTime + "." + type;
}

// The example tree: one TS2 of 480,000 bytes in the folder, one TS4 of 240,000 bytes below it.
inline bool MakeExampleTree(const QByteArray &root)
{
    return MakeFile(root + "/" + kTs2Name, 480000) && MakeFolder(root + "/sub")
        && MakeFile(root + "/sub/" + kTs4Name, 240000);
}

} // namespace SearchFixture
