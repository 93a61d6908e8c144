#pragma once

#include <QByteArray>
#include <QString>

/// The name of the network file system that holds folder (raw path), such as "NFS" or
/// "SMB/CIFS", or "" for a local one: another machine changes a network share behind the
/// kernel's change notices, so such a folder is followed by refreshing it now and then.
QString NetworkFileSystemName(const QByteArray &folder);
