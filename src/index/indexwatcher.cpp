#include "index/indexwatcher.h"

#include "index/indexdatabase.h"
#include "index/indexrefresh.h"
#include "index/networkfilesystem.h"

#include <QFile>
#include <QThread>

#include <algorithm>

namespace {

// Notices come in bursts (a recorder writes every few seconds, an operator moves a tree); a
// refresh waits for a short quiet, and runs at most once a second, so that a change is in the
// index within two seconds while a busy archive costs one refresh a second.
constexpr int kQuietMs = 250;
constexpr int kLeastRefreshGapMs = 1000;
constexpr int kWaitSliceMs = 100; // a stop is honoured within this
constexpr int kLongestRetryPauseMs = 30000;

QString Text(const QByteArray &folder)
{
    return QFile::decodeName(folder);
}

} // namespace

IndexWatcher::IndexWatcher(const IndexLocation &location, const WatchOptions &options)
    : m_location(location)
    , m_options(options)
{
}

IndexWatcher::~IndexWatcher() = default;

void IndexWatcher::tell(const QString &line) const
{
    if (m_options.tell)
        m_options.tell(line);
}

IndexResult IndexWatcher::open()
{
    m_db = std::make_unique<IndexDatabase>(m_location);
    IndexWaits waits = m_options.waits;
    waits.stopRequested = m_options.stopRequested;
    m_db->setWaits(waits);
    const IndexResult result = m_db->open(
        m_options.upgrade ? IndexDatabase::Access::Upgrade : IndexDatabase::Access::Index);
    if (!m_db->damageReport().isEmpty())
        tell(m_db->damageReport());
    return result;
}

void IndexWatcher::run()
{
    checkFileSystems();
    m_dueRoots = QSet<QByteArray>(m_options.roots.cbegin(), m_options.roots.cend());
    m_overflowed = m_options.full;
    m_sincePoll.start();
    while (!stopped()) {
        if (!m_dueRoots.isEmpty() && !refreshDue())
            continue;
        if (!m_watch.waitForChanges(kWaitSliceMs))
            pause(kWaitSliceMs);
        gatherChanges(true);
        if (!m_polledRoots.isEmpty() && m_sincePoll.elapsed() >= m_options.pollSeconds * 1000LL) {
            m_dueRoots += m_polledRoots;
            m_sincePoll.restart();
        }
    }
}

// Says at the start which roots are refreshed now and then instead of followed.
void IndexWatcher::checkFileSystems()
{
    if (m_watch.setupError() != 0) {
        m_polledRoots = QSet<QByteArray>(m_options.roots.cbegin(), m_options.roots.cend());
        tell(QStringLiteral("changes cannot be followed (%1); every root is refreshed every %2 "
                            "seconds")
                 .arg(qt_error_string(m_watch.setupError()))
                 .arg(m_options.pollSeconds));
        return;
    }
    for (const QByteArray &root : m_options.roots) {
        const QString network = NetworkFileSystemName(root);
        if (network.isEmpty())
            continue;
        m_polledRoots.insert(root);
        tell(QStringLiteral("%1 is on a network file system (%2), whose changes cannot be "
                            "followed; it is refreshed every %3 seconds")
                 .arg(Text(root), network)
                 .arg(m_options.pollSeconds));
    }
}

// Takes the notices read so far; with waitForQuiet, first lets a burst of them end.
void IndexWatcher::gatherChanges(bool waitForQuiet)
{
    bool overflowed = false;
    QSet<QByteArray> changed = m_watch.takeChangedFolders(&overflowed);
    if (changed.isEmpty() && !overflowed)
        return;
    QElapsedTimer sinceNotice;
    sinceNotice.start();
    while (waitForQuiet && !stopped()
        && (sinceNotice.elapsed() < kQuietMs
            || (m_sinceRefresh.isValid() && m_sinceRefresh.elapsed() < kLeastRefreshGapMs))) {
        m_watch.waitForChanges(kWaitSliceMs);
    }
    bool more = false;
    changed += m_watch.takeChangedFolders(&more);
    if (overflowed || more) {
        m_overflowed = true;
        tell(QStringLiteral("too many changes at once to follow one by one; every folder is "
                            "read again"));
        m_dueRoots = QSet<QByteArray>(m_options.roots.cbegin(), m_options.roots.cend());
    }
    for (const QByteArray &root : rootsHolding(changed))
        m_dueRoots.insert(root);
    m_changed += changed;
}

QList<QByteArray> IndexWatcher::rootsHolding(const QSet<QByteArray> &folders) const
{
    QList<QByteArray> roots;
    for (const QByteArray &root : m_options.roots) {
        if (std::any_of(folders.cbegin(), folders.cend(),
                [&root](const QByteArray &folder) { return folder.startsWith(root); }))
            roots.append(root);
    }
    return roots;
}

// Watches each folder as a refresh comes to it, before it is listed, so that no change made
// after its listing goes unnoticed.
void IndexWatcher::watchFolder(const QByteArray &folder)
{
    if (m_watch.setupError() != 0)
        return;
    const bool known = m_watch.isWatched(folder);
    const int error = m_watch.watch(folder);
    if (known)
        return;
    const QString network = error == 0 ? NetworkFileSystemName(folder) : QString();
    if (error == 0 && network.isEmpty())
        return;
    for (const QByteArray &root : rootsHolding({ folder })) {
        if (m_polledRoots.contains(root))
            continue;
        m_polledRoots.insert(root);
        tell(QStringLiteral("%1 cannot be followed (%2); %3 is refreshed every %4 seconds")
                 .arg(Text(folder),
                     network.isEmpty() ? qt_error_string(error)
                                       : QStringLiteral("a network file system, ") + network,
                     Text(root))
                 .arg(m_options.pollSeconds));
    }
}

// Refreshes the roots that are due; false when it failed (it was told, and the index reached
// again) or was stopped.
bool IndexWatcher::refreshDue()
{
    RefreshOptions options;
    options.full = m_overflowed;
    options.stopRequested = m_options.stopRequested;
    options.folderStarted = [this](const QByteArray &folder) { watchFolder(folder); };
    options.listAgain = [this](const QByteArray &folder) { return m_changed.contains(folder); };
    // Once every followed folder is watched, a write to a recording comes as a notice; sizes
    // are read again only where a root is polled.
    options.recheckGrowing = !m_firstDone
        || std::any_of(m_polledRoots.cbegin(), m_polledRoots.cend(),
            [this](const QByteArray &root) { return m_dueRoots.contains(root); });
    QList<QByteArray> roots;
    for (const QByteArray &root : m_options.roots) {
        if (m_dueRoots.contains(root))
            roots.append(root);
    }
    m_sinceRefresh.start();
    RefreshSummary summary;
    const IndexResult result = IndexRefresh(*m_db, options).run(roots, &summary);
    if (!summary.damageReport.isEmpty())
        tell(summary.damageReport);
    if (!result.ok()) {
        reconnect(result);
        return false;
    }
    if (stopped())
        return false;
    m_watch.forgetUnwatched(roots);
    m_dueRoots.clear();
    m_changed.clear();
    m_overflowed = false;
    const bool changedIndex
        = summary.foldersRead + summary.added + summary.removed + summary.updated > 0;
    if (m_options.refreshed && (changedIndex || !m_firstDone))
        m_options.refreshed(summary);
    m_firstDone = true;
    return true;
}

// Opens the index again after a failure, pausing longer after each failed try.
void IndexWatcher::reconnect(const IndexResult &failure)
{
    IndexResult result = failure;
    for (int pauseMs = 1000; !stopped(); pauseMs = std::min(pauseMs * 2, kLongestRetryPauseMs)) {
        tell(QStringLiteral("%1; trying again in %2 seconds")
                 .arg(result.message)
                 .arg(pauseMs / 1000));
        if (!pause(pauseMs))
            return;
        m_db.reset();
        result = open();
        if (result.ok()) {
            tell(QStringLiteral("the index answers again; catching up"));
            return;
        }
    }
}

// Waits, reading notices meanwhile; false when a stop was asked.
bool IndexWatcher::pause(int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (!stopped() && waited.elapsed() < milliseconds) {
        if (!m_watch.waitForChanges(kWaitSliceMs))
            QThread::msleep(kWaitSliceMs);
    }
    gatherChanges(false);
    return !stopped();
}
