#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// A recording opened for reading when it is used, one folder at a time from one of the
/// service's roots, with no symbolic link followed below the root: a folder or file put in
/// place of the indexed one after indexing can lead nowhere outside the roots.
class RecordingFile {
public:
    enum class Opened {
        Ok,
        Gone, // nothing there any more, or a folder of its path is not one now
        NotFile, // a link, a folder, a device, a pipe or a socket
        Unreadable, // any other failure; error() has its number
    };

    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(RecordingFile &&other) noexcept;
    RecordingFile &operator=(RecordingFile &&other) noexcept;
    RecordingFile(const RecordingFile &) = delete;
    RecordingFile &operator=(const RecordingFile &) = delete;

    /// Opens path (raw, absolute), which lies below root (raw, ending in "/").
    Opened open(const QByteArray &root, const QByteArray &path);
    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    /// The size when it was opened.
    qint64 size() const { return m_size; }
    int error() const { return m_error; }
    /// A path that opens this very file, for readers that take a path: the descriptor's own
    /// name under /proc, which names the file opened even once its path names another.
    QString descriptorPath() const;

private:
    Opened fail(int error);
    void close();

    int m_fd = -1;
    qint64 m_size = 0;
    int m_error = 0;
};
