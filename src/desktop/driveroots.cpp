/*
 * Copies what the filter needs from Qt's list of mounted volumes into plain structs, then filters
 * and sorts those. The filter itself asks the system nothing, so it gives the same result for the
 * same list.
 */
#include "desktop/driveroots.h"

#include <QStorageInfo>

namespace {

bool IsVirtualFileSystem(const QString &type)
{
    static const QStringList kVirtual { "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup",
        "cgroup2", "securityfs", "debugfs", "tracefs", "pstore", "bpf", "mqueue", "hugetlbfs",
        "configfs", "fusectl", "autofs", "binfmt_misc", "squashfs", "nsfs", "ramfs", "efivarfs" };
    // The match is exact and case-sensitive; a type missing from the list, such as "overlay",
    // passes as a drive.
    return kVirtual.contains(type);
}

}

QStringList FilterDriveRoots(const QList<MountedVolume> &volumes)
{
    QStringList roots;
    for (const MountedVolume &volume : volumes) {
        if (volume.ready && !IsVirtualFileSystem(volume.fileSystemType)
            && !roots.contains(volume.rootPath))
            roots.append(volume.rootPath);
    }
    roots.sort();
    return roots;
}

QStringList MountedDriveRoots()
{
    QList<MountedVolume> volumes;
    for (const QStorageInfo &info : QStorageInfo::mountedVolumes()) {
        volumes.append({ info.rootPath(), QString::fromLatin1(info.fileSystemType()),
            info.isValid() && info.isReady() });
    }
    return FilterDriveRoots(volumes);
}
