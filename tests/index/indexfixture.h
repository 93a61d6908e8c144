#pragma once

#include "../search/searchfixture.h"
#include "index/foldercontents.h"
#include "index/indexdatabase.h"
#include "index/indexrefresh.h"
#include "index/indexsearch.h"
#include "pgcluster.h"
#include "search/searchrunner.h"

#include "../support/searchtoend.h"

#include <QDateTime>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

// Trees, index backends and the comparison with a fresh walk, for the index tests.
namespace IndexFixture {

using namespace SearchFixture;

// Every condition open but the ones a case sets.
inline SearchCriteria Criteria(const QString &channel = {}, const QString &dialPart = {},
    const QDateTime &from = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0)),
    const QDateTime &to = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)))
{
    CriteriaInput input;
    input.channel = channel;
    input.dialPart = dialPart;
    input.rangeStart = from;
    input.rangeEnd = to;
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

// Searches that exercise each narrowing the database does, and the file pattern.
inline QList<SearchRequest> Requests(const QString &path)
{
    QList<SearchRequest> requests;
    for (const SearchCriteria &criteria :
        { Criteria(), Criteria(QStringLiteral("02")), Criteria({}, QStringLiteral("5512")),
            // Too short for trigrams; a LIKE wildcard that must stay a plain character.
            Criteria({}, QStringLiteral("55")), Criteria({}, QStringLiteral("5_12")),
            Criteria({}, {}, QDateTime(QDate(2008, 11, 28), QTime(9, 30, 15)),
                QDateTime(QDate(2008, 12, 1), QTime(0, 0, 0))) }) {
        SearchRequest request;
        request.path = path;
        request.criteria = criteria;
        requests.append(request);
    }
    requests.append(requests.first());
    requests.last().filePattern = QStringLiteral("*.ts4");
    return requests;
}

// The refresh's clock ten minutes ahead: the folders a test just made count as settled, and
// its recordings as recent.
inline RefreshOptions SettledClock()
{
    RefreshOptions options;
    options.nowNs = (QDateTime::currentMSecsSinceEpoch() + 600 * 1000) * 1'000'000;
    return options;
}

inline RefreshSummary Refresh(
    IndexDatabase &db, const QByteArray &root, RefreshOptions options = SettledClock())
{
    RefreshSummary summary;
    const IndexResult result = IndexRefresh(db, options).run({ root }, &summary);
    [&] { QVERIFY2(result.ok(), qPrintable(result.message)); }();
    return summary;
}

// Keeps the failures a search reports, in the order it reports them.
struct ReportedFailures {
    QStringList texts;
    SearchObserver observer()
    {
        SearchObserver observer;
        observer.scanFailed = [this](const QString &text) { texts.append(text); };
        observer.walkFailed
            = [this](const QString &text) { texts.append(QStringLiteral("walk: ") + text); };
        return observer;
    }
};

// Fails the calling test unless the index lists exactly what a walk lists now, for each of
// the requests (all of Requests when none are given).
inline void CompareWithWalk(
    IndexDatabase &db, const QString &path, QList<SearchRequest> requests = {})
{
    if (requests.isEmpty())
        requests = Requests(path);
    for (const SearchRequest &request : requests) {
        ReportedFailures walkFailures;
        const SearchResult walked = SearchToEnd(request, walkFailures.observer());
        ReportedFailures indexFailures;
        QStringList notices;
        const SearchResult indexed
            = IndexedToEnd(db.location(), request, &notices, indexFailures.observer());
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
        QCOMPARE(indexFailures.texts, walkFailures.texts);
        QCOMPARE(indexed.rows.size(), walked.rows.size());
        for (qsizetype i = 0; i < walked.rows.size(); ++i)
            QCOMPARE(indexed.rows.rowBytes(i).toByteArray(), walked.rows.rowBytes(i).toByteArray());
        QCOMPARE(indexed.totals.recordCount, walked.totals.recordCount);
        QCOMPARE(indexed.totals.totalWeightedSize, walked.totals.totalWeightedSize);
        QCOMPARE(indexed.foldersWalked, walked.foldersWalked);
    }
}

// The tree every change starts from: recordings at the top and in sub-folders, names that sort
// without regard to case, a hidden folder, a file that is no recording.
inline bool MakeBaseTree(const QByteArray &root)
{
    return MakeFile(root + "/" + kTs2Name, 480000) && MakeFile(root + "/notes.txt", 10)
        && MakeFolder(root + "/A")
        && MakeFile(root + "/A/" + RecordingName("02", "200811281000000000"), 16000)
        && MakeFile(root + "/A/" + RecordingName("03", "200811291000000000", "TS4"), 8000)
        && MakeFolder(root + "/A/deep") && MakeFile(root + "/A/deep/" + kTs4Name, 240000)
        && MakeFolder(root + "/b")
        && MakeFile(root + "/b/" + RecordingName("04", "200901011200000000"), 4000)
        && MakeFolder(root + "/B")
        && MakeFile(root + "/B/" + RecordingName("05", "200901021200000000", "WAV"), 4000)
        && MakeFolder(root + "/.hidden")
        && MakeFile(root + "/.hidden/" + RecordingName("06", "200901031200000000"), 4000);
}

// A chain of levels folders of 200-byte names below parent, made one level at a time, so that
// the paths pass the 4 KiB the system takes at once, with a recording at each level listed. The
// chain's path, or "" on failure.
inline QByteArray MakeLongChain(
    const QByteArray &parent, int levels, const QList<int> &withRecording)
{
    const QByteArray name(200, 'L');
    QByteArray path = parent;
    int fd = OpenFolderPath(parent);
    for (int level = 1; level <= levels && fd >= 0; ++level) {
        const int next = ::mkdirat(fd, name.constData(), 0755) == 0
            ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
            : -1;
        ::close(fd);
        fd = next;
        path += '/' + name;
        const QByteArray file = RecordingName(QByteArray::number(level), "200901051200000000");
        const int made = withRecording.contains(level) && fd >= 0
            ? ::openat(fd, file.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)
            : -2;
        if (made == -1
            || (made >= 0 && (::ftruncate(made, 4000 + level) != 0 || ::close(made) != 0)))
            fd = -1;
    }
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

// Removes a tree of any depth (rm works through descriptors, not whole paths).
inline bool RemoveAnyTree(const QByteArray &path)
{
    return QProcess::execute(
               QStringLiteral("rm"), { QStringLiteral("-rf"), QFile::decodeName(path) })
        == 0;
}

using TreeChange = std::function<bool(const QByteArray &root)>;

inline bool Rename(const QByteArray &from, const QByteArray &to)
{
    return std::rename(from.constData(), to.constData()) == 0;
}

inline bool RemoveTree(const QByteArray &path)
{
    return QDir(QFile::decodeName(path)).removeRecursively();
}

// Every change a recorder or an operator makes between two refreshes.
inline const QList<QPair<const char *, TreeChange>> &TreeChanges()
{
    static const QList<QPair<const char *, TreeChange>> changes = {
        { "new recording in an old folder",
            [](const QByteArray &root) {
                return MakeFile(root + "/A/" + RecordingName("07", "200811281100000000"), 8000);
            } },
        { "new recordings in new folders",
            [](const QByteArray &root) {
                return MakeFolder(root + "/C") && MakeFile(root + "/C/" + kTs4Name, 16000)
                    && MakeFolder(root + "/A/deep/new")
                    && MakeFile(root + "/A/deep/new/" + kTs2Name, 16000);
            } },
        { "recording that grows while it is recorded",
            [](const QByteArray &root) { return MakeFile(root + "/" + kTs2Name, 960000); } },
        { "removed recording",
            [](const QByteArray &root) {
                return QFile::remove(
                    QFile::decodeName(root + "/A/" + RecordingName("02", "200811281000000000")));
            } },
        { "renamed recording",
            [](const QByteArray &root) {
                return Rename(root + "/A/" + RecordingName("02", "200811281000000000"),
                    root + "/A/" + RecordingName("09", "200811300000000000"));
            } },
        { "removed folder", [](const QByteArray &root) { return RemoveTree(root + "/A"); } },
        { "renamed folder",
            [](const QByteArray &root) { return Rename(root + "/A", root + "/Z"); } },
        { "folder moved into another",
            [](const QByteArray &root) { return Rename(root + "/b", root + "/A/deep/b"); } },
        { "hidden folder shown",
            [](const QByteArray &root) { return Rename(root + "/.hidden", root + "/shown"); } },
        { "folder replaced by another",
            [](const QByteArray &root) {
                return RemoveTree(root + "/A") && MakeFolder(root + "/A")
                    && MakeFile(root + "/A/" + RecordingName("08", "200812311200000000"), 2000);
            } },
    };
    return changes;
}

// An index on a backend, empty at the start of each case.
class Backends {
public:
    void startPostgreSql()
    {
        QString error;
        m_postgresUp = m_postgres.start(&error);
        QVERIFY2(m_postgresUp, qPrintable(error));
    }

    std::unique_ptr<IndexDatabase> emptyIndex(const QString &backend, const QString &folder)
    {
        IndexLocation location;
        if (backend == QLatin1String("postgresql")) {
            location = m_postgres.location();
            // Whatever the last case left there, mark or not, goes.
            IndexDatabase old(location);
            (void)old.open();
            const IndexResult cleared
                = old.exec(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public"));
            [&] { QVERIFY2(cleared.ok(), qPrintable(cleared.message)); }();
        } else {
            location.filePath = folder + QStringLiteral("/index.sqlite");
        }
        auto db = std::make_unique<IndexDatabase>(location);
        const IndexResult opened = db->open();
        [&] { QVERIFY2(opened.ok(), qPrintable(opened.message)); }();
        return db;
    }

    QString postgresAddress() const { return m_postgres.address(); }
    // Stops the server and starts it again on the same data, as a site's server restarts.
    void stopPostgreSql() { m_postgres.stop(); }
    void restartPostgreSql()
    {
        QString error;
        m_postgresUp = m_postgres.startAgain(&error);
        QVERIFY2(m_postgresUp, qPrintable(error));
    }

private:
    PgCluster m_postgres;
    bool m_postgresUp = false;
};

inline const char *const kBackends[] = { "sqlite", "postgresql" };

} // namespace IndexFixture
