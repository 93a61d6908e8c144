// Replays every input that a fuzz target ever found a fault with (data/fuzz/<target>/), and the
// fuzz seeds, through the same checks the fuzz targets run, in the normal build.
#include "converterchecks.h"
#include "iniprofilechecks.h"
#include "passwordrecordchecks.h"
#include "printedfieldchecks.h"
#include "recordnamechecks.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Input files of one target below each of the given folders, in name order.
QStringList InputsOf(const QString &target)
{
    QStringList files;
    for (const QString &root : { QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/fuzz/"),
             QStringLiteral(MELKRADO_FUZZ_SEEDS "/") }) {
        // Takes files lying directly in the target's folder. A folder that does not exist adds
        // nothing, so a target may have inputs below just one of the two roots.
        QDirIterator it(root + target, QDir::Files);
        while (it.hasNext())
            files.append(it.next());
    }
    // Directory order differs between file systems; sorting the full paths keeps the order of the
    // test rows stable.
    files.sort();
    return files;
}

} // namespace

class TestFuzzFindings : public QObject {
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

void TestFuzzFindings::replay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("file");
    for (const QString target : { "fuzz_recordname", "fuzz_iniprofile", "fuzz_passwordrecord",
             "fuzz_converter", "fuzz_printedfield" }) {
        const QStringList files = InputsOf(target);
        // A target without any input would otherwise pass unnoticed, for example after its folder
        // was renamed.
        QVERIFY2(!files.isEmpty(), qPrintable(target));
        for (const QString &file : files) {
            const QString name = target + u'/' + QFileInfo(file).fileName();
            QTest::newRow(qPrintable(name)) << target << file;
        }
    }
}

void TestFuzzFindings::replay()
{
    QFETCH(QString, target);
    QFETCH(QString, file);
    QFile input(file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const size_t size = size_t(bytes.size());
    // A new folder for each row keeps files written for one input from influencing the next.
    QTemporaryDir work;
    QVERIFY(work.isValid());
    // A check returns null when all its rules hold, or else the text that becomes the failure
    // message. The final else takes the converter, so a target added to the list in replay_data()
    // needs its own branch here, or its inputs run through the converter's checks.
    const char *broken = nullptr;
    if (target == QLatin1String("fuzz_recordname"))
        broken = RecordNameChecks::CheckInput(data, size);
    else if (target == QLatin1String("fuzz_iniprofile"))
        broken
            = IniProfileChecks::CheckInput(data, size, work.filePath(QStringLiteral("RECini.ini")));
    else if (target == QLatin1String("fuzz_passwordrecord"))
        broken = PasswordRecordChecks::CheckInput(data, size);
    else if (target == QLatin1String("fuzz_printedfield"))
        broken = PrintedFieldChecks::CheckInput(data, size);
    else
        broken = ConverterChecks::CheckInput(data, size, work.path());
    QVERIFY2(broken == nullptr, broken);
}

QTEST_APPLESS_MAIN(TestFuzzFindings)
#include "test_fuzzfindings.moc"
