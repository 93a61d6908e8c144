#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/resource.h>

// Ways to bring about the faults of a real machine in a test: a disk that is full, a folder that
// cannot be written even by root, files that vanish or cannot be read.
namespace FaultSupport {

/// Gives this process (and the programs it starts) a mount table of its own, so that whatever
/// a test mounts is gone when it ends; false when the system does not allow it (no privilege).
/// Call it once, before any thread starts.
bool EnterPrivateMounts();

/// Mounts a tmpfs of the given size on folder; false when mounts are not allowed.
bool MountSmallDisk(const QString &folder, qint64 bytes);

/// Makes folder read-only for everybody, root included, by binding it read-only onto itself.
bool MountReadOnly(const QString &folder);

bool Unmount(const QString &folder);

/// Writes a filler file into folder until the disk has no room left; the filler stays.
bool FillDisk(const QString &folder);

/// Caps the size of every file this process writes, as the stand-in for a full disk where no
/// file system can be mounted; writes beyond it fail with EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

/// A folder on a disk that can be filled up: a small tmpfs where mounts are allowed, else a
/// plain folder with a cap on file sizes once "filled". Files put there before fill() stay.
class FullDisk {
public:
    FullDisk(const QString &folder, bool mayMount);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isTmpfs() const { return m_mounted; }
    /// From now on no write of more than a few bytes fits.
    bool fill();
    /// The system's words for the failure that writes now meet.
    QString reason() const;
    /// What the test stands on, for its log.
    QString method() const;

private:
    QString m_folder;
    bool m_mounted = false;
    std::unique_ptr<FileSizeLimit> m_limit;
};

/// Bytes that vary with seed; any bytes are a valid G.726 recording.
QByteArray NoiseBytes(int size, quint32 seed);

bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);

/// A regular file that root cannot read either: a link to this process's memory, whose first
/// page is never mapped, so every read of it fails with an input/output error.
bool MakeUnreadableFile(const QString &path);

/// The names of the entries in folder, sorted, hidden ones included.
QStringList EntriesOf(const QString &folder);

} // namespace FaultSupport
