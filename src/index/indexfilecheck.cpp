#include "index/indexfilecheck.h"

#include "index/indexschema.h"

#include <QDateTime>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// SQLite's file header: its first 16 bytes, and where the application id lies (big-endian).
constexpr char kSqliteMagic[] = "SQLite format 3";
constexpr int kHeaderSize = 100;
constexpr int kApplicationIdOffset = 68;

IndexResult Refused(AddedText text, const QString &path, const QStringList &more = {})
{
    return IndexResult::described(IndexResult::Refused, text, QStringList { path } + more);
}

IndexResult NotCreated(const QString &path, int error)
{
    return IndexResult::described(
        IndexResult::CannotOpen, AddedText::IndexNotCreated, { path, qt_error_string(error) });
}

// Makes the missing folders above path, each the user's alone; the failure names the system's
// reason for the folder that could not be made (a read-only home says so, not "no such file").
int MakeFolders(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    if (slash <= 0)
        return 0;
    const QByteArray folder = path.left(slash);
    struct stat info;
    if (::stat(folder.constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    const int above = MakeFolders(folder);
    if (above != 0)
        return above;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

IndexResult CheckOwnership(const QString &path, const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return Refused(AddedText::IndexNotRegular, path);
    if (info.st_uid != ::geteuid())
        return Refused(AddedText::IndexOtherOwner, path);
    if ((info.st_mode & 0066) != 0) {
        return Refused(AddedText::IndexOpenToOthers, path,
            { QString::number(info.st_mode & 07777, 8).rightJustified(4, u'0') });
    }
    return {};
}

IndexResult CheckMark(const QString &path, int fd)
{
    unsigned char header[kHeaderSize];
    const ssize_t got = ::pread(fd, header, sizeof header, 0);
    if (got < 0)
        return IndexResult::described(
            IndexResult::CannotOpen, AddedText::IndexNotOpened, { path, qt_error_string(errno) });
    if (got < kHeaderSize || memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
        return Refused(AddedText::IndexNotOurs, path);
    const quint32 id = quint32(header[kApplicationIdOffset]) << 24
        | quint32(header[kApplicationIdOffset + 1]) << 16
        | quint32(header[kApplicationIdOffset + 2]) << 8 | header[kApplicationIdOffset + 3];
    return id == quint32(kIndexApplicationId) ? IndexResult()
                                              : Refused(AddedText::IndexNotOurs, path);
}

// Whether a descriptor of this process other than except reads the file of info.
bool ProcessHoldsOpen(const struct stat &info, int except)
{
    const int folder = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *entries = folder < 0 ? nullptr : ::fdopendir(folder);
    if (!entries) {
        if (folder >= 0)
            ::close(folder);
        return false;
    }
    bool held = false;
    while (const dirent *entry = ::readdir(entries)) {
        const int number = std::atoi(entry->d_name);
        struct stat other;
        if (entry->d_name[0] == '.' || number == except || number == folder
            || ::fstatat(folder, entry->d_name, &other, 0) != 0)
            continue;
        if (other.st_dev == info.st_dev && other.st_ino == info.st_ino) {
            held = true;
            break;
        }
    }
    ::closedir(entries);
    return held;
}

// Reads the mark of the file that pathFd names through a descriptor of its own, unless this
// process holds the file open already: it was looked at when first opened, and closing a second
// descriptor would end the locks of the connection that reads it.
IndexResult CheckMarkOnce(const QString &path, int pathFd, const struct stat &info)
{
    if (ProcessHoldsOpen(info, pathFd))
        return {};
    const QByteArray reopen = "/proc/self/fd/" + QByteArray::number(pathFd);
    const int fd = ::open(reopen.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return IndexResult::described(
            IndexResult::CannotOpen, AddedText::IndexNotOpened, { path, qt_error_string(errno) });
    const IndexResult result = CheckMark(path, fd);
    ::close(fd);
    return result;
}

// 0 or the system's error number.
int CreateFile(const QByteArray &name)
{
    const int folders = MakeFolders(name);
    if (folders != 0)
        return folders;
    const int fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// SQLite's files beside an index, which it opens as they are when they are there.
constexpr const char *kJournalSuffixes[] = { "-wal", "-shm", "-journal" };

// A journal SQLite would read and write must be as safe as the index: one that another user made
// beforehand would let that user read, or forge, what the index holds.
IndexResult CheckJournals(const QString &path)
{
    for (const char *suffix : kJournalSuffixes) {
        const QString journal = path + QLatin1String(suffix);
        struct stat info;
        // One that cannot be examined lies where the index itself cannot be opened either,
        // which the index's own check then tells.
        if (::lstat(QFile::encodeName(journal).constData(), &info) != 0)
            continue;
        const IndexResult result = S_ISLNK(info.st_mode) ? Refused(AddedText::IndexIsLink, journal)
                                                         : CheckOwnership(journal, info);
        if (!result.ok())
            return result;
    }
    return {};
}

bool AnyExists(const QString &path)
{
    struct stat info;
    for (const char *suffix : { "", "-wal", "-shm", "-journal" }) {
        if (::lstat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &info) == 0)
            return true;
    }
    return false;
}

} // namespace

IndexResult CheckIndexFile(const QString &path, bool create, IndexFileState *state)
{
    // The journals first, so that a refusal makes no file.
    const IndexResult journals = CheckJournals(path);
    if (!journals.ok())
        return journals;
    const QByteArray name = QFile::encodeName(path);
    // Looked at without following a link and without opening the file for reading: closing a
    // descriptor that reads a file ends every lock this process holds on it, so only a path
    // descriptor, which holds none, is kept while the checks are made on what it names.
    const int fd = ::open(name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if ((error == ENOENT || error == ENOTDIR) && create) {
            const int made = CreateFile(name);
            *state = IndexFileState::New;
            // Another program made it meanwhile: look at what it made.
            if (made == EEXIST)
                return CheckIndexFile(path, false, state);
            return made == 0 ? IndexResult() : NotCreated(path, made);
        }
        if (error == ENOENT)
            return IndexResult::described(
                IndexResult::NotIndexed, AddedText::IndexNotBuilt, { path });
        return IndexResult::described(
            IndexResult::CannotOpen, AddedText::IndexNotOpened, { path, qt_error_string(error) });
    }
    struct stat info;
    IndexResult result;
    if (::fstat(fd, &info) != 0) {
        result = IndexResult::described(
            IndexResult::CannotOpen, AddedText::IndexNotOpened, { path, qt_error_string(errno) });
    } else if (S_ISLNK(info.st_mode)) {
        result = Refused(AddedText::IndexIsLink, path);
    } else {
        result = CheckOwnership(path, info);
    }
    if (result.ok() && info.st_size == 0)
        *state = IndexFileState::New;
    else if (result.ok())
        result = CheckMarkOnce(path, fd, info);
    if (result.ok() && info.st_size != 0)
        *state = IndexFileState::Marked;
    ::close(fd);
    return result;
}

IndexResult MoveDamagedIndexAside(const QString &path, QString *movedTo)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    for (int attempt = 1; AnyExists(aside) && attempt < 100; ++attempt)
        aside = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(attempt);
    // The journals go first: a journal left behind would be read into the next file.
    for (const char *suffix : { "-wal", "-shm", "-journal", "" }) {
        const QByteArray from = QFile::encodeName(path + QLatin1String(suffix));
        const QByteArray to = QFile::encodeName(aside + QLatin1String(suffix));
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0
            && errno != ENOENT) {
            return IndexResult::described(IndexResult::Failed, AddedText::IndexNotMovedAside,
                { path, aside, qt_error_string(errno) });
        }
    }
    *movedTo = aside;
    return {};
}
