#include "core/languageblock.h"
#include "core/stringcatalogue.h"
#include "records/recordcolumns.h"
#include "records/ui/gridpopupmenu.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

// Every catalogue text the program's sources ask for exists, not blank, in every language.
class TestCatalogueCoverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theSourcesAreRead();
    void everyOffsetOfTheCodeHasItsText_data();
    void everyOffsetOfTheCodeHasItsText();

private:
    QSet<int> m_offsets;
};

namespace {

bool LooksTextsUp(const QString &source)
{
    static const QRegularExpression lookup(QStringLiteral(R"((\bcatalogue|\bCatalogueTextIn)\()"));
    return source.contains(lookup);
}

// Whether the constant `name` is handed to a catalogue lookup in source.
bool IsLookedUp(const QString &source, const QString &name)
{
    const QRegularExpression handed(
        QStringLiteral(R"((\bcatalogue\(|\bCatalogueTextIn\([^,()]+,)\s*%1\b)").arg(name));
    return source.contains(handed);
}

// The offsets one file names: its constants called k...Offset(s) or handed to a lookup, and the
// numbers it hands to a lookup as they are.
void AddOffsetsOf(const QString &source, QSet<int> *offsets)
{
    static const QRegularExpression constant(
        QStringLiteral(R"(constexpr int (k\w+)\s*(\[\d*\])?\s*=\s*\{?([\d,\s]+)\}?;)"));
    static const QRegularExpression number(QStringLiteral(R"(\d+)"));
    for (auto found = constant.globalMatch(source); found.hasNext();) {
        const QRegularExpressionMatch match = found.next();
        const QString name = match.captured(1);
        if (!name.endsWith(QLatin1String("Offset")) && !name.endsWith(QLatin1String("Offsets"))
            && !IsLookedUp(source, name))
            continue;
        for (auto digits = number.globalMatch(match.captured(3)); digits.hasNext();)
            offsets->insert(digits.next().captured().toInt());
    }
    static const QRegularExpression bare(
        QStringLiteral(R"((\bcatalogue\(|\bCatalogueTextIn\([^,()]+,)\s*(\d+)\s*\))"));
    for (auto found = bare.globalMatch(source); found.hasNext();)
        offsets->insert(found.next().captured(2).toInt());
}

QSet<int> OffsetsNamedIn(const QString &folder)
{
    QSet<int> offsets;
    QDirIterator files(folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        if (LooksTextsUp(source))
            AddOffsetsOf(source, &offsets);
    }
    return offsets;
}

} // namespace

void TestCatalogueCoverage::initTestCase()
{
    m_offsets = OffsetsNamedIn(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../src"));
    // The tables of the grid's columns and of the popup menu's sort entries hold theirs.
    for (int column = 0; column < RecordColumns::Count; ++column) {
        m_offsets.insert(RecordColumns::Of(column).headerOffset);
        m_offsets.insert(GridPopupMenu::sortEntryCatalogueOffset(column));
    }
}

// A named constant, an entry of a named table, a constant of another name handed to a lookup
// and a table of the records subsystem: if the reading missed one kind, the check below would
// pass on too little.
void TestCatalogueCoverage::theSourcesAreRead()
{
    for (int offset : { 101, 302, 304, 420, 426, 163, 428 })
        QVERIFY2(m_offsets.contains(offset), qPrintable(QString::number(offset)));
}

void TestCatalogueCoverage::everyOffsetOfTheCodeHasItsText_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::newRow("Simplified Chinese") << int(kSimplifiedChineseBase);
    QTest::newRow("Traditional Chinese") << int(kTraditionalChineseBase);
    QTest::newRow("English") << int(kEnglishBase);
}

void TestCatalogueCoverage::everyOffsetOfTheCodeHasItsText()
{
    QFETCH(int, languageBase);
    QStringList missing;
    for (int offset : std::as_const(m_offsets)) {
        if (CatalogueTextIn(languageBase, offset).trimmed().isEmpty())
            missing.append(QString::number(offset));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

QTEST_MAIN(TestCatalogueCoverage)
#include "test_cataloguecoverage.moc"
