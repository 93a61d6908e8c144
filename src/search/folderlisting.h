#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class WildcardPattern;

/// One folder read in a single pass and split into what the walk needs: its sub-folders and its
/// files of the chosen pattern, each in the order of their names compared without regard to case
/// (ties in raw byte order), the way the original platform's file system lists them.
/// Names stay raw bytes; the folder's descriptor stays open for reading file sizes until the
/// listing is closed or destroyed.
class FolderListing {
public:
    /// How the last read ended; only Failed is an error to report, the others list nothing.
    enum class Status { Listed, Gone, NotPermitted, VirtualFileSystem, Failed };

    struct Options {
        const WildcardPattern *filePattern = nullptr; // null: no files are kept
        bool stayOnDevice = false; // drop sub-folders on another volume
        dev_t device = 0; // the walk's volume when stayOnDevice
    };

    FolderListing() = default;
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    /// Reads the folder (raw path, a link to a folder is followed); false, with both lists
    /// empty, when it cannot be listed.
    bool read(const QByteArray &folder, const Options &options);
    /// Reads the sub-folder name of the folder open as parentFd, never through a link, so that
    /// the depth of a tree is no limit; the root of a mounted virtual file system is not read.
    bool readAt(int parentFd, const char *name, const Options &options);
    Status status() const { return m_status; }
    /// The system's error number when the read failed.
    int error() const { return m_error; }
    /// Closes the folder's descriptor; the name lists stay.
    void close();

    int folderCount() const { return int(m_folders.size()); }
    int fileCount() const { return int(m_files.size()); }
    QByteArray folderName(int index) const { return name(m_folders[index]); }
    QByteArray fileName(int index) const { return name(m_files[index]); }
    /// A NUL-terminated pointer to a file's name, valid while the listing lives.
    const char *fileNameData(int index) const
    {
        return m_names.constData() + m_files[index].offset;
    }
    int fileNameLength(int index) const { return int(m_files[index].length); }
    /// The open descriptor of the folder, or -1 once closed.
    int descriptor() const { return m_fd; }
    /// The volume the folder itself lies on, and its inode there.
    dev_t device() const { return m_device; }
    ino_t inode() const { return m_inode; }

private:
    struct Entry {
        quint32 offset; // in m_names, NUL-terminated
        quint32 length;
        quint32 keyOffset; // in m_keys
        quint32 keyLength;
    };
    enum class Kind { Folder, File, Skip };

    void clearLists();
    bool open(int parentFd, const char *name, int flags);
    bool fail(int error);
    bool readEntries(const Options &options);
    Kind classify(const char *name, unsigned char type, const Options &options) const;
    void keep(std::vector<Entry> &list, const char *name, qsizetype length);
    void sortByName(std::vector<Entry> &list) const;
    QByteArray name(const Entry &entry) const;

    int m_fd = -1;
    Status m_status = Status::Listed;
    int m_error = 0;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    QByteArray m_names;
    QByteArray m_keys;
    std::vector<Entry> m_folders;
    std::vector<Entry> m_files;
};
