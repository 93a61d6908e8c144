/*
 * Tests IniProfile by putting raw bytes on disk, acting through the class, then comparing the
 * value read or the raw bytes left behind. Qt Test calls init() before every test function and
 * again before every data row, so each row starts in an empty folder of its own, where path()
 * names the INI file. A function ending in _data fills the table whose rows the function of the
 * same name fetches by column name. FileSizeLimit makes a write fail halfway, and FileMode() shows
 * the permission bits that a write leaves.
 */
#include "core/iniprofile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Gives an empty array both for an empty file and for one that can't be opened; compare with
// non-empty bytes to tell them apart.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check here marks the running test as failed but returns only from this helper, so the
// caller carries on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Returns the permission bits with set-user-ID, set-group-ID and sticky, or -1 on failure, which
// equals no real mode. A link is followed to its target.
int FileMode(const QString &path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Caps the size of any file this process writes, as a full disk would.
class FileSizeLimit {
public:
    // Saves the old limit and handler first, since the destructor needs both. The signal is
    // ignored before the limit drops: by default SIGXFSZ ends the process, whereas ignored it lets
    // the write fail with an error that the code under test can handle.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor may
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes back up while the signal is still ignored, then
    // the old handler returns.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestIniProfile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void readText_data();
    void readText();
    void readTextCapacity_data();
    void readTextCapacity();
    void readInt_data();
    void readInt();
    void missingFileGivesDefaults();
    void garbageFixture();
    void write_data();
    void write();
    void writeCreatesFile();
    void writeRefusesLineBreaksAndBadNames_data();
    void writeRefusesLineBreaksAndBadNames();
    void writeRoundTripsLongAndUnicodeValues();
    void writeIntoUnwritablePlaceIsIgnored();
    void fullDiskLeavesFileUntouched();
    void filePermissions();
    void oversizedFileIsNeitherReadNorRewritten();

private:
    // The file doesn't exist until a test or the profile writes it.
    QString path() const { return m_dir->filePath(QStringLiteral("RECini.ini")); }
    // Owns the folder of the current row; replacing or destroying it deletes the folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The new folder is made before the assignment drops the old one, so files of an earlier row can't
// leak into the next.
void TestIniProfile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// NUL and bytes that are no UTF-8 around the section; sizeof keeps the NULs, and only them.
constexpr char kBinaryAround[] = "\x00\xFF\xFE\x01\n[S]\n\x80\x81\x00\nk=v\n\xFF";

void TestIniProfile::readText_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // A text that no row stores, so falling back to the default can't be mistaken for finding an
    // empty value.
    const QString d = QStringLiteral("<default>");
    QTest::newRow("plain") << QByteArray("[Language]\nAuto=English\n") << "Language"
                           << "Auto"
                           << "English";
    QTest::newRow("names without regard to case")
        << QByteArray("[LANGUAGE]\nauto=English\n") << "Language"
        << "Auto"
        << "English";
    QTest::newRow("blanks around key and value") << QByteArray("[S]\n\t k \t=  a b  \n") << "S"
                                                 << "k"
                                                 << "a b";
    QTest::newRow("blanks around section name") << QByteArray("  [ S ]  \nk=v\n") << "S"
                                                << "k"
                                                << "v";
    QTest::newRow("CRLF line ends") << QByteArray("[S]\r\nk=v\r\n") << "S"
                                    << "k"
                                    << "v";
    // Unless the mark is skipped, the first line wouldn't start with "[" and the section would be
    // missed. The last line also has no line end and must still count.
    QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF[S]\nk=v") << "S"
                               << "k"
                               << "v";
    QTest::newRow("UTF-8 value") << QByteArray("[S]\nk=\xE7\x94\xB5\xE8\xAF\x9D\n") << "S"
                                 << "k" << QStringLiteral("电话");
    QTest::newRow("value holding =") << QByteArray("[S]\nk=a=b\n") << "S"
                                     << "k"
                                     << "a=b";
    // "k=" yields the empty text, not the default; only a missing key or a missing "=" yields the
    // default.
    QTest::newRow("empty value is a value") << QByteArray("[S]\nk=\n") << "S"
                                            << "k"
                                            << "";
    // The length 12 is passed because the constructor would otherwise stop at the NUL: 4 bytes of
    // header, 4 of "k=ab", the NUL, "cd" and the line end.
    QTest::newRow("value ends at NUL") << QByteArray("[S]\nk=ab\0cd\n", 12) << "S"
                                       << "k"
                                       << "ab";
    // The literal is split because "b" is a hex digit and would be taken into the escape before
    // it. The bad byte becomes one U+FFFD and its neighbours survive.
    QTest::newRow("invalid UTF-8 decoded") << QByteArray("[S]\nk=a\xFF"
                                                         "b\n")
                                           << "S"
                                           << "k" << QStringLiteral("a\uFFFDb");
    QTest::newRow("key without =") << QByteArray("[S]\nk\n") << "S"
                                   << "k" << d;
    QTest::newRow("key of another section") << QByteArray("[A]\nk=v\n[S]\n") << "S"
                                            << "k" << d;
    QTest::newRow("key before any section") << QByteArray("k=v\n[S]\n") << "S"
                                            << "k" << d;
    QTest::newRow("comment is no key") << QByteArray("[S]\n;k=v\n") << "S"
                                       << "k" << d;
    // The whole name has to match: asking for "k" must not find "key".
    QTest::newRow("prefix of key") << QByteArray("[S]\nkey=v\n") << "S"
                                   << "k" << d;
    // "K=2" counts as the same key because case is ignored, yet the earlier line decides.
    QTest::newRow("duplicate keys: first wins") << QByteArray("[S]\nk=1\nK=2\n") << "S"
                                                << "k"
                                                << "1";
    QTest::newRow("duplicate sections: first wins") << QByteArray("[S]\nk=1\n[s]\nk=2\n") << "S"
                                                    << "k"
                                                    << "1";
    // The search ends with the first [S], so the k=2 under the second one is out of reach.
    QTest::newRow("duplicate section is not searched") << QByteArray("[S]\na=1\n[S]\nk=2\n") << "S"
                                                       << "k" << d;
    // One is taken off sizeof for the terminator the compiler adds; the NULs inside the array
    // stay.
    QTest::newRow("binary bytes around")
        << QByteArray(kBinaryAround, sizeof kBinaryAround - 1) << "S"
        << "k"
        << "v";
    // "[S" opens no section, so "k=v" counts as standing before any section.
    QTest::newRow("unclosed section header") << QByteArray("[S\nk=v\n") << "S"
                                             << "k" << d;
    // An empty name matches nothing, not even a literal "[]" header.
    QTest::newRow("empty section name asked") << QByteArray("[]\nk=v\n") << ""
                                              << "k" << d;
    QTest::newRow("empty file") << QByteArray() << "S"
                                << "k" << d;
}

void TestIniProfile::readText()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    WriteBytes(path(), content);
    // The default has to be the same text as d in readText_data().
    QCOMPARE(IniProfile(path()).readText(section, key, QStringLiteral("<default>")), expected);
}

// Capacity counts like a C buffer with room for a terminator: capacity n gives at most n - 1
// UTF-16 units, so 150 gives 149, and both 1 and 0 give nothing.
void TestIniProfile::readTextCapacity_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("defaultValue");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<QString>("expected");

    const QString path150(150, QLatin1Char('p'));
    QTest::newRow("150 cut to 149") << path150 << "" << 150 << QString(149, QLatin1Char('p'));
    QTest::newRow("149 kept") << path150.left(149) << "" << 150 << path150.left(149);
    QTest::newRow("100,000 cut to 29")
        << QString(100000, QLatin1Char('x')) << "" << 30 << QString(29, QLatin1Char('x'));
    QTest::newRow("capacity 1 holds nothing") << "abc"
                                              << "" << 1 << "";
    QTest::newRow("capacity 0 holds nothing") << "abc"
                                              << "" << 0 << "";
    // The null text tells the test to write no file, so the default is what gets cut: capacity 4
    // leaves "abc".
    QTest::newRow("default cut too") << QString() << "abcdef" << 4 << "abc";
    // The text is three UTF-16 units: "a" and a surrogate pair. Capacity 3 leaves room for two,
    // which would split the pair, so the lone half is dropped and "a" remains.
    QTest::newRow("no half surrogate pair") << QStringLiteral("a\U0001F600") << "" << 3 << "a";
    // Each character here takes three bytes in UTF-8 but one unit in a QString. Room for two units
    // gives two characters; counting bytes would give none.
    QTest::newRow("Chinese counted in characters")
        << QStringLiteral("电话录音") << "" << 3 << QStringLiteral("电话");
}

void TestIniProfile::readTextCapacity()
{
    QFETCH(QString, stored);
    QFETCH(QString, defaultValue);
    QFETCH(int, capacity);
    QFETCH(QString, expected);
    // Null means no file at all, which differs from an empty stored value.
    if (!stored.isNull())
        WriteBytes(path(), "[S]\nk=" + stored.toUtf8() + '\n');
    QCOMPARE(IniProfile(path()).readText(
                 QStringLiteral("S"), QStringLiteral("k"), defaultValue, capacity),
        expected);
}

// A key that is missing, has no "=" or has an empty value gives the default 7. A value that has
// text but doesn't start with a number gives 0 instead.
void TestIniProfile::readInt_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("expected");

    const int imax = std::numeric_limits<int>::max();
    const int imin = std::numeric_limits<int>::min();
    QTest::newRow("missing key") << QByteArray("other=5") << 7;
    QTest::newRow("key without =") << QByteArray("k") << 7;
    QTest::newRow("empty value") << QByteArray("k=") << 7;
    QTest::newRow("digit") << QByteArray("k=2") << 2;
    QTest::newRow("blanks around") << QByteArray("k=  42  ") << 42;
    QTest::newRow("number then text") << QByteArray("k=12abc") << 12;
    QTest::newRow("number then blank then number") << QByteArray("k=1 2") << 1;
    // Reading stops at the first character that is no digit, so this is cut at the dot and not
    // rounded to 2.
    QTest::newRow("decimal point") << QByteArray("k=1.9") << 1;
    QTest::newRow("text") << QByteArray("k=abc") << 0;
    QTest::newRow("text then number") << QByteArray("k=x1") << 0;
    QTest::newRow("negative") << QByteArray("k=-5") << -5;
    QTest::newRow("plus sign") << QByteArray("k=+3") << 3;
    QTest::newRow("sign alone") << QByteArray("k=-") << 0;
    // Digits must follow the sign directly; the blank ends the number before it has begun.
    QTest::newRow("sign then blank") << QByteArray("k=- 4") << 0;
    // The leading 0 is read and the "x" ends the number, hence 0 and not 16.
    QTest::newRow("hex is not read") << QByteArray("k=0x10") << 0;
    QTest::newRow("leading zeros") << QByteArray("k=007") << 7;
    // Twenty digits overflow even a 64-bit integer, so the clamping can't rest on parsing into a
    // wider type first. The next row fits 64 bits but not int.
    QTest::newRow("too big clamps") << QByteArray("k=99999999999999999999") << imax;
    QTest::newRow("too small clamps") << QByteArray("k=-99999999999") << imin;
    // The lowest int is reached exactly. Its positive counterpart doesn't fit an int, so digits
    // can't simply be gathered as a positive int and negated.
    QTest::newRow("int min") << QByteArray("k=-2147483648") << imin;
    // The bytes are U+FF11, which Unicode, and so QChar::isDigit(), counts as a digit; only ASCII
    // digits may be accepted.
    QTest::newRow("full-width digit is no digit") << QByteArray("k=\xEF\xBC\x91") << 0;
}

void TestIniProfile::readInt()
{
    QFETCH(QByteArray, line);
    QFETCH(int, expected);
    WriteBytes(path(), "[Mp_palyFileType]\n" + line + '\n');
    // Section and key are asked in another case than stored, so every row that finds its key also
    // relies on matching without regard to case.
    QCOMPARE(IniProfile(path()).readInt(QStringLiteral("mp_palyfiletype"), QStringLiteral("K"), 7),
        expected);
}

// Not even the folder exists here. Reading must give the defaults without creating anything.
void TestIniProfile::missingFileGivesDefaults()
{
    const IniProfile profile(m_dir->filePath(QStringLiteral("absent/RECini.ini")));
    QCOMPARE(profile.readText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d"), 100),
        QStringLiteral("d"));
    QCOMPARE(profile.readInt(QStringLiteral("S"), QStringLiteral("k"), -3), -3);
    QVERIFY(!QFileInfo::exists(profile.filePath()));
}

void TestIniProfile::garbageFixture()
{
    // QFINDTESTDATA gives an empty text when the file isn't found, which the next check catches.
    const QString fixture = QFINDTESTDATA("data/garbage.ini");
    QVERIFY(!fixture.isEmpty());
    const QByteArray original = ReadBytes(fixture);
    // Works on a copy, because the write below would otherwise change the fixture in the source
    // tree.
    WriteBytes(path(), original);

    IniProfile profile(path());
    QCOMPARE(profile.readText(QStringLiteral("Language"), QStringLiteral("Auto"), QString(), 100),
        QStringLiteral("English"));
    QCOMPARE(profile.readInt(QStringLiteral("Mp_palyFileType"), QStringLiteral("Value"), 0), 2);

    QVERIFY(profile
                .writeText(QStringLiteral("Language"), QStringLiteral("Auto"),
                    QStringLiteral("Chinese(Simplified)"))
                .ok());
    QByteArray expected = original;
    // Everything up to the "=" is kept, including the blank before it, while everything after it
    // is replaced, including the blanks around the old value. The search text must match the
    // fixture's line exactly, trailing blank included.
    expected.replace("Auto = English \n", "Auto =Chinese(Simplified)\n");
    QCOMPARE(ReadBytes(path()), expected);
}

// Each row gives the whole file before and after, so any byte changed outside the written line
// fails the test.
void TestIniProfile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("empty file") << QByteArray() << "S"
                                << "k"
                                << "v" << QByteArray("[S]\nk=v\n");
    // " k = old " becomes " k =new": the indent and the blank before "=" stay. Comments, blank
    // lines and junk lines pass through untouched.
    QTest::newRow("replace keeps every other line")
        << QByteArray("; comment\n[A]\nx=1\n\n[S]\n k = old \njunk line\n[B]\ny=2\n") << "S"
        << "k"
        << "new" << QByteArray("; comment\n[A]\nx=1\n\n[S]\n k =new\njunk line\n[B]\ny=2\n");
    QTest::newRow("replace keeps the file's spelling")
        << QByteArray("[settings]\nHATP=/old\n") << "Settings"
        << "hatp"
        << "/new" << QByteArray("[settings]\nHATP=/new\n");
    // This matches reading, where the first key in the first section wins, so the value just
    // written is the one read back.
    QTest::newRow("only the first duplicate changes")
        << QByteArray("[S]\nk=1\nk=2\n[S]\nk=3\n") << "S"
        << "k"
        << "9" << QByteArray("[S]\nk=9\nk=2\n[S]\nk=3\n");
    // The new line goes after the last line of the section that isn't blank, here the comment. The
    // blank line keeps separating the sections.
    QTest::newRow("new key after the section's last line")
        << QByteArray("[S]\na=1\n; note\n\n[B]\ny=2\n") << "S"
        << "k"
        << "v" << QByteArray("[S]\na=1\n; note\nk=v\n\n[B]\ny=2\n");
    // The last line first gets its missing line end, otherwise the new text would run on from
    // "x=1". A blank line then sets the new section apart; the empty file above gets none.
    QTest::newRow("new section at the end") << QByteArray("[A]\nx=1") << "S"
                                            << "k"
                                            << "v" << QByteArray("[A]\nx=1\n\n[S]\nk=v\n");
    QTest::newRow("CRLF kept on replace") << QByteArray("[S]\r\nk=old\r\n") << "S"
                                          << "k"
                                          << "v" << QByteArray("[S]\r\nk=v\r\n");
    // The added line takes over the line ends the file already uses.
    QTest::newRow("CRLF used for new lines") << QByteArray("[S]\r\na=1\r\n") << "S"
                                             << "k"
                                             << "v" << QByteArray("[S]\r\na=1\r\nk=v\r\n");
    // Length 14 carries the array past its NUL. The mark, the NUL and the byte that is no UTF-8
    // must come back as they were, which decoding and encoding the whole file would not achieve.
    QTest::newRow("BOM and binary lines kept")
        << QByteArray("\xEF\xBB\xBF\x00\xFF\n[S]\nk=1\n", 14) << "S"
        << "k"
        << "2" << QByteArray("\xEF\xBB\xBF\x00\xFF\n[S]\nk=2\n", 14);
    // Reading treats a bare "k" as no key, so writing must add a proper line after it and leave it
    // alone.
    QTest::newRow("key without = is not replaced") << QByteArray("[S]\nk\n") << "S"
                                                   << "k"
                                                   << "v" << QByteArray("[S]\nk\nk=v\n");
    QTest::newRow("empty value") << QByteArray("[S]\nk=1\n") << "S"
                                 << "k"
                                 << "" << QByteArray("[S]\nk=\n");
    QTest::newRow("names trimmed") << QByteArray() << " S "
                                   << " k "
                                   << "v" << QByteArray("[S]\nk=v\n");
}

void TestIniProfile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    WriteBytes(path(), before);
    IniProfile profile(path());
    const IniResult result = profile.writeText(section, key, value);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(ReadBytes(path()), after);
    // Reads back with the names as passed in. In the row with blanks around the names, this shows
    // that reading trims them too.
    QCOMPARE(profile.readText(section, key, QStringLiteral("<default>")), value.trimmed());
}

// The first write creates the file and the second appends a section, with one blank line between
// the two.
void TestIniProfile::writeCreatesFile()
{
    IniProfile profile(path());
    QVERIFY(profile
                .writeText(
                    QStringLiteral("Mp_palyFileType"), QStringLiteral("Value"), QString::number(2))
                .ok());
    QVERIFY(
        profile.writeText(QStringLiteral("QCheck"), QStringLiteral("Check0"), QStringLiteral("1"))
            .ok());
    QCOMPARE(ReadBytes(path()), QByteArray("[Mp_palyFileType]\nValue=2\n\n[QCheck]\nCheck0=1\n"));
    QCOMPARE(profile.readInt(QStringLiteral("Mp_palyFileType"), QStringLiteral("Value"), 0), 2);
    // QDir::Hidden is needed because a leftover temporary file may have a name starting with a
    // dot.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("RECini.ini") }); // no temporary file left behind
}

// These are inputs that would change the meaning of the file or couldn't be read back. The code
// column is an int so that the enum needs no registration with Qt's meta types.
void TestIniProfile::writeRefusesLineBreaksAndBadNames_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("code");

    // Written as it is, this would add a section [Evil] with a key of its own.
    QTest::newRow("newline in value") << "S"
                                      << "k"
                                      << "a\n[Evil]\nx=1" << int(IniResult::InvalidValue);
    QTest::newRow("CR in value") << "S"
                                 << "k"
                                 << "a\rb" << int(IniResult::InvalidValue);
    // A value ends at NUL when read, so this one would come back empty.
    QTest::newRow("NUL in value") << "S"
                                  << "k" << QString(QChar(0)) << int(IniResult::InvalidValue);
    // The line "a=b=v" would be read as key "a" with value "b=v".
    QTest::newRow("= in key") << "S"
                              << "a=b"
                              << "v" << int(IniResult::InvalidName);
    // The name is checked after trimming, so a single blank counts as empty.
    QTest::newRow("empty key") << "S"
                               << " "
                               << "v" << int(IniResult::InvalidName);
    // The line ";k=v" would be a comment, and the key could never be found again.
    QTest::newRow("comment key") << "S"
                                 << ";k"
                                 << "v" << int(IniResult::InvalidName);
    // The header would read "[a]b]", where the first "]" already closes the name.
    QTest::newRow("] in section") << "a]b"
                                  << "k"
                                  << "v" << int(IniResult::InvalidName);
    QTest::newRow("newline in section") << "a\nb"
                                        << "k"
                                        << "v" << int(IniResult::InvalidName);
    QTest::newRow("empty section") << ""
                                   << "k"
                                   << "v" << int(IniResult::InvalidName);
}

void TestIniProfile::writeRefusesLineBreaksAndBadNames()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, code);
    const QByteArray before("[S]\nk=old\n");
    WriteBytes(path(), before);
    const IniResult result = IniProfile(path()).writeText(section, key, value);
    QCOMPARE(int(result.code), code);
    QVERIFY(!result.message.isEmpty());
    // A refused write leaves the old value in place; nothing is written in part.
    QCOMPARE(ReadBytes(path()), before);
}

// Without a capacity argument readText() cuts nothing. The second write has to carry the
// 100,000-character line along unchanged, and its key is asked in another case than written.
void TestIniProfile::writeRoundTripsLongAndUnicodeValues()
{
    IniProfile profile(path());
    const QString longValue(100000, QLatin1Char('z'));
    const QString chinese = QStringLiteral("/录音/電話 \U0001F600");
    QVERIFY(profile.writeText(QStringLiteral("S"), QStringLiteral("long"), longValue).ok());
    QVERIFY(profile.writeText(QStringLiteral("S"), QStringLiteral("cjk"), chinese).ok());
    QCOMPARE(profile.readText(QStringLiteral("S"), QStringLiteral("long"), QString()), longValue);
    QCOMPARE(profile.readText(QStringLiteral("S"), QStringLiteral("CJK"), QString()), chinese);
}

void TestIniProfile::writeIntoUnwritablePlaceIsIgnored()
{
    // Root may write anywhere, so the folder is made impossible rather than read-only.
    const QString fileAsFolder = m_dir->filePath(QStringLiteral("plainfile"));
    WriteBytes(fileAsFolder, "not a folder");
    // The parent of this path is a plain file, so neither the INI file nor a temporary one beside
    // it can be created.
    IniProfile underFile(fileAsFolder + QStringLiteral("/RECini.ini"));
    QCOMPARE(
        underFile.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")).code,
        IniResult::WriteFailed);
    QCOMPARE(ReadBytes(fileAsFolder), QByteArray("not a folder"));

    // A missing folder is reported as a failure; IniProfile doesn't create it.
    IniProfile noFolder(m_dir->filePath(QStringLiteral("missing/RECini.ini")));
    QCOMPARE(noFolder.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")).code,
        IniResult::WriteFailed);

    // Now the INI path itself is a folder. The write must fail without replacing it, and reading
    // gives the default.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("RECini.ini")));
    IniProfile folderAsFile(path());
    QVERIFY(!folderAsFile.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"))
                 .ok());
    QVERIFY(QFileInfo(path()).isDir());
    QCOMPARE(folderAsFile.readText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("d"));
}

void TestIniProfile::fullDiskLeavesFileUntouched()
{
    // These few dozen bytes fit under the limit set below, while the new value of 100,000
    // characters doesn't. Only the write can fail, not the reading before it.
    const QByteArray before("; keep me\n[Query]\nVoiceType=*.TS2\n[Other]\nx=1\n");
    WriteBytes(path(), before);
    IniResult result;
    {
        // The limit holds for the whole process, so the block ends before the checks, whose output
        // may go to a file as well.
        const FileSizeLimit disk(4096);
        result = IniProfile(path()).writeText(QStringLiteral("Query"), QStringLiteral("VoiceType"),
            QString(100000, QLatin1Char('a')));
    }
    QCOMPARE(result.code, IniResult::WriteFailed);
    // Writing straight into the file would have left it cut short here.
    QCOMPARE(ReadBytes(path()), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("RECini.ini") });
}

void TestIniProfile::filePermissions()
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

    IniProfile privateNew(m_dir->filePath(QStringLiteral("new.ini")));
    privateNew.setFilePermissions(ownerOnly);
    QVERIFY(
        privateNew.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")).ok());
    QCOMPARE(FileMode(privateNew.filePath()), 0600);

    WriteBytes(path(), "[S]\nk=1\n");
    // The mode is set explicitly because the one a new file gets depends on the umask.
    QVERIFY(::chmod(QFile::encodeName(path()).constData(), 0644) == 0);
    IniProfile plain(path());
    QVERIFY(plain.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2")).ok());
    QCOMPARE(FileMode(path()), 0644); // an ordinary write keeps the mode

    // Requested permissions apply to an existing file too, not only to one newly created: 0644
    // becomes 0600.
    IniProfile tightened(path());
    tightened.setFilePermissions(ownerOnly);
    QVERIFY(
        tightened.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("3")).ok());
    QCOMPARE(FileMode(path()), 0600);
}

void TestIniProfile::oversizedFileIsNeitherReadNorRewritten()
{
    WriteBytes(path(), "[S]\nk=v\n");
    QFile file(path());
    // The file still begins with the valid "[S]" and "k=v", so getting the default below shows
    // that the size alone, one byte past the limit, made it unreadable.
    QVERIFY(file.resize(IniProfile::kMaxFileSize + 1)); // sparse, so cheap
    IniProfile profile(path());
    QCOMPARE(profile.readText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("d")),
        QStringLiteral("d"));
    QCOMPARE(profile.writeText(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("w")).code,
        IniResult::TooLarge);
    QCOMPARE(QFileInfo(path()).size(), IniProfile::kMaxFileSize + 1);
}

// Supplies main() without an application object. The class is declared in this source file, so the
// moc output has to be included after it.
QTEST_APPLESS_MAIN(TestIniProfile)
#include "test_iniprofile.moc"
