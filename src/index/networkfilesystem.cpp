#include "index/networkfilesystem.h"

#include "index/foldercontents.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// Not all in the kernel's public header.
constexpr unsigned long kCifsMagic = 0xFF534D42;
constexpr unsigned long kSmb2Magic = 0xFE534D42;
constexpr unsigned long kFuseMagic = 0x65735546;
constexpr unsigned long kCephMagic = 0x00C36400;
constexpr unsigned long kNinePMagic = 0x01021997;

struct NetworkKind {
    unsigned long magic;
    const char *name;
};

// A FUSE file system may be local, yet most that hold an archive (sshfs, a cloud store) are not.
const NetworkKind kNetworkKinds[]
    = { { NFS_SUPER_MAGIC, "NFS" }, { SMB_SUPER_MAGIC, "SMB/CIFS" }, { kCifsMagic, "SMB/CIFS" },
          { kSmb2Magic, "SMB/CIFS" }, { kFuseMagic, "FUSE" }, { kCephMagic, "Ceph" },
          { kNinePMagic, "9P" }, { AFS_SUPER_MAGIC, "AFS" }, { CODA_SUPER_MAGIC, "Coda" } };

} // namespace

QString NetworkFileSystemName(const QByteArray &folder)
{
    const int fd = OpenFolderPath(folder);
    if (fd < 0)
        return {};
    struct statfs info { };
    const bool examined = ::fstatfs(fd, &info) == 0;
    ::close(fd);
    if (!examined)
        return {};
    const auto type = static_cast<unsigned long>(info.f_type);
    for (const NetworkKind &kind : kNetworkKinds) {
        if (kind.magic == type)
            return QString::fromLatin1(kind.name);
    }
    return {};
}
