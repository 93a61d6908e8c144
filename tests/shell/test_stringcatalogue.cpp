/*
 * Tests the lookup of interface texts by number. A text is picked by the base of its language
 * block (1000 Simplified Chinese, 2000 Traditional Chinese, 3000 English) and an offset that means
 * the same message in each block. CatalogueTextIn takes both, while CatalogueText takes the offset
 * alone and reads the base from the shared appState(), which init() resets before each test. Some
 * tests pin exact wording, others sweep kShownOffsets through the three blocks to find gaps, stray
 * blanks and characters of the wrong script.
 */
#include "shell/appstate.h"
#include "shell/stringcatalogue.h"

#include <QtTest>

namespace {

// The offsets the client shows; every one must exist in every selectable block.
const int kShownOffsets[] = {
    101,
    107,
    126,
    146,
    155,
    156,
    161,
    162,
    163,
    164,
    165,
    166,
    167,
    168,
    170,
    171,
    172,
    175,
    183,
    184,
    186,
    187,
    188,
    189,
    191,
    192,
    193,
    228,
    229,
    230,
    239,
    240,
    247,
    252,
    272,
    284,
    286,
    291,
    294,
    295,
    302,
    303,
    304,
    305,
    306,
    363,
    364,
    375,
    376,
    377,
    378,
    379,
    380,
    381,
    385,
    399,
    400,
    402,
    403,
    411,
    412,
    420,
    421,
    422,
    423,
    424,
    425,
    426,
    428,
    429,
    430,
    431,
    432,
    433,
    434,
    435,
    437,
    438,
    439,
    440,
};

// Characters that exist in one Chinese script only; each block must keep to its own script.
const QString kSimplifiedOnly = QStringLiteral("设录话统户听码号时间长类计当总数综询确继机导为该径"
                                               "请输旧启软显结开关际权护将动试认败员项组储内");
// The characters up to 內 pair up in order with those of the list above; the ones from 體 on have no
// partner there.
const QString kTraditionalOnly
    = QStringLiteral("設錄話統戶聽碼號時間長類計當總數綜詢確繼機導為該徑請輸舊啟軟顯結開關際權護將"
                     "動試認敗員項組儲內體檔撥來離專語於預單著");

// The range covers the common ideographs only. Full-width punctuation such as ： (U+FF1A) lies
// outside it, so a text made of punctuation alone does not count as Chinese.
bool ContainsHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// Gives back the offending character itself, or a null string when text and set share none, so
// callers test the result with isEmpty().
QString FirstCharFrom(const QString &text, const QString &set)
{
    for (const QChar c : text) {
        if (set.contains(c))
            return QString(c);
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots as tests, except init() and the _data slots, which feed the test
// of the same name. The class is declared in a .cpp file, so the .moc file has to be included at
// the end.
class TestStringCatalogue : public QObject {
    Q_OBJECT

private slots:
    // Runs before every data row too, so a languageBase set by one row or test cannot reach the
    // next.
    void init() { resetAppState(); }

    void exactTexts_data();
    void exactTexts();
    void followsLanguageBase_data();
    void followsLanguageBase();
    void rightsWordEndsInBlankOnlyInEnglish();
    void sameEnglishTextStaysSeparateEntries();
    void everyShownOffsetInEveryBlock();
    void chineseBlocksKeepToTheirScript();
    void titlesNameMakerInChineseOnly();
    void missingIdGivesEmptyText();
};

// Comparison is character by character, so odd grammar, missing blanks after commas and the kind
// of colon are all part of the expected text. Offset 302 ends in an ASCII colon, offset 430 in a
// full-width one.
void TestStringCatalogue::exactTexts_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");

    QTest::newRow("English title") << 3000 << 101 << "Melkrado Record System Client";
    QTest::newRow("English restart")
        << 3000 << 363
        << "Please restart Melkrado Record System Client to make effective of new settings!";
    QTest::newRow("English search wait")
        << 3000 << 422 << "Is searching the record to join the tabulation, please wait a bit ...";
    QTest::newRow("English blank password")
        << 3000 << 228 << "The new password can't be in blank,please try again!";
    QTest::newRow("English stop is lower case") << 3000 << 247 << "stop";
    QTest::newRow("SC 229") << 1000 << 229 << QStringLiteral("密码修改成功!");
    QTest::newRow("TC 229 differs in wording") << 2000 << 229 << QStringLiteral("新密碼修改成功!");
    QTest::newRow("SC 302 ASCII colon") << 1000 << 302 << QStringLiteral("请输入旧密码:");
    QTest::newRow("TC 302 ASCII colon") << 2000 << 302 << QStringLiteral("請輸入舊密碼:");
    QTest::newRow("SC 303") << 1000 << 303 << QStringLiteral("请输入新密码:");
    QTest::newRow("TC 303") << 2000 << 303 << QStringLiteral("請輸入新密碼:");
    QTest::newRow("SC 304") << 1000 << 304 << QStringLiteral("请重输新密码:");
    QTest::newRow("TC 304") << 2000 << 304 << QStringLiteral("請重輸新密碼:");
    QTest::newRow("SC 363") << 1000 << 363 << QStringLiteral("请重启软件,以使新的设置生效!");
    QTest::newRow("TC 363") << 2000 << 363 << QStringLiteral("請重啟軟體,以使新的設置生效!");
    QTest::newRow("SC 430 full-width colon") << 1000 << 430 << QStringLiteral("请输入密码：");
    QTest::newRow("TC 430 full-width colon") << 2000 << 430 << QStringLiteral("請輸入密碼：");
    QTest::newRow("SC 433") << 1000 << 433 << QStringLiteral("指定查询通道：");
    QTest::newRow("TC 433") << 2000 << 433 << QStringLiteral("指定查詢通道：");
    QTest::newRow("SC 434") << 1000 << 434 << QStringLiteral("管理员登录");
    QTest::newRow("TC 434") << 2000 << 434 << QStringLiteral("管理員登錄");
    QTest::newRow("SC 435") << 1000 << 435 << QStringLiteral("注消管理员登录");
    QTest::newRow("TC 435") << 2000 << 435 << QStringLiteral("注消管理員登錄");
}

void TestStringCatalogue::exactTexts()
{
    // Names and types must match the columns declared in exactTexts_data(), or the fetch aborts
    // the test.
    QFETCH(int, base);
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(CatalogueTextIn(base, offset), text);
}

void TestStringCatalogue::followsLanguageBase_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("Simplified") << 1000 << QStringLiteral("无效的密码,请重试!");
    QTest::newRow("Traditional") << 2000 << QStringLiteral("無效的密碼,請重試!");
    QTest::newRow("English") << 3000 << QStringLiteral("Invalid Password,try again!");
}

// Goes through CatalogueText, the lookup without a base: with languageBase at 2000, offset 252 has
// to give the Traditional text.
void TestStringCatalogue::followsLanguageBase()
{
    QFETCH(int, base);
    QFETCH(QString, text);
    appState().languageBase = base;
    QCOMPARE(CatalogueText(252), text);
}

void TestStringCatalogue::rightsWordEndsInBlankOnlyInEnglish()
{
    const QString english = CatalogueTextIn(3000, 306);
    // Exactly one blank may follow the word. A text ending in two blanks fails the second check,
    // and a lone blank fails the third.
    QVERIFY(english.endsWith(QLatin1Char(' ')));
    QVERIFY(!english.endsWith(QLatin1String("  ")));
    QVERIFY(!english.trimmed().isEmpty());
    for (int base : { 1000, 2000 }) {
        const QString chinese = CatalogueTextIn(base, 306);
        QVERIFY(!chinese.isEmpty());
        // Comparing a text with its trimmed self catches a blank at either end.
        QCOMPARE(chinese, chinese.trimmed());
    }
}

void TestStringCatalogue::sameEnglishTextStaysSeparateEntries()
{
    // Offsets that share an English wording remain entries of their own; folding them into one
    // would leave the other offsets without a text.
    for (int offset : { 126, 156, 184 })
        QCOMPARE(CatalogueTextIn(3000, offset), QStringLiteral("Return"));
    QCOMPARE(CatalogueTextIn(3000, 183), QStringLiteral("OK"));
    QCOMPARE(CatalogueTextIn(3000, 294), QStringLiteral("OK"));
    QCOMPARE(CatalogueTextIn(3000, 240), QStringLiteral("Cancel"));
    QCOMPARE(CatalogueTextIn(3000, 295), QStringLiteral("Cancel"));
}

void TestStringCatalogue::everyShownOffsetInEveryBlock()
{
    for (int offset : kShownOffsets) {
        const QString english = CatalogueTextIn(3000, offset);
        QVERIFY2(!english.isEmpty(), qPrintable(QString::number(offset)));
        // Offset 306 is the one English text that must end in a blank, as
        // rightsWordEndsInBlankOnlyInEnglish() checks.
        if (offset != 306)
            QVERIFY2(english == english.trimmed(), qPrintable(QString::number(offset)));
        for (int base : { 1000, 2000 }) {
            const QString chinese = CatalogueTextIn(base, offset);
            // Stricter than a test for emptiness: an English text copied into a Chinese block is
            // not empty but has no Han character, so it fails here.
            QVERIFY2(ContainsHan(chinese),
                qPrintable(
                    QStringLiteral("%1 in block %2: \"%3\"").arg(offset).arg(base).arg(chinese)));
            QVERIFY2(chinese == chinese.trimmed(), qPrintable(QString::number(offset)));
        }
    }
}

void TestStringCatalogue::chineseBlocksKeepToTheirScript()
{
    for (int offset : kShownOffsets) {
        const QString simplified = CatalogueTextIn(1000, offset);
        const QString traditional = CatalogueTextIn(2000, offset);
        // Characters common to both scripts, such as 密, are in neither list and pass. A 录 in the
        // Traditional block or a 錄 in the Simplified one fails, and the message shows the offset
        // with its text.
        QVERIFY2(FirstCharFrom(simplified, kTraditionalOnly).isEmpty(),
            qPrintable(QStringLiteral("%1: %2").arg(offset).arg(simplified)));
        QVERIFY2(FirstCharFrom(traditional, kSimplifiedOnly).isEmpty(),
            qPrintable(QStringLiteral("%1: %2").arg(offset).arg(traditional)));
    }
}

void TestStringCatalogue::titlesNameMakerInChineseOnly()
{
    const QString maker = CatalogueTextIn(3000, 305);
    // Has to come before the next check, because contains() is true for an empty string and would
    // then fail for a misleading reason.
    QVERIFY(!maker.isEmpty());
    QVERIFY(!CatalogueTextIn(3000, 101).contains(maker));
    // The Chinese titles are the maker text of offset 305 directly followed by the product text,
    // so a change to 305 must be matched in 101.
    QCOMPARE(CatalogueTextIn(1000, 101),
        CatalogueTextIn(1000, 305) + QStringLiteral("电话录音系统客户查听端"));
    QCOMPARE(CatalogueTextIn(2000, 101),
        CatalogueTextIn(2000, 305) + QStringLiteral("電話錄音系統客戶查聽端"));
    for (int base : { 1000, 2000 }) {
        QVERIFY(CatalogueTextIn(base, 101).startsWith(QLatin1String("Melkrado")));
        // The Chinese legal notice adds a second clause, so it is two clauses long.
        QVERIFY(CatalogueTextIn(base, 421).contains(QStringLiteral("，")));
    }
}

void TestStringCatalogue::missingIdGivesEmptyText()
{
#ifdef QT_NO_DEBUG
    // isNull() is stricter than isEmpty(): a present but empty entry would not pass. The offsets
    // probe a gap between 101 and 107, then the numbers just below the first and just above the
    // last shown offset, 440.
    QVERIFY(CatalogueTextIn(3000, 102).isNull()); // never shown, so not carried
    QVERIFY(CatalogueTextIn(3000, 100).isNull());
    QVERIFY(CatalogueTextIn(3000, 441).isNull());
    QVERIFY(CatalogueTextIn(4000, 252).isNull()); // the fourth block is never chosen
    // With a base of 0 the lookup falls outside the three blocks, so offset 252 finds nothing
    // although each block has it.
    appState().languageBase = 0;
    QVERIFY(CatalogueText(252).isNull());
#else
    QSKIP("A missing id asserts in debug builds");
#endif
}

// No application object is created; the tests only look up strings and need neither widgets nor an
// event loop.
QTEST_APPLESS_MAIN(TestStringCatalogue)
#include "test_stringcatalogue.moc"
