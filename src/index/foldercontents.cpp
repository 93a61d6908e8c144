#include "index/foldercontents.h"

#include "search/callrecord.h"
#include "search/folderlisting.h"
#include "search/recordname.h"
#include "search/wildcard.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Twice the coarsest time stamp of the file systems an archive lies on (FAT's two seconds).
constexpr qint64 kRacyMarginNs = 4'000'000'000;

qint64 Nanoseconds(const struct timespec &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

bool FolderStamp::read(const QByteArray &folder, FolderStamp *stamp)
{
    struct stat info;
    if (::stat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *stamp = FolderStamp();
        return false;
    }
    stamp->device = qint64(info.st_dev);
    stamp->inode = qint64(info.st_ino);
    stamp->mtimeNs = Nanoseconds(info.st_mtim);
    stamp->ctimeNs = Nanoseconds(info.st_ctim);
    return true;
}

void FolderStamp::distrustIfRecent(qint64 listedAtNs)
{
    if (mtimeNs >= listedAtNs - kRacyMarginNs || ctimeNs >= listedAtNs - kRacyMarginNs)
        mtimeNs = -1;
}

void FillIndexedFields(const QString &folderText, const QString &nameText, IndexedRecording &row)
{
    thread_local CallRecord record;
    // A size of zero always makes a record; the real size is checked when a search reads it.
    FillCallRecord(record, folderText, nameText, 0, nullptr);
    row.callTime = record.CallTimeValid ? QVariant(record.CallTimeKey) : QVariant();
    row.channel = record.Channel;
    row.userNumber = record.UserNumber;
    row.extension = record.Ext;
    row.trunk = record.Trk;
    row.dialNumber = record.DialNumber;
    row.fileType = record.FileType;
}

namespace {

// Lists a folder as the walk does: the root by its path, any other folder through its parent,
// so that a virtual file system mounted below the root is not entered.
bool ListFolder(const QByteArray &folder, bool isRoot, FolderListing &listing)
{
    static const WildcardPattern everyName(QStringLiteral("*.*"));
    const FolderListing::Options options { &everyName, false, 0 };
    if (isRoot)
        return listing.read(folder, options);
    const qsizetype cut = folder.lastIndexOf('/', folder.size() - 2);
    const QByteArray parent = folder.left(cut + 1);
    const QByteArray name = folder.mid(cut + 1, folder.size() - cut - 2);
    const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return false;
    const bool listed = listing.readAt(parentFd, name.constData(), options);
    ::close(parentFd);
    return listed;
}

} // namespace

FolderContents ReadFolderContents(const QByteArray &folder, bool isRoot, qint64 growSinceNs)
{
    FolderContents contents;
    FolderListing listing;
    if (!ListFolder(folder, isRoot, listing))
        return contents;
    contents.listed = true;
    for (int i = 0; i < listing.folderCount(); ++i)
        contents.folderNames.push_back(listing.folderName(i));
    const QString folderText = QFile::decodeName(folder);
    for (int i = 0; i < listing.fileCount(); ++i) {
        const QByteArray name = listing.fileName(i);
        const QString nameText = QFile::decodeName(name);
        struct stat info;
        // A file gone since the listing is not there for a walk either; links count as the walk
        // counts them, by what they lead to.
        if (!IsRecordingName(nameText)
            || ::fstatat(listing.descriptor(), name.constData(), &info, 0) != 0
            || !S_ISREG(info.st_mode))
            continue;
        IndexedRecording row;
        row.name = name;
        row.size = qint64(info.st_size);
        row.mayGrow = MayGrow(Nanoseconds(info.st_mtim), growSinceNs);
        FillIndexedFields(folderText, nameText, row);
        contents.recordings.push_back(std::move(row));
    }
    return contents;
}
