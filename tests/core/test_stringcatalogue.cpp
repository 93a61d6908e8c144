/*
 * Looks texts up by language base plus offset and compares them with the wording, blanks and
 * script they must have. Most tests call CatalogueTextIn directly; one goes through UiTexts, to
 * show that a chosen language block leads to the same texts. Bases 1000, 2000 and 3000 stand for
 * Simplified Chinese, Traditional Chinese and English. The tables pin exact wording, while the
 * loops over the catalogue's own rows check shape, so a newly added row is held to the shape rules
 * at once but to a wording only when it gets a table row. No test changes shared state, so they
 * can run in any order.
 */
#include "core/stringcatalogue.h"
#include "core/stringcatalogue_data.h"
#include "core/uitexts.h"

#include <QtTest>

namespace {

// Every offset the catalogue carries; the offsets the code asks for are test_cataloguecoverage's.
QList<int> CarriedOffsets()
{
    // Reads the raw rows instead of a list kept here, so the loops below follow the catalogue as
    // rows come and go. Row order and any repeated offset are kept as they stand.
    QList<int> offsets;
    for (int i = 0; i < kCatalogueRowCount; ++i)
        offsets.append(kCatalogueRows[i].offset);
    return offsets;
}

// Characters that exist in one Chinese script only; each block must keep to its own script.
const QString kSimplifiedOnly = QStringLiteral("设录话统户听码号时间长类计当总数综询确继机导为该径"
                                               "请输旧启软显结开关际权护将动试认败员项组储内");
// Longer than the Simplified set: from 體 to 著 it has characters with no counterpart above, so
// Simplified texts are checked against more characters than Traditional ones. A character that
// both scripts use, such as 密, must stay out of both strings, or correct texts would fail.
const QString kTraditionalOnly
    = QStringLiteral("設錄話統戶聽碼號時間長類計當總數綜詢確繼機導為該徑請輸舊啟軟顯結開關際權護將"
                     "動試認敗員項組儲內體檔撥來離專語於預單著");

// True as soon as one character lies in the basic Han range of Unicode. Full-width punctuation
// such as ： (U+FF1A) lies outside it, so a text of punctuation alone gives false, and so does an
// empty one. The loop sees UTF-16 units, so rarer characters stored as surrogate pairs don't count
// either.
bool ContainsHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

// Searches in the order of text, not of set, and gives a null string when nothing matches. An
// empty text therefore also counts as "nothing found"; callers that need a text to be there must
// check that elsewhere.
QString FirstCharFrom(const QString &text, const QString &set)
{
    for (const QChar c : text) {
        if (set.contains(c))
            return QString(c);
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name without that ending, which then runs once for each row, so
// the two names must be changed together.
class TestStringCatalogue : public QObject {
    Q_OBJECT

private slots:

    void exactTexts_data();
    void exactTexts();
    void everyEnglishText_data();
    void everyEnglishText();
    void followsLanguageBase_data();
    void followsLanguageBase();
    void rightsWordEndsInBlankOnlyInEnglish();
    void sameEnglishTextStaysSeparateEntries();
    void everyCarriedOffsetInEveryBlock();
    void chineseBlocksKeepToTheirScript();
    void titlesNameMakerInChineseOnly();
    void missingIdGivesEmptyText_data();
    void missingIdGivesEmptyText();
};

// Picks entries where the blocks are easily confused or a small difference counts. The column
// names and types must agree with the QFETCH lines of exactTexts, and the values of each row must
// follow the column order.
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
    // There is no blank after the comma. The comparison is exact, so spacing, case and spelling in
    // these rows are part of what is pinned and must not be tidied here alone.
    QTest::newRow("English blank password")
        << 3000 << 228 << "The new password can't be in blank,please try again!";
    QTest::newRow("English stop is lower case") << 3000 << 247 << "stop";
    QTest::newRow("SC 229") << 1000 << 229 << QStringLiteral("密码修改成功!");
    // The Traditional text is not a character-by-character conversion of the Simplified one: it
    // starts with an extra 新. Deriving one block from the other would break this row.
    QTest::newRow("TC 229 differs in wording") << 2000 << 229 << QStringLiteral("新密碼修改成功!");
    QTest::newRow("SC 302 ASCII colon") << 1000 << 302 << QStringLiteral("请输入旧密码:");
    QTest::newRow("TC 302 ASCII colon") << 2000 << 302 << QStringLiteral("請輸入舊密碼:");
    QTest::newRow("SC 303") << 1000 << 303 << QStringLiteral("请输入新密码:");
    QTest::newRow("TC 303") << 2000 << 303 << QStringLiteral("請輸入新密碼:");
    QTest::newRow("SC 304") << 1000 << 304 << QStringLiteral("请重输新密码:");
    QTest::newRow("TC 304") << 2000 << 304 << QStringLiteral("請重輸新密碼:");
    QTest::newRow("SC 363") << 1000 << 363 << QStringLiteral("请重启软件,以使新的设置生效!");
    QTest::newRow("TC 363") << 2000 << 363 << QStringLiteral("請重啟軟體,以使新的設置生效!");
    // Uses the full-width ： (U+FF1A), while 302 to 304 end in the ASCII colon. Both kinds occur
    // within one block, so making the punctuation uniform would fail one group or the other.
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
    // The plain numbers in the table also pin the bases themselves: if the Traditional block moved
    // away from 2000, its rows would fail even with the texts unchanged.
    QFETCH(int, base);
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(CatalogueTextIn(base, offset), text);
}

// Every English text the client shows, as the users know it; the maker line (305), the rights
// word (306) and the legal notice (421) are the maker's own and are checked by their shape below.
void TestStringCatalogue::everyEnglishText_data()
{
    // Each row is named after its offset, so a failure report shows at once which entry differs.
    // Some offsets, such as 101 and 363, are also in exactTexts, so a change of their English
    // wording has to be made in both tables.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("text");
    QTest::newRow("101") << 101 << QStringLiteral("Melkrado Record System Client");
    QTest::newRow("107") << 107 << QStringLiteral("Settings");
    QTest::newRow("126") << 126 << QStringLiteral("Return");
    QTest::newRow("146") << 146 << QStringLiteral("MemoryPath");
    QTest::newRow("155") << 155 << QStringLiteral("Save");
    QTest::newRow("156") << 156 << QStringLiteral("Return");
    QTest::newRow("161") << 161 << QStringLiteral("Channel");
    QTest::newRow("162") << 162 << QStringLiteral("User/number");
    QTest::newRow("163") << 163 << QStringLiteral("CallTime");
    QTest::newRow("164") << 164 << QStringLiteral("Duration");
    QTest::newRow("165") << 165 << QStringLiteral("DialNumber");
    QTest::newRow("166") << 166 << QStringLiteral("Direction");
    QTest::newRow("167") << 167 << QStringLiteral("Type");
    QTest::newRow("168") << 168 << QStringLiteral("RecordFile");
    QTest::newRow("170") << 170 << QStringLiteral("Current Total Bills");
    QTest::newRow("171") << 171 << QStringLiteral("AccumulativeTime");
    QTest::newRow("172") << 172 << QStringLiteral("File size");
    QTest::newRow("175") << 175 << QStringLiteral("GeneralEnquiry");
    QTest::newRow("183") << 183 << QStringLiteral("OK");
    QTest::newRow("184") << 184 << QStringLiteral("Return");
    QTest::newRow("186") << 186 << QStringLiteral("DDD");
    QTest::newRow("187") << 187 << QStringLiteral("City");
    QTest::newRow("188") << 188 << QStringLiteral("DialOut");
    QTest::newRow("189") << 189 << QStringLiteral("Incoming");
    QTest::newRow("191") << 191 << QStringLiteral("Starttime:");
    QTest::newRow("192") << 192 << QStringLiteral("EndTime:");
    QTest::newRow("193") << 193 << QStringLiteral("Show Result");
    QTest::newRow("228") << 228
                         << QStringLiteral("The new password can't be in blank,please try again!");
    QTest::newRow("229") << 229 << QStringLiteral("Successful in new password modification!");
    QTest::newRow("230") << 230 << QStringLiteral("Verify new password failed, please try again!");
    QTest::newRow("239") << 239 << QStringLiteral("ModifyPassword");
    QTest::newRow("240") << 240 << QStringLiteral("Cancel");
    QTest::newRow("247") << 247 << QStringLiteral("stop");
    QTest::newRow("252") << 252 << QStringLiteral("Invalid Password,try again!");
    QTest::newRow("272") << 272 << QStringLiteral("This record nonentity");
    QTest::newRow("284") << 284 << QStringLiteral("System already started,can't load again!");
    QTest::newRow("286") << 286 << QStringLiteral("About");
    QTest::newRow("291") << 291 << QStringLiteral("Exit");
    QTest::newRow("294") << 294 << QStringLiteral("OK");
    QTest::newRow("295") << 295 << QStringLiteral("Cancel");
    QTest::newRow("302") << 302 << QStringLiteral("Origin password:");
    QTest::newRow("303") << 303 << QStringLiteral("New password:");
    QTest::newRow("304") << 304 << QStringLiteral("Input again:");
    QTest::newRow("363")
        << 363
        << QStringLiteral(
               "Please restart Melkrado Record System Client to make effective of new settings!");
    QTest::newRow("364") << 364 << QStringLiteral("Interface Language:");
    QTest::newRow("375") << 375 << QStringLiteral("Channel Order");
    QTest::newRow("376") << 376 << QStringLiteral("User/number Order");
    QTest::newRow("377") << 377 << QStringLiteral("CallTime Order");
    QTest::newRow("378") << 378 << QStringLiteral("Duration Order");
    QTest::newRow("379") << 379 << QStringLiteral("DialNumber Order");
    QTest::newRow("380") << 380 << QStringLiteral("Direction Order");
    QTest::newRow("381") << 381 << QStringLiteral("Type Order");
    QTest::newRow("385") << 385 << QStringLiteral("ExportExcel");
    QTest::newRow("399") << 399 << QStringLiteral("TRK");
    QTest::newRow("400") << 400 << QStringLiteral("EXT");
    QTest::newRow("402") << 402 << QStringLiteral("TRKOrder");
    QTest::newRow("403") << 403 << QStringLiteral("EXTOrder");
    QTest::newRow("411") << 411 << QStringLiteral("Save as WAV");
    QTest::newRow("412") << 412 << QStringLiteral("Save succeeds!");
    QTest::newRow("420") << 420 << QStringLiteral("The path can not finds!");
    QTest::newRow("422")
        << 422
        << QStringLiteral("Is searching the record to join the tabulation, please wait a bit ...");
    QTest::newRow("423") << 423 << QStringLiteral("Current record:");
    QTest::newRow("424") << 424 << QStringLiteral("Auto update time");
    QTest::newRow("425") << 425 << QStringLiteral("Search path:");
    QTest::newRow("426") << 426 << QStringLiteral("Searching");
    QTest::newRow("428") << 428 << QStringLiteral("FileName Order");
    QTest::newRow("429") << 429 << QStringLiteral("Search Record File Type:");
    QTest::newRow("430") << 430 << QStringLiteral("Password:");
    QTest::newRow("431") << 431 << QStringLiteral("Setting designated channel");
    QTest::newRow("432") << 432 << QStringLiteral("Blank default can inquire all of the channels");
    QTest::newRow("433") << 433 << QStringLiteral("Channel:");
    QTest::newRow("434") << 434 << QStringLiteral("Login admin");
    QTest::newRow("435") << 435 << QStringLiteral("Logout admin");
    QTest::newRow("437") << 437 << QStringLiteral("Use the player of software");
    QTest::newRow("438") << 438 << QStringLiteral("Default player of system");
    QTest::newRow("439") << 439 << QStringLiteral("Other player");
    QTest::newRow("440") << 440 << QStringLiteral("Testing");
}

void TestStringCatalogue::everyEnglishText()
{
    // The base is the named constant here, whereas other tests write 3000. Together they hold
    // kEnglishBase to that number.
    QFETCH(int, offset);
    QFETCH(QString, text);
    QCOMPARE(CatalogueTextIn(kEnglishBase, offset), text);
}

void TestStringCatalogue::followsLanguageBase_data()
{
    // The three rows are the same entry, 252, in its three languages, so the base alone decides
    // which text comes back.
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::newRow("Simplified") << 1000 << QStringLiteral("无效的密码,请重试!");
    QTest::newRow("Traditional") << 2000 << QStringLiteral("無效的密碼,請重試!");
    QTest::newRow("English") << 3000 << QStringLiteral("Invalid Password,try again!");
}

void TestStringCatalogue::followsLanguageBase()
{
    // The base is a plain int in the table and becomes a LanguageBlock only here. With 2000, for
    // example, the UiTexts object has to answer catalogue(252) from the Traditional block, without
    // the caller passing the base again.
    QFETCH(int, base);
    QFETCH(QString, text);
    QCOMPARE(UiTexts(LanguageBlock(base)).catalogue(252), text);
}

void TestStringCatalogue::rightsWordEndsInBlankOnlyInEnglish()
{
    // Exactly one blank is wanted at the end. The first check asks for a blank, the second rules
    // out two, and the third rules out a text that is nothing but the blank, which would pass the
    // other two.
    const QString english = CatalogueTextIn(3000, 306);
    QVERIFY(english.endsWith(QLatin1Char(' ')));
    QVERIFY(!english.endsWith(QLatin1String("  ")));
    QVERIFY(!english.trimmed().isEmpty());
    for (int base : { 1000, 2000 }) {
        const QString chinese = CatalogueTextIn(base, 306);
        // Must come before the comparison, because an empty text equals its own trimmed form and
        // would pass it.
        QVERIFY(!chinese.isEmpty());
        QCOMPARE(chinese, chinese.trimmed());
    }
}

// Several offsets share one English text and must each stay in the catalogue. Were 126, 156 and
// 184 merged into one entry, the lookup of the two dropped offsets would give an empty text
// instead of "Return".
void TestStringCatalogue::sameEnglishTextStaysSeparateEntries()
{
    for (int offset : { 126, 156, 184 })
        QCOMPARE(CatalogueTextIn(3000, offset), QStringLiteral("Return"));
    QCOMPARE(CatalogueTextIn(3000, 183), QStringLiteral("OK"));
    QCOMPARE(CatalogueTextIn(3000, 294), QStringLiteral("OK"));
    QCOMPARE(CatalogueTextIn(3000, 240), QStringLiteral("Cancel"));
    QCOMPARE(CatalogueTextIn(3000, 295), QStringLiteral("Cancel"));
}

// A failed check leaves the whole function, so one run reports just the first bad offset. The
// offset is put into the message because a loop, unlike a table, has no row name to show.
void TestStringCatalogue::everyCarriedOffsetInEveryBlock()
{
    for (int offset : CarriedOffsets()) {
        const QString english = CatalogueTextIn(3000, offset);
        QVERIFY2(!english.isEmpty(), qPrintable(QString::number(offset)));
        // 306 is left out because its English text ends in a wanted blank, which
        // rightsWordEndsInBlankOnlyInEnglish checks. The Chinese texts get no such exception
        // below.
        if (offset != 306)
            QVERIFY2(english == english.trimmed(), qPrintable(QString::number(offset)));
        for (int base : { 1000, 2000 }) {
            const QString chinese = CatalogueTextIn(base, offset);
            // Asking for a Han character is stricter than asking for any text: it also catches an
            // English text left in a Chinese block. The message carries offset, block and text,
            // since all three are needed to find the entry.
            QVERIFY2(ContainsHan(chinese),
                qPrintable(
                    QStringLiteral("%1 in block %2: \"%3\"").arg(offset).arg(base).arg(chinese)));
            QVERIFY2(chinese == chinese.trimmed(), qPrintable(QString::number(offset)));
        }
    }
}

// Looks in each block for characters of the other script. If 請輸入舊密碼: stood in the Simplified
// block, FirstCharFrom would return 請, its first hit, and the check would fail. The sets are
// samples, so a foreign character missing from them goes unnoticed; add it to the set when a new
// text brings one in. Empty texts pass here and are caught by everyCarriedOffsetInEveryBlock.
void TestStringCatalogue::chineseBlocksKeepToTheirScript()
{
    for (int offset : CarriedOffsets()) {
        const QString simplified = CatalogueTextIn(1000, offset);
        const QString traditional = CatalogueTextIn(2000, offset);
        QVERIFY2(FirstCharFrom(simplified, kTraditionalOnly).isEmpty(),
            qPrintable(QStringLiteral("%1: %2").arg(offset).arg(simplified)));
        QVERIFY2(FirstCharFrom(traditional, kSimplifiedOnly).isEmpty(),
            qPrintable(QStringLiteral("%1: %2").arg(offset).arg(traditional)));
    }
}

void TestStringCatalogue::titlesNameMakerInChineseOnly()
{
    const QString maker = CatalogueTextIn(3000, 305);
    // An empty string is contained in any text, so without this check an empty maker line would
    // show up as a puzzling failure of the next one.
    QVERIFY(!maker.isEmpty());
    QVERIFY(!CatalogueTextIn(3000, 101).contains(maker));
    // The title must be the maker line followed directly by the product name, with no blank
    // between them. A change to 305 in a Chinese block therefore needs the same change in 101.
    QCOMPARE(CatalogueTextIn(1000, 101),
        CatalogueTextIn(1000, 305) + QStringLiteral("电话录音系统客户查听端"));
    QCOMPARE(CatalogueTextIn(2000, 101),
        CatalogueTextIn(2000, 305) + QStringLiteral("電話錄音系統客戶查聽端"));
    for (int base : { 1000, 2000 }) {
        // Together with the two comparisons above, this also means that the maker line of each
        // Chinese block begins with this Latin name.
        QVERIFY(CatalogueTextIn(base, 101).startsWith(QLatin1String("Melkrado")));
        // The Chinese legal notice adds a second clause, so it is two clauses long.
        QVERIFY(CatalogueTextIn(base, 421).contains(QStringLiteral("，")));
    }
}

void TestStringCatalogue::missingIdGivesEmptyText_data()
{
    // The rows cover both ways to miss. 102 falls in a gap between carried offsets, while 100 and
    // 441 lie just outside the range from 101 to 440. The last two rows use 252, which the real
    // blocks do carry, so there the block alone is at fault.
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("offset");
    QTest::newRow("never shown, so not carried") << 3000 << 102;
    QTest::newRow("below the first") << 3000 << 100;
    QTest::newRow("beyond the last") << 3000 << 441;
    QTest::newRow("the fourth block is never chosen") << 4000 << 252;
    QTest::newRow("no block") << 0 << 252;
}

// In every build: the text is empty and a warning names what is missing.
void TestStringCatalogue::missingIdGivesEmptyText()
{
    QFETCH(int, base);
    QFETCH(int, offset);
    // Has to stand before the lookup, because it announces a message still to come. The test also
    // fails if the warning doesn't appear or its wording differs; for the first row it must read
    // "catalogue text 102 of block 3000 is missing".
    QTest::ignoreMessage(QtWarningMsg,
        qPrintable(
            QStringLiteral("catalogue text %1 of block %2 is missing").arg(offset).arg(base)));
    // Stricter than isEmpty: a string that is empty but not null would fail.
    QVERIFY(CatalogueTextIn(base, offset).isNull());
}

// Creates no application object, which is enough for plain string lookups. A test that needs an
// event loop or widgets would need another main macro.
QTEST_APPLESS_MAIN(TestStringCatalogue)
#include "test_stringcatalogue.moc"
