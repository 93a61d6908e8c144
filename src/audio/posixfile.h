#pragma once

#include "convertresult.h"

#include <QString>
#include <QtGlobal>

/// A file descriptor for streaming a conversion; every failure comes back as a ConvertResult.
class PosixFile {
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    /// Opens a regular file for reading; folders, devices and pipes are refused without blocking.
    ConvertResult openForReading(const QString &path);
    /// Creates or empties the file for writing; a device such as /dev/full is accepted as it is.
    ConvertResult openForWriting(const QString &path);
    /// Reads up to `capacity` bytes: the count, 0 at the end, or -1 with `*result` set.
    qint64 read(char *buffer, qint64 capacity, ConvertResult *result);
    ConvertResult writeAll(const char *data, qint64 size);
    /// Closes the descriptor; a delayed write error shows here.
    ConvertResult close();
    /// Closes and, for an output that is a regular file, removes what was written so far.
    void discard();

    int descriptor() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    /// Whether `path` names this open file (the same device and inode), under any name.
    bool isSameFileAs(const QString &path) const;
    const QString &path() const { return m_path; }

private:
    ConvertResult writeError(int error) const;

    int m_fd = -1;
    QString m_path;
    bool m_removable = false; // only an output that is a regular file is ever removed
};

/// The system's text for an errno value.
QString SystemErrorText(int error);
