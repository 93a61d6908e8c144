#pragma once

#include <QList>
#include <QStringList>

/// One mounted volume as the drive-root filter sees it.
struct MountedVolume {
    QString rootPath;
    QString fileSystemType;
    bool ready = false;
};

/// The volumes that stand for drives: ready, not a virtual file system (proc, sysfs, tmpfs, ...),
/// each root once, in ascending order of their root path.
QStringList FilterDriveRoots(const QList<MountedVolume> &volumes);

/// FilterDriveRoots over the volumes mounted now.
QStringList MountedDriveRoots();
