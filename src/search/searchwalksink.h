#pragma once

#include "core/languageblock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

/// What a search walk reports to the one who runs it, and where it asks whether to go on. A
/// search job's walk asks on its own thread and a folder's scan on a worker; neither waits for
/// the window, which only takes the batches they make.
class SearchWalkSink {
public:
    virtual ~SearchWalkSink() = default;

    /// A folder visit begins (raw path, ending in "/"); false ends the visit before its listing.
    virtual bool folderStarted(const QByteArray &folder) = 0;
    /// Asked before every directory entry of a file scan; false ends the scan there.
    virtual bool continueScan() = 0;
    /// A record whose name, size and conditions passed, given by what the row store keeps of
    /// it: its full path is folder followed by name, as bytes.
    virtual void rowFound(
        qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder, QByteArrayView name)
        = 0;
    /// A file could not be turned into a record; the scan goes on with the folder's next file.
    virtual void scanFailed(const QString &description) = 0;
    /// A folder could not be listed for a reason other than being gone or refused; its visit
    /// ends and the walk goes on. Told like a scan error unless the sink says otherwise.
    virtual void walkFailed(const QString &description) { scanFailed(description); }
    /// A folder could not be read for want of permission: the walk goes on as if it were empty.
    /// The window keeps silent about it; the command-line tool tells it.
    virtual void folderRefused(const QString &description) { Q_UNUSED(description); }
};
