#pragma once

#include "core/languageblock.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct CallRecord;

/// What a search walk reports to the one who runs it, and where it asks whether to go on.
/// The window yields to its event loop in the two questions; the command line only counts.
class SearchWalkSink {
public:
    virtual ~SearchWalkSink() = default;

    /// A folder visit begins (raw path, ending in "/"); false ends the visit before its listing.
    virtual bool folderStarted(const QByteArray &folder) = 0;
    /// Asked before every directory entry of a file scan; false ends the scan there.
    virtual bool continueScan() = 0;
    /// A record whose name, size and conditions passed; rawPath is its full path as bytes.
    virtual void recordFound(const CallRecord &record, const QByteArray &rawPath) = 0;
    /// The same, given by what the row store keeps of the record: a scan calls this one. By
    /// default the record is built from these and handed to recordFound().
    virtual void rowFound(qint32 weightedSize, LanguageBlock textLanguage, QByteArrayView folder,
        QByteArrayView name);
    /// A file could not be turned into a record; the scan goes on with the folder's next file.
    virtual void scanFailed(const QString &description) = 0;
    /// A folder could not be listed for a reason other than being gone or refused; its visit
    /// ends and the walk goes on. Told like a scan error unless the sink says otherwise.
    virtual void walkFailed(const QString &description) { scanFailed(description); }
    /// A folder could not be read for want of permission: the walk goes on as if it were empty.
    /// The window keeps silent about it; the command-line tool tells it.
    virtual void folderRefused(const QString &description) { Q_UNUSED(description); }
};
