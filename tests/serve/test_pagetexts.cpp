/*
 * Checks the texts the web page is given for a language and the step from the page's language tag
 * to a LanguageBlock. Each test slot has a _data slot, whose rows QtTest hands to it one at a time
 * through QFETCH. The tables carry a language as an int, and the slots turn it back into a
 * LanguageBlock or compare it as a number. The slots share no state, so any one of them can be run
 * alone.
 */
#include "serve/pagetexts.h"

#include <QtTest>

// The web page's texts: every key in every language, from the client's catalogue where the
// client has the text.
class TestPageTexts : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsGivenInEveryLanguage_data();
    void everyTextIsGivenInEveryLanguage();
    void languagesGiveTheirOwnTexts_data();
    void languagesGiveTheirOwnTexts();
    void onlyThePagesLanguageTagsAreTaken_data();
    void onlyThePagesLanguageTagsAreTaken();
};

void TestPageTexts::everyTextIsGivenInEveryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Simplified") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

void TestPageTexts::everyTextIsGivenInEveryLanguage()
{
    QFETCH(int, language);
    // A catalogue offset the catalogue lacks warns; none may.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    // The trap for warnings must be set before this call, because it catches just the warnings
    // given after it.
    const QJsonObject texts = PageTextsIn(LanguageBlock(language));
    // English is the reference. QJsonObject gives its keys sorted, so a key that one language
    // lacks or has in excess fails here whatever the order of insertion.
    QCOMPARE(texts.keys(), PageTextsIn(kEnglishBase).keys());
    // toString() turns a value that is no string into an empty one, so this fails for such a value
    // as well as for an empty text, and names the key.
    for (auto it = texts.begin(); it != texts.end(); ++it)
        QVERIFY2(!it.value().toString().isEmpty(), qPrintable(it.key()));
}

void TestPageTexts::languagesGiveTheirOwnTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // From the catalogue, from the client's added texts, and the page's own.
    QTest::newRow("catalogue, Simplified")
        << int(kSimplifiedChineseBase) << "fileType" << QStringLiteral("搜索录音文件类型：");
    QTest::newRow("catalogue, Traditional")
        << int(kTraditionalChineseBase) << "callTime" << QStringLiteral("通話時間");
    QTest::newRow("catalogue, English") << int(kEnglishBase) << "count"
                                        << "Current Total Bills";
    QTest::newRow("added, Traditional")
        << int(kTraditionalChineseBase) << "grid" << QStringLiteral("錄音清單");
    QTest::newRow("own, Simplified")
        << int(kSimplifiedChineseBase) << "logOut" << QStringLiteral("退出登录");
    QTest::newRow("own, Traditional in Taiwan usage")
        << int(kTraditionalChineseBase) << "name" << QStringLiteral("使用者名稱:");
    // The placeholder must come through unfilled, since the expected text holds %1 itself.
    QTest::newRow("own, English") << int(kEnglishBase) << "signedIn"
                                  << "Signed in as %1";
    QTest::newRow("a language's own name in every language")
        << int(kEnglishBase) << "traditional" << QStringLiteral("繁體中文");
}

void TestPageTexts::languagesGiveTheirOwnTexts()
{
    QFETCH(int, language);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // A key the object lacks reads as an empty string and so fails against the expected text.
    QCOMPARE(PageTextsIn(LanguageBlock(language)).value(key).toString(), text);
}

void TestPageTexts::onlyThePagesLanguageTagsAreTaken_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("language");
    QTest::newRow("en") << "en" << true << int(kEnglishBase);
    QTest::newRow("zh-CN") << "zh-CN" << true << int(kSimplifiedChineseBase);
    QTest::newRow("zh-TW") << "zh-TW" << true << int(kTraditionalChineseBase);
    // Tags are matched with their case: zh-TW is taken and zh-tw is not. The 0 in the refused rows
    // is a filler that the test does not compare.
    QTest::newRow("case differs") << "zh-tw" << false << 0;
    QTest::newRow("region only") << "TW" << false << 0;
    QTest::newRow("another language") << "fr" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
}

void TestPageTexts::onlyThePagesLanguageTagsAreTaken()
{
    QFETCH(QString, tag);
    QFETCH(bool, taken);
    QFETCH(int, language);
    LanguageBlock block = kEnglishBase;
    // Just the result is checked for a refused tag; what the call leaves in block then is not.
    QCOMPARE(PageLanguageBlock(tag, &block), taken);
    if (taken)
        QCOMPARE(int(block), language);
}

QTEST_APPLESS_MAIN(TestPageTexts)
#include "test_pagetexts.moc"
