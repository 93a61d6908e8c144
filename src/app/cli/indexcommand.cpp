#include "commands.h"
#include "stopsignals.h"

#include "index/indexdatabase.h"
#include "index/indexlocation.h"
#include "index/indexrefresh.h"
#include "index/indexwatcher.h"
#include "search/searchpath.h"

#include <QFile>

#include <csignal>
#include <cstdio>

namespace {

struct IndexOptions {
    QStringList paths;
    QString database;
    bool full = false;
    bool progress = false;
    bool upgrade = false;
    bool watch = false;
    int watchSeconds = 60; // how often a watch refreshes what it cannot follow
    int lockWaitSeconds = 60; // for another indexer's writer lock
};

QString TakeValue(const QStringList &arguments, int *i, QString *value)
{
    const QString &argument = arguments.at(*i);
    const int equals = argument.indexOf(u'=');
    // The cut is at the first '=', so "--path=/a=b" gives "/a=b".
    if (equals > 0) {
        *value = argument.mid(equals + 1);
        return {};
    }
    // In the two-word form *i moves onto the value, so that the loop in ParseIndexOptions steps
    // past it.
    if (*i + 1 >= arguments.size())
        return QStringLiteral("%1 needs a value").arg(argument);
    *value = arguments.at(++*i);
    return {};
}

QString ParseOption(const QStringList &arguments, int *i, IndexOptions &options)
{
    const QString name = arguments.at(*i).section(u'=', 0, 0);
    if (name == QLatin1String("--full") || name == QLatin1String("--progress")
        || name == QLatin1String("--upgrade")) {
        (name == QLatin1String("--full")             ? options.full
                : name == QLatin1String("--upgrade") ? options.upgrade
                                                     : options.progress)
            = true;
        return {};
    }
    QString value;
    if (name != QLatin1String("--path") && name != QLatin1String("--database")
        && name != QLatin1String("--watch") && name != QLatin1String("--wait"))
        return QStringLiteral("unknown option '%1'").arg(arguments.at(*i));
    options.watch = options.watch || name == QLatin1String("--watch");
    // The seconds of --watch may be left out.
    if (name == QLatin1String("--watch") && !arguments.at(*i).contains(u'=')
        && (*i + 1 >= arguments.size() || arguments.at(*i + 1).startsWith(QLatin1String("--"))))
        return {};
    const QString error = TakeValue(arguments, i, &value);
    if (!error.isEmpty())
        return error;
    if (name == QLatin1String("--path")) {
        if (!IsExistingFolder(value))
            return QStringLiteral("'%1' is not an existing folder").arg(value);
        options.paths.append(CanonicalFolderPath(value));
    } else if (name == QLatin1String("--database")) {
        options.database = value;
    } else {
        int &seconds
            = name == QLatin1String("--watch") ? options.watchSeconds : options.lockWaitSeconds;
        bool ok = false;
        seconds = value.toInt(&ok);
        if (!ok || seconds < 1 || seconds > 86400)
            return QStringLiteral("%1 wants a whole number of seconds, not '%2'").arg(name, value);
    }
    return {};
}

QString ParseIndexOptions(const QStringList &arguments, IndexOptions &options)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString error = ParseOption(arguments, &i, options);
        if (!error.isEmpty())
            return error;
    }
    // Each --path adds a folder, while a repeated --database or --watch keeps its last value.
    return options.paths.isEmpty() ? QStringLiteral("expected at least one --path DIR") : QString();
}

// The limits of the indexer's waits; a stop signal ends any of them at once.
IndexWaits IndexerWaits(const IndexOptions &options)
{
    IndexWaits waits;
    waits.lockWaitMs = options.lockWaitSeconds * 1000;
    waits.stopRequested = [] { return StopSignal() != 0; };
    return waits;
}

void PrintError(const QString &message)
{
    std::fprintf(stderr, "melkrado index: %s\n", message.toLocal8Bit().constData());
}

int RefreshOnce(IndexDatabase &db, const IndexOptions &options)
{
    RefreshOptions refreshOptions;
    refreshOptions.full = options.full;
    refreshOptions.stopRequested = [] { return StopSignal() != 0; };
    if (options.progress) {
        refreshOptions.progress = [](qint64 folders, qint64 recordings) {
            std::fprintf(stderr, "\rfolders: %lld, recordings added: %lld",
                static_cast<long long>(folders), static_cast<long long>(recordings));
        };
    }
    QList<QByteArray> roots;
    for (const QString &path : options.paths)
        roots.append(WalkStartFolder(path));
    RefreshSummary summary;
    const IndexResult result = IndexRefresh(db, refreshOptions).run(roots, &summary);
    if (options.progress)
        std::fputc('\n', stderr);
    if (!summary.damageReport.isEmpty())
        PrintError(summary.damageReport);
    if (!result.ok()) {
        if (StopSignal() == 0)
            PrintError(result.message);
        return 1;
    }
    if (StopSignal() == 0)
        std::printf("%s\n", summary.line().toUtf8().constData());
    std::fflush(stdout);
    return 0;
}

int StoppedStatus()
{
    return StopSignal() == SIGINT ? 130 : 128 + StopSignal();
}

// Follows the changes until a signal; only a failure to open the index at the start ends it.
int Watch(const IndexLocation &location, const IndexOptions &options)
{
    WatchOptions watch;
    for (const QString &path : options.paths) {
        QByteArray root = WalkStartFolder(path);
        if (!root.endsWith('/'))
            root.append('/');
        watch.roots.append(root);
    }
    watch.full = options.full;
    watch.upgrade = options.upgrade;
    watch.pollSeconds = options.watchSeconds;
    watch.stopRequested = [] { return StopSignal() != 0; };
    watch.waits = IndexerWaits(options);
    watch.tell = [](const QString &line) { PrintError(line); };
    watch.refreshed = [](const RefreshSummary &summary) {
        std::printf("%s\n", summary.line().toUtf8().constData());
        std::fflush(stdout);
    };
    IndexWatcher watcher(location, watch);
    const IndexResult opened = watcher.open();
    if (!opened.ok() && StopSignal() == 0) {
        PrintError(opened.message);
        return 1;
    }
    if (opened.ok())
        watcher.run();
    return StoppedStatus();
}

} // namespace

int RunIndexCommand(const QStringList &arguments)
{
    IndexOptions options;
    QString error = ParseIndexOptions(arguments, options);
    const IndexLocationParse location = ParseIndexLocation(options.database);
    if (error.isEmpty())
        error = location.error;
    if (!error.isEmpty()) {
        PrintError(error);
        return 2;
    }
    CatchStopSignals();
    if (options.watch)
        return Watch(location.location, options);
    IndexDatabase db(location.location);
    db.setWaits(IndexerWaits(options));
    const IndexResult opened
        = db.open(options.upgrade ? IndexDatabase::Access::Upgrade : IndexDatabase::Access::Index);
    if (!db.damageReport().isEmpty())
        PrintError(db.damageReport());
    if (StopSignal() != 0)
        return StoppedStatus();
    if (!opened.ok()) {
        PrintError(opened.message);
        return 1;
    }
    const int status = RefreshOnce(db, options);
    return StopSignal() != 0 ? StoppedStatus() : status;
}
