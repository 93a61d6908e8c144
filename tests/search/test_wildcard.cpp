/*
 * Tests file name patterns with * and ?, matched against a whole name without regard to case. The
 * first table runs each name through both entry points, as text and as UTF-8 bytes, and the two
 * have to agree. The second table holds names that are not valid UTF-8, which text cannot carry
 * unchanged, so they go through the raw entry point alone.
 */
#include "search/wildcard.h"

#include <QtTest>

class TestWildcard : public QObject {
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void rawNames_data();
    void rawNames();
};

void TestWildcard::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    // Taken literally, *.* would ask for a dot; it has to accept any name instead.
    QTest::newRow("*.* takes a name without a dot") << "*.*"
                                                    << "README" << true;
    QTest::newRow("*.* takes a dot file") << "*.*"
                                          << ".hidden" << true;
    QTest::newRow("type without regard to case") << "*.TS2"
                                                 << "a.ts2" << true;
    QTest::newRow("other type") << "*.TS2"
                                << "a.TS4" << false;
    QTest::newRow("type must end the name") << "*.TS2"
                                            << "a.TS2.bak" << false;
    QTest::newRow("star matches nothing") << "*.wav"
                                          << ".wav" << true;
    QTest::newRow("question mark is one character") << "?.wav"
                                                    << "ab.wav" << false;
    // In UTF-8 this letter takes two bytes, c3 a9, so the raw match must count characters rather
    // than bytes for ? to cover it.
    QTest::newRow("question mark on a wide character")
        << "?.wav" << QString::fromUtf8("é.wav") << true;
    QTest::newRow("non-ASCII letters ignore case")
        << QString::fromUtf8("É*") << QString::fromUtf8("éte") << true;
    // The first star takes "xx", the second "yybzz", and the last c closes the name. The next
    // row's name has no c, so no split of the stars can succeed.
    QTest::newRow("backtracking over several stars") << "a*b*c"
                                                     << "axxbyybzzc" << true;
    QTest::newRow("backtracking that fails") << "a*b*c"
                                             << "axxbyybzz" << false;
    QTest::newRow("empty pattern matches nothing") << ""
                                                   << "a.TS2" << false;
    QTest::newRow("a separator never matches a name") << "sub/*.TS2"
                                                      << "a.TS2" << false;
    QTest::newRow("trailing stars") << "a**"
                                    << "a" << true;
}

void TestWildcard::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    const WildcardPattern compiled(pattern);
    QCOMPARE(compiled.matches(name), expected);
    // Kept in a variable because the match gets a bare pointer and a length into these bytes.
    const QByteArray raw = name.toUtf8();
    QCOMPARE(compiled.matchesRawName(raw.constData(), raw.size()), expected);
}

void TestWildcard::rawNames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("expected");

    QTest::newRow("invalid UTF-8 before the type")
        << "*.TS2" << QByteArray("a\xff\xfe.TS2") << true;
    // The name has neither a dot nor a decodable character and still has to match.
    QTest::newRow("invalid UTF-8 under *.*") << "*.*" << QByteArray("\xff") << true;
    QTest::newRow("invalid UTF-8, other type") << "*.TS4" << QByteArray("\xff.TS2") << false;
}

void TestWildcard::rawNames()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, name);
    QFETCH(bool, expected);
    QCOMPARE(WildcardPattern(pattern).matchesRawName(name.constData(), name.size()), expected);
}

QTEST_APPLESS_MAIN(TestWildcard)
#include "test_wildcard.moc"
