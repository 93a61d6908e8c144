/*
 * Checks which mounted volumes count as drive roots and which numeric identifier a locale name
 * maps to. The filter gets a made-up volume list with one exact answer, whereas the call without
 * arguments is checked only for its order and for two paths it must not return.
 */
#include "desktop/driveroots.h"
#include "desktop/localeidentifier.h"

#include <QtTest>

class TestDriveRoots : public QObject {
    Q_OBJECT

private slots:
    void virtualAndUnreadyVolumesAreLeftOut();
    void mountedRootsAreSortedAndReal();
    void localeIdentifier_data();
    void localeIdentifier();
};

void TestDriveRoots::virtualAndUnreadyVolumesAreLeftOut()
{
    const QList<MountedVolume> volumes = {
        { "/media/usb", "vfat", true },
        { "/", "ext4", true },
        { "/proc", "proc", true },
        { "/run", "tmpfs", true },
        { "/sys/fs/cgroup", "cgroup2", true },
        { "/snap/core", "squashfs", true },
        { "/mnt/cd", "iso9660", false },
        { "/home", "btrfs", true },
        { "/home", "btrfs", true },
        { "/proc/sys/fs/binfmt_misc", "binfmt_misc", true },
        { "/sys/firmware/efi/efivars", "efivarfs", true },
        { "/dev", "devtmpfs", true },
    };
    // Twelve volumes shrink to three. The repeated /home appears once, /mnt/cd, the one entry
    // flagged false, is gone, and /media/usb moves from first to last because the result is
    // sorted.
    QCOMPARE(FilterDriveRoots(volumes), QStringList({ "/", "/home", "/media/usb" }));
    QVERIFY(FilterDriveRoots({}).isEmpty());
}

void TestDriveRoots::mountedRootsAreSortedAndReal()
{
    const QStringList roots = MountedDriveRoots();
    QStringList sorted = roots;
    sorted.sort();
    QCOMPARE(roots, sorted);
    QVERIFY(!roots.contains("/proc"));
    QVERIFY(!roots.contains("/sys"));
}

void TestDriveRoots::localeIdentifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("identifier");
    QTest::newRow("PRC") << "zh_CN" << 2052;
    QTest::newRow("Taiwan") << "zh_TW" << 1028;
    QTest::newRow("Hong Kong") << "zh_HK" << 3076;
    QTest::newRow("Macao") << "zh_MO" << 5124;
    QTest::newRow("Singapore") << "zh_SG" << 4100;
    // A script part between language and territory must not disturb the lookup: the result equals
    // that of zh_TW.
    QTest::newRow("script subtag") << "zh_Hant_TW" << 1028;
    QTest::newRow("English") << "en_US" << 1033;
    // Names outside the listed Chinese territories, here German and the C locale, get the same
    // identifier as en_US.
    QTest::newRow("German") << "de_DE" << 1033;
    QTest::newRow("C locale") << "C" << 1033;
}

void TestDriveRoots::localeIdentifier()
{
    QFETCH(QString, name);
    QFETCH(int, identifier);
    QCOMPARE(LocaleIdentifier(name), identifier);
}

QTEST_APPLESS_MAIN(TestDriveRoots)
#include "test_driveroots.moc"
