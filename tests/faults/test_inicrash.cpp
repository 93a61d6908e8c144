// A program killed in the middle of an INI write leaves the old file or the new one, never a
// torn one: a writer process rewrites a large RECini.ini in a loop and is killed at random.
#include "core/iniprofile.h"
#include "faultsupport.h"
#include "iniwritertemplate.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {

constexpr int kRounds = 80;

// Whether the writer's last word was that it had begun a write and not finished it.
bool KilledMidWrite(const QByteArray &output)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    return !lines.isEmpty() && lines.last().startsWith('w');
}

} // namespace

class TestIniCrash : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLeavesOldOrNewFile();
};

void TestIniCrash::killedWriterLeavesOldOrNewFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("RECini.ini"));
    QVERIFY(FaultSupport::WriteFile(path, IniWriterTemplate::FileBytes(0)));
    QRandomGenerator random(20261216);
    qint64 generation = 0;
    int killedMidWrite = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(MELKRADO_INIWRITER), { path, QString::number(generation + 1) });
        QVERIFY(writer.waitForStarted());
        QThread::msleep(random.bounded(5, 150));
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        killedMidWrite += KilledMidWrite(writer.readAllStandardOutput());

        const QByteArray bytes = FaultSupport::ReadFile(path);
        const qint64 claimed = IniWriterTemplate::ClaimedGeneration(bytes);
        QVERIFY2(claimed >= generation && bytes == IniWriterTemplate::FileBytes(claimed),
            qPrintable(QStringLiteral("round %1: %2 bytes claiming generation %3 after %4")
                           .arg(round)
                           .arg(bytes.size())
                           .arg(claimed)
                           .arg(generation)));
        generation = claimed;
    }
    // Most kills must have struck during a write, or the test proved nothing.
    QVERIFY2(killedMidWrite >= kRounds / 4, qPrintable(QString::number(killedMidWrite)));
    qInfo("%d of %d kills struck during a write; %d generations written; folder holds %s",
        killedMidWrite, kRounds, int(generation),
        qPrintable(FaultSupport::EntriesOf(dir.path()).join(u' ')));

    IniProfile profile(path);
    QCOMPARE(profile.readText(QStringLiteral("Tail"), QStringLiteral("Z"), QString()),
        QStringLiteral("end"));
    QVERIFY(profile.writeText(QStringLiteral("Tail"), QStringLiteral("Z"), QStringLiteral("again"))
                .ok());
    QCOMPARE(profile.readText(QStringLiteral("Tail"), QStringLiteral("Z"), QString()),
        QStringLiteral("again"));
}

QTEST_GUILESS_MAIN(TestIniCrash)
#include "test_inicrash.moc"
