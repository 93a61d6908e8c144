#pragma once

#include "convertresult.h"

#include "core/outputfile.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

/// A file descriptor for streaming a conversion; every failure comes back as a ConvertResult.
class PosixFile {
public:
    PosixFile() = default;
    ~PosixFile();
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    /// Opens a regular file for reading; folders, devices and pipes are refused without blocking.
    ConvertResult openForReading(const QString &path);
    /// Opens a file for writing as an OutputFile: written under a work name beside it and put
    /// in place at close(), so until then, and after a failure, any old file stays as it was;
    /// a link at the path is replaced, a folder, device, pipe or socket refused.
    ConvertResult openForWriting(const QString &path);
    /// Reads up to `capacity` bytes: the count, 0 at the end, or -1 with `*result` set.
    qint64 read(char *buffer, qint64 capacity, ConvertResult *result);
    ConvertResult writeAll(const char *data, qint64 size);
    /// Closes the descriptor and puts a new regular file in place; a delayed write error shows
    /// here.
    ConvertResult close();
    /// Closes and removes what was written so far under the temporary name.
    void discard();

    int descriptor() const { return m_fd; }
    /// Whether `path` names this open file (the same device and inode), under any name.
    bool isSameFileAs(const QString &path) const;
    const QString &path() const { return m_path; }

private:
    ConvertResult fromOutput(const OutputResult &result) const;

    int m_fd = -1;
    QString m_path;
    std::unique_ptr<OutputFile> m_output; // when open for writing
};

/// The system's text for an errno value.
QString SystemErrorText(int error);
