// One recording named by its id, as the service's page asks for it: the id a search row gives,
// the recording's cells and its waveform, and every way of naming what a session may not see.
#include "runningservice.h"
#include "soundfixture.h"

#include "audio/converter.h"
#include "audio/wavepeaks.h"
#include "index/indexedfolder.h"
#include "serve/recordingid.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using RunningService::Answer;
using RunningService::kAdaPassword;
using RunningService::kLeePassword;

namespace {

// The recordings that initTestCase adds to folder A, all on channel 02. Their differing call times
// keep the names apart, and the tests find them again by these names through idOf().
const QByteArray kLoudName = IndexFixture::RecordingName("02", "200812011000000000");
const QByteArray kDamagedName = IndexFixture::RecordingName("02", "200812021000000000");
const QByteArray kAlawWaveName = IndexFixture::RecordingName("02", "200812051000000000", "wav");
const QByteArray kStereoWaveName = IndexFixture::RecordingName("02", "200812061000000000", "wav");
// The longest of these names has ten characters and takes 11 of the 12 bytes with its closing
// zero. A name of more than 11 characters does not compile here.
const char kColumns[][12] = { "channel", "userNumber", "callTime", "duration", "dialNumber",
    "direction", "trk", "ext", "type", "recordFile" };

// A file of bytes of a fixed pseudo-random sequence: loud noise once decoded.
bool MakeNoise(const QString &path, qint64 size)
{
    // The fixed seed gives the same bytes, and so the same waveform, in every run. A failed open
    // or a short write gives false, and the file is closed when it goes out of scope.
    QFile file(path);
    QByteArray bytes(size, '\0');
    QRandomGenerator random(27);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == size;
}

// Brings 16-bit samples to the range -1 to 1 with four decimals: 100 / 32768 * 10000 is 30.5,
// rounded to 31, so 0.0031, and 32767 rounds up to 1. The results are compared for equality with
// the route's numbers, so both must round alike.
QJsonArray Normalised(const QVector<WavePeak> &peaks, bool maximum)
{
    QJsonArray values;
    for (const WavePeak &peak : peaks)
        values.append(
            std::round((maximum ? peak.maximum : peak.minimum) / 32768.0 * 10000) / 10000);
    return values;
}

} // namespace

// Every case runs on both backends of the index: one program run per backend.
class TestRecordingRoutes : public QObject {
    Q_OBJECT

public:
    explicit TestRecordingRoutes(const QString &backend)
        : m_service(backend)
    {
    }

private slots:
    void initTestCase();
    // QtTest runs this before each data row too, so every row starts without a session. A test
    // that needs one logs in itself or gets one through rowsByPath().
    void init() { m_service.forgetCookies(); }
    void searchRowsCarryTheirIds();
    void idsResolveToTheSearchRowsFields();
    void idSurvivesARelistOfItsFolder();
    void listenerIsRefusedAnotherChannelAlike();
    void wrongIdsAreRefused_data();
    void wrongIdsAreRefused();
    void recordingOutsideTheRootsIsRefused();
    void removedRecordingIsNoLongerThere();
    void linkInPlaceOfARecordingIsNotFollowed_data();
    void linkInPlaceOfARecordingIsNotFollowed();
    void waveformPoints_data();
    void waveformPoints();
    void waveformComesFromTheFile();
    void waveformLeavesTheAudioConverted();
    void waveformOfASoundFile_data();
    void waveformOfASoundFile();
    void waveformOfADamagedRecordingIs422_data();
    void waveformOfADamagedRecordingIs422();
    void recordingNeedsASession_data();
    void recordingNeedsASession();

private:
    QString treePath(const QByteArray &relative) const
    {
        return m_service.tree() + u'/' + QString::fromUtf8(relative);
    }
    // Indexes the tree (or another) with the service stopped, so that no other process writes
    // the index while the service has it open; the ids must outlive the service as well.
    void reindex(const QString &tree = {})
    {
        // An empty argument stands for the service's own tree. The cookies are left alone, so a
        // test can go on after the restart with the session it had before.
        m_service.stop();
        QCOMPARE(m_service.tool({ "index", "--path", tree.isEmpty() ? m_service.tree() : tree })
                     .exitCode,
            0);
        m_service.start();
    }
    // The search rows an administrator sees, by their recording's path.
    QHash<QString, QJsonObject> rowsByPath();
    // The id the search gives the recording at the tree's relative path.
    QString idOf(const QByteArray &relative);
    // The id of a recording as the index names it, read from the index itself.
    QString indexedId(const QByteArray &folder, const QByteArray &name);

    // One service, with its tree and its index, serves every slot of a backend's run. QtTest runs
    // the slots in the order they are declared, so files that one slot adds or removes are seen by
    // those after it.
    RunningService::Service m_service;
};

void TestRecordingRoutes::initTestCase()
{
    m_service.setUp();
    // The order matters: setUp() comes before the tree's path is used, the noise before the A-law
    // file that is made from it, and the indexing last so that the searches find all four files.
    QVERIFY(MakeNoise(treePath("A/" + kLoudName), 16000));
    // At the rate of the noise recording, where 16,000 bytes last four seconds, 100 bytes are 25
    // milliseconds. That is too short for a waveform, but the file is still indexed.
    QVERIFY(IndexFixture::MakeFile(QFile::encodeName(treePath("A/" + kDamagedName)), 100));
    QVERIFY(SoundFixture::MakeAlawWave(treePath("A/" + kLoudName), treePath("A/" + kAlawWaveName)));
    QVERIFY(SoundFixture::MakePcmWave(treePath("A/" + kStereoWaveName), 22050, 2, 30000));
    reindex();
}

QHash<QString, QJsonObject> TestRecordingRoutes::rowsByPath()
{
    QHash<QString, QJsonObject> rows;
    // The administrator's session stays open after the return, and callers rely on it for their
    // next requests. A failed log-in gives an empty hash, which callers notice as an empty id or
    // too few rows.
    if (m_service.logIn("ada", kAdaPassword).status != 200)
        return rows;
    // The limit is far above the number of recordings in the test's tree, so one page holds them
    // all.
    const Answer answer = m_service.request("GET", "/api/search?limit=1000");
    for (const QJsonValue &row : answer.body.value("rows").toArray())
        rows.insert(row.toObject().value("recordFile").toString(), row.toObject());
    return rows;
}

QString TestRecordingRoutes::idOf(const QByteArray &relative)
{
    // A path the search does not list gives an empty string. This also logs in as the
    // administrator, so a test of another account or of no session must forget the cookies
    // afterwards.
    return rowsByPath().value(treePath(relative)).value("id").toString();
}

QString TestRecordingRoutes::indexedId(const QByteArray &folder, const QByteArray &name)
{
    // Builds the id without the service: the folder's row id is looked up in the index and joined
    // with the hash of the name. The folder is given with its closing slash. If the index does not
    // open or the lookup fails, the id is empty.
    IndexDatabase db(ParseIndexLocation(m_service.database()).location);
    IndexedFolder found;
    if (!db.open(IndexDatabase::Access::Read).ok() || !FindIndexedFolder(db, folder, &found).ok())
        return {};
    return MakeRecordingId(found.id, name).text();
}

void TestRecordingRoutes::searchRowsCarryTheirIds()
{
    const QHash<QString, QJsonObject> rows = rowsByPath();
    QVERIFY(rows.size() >= 6);
    // A row id without a leading zero, a dash, and 16 lower-case hexadecimal digits, which is a
    // hash of 64 bits.
    const QRegularExpression form(QStringLiteral("^[1-9][0-9]*-[0-9a-f]{16}$"));
    QSet<QString> ids;
    for (const QJsonObject &row : rows) {
        const QString id = row.value("id").toString();
        QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
        ids.insert(id);
        // The id is the folder's row in the index and the hash of the raw name.
        const QByteArray path = QFile::encodeName(row.value("recordFile").toString());
        // The slash stays with the folder: /t/A/x.TS2 is split into /t/A/ and x.TS2. The split is
        // made on the encoded bytes, because the hash is taken of the raw name.
        const qsizetype slash = path.lastIndexOf('/');
        QCOMPARE(id, indexedId(path.left(slash + 1), path.mid(slash + 1)));
    }
    // The set drops repeated ids, so equal sizes show that no two recordings share one.
    QCOMPARE(ids.size(), rows.size());
}

void TestRecordingRoutes::idsResolveToTheSearchRowsFields()
{
    const QHash<QString, QJsonObject> rows = rowsByPath();
    QVERIFY(!rows.isEmpty());
    for (const QJsonObject &row : rows) {
        const QString id = row.value("id").toString();
        // The session is the one rowsByPath() opened. Neither this request nor that search names a
        // language, so the texts of both are in the default one and can be compared.
        const Answer answer = m_service.request("GET", "/api/recordings/" + id);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body.value("id").toString(), id);
        for (const char *column : kColumns)
            QCOMPARE(answer.body.value(column), row.value(column));
        const QFileInfo file(row.value("recordFile").toString());
        // JSON numbers are read as doubles, which hold a file size exactly up to 2 to the power of
        // 53.
        QCOMPARE(answer.body.value("bytes").toDouble(), double(file.size()));
    }
    // The row's texts in the language asked for, as a search gives them.
    const QString id = rows.value(treePath("A/" + kLoudName)).value("id").toString();
    const Answer chinese = m_service.request("GET", "/api/recordings/" + id + "?lang=zh-CN");
    const QJsonArray searched = m_service.request("GET", "/api/search?lang=zh-CN&channel=02")
                                    .body.value("rows")
                                    .toArray();
    // The loop skips rows with another id, so without this flag a search that lacks the recording
    // would pass with nothing compared.
    bool compared = false;
    for (const QJsonValue &row : searched) {
        if (row.toObject().value("id").toString() != id)
            continue;
        QCOMPARE(chinese.body.value("direction"), row.toObject().value("direction"));
        // The text must also differ from the one in the default language; otherwise the comparison
        // above would hold even if both routes ignored lang.
        QVERIFY(chinese.body.value("direction")
            != rows.value(treePath("A/" + kLoudName)).value("direction"));
        compared = true;
    }
    QVERIFY(compared);
    // The id is a right one here, so a bad language or an unknown parameter is answered with 400,
    // not with the 404 of an unknown recording.
    QCOMPARE(m_service.request("GET", "/api/recordings/" + id + "?lang=fr").status, 400);
    QCOMPARE(m_service.request("GET", "/api/recordings/" + id + "?colour=red").status, 400);
}

void TestRecordingRoutes::idSurvivesARelistOfItsFolder()
{
    // Its call time of 28 November lies between the 27th and the 30th of the two files added
    // below.
    const QByteArray kept = "A/" + IndexFixture::RecordingName("02", "200811281000000000");
    const QString id = idOf(kept);
    QVERIFY(!id.isEmpty());
    // New names before and after it in the listing give the folder's recordings new row ids.
    for (const char *callTime : { "200811271000000000", "200811301000000000" }) {
        QVERIFY(IndexFixture::MakeFile(
            QFile::encodeName(treePath("A/" + IndexFixture::RecordingName("02", callTime))), 8000));
    }
    reindex();
    // There is no new log-in after the restart, so the session that idOf() opened before it has to
    // hold as well as the id.
    const Answer answer = m_service.request("GET", "/api/recordings/" + id);
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.value("recordFile").toString(), treePath(kept));
    // The search has to give the old id too, not just the route accept it.
    QCOMPARE(idOf(kept), id);
}

void TestRecordingRoutes::listenerIsRefusedAnotherChannelAlike()
{
    // Both ids are fetched as the administrator, because the listener's own search would not give
    // the one on channel 03. The cookies are then dropped before the listener logs in.
    const QString other
        = idOf("A/" + IndexFixture::RecordingName("03", "200811291000000000", "TS4"));
    const QString own = idOf("A/" + kLoudName);
    QVERIFY(!other.isEmpty() && !own.isEmpty());
    m_service.forgetCookies();
    QCOMPARE(m_service.logIn("lee", kLeePassword).status, 200);
    // This id has the right form, so it is refused because nothing is found for it. Its answer is
    // the pattern the refusals below must match.
    const Answer unknown = m_service.request("GET", "/api/recordings/999999-0123456789abcdef");
    QCOMPARE(unknown.status, 404);
    QCOMPARE(unknown.bytes, QByteArray(R"({"error":"no such recording"})"));
    for (const QString &suffix : { QString(), QStringLiteral("/waveform") }) {
        const Answer refused = m_service.request("GET", "/api/recordings/" + other + suffix);
        QCOMPARE(refused.status, 404);
        // The bodies must be equal byte for byte, so that a listener cannot tell a recording it
        // may not hear from one that does not exist.
        QCOMPARE(refused.bytes, unknown.bytes);
        QCOMPARE(m_service.request("GET", "/api/recordings/" + own + suffix).status, 200);
    }
}

void TestRecordingRoutes::wrongIdsAreRefused_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("status");
    // Data slots run after initTestCase, so the service can be asked for a real id here. The
    // session this opens is dropped by init() before the first row, and the test logs in anew.
    const QString known = idOf("A/" + kLoudName);
    const QString folder = known.section(u'-', 0, 0);
    // Each row below changes one part of this known id or puts something else in its place, so the
    // row's name tells what the refusal is for.
    const QString hash = known.section(u'-', 1);
    QTest::newRow("unknown folder") << "999999-" + hash << 404;
    QTest::newRow("unknown name") << folder + "-0123456789abcdef" << 404;
    QTest::newRow("upper case") << folder + u'-' + hash.toUpper() << 404;
    QTest::newRow("leading zero") << u'0' + known << 404;
    QTest::newRow("sign") << u'+' + known << 404;
    QTest::newRow("short hash") << known.chopped(1) << 404;
    QTest::newRow("long hash") << known + u'0' << 404;
    QTest::newRow("no hash") << folder << 404;
    // The folder part has more digits than a 64-bit number can hold, so it must be refused and not
    // wrapped round to some other folder.
    QTest::newRow("huge folder") << "99999999999999999999999999-" + hash << 404;
    QTest::newRow("row id") << QStringLiteral("1") << 404;
    QTest::newRow("escaped dots") << QStringLiteral("..%2F..%2F..%2Fetc%2Fpasswd") << 404;
    QTest::newRow("escaped root") << QStringLiteral("%2Fetc%2Fpasswd") << 404;
    QTest::newRow("path") << treePath("A/" + kLoudName) << 404;
    QTest::newRow("empty") << QString() << 404;
    // The id is right and the parameters are wrong, hence 400. The lang value is no language the
    // page knows, so both routes refuse the request.
    QTest::newRow("query trick") << known + "?points=1&lang=../../x" << 400;
}

void TestRecordingRoutes::wrongIdsAreRefused()
{
    QFETCH(QString, id);
    QFETCH(int, status);
    QCOMPARE(m_service.logIn("ada", kAdaPassword).status, 200);
    for (const QString &suffix : { QString(), QStringLiteral("/waveform") }) {
        // The suffix belongs to the path, so it goes in before the query: 5-ab?points=1 becomes
        // 5-ab/waveform?points=1.
        const QString path = id.contains(u'?')
            ? id.section(u'?', 0, 0) + suffix + u'?' + id.section(u'?', 1)
            : id + suffix;
        const Answer answer = m_service.request("GET", "/api/recordings/" + path);
        QCOMPARE(answer.status, status);
        QVERIFY(!answer.body.value("error").toString().isEmpty());
        // A refusal must carry neither the recording's fields nor its waveform.
        QVERIFY(!answer.bytes.contains("recordFile"));
        QVERIFY(!answer.body.contains("min"));
    }
}

void TestRecordingRoutes::recordingOutsideTheRootsIsRefused()
{
    // Another tree in the same index, which the service was not given.
    const QString outside = m_service.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    QVERIFY(MakeNoise(outside + u'/' + QString::fromLatin1(kLoudName), 16000));
    reindex(outside);
    // The id is read from the index, because a search does not list recordings outside the
    // service's roots.
    const QString id = indexedId(QFile::encodeName(outside) + '/', kLoudName);
    QVERIFY(!id.isEmpty());
    QCOMPARE(m_service.logIn("ada", kAdaPassword).status, 200);
    for (const QString &suffix : { QString(), QStringLiteral("/waveform") }) {
        const Answer answer = m_service.request("GET", "/api/recordings/" + id + suffix);
        // Even the administrator gets the answer of an unknown id, although the index holds the
        // recording.
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.bytes, QByteArray(R"({"error":"no such recording"})"));
    }
}

void TestRecordingRoutes::removedRecordingIsNoLongerThere()
{
    const QByteArray relative = "b/" + IndexFixture::RecordingName("02", "200901011300000000");
    // MakeNoise creates no folders, so b must already be in the tree. It is deleted below and not
    // restored, so slots declared after this one cannot use it.
    QVERIFY(MakeNoise(treePath(relative), 16000));
    reindex();
    const QString id = idOf(relative);
    QVERIFY(!id.isEmpty());
    // The index is left as it is and still lists the recording, so the service has to find out at
    // the request that the file is gone. It then says so in other words than for an unknown id.
    QVERIFY(QFile::remove(treePath(relative)));
    for (const QString &suffix : { QString(), QStringLiteral("/waveform") }) {
        const Answer answer = m_service.request("GET", "/api/recordings/" + id + suffix);
        QCOMPARE(answer.status, 404);
        QCOMPARE(answer.body.value("error").toString(),
            QStringLiteral("the recording is no longer there"));
    }
    // Its folder gone as well.
    QVERIFY(QDir(treePath("b")).removeRecursively());
    QCOMPARE(m_service.request("GET", "/api/recordings/" + id).body.value("error").toString(),
        QStringLiteral("the recording is no longer there"));
    QVERIFY(m_service.running());
}

void TestRecordingRoutes::linkInPlaceOfARecordingIsNotFollowed_data()
{
    QTest::addColumn<bool>("folderLinked");
    QTest::newRow("the recording") << false;
    QTest::newRow("its folder") << true;
}

void TestRecordingRoutes::linkInPlaceOfARecordingIsNotFollowed()
{
    QFETCH(bool, folderLinked);
    // Each row has a folder of its own, so the link left by the first does not disturb the second.
    const QByteArray folder = folderLinked ? "linked-folder" : "linked-file";
    const QByteArray relative = folder + '/' + kLoudName;
    QVERIFY(QDir().mkpath(treePath(folder)));
    QVERIFY(MakeNoise(treePath(relative), 16000));
    // The real file is indexed first, which gives the id. The link takes its place afterwards,
    // without another indexing.
    reindex();
    const QString id = idOf(relative);
    QVERIFY(!id.isEmpty());
    // After indexing, the name leads out of the tree to a file the service must not serve.
    const QString secret
        = m_service.filePath(QStringLiteral("secret-") + QString::fromLatin1(folder));
    QVERIFY(QDir().mkpath(secret));
    // The size differs from the 16,000 bytes of the indexed file, so a service that followed the
    // link would give itself away by the number 24000 in its answer.
    QVERIFY(MakeNoise(secret + u'/' + QString::fromLatin1(kLoudName), 24000));
    if (folderLinked) {
        // QFile::link does not replace what is there, so the folder, or the file in the other
        // case, has to be removed before the link can take its name.
        QVERIFY(QDir(treePath(folder)).removeRecursively());
        QVERIFY(QFile::link(secret, treePath(folder)));
    } else {
        QVERIFY(QFile::remove(treePath(relative)));
        QVERIFY(QFile::link(secret + u'/' + QString::fromLatin1(kLoudName), treePath(relative)));
    }
    for (const QString &suffix : { QString(), QStringLiteral("/waveform") }) {
        const Answer answer = m_service.request("GET", "/api/recordings/" + id + suffix);
        QCOMPARE(answer.status, 404);
        QVERIFY(!answer.bytes.contains("24000"));
        QVERIFY(!answer.body.contains("min"));
    }
}

void TestRecordingRoutes::waveformPoints_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("points");
    // 16,000 bytes of TS2 decode to 32,000 samples.
    QTest::newRow("one") << "?points=1" << 200 << 1;
    QTest::newRow("default") << "" << 200 << 1000;
    // A point covers a whole number of samples, rounded up: 32,000 / 7 gives 4572, six full points
    // take 27,432 and the seventh the remaining 4568. Rounded down to 4571, three samples would be
    // left over for an eighth point.
    QTest::newRow("not a multiple") << "?points=7" << 200 << 7;
    // The number asked for is an upper limit. 32,000 / 20,000 is 1.6, so each point covers two
    // samples and 16,000 points come back.
    QTest::newRow("most") << "?points=20000" << 200 << 16000;
    QTest::newRow("past the most") << "?points=20001" << 400 << 0;
    QTest::newRow("none") << "?points=0" << 400 << 0;
    QTest::newRow("negative") << "?points=-5" << 400 << 0;
    QTest::newRow("not a number") << "?points=many" << 400 << 0;
    // Twenty nines are more than a 64-bit number holds, so this has to be refused as well and not
    // cut down to some accepted value.
    QTest::newRow("huge") << "?points=99999999999999999999" << 400 << 0;
    QTest::newRow("unknown parameter") << "?colour=red" << 400 << 0;
}

void TestRecordingRoutes::waveformPoints()
{
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(int, points);
    const QString id = idOf("A/" + kLoudName);
    const Answer answer = m_service.request("GET", "/api/recordings/" + id + "/waveform" + query);
    QCOMPARE(answer.status, status);
    // A refusal has no waveform to look at, so the rest of the checks apply to accepted queries.
    if (status != 200) {
        QVERIFY(!answer.body.value("error").toString().isEmpty());
        return;
    }
    QCOMPARE(answer.body.value("points").toInt(), points);
    QCOMPARE(answer.body.value("min").toArray().size(), points);
    QCOMPARE(answer.body.value("max").toArray().size(), points);
    QCOMPARE(answer.body.value("sampleRate").toInt(), 8000);
    // 32,000 samples at 8000 a second last four seconds.
    QCOMPARE(answer.body.value("duration").toDouble(), 4.0);
}

void TestRecordingRoutes::waveformComesFromTheFile()
{
    const QHash<QString, QJsonObject> rows = rowsByPath();
    QJsonArray loudest;
    // The noise comes first and the fixture's own recording second; the last check relies on this
    // order.
    for (const QByteArray &relative :
        { "A/" + kLoudName, "A/" + IndexFixture::RecordingName("02", "200811281000000000") }) {
        const QString path = treePath(relative);
        const QString id = rows.value(path).value("id").toString();
        const Answer answer
            = m_service.request("GET", "/api/recordings/" + id + "/waveform?points=50");
        QCOMPARE(answer.status, 200);
        QVector<WavePeak> peaks;
        // The expected peaks are worked out here straight from the file, with the mode and bit
        // packing of a TS2 recording. For the noise, 50 points are 640 samples each.
        QVERIFY(RecordingPeaks(path, kModeTs2, G726Packing::Rfc3551, 50, &peaks).ok());
        QCOMPARE(answer.body.value("min").toArray(), Normalised(peaks, false));
        QCOMPARE(answer.body.value("max").toArray(), Normalised(peaks, true));
        for (const QJsonValue &value : answer.body.value("max").toArray())
            QVERIFY(value.toDouble() >= -1 && value.toDouble() <= 1);
        // Starts at the lowest 16-bit value, so the first peak replaces it whatever its height.
        int loudestSample = -32768;
        for (const WavePeak &peak : peaks)
            loudestSample = std::max<int>(loudestSample, peak.maximum);
        loudest.append(loudestSample);
    }
    // Noise reaches far higher than the sparse file of zeros.
    QVERIFY(loudest[0].toInt() > 4 * loudest[1].toInt());
}

// A waveform is read from the recording's converted audio, which is then kept for the play
// that follows, so drawing costs no decode of its own.
void TestRecordingRoutes::waveformLeavesTheAudioConverted()
{
    int drawn = 0;
    for (const QJsonObject &row : rowsByPath()) {
        const QString id = row.value("id").toString();
        // Adds one for each waveform that was drawn. The damaged recordings are in the search too
        // but answer with an error, so they are not counted.
        drawn += m_service.request("GET", "/api/recordings/" + id + "/waveform?points=10").status
            == 200;
    }
    QVERIFY(drawn >= 2);
    const QStringList kept = QDir(m_service.filePath(QStringLiteral("cache")))
                                 .entryList({ QStringLiteral("audio-*.wav") }, QDir::Files);
    // At least as many files, not exactly as many, because the waveforms asked for in earlier
    // slots may have left theirs in the same folder.
    QVERIFY2(kept.size() >= drawn, qPrintable(QString::number(kept.size())));
}

void TestRecordingRoutes::waveformOfASoundFile_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::newRow("client's A-law WAV") << "A/" + kAlawWaveName;
    QTest::newRow("PCM stereo at 22050 Hz") << "A/" + kStereoWaveName;
}

void TestRecordingRoutes::waveformOfASoundFile()
{
    QFETCH(QByteArray, relative);
    // The file is read a second time with libsndfile, so the service's answer is checked against
    // an independent reading.
    const SoundFixture::Reading reading = SoundFixture::LibsndfileReading(treePath(relative));
    QVERIFY(!reading.samples.isEmpty());
    const Answer answer
        = m_service.request("GET", "/api/recordings/" + idOf(relative) + "/waveform?points=50");
    QCOMPARE(answer.status, 200);
    // The samples of the channels are interleaved, and a frame holds one of each. For example,
    // 60,000 stereo samples are 30,000 frames, which last about 1.36 seconds at 22050 Hz.
    const qint64 frames = reading.samples.size() / reading.channels;
    QCOMPARE(answer.body.value("sampleRate").toInt(), reading.sampleRate);
    QCOMPARE(answer.body.value("duration").toDouble(), double(frames) / reading.sampleRate);
    // Each stretch is of whole frames, every channel's samples in it.
    WavePeaks collector(SamplesPerPeak(frames, 50) * reading.channels);
    collector.add(reading.samples.constData(), reading.samples.size());
    const QVector<WavePeak> peaks = collector.peaks();
    // The count is taken from the peaks made here and not set to 50, because rounding up the
    // frames of a stretch can give fewer points.
    QCOMPARE(answer.body.value("points").toInt(), int(peaks.size()));
    QCOMPARE(answer.body.value("min").toArray(), Normalised(peaks, false));
    QCOMPARE(answer.body.value("max").toArray(), Normalised(peaks, true));
}

void TestRecordingRoutes::waveformOfADamagedRecordingIs422_data()
{
    QTest::addColumn<QByteArray>("relative");
    QTest::newRow("shorter than a second") << "A/" + kDamagedName;
    QTest::newRow("no sound file")
        << "B/" + IndexFixture::RecordingName("05", "200901021200000000", "WAV");
}

void TestRecordingRoutes::waveformOfADamagedRecordingIs422()
{
    QFETCH(QByteArray, relative);
    const QString id = idOf(relative);
    QVERIFY(!id.isEmpty());
    const Answer answer = m_service.request("GET", "/api/recordings/" + id + "/waveform");
    // The file is there and the session may see it, but no waveform can be made of it, so the
    // status is neither 404 nor 200.
    QCOMPARE(answer.status, 422);
    QVERIFY(!answer.body.value("error").toString().isEmpty());
    QVERIFY(answer.header("Content-Type").startsWith("application/json"));
    // The recording itself is listed all the same.
    QCOMPARE(m_service.request("GET", "/api/recordings/" + id).status, 200);
}

void TestRecordingRoutes::recordingNeedsASession_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("fields") << QString();
    QTest::newRow("waveform") << QStringLiteral("/waveform");
    QTest::newRow("audio") << QStringLiteral("/audio");
    // Without a session nothing of the request is looked at, its parameters neither.
    QTest::newRow("fields, bad lang") << QStringLiteral("?lang=xx");
    QTest::newRow("fields, unknown parameter") << QStringLiteral("?colour=red");
    QTest::newRow("waveform, bad points") << QStringLiteral("/waveform?points=0");
    QTest::newRow("audio, bad download") << QStringLiteral("/audio?download=2");
}

void TestRecordingRoutes::recordingNeedsASession()
{
    QFETCH(QString, suffix);
    const QString id = idOf("A/" + kLoudName);
    // Fetching the id has logged in the administrator, so that session must be dropped before the
    // request.
    m_service.forgetCookies();
    const Answer answer = m_service.request("GET", "/api/recordings/" + id + suffix);
    QCOMPARE(answer.status, 401);
    QCOMPARE(answer.body.value("error").toString(), QStringLiteral("no session: log in first"));
    // A method the route does not take is refused as such even without a session; the answer is
    // 405 and not 401.
    QCOMPARE(m_service.request("POST", "/api/recordings/" + id).status, 405);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    int status = 0;
    for (const char *backend : IndexFixture::kBackends) {
        TestRecordingRoutes test(QString::fromLatin1(backend));
        // The exit status gathers the failures of both runs with OR, so a failing first backend
        // neither stops the second nor is hidden by its success. Each backend gets a test object,
        // and so a service, of its own.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "test_recordingroutes.moc"
