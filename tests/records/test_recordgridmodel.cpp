#include "core/pathtext.h"
#include "core/stringcatalogue.h"
#include "records/recordgridmodel.h"
#include "search/callrecord.h"
#include "search/foundrows.h"

#include <QFile>
#include <QPersistentModelIndex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <numeric>
#include <tuple>
#include <vector>

namespace {

// Ten cells; values given for the columns a case needs, the rest filled so rows stay distinct.
QString Row(const QStringList &cells)
{
    QStringList all = cells;
    while (all.size() < RecordColumns::Count)
        all.append(QString());
    return all.join(QLatin1Char('\t'));
}

QString RowWithCell(int column, const QString &value)
{
    QStringList cells(RecordColumns::Count, QStringLiteral("x"));
    cells[column] = value;
    if (column != RecordColumns::RecordFile)
        cells[RecordColumns::RecordFile] = QStringLiteral("/rec/") + value;
    return cells.join(QLatin1Char('\t'));
}

QStringList Column(const RecordGridModel &model, int column)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells.append(model.cellText(row, column));
    return cells;
}

// Fills a model the way the search does: every row at the top, the blank row dropped after the
// first, so the list ends up in the reverse of the given order.
void FillLikeSearch(RecordGridModel *model, const QStringList &rows)
{
    model->emptyGrid();
    for (int i = 0; i < rows.size(); ++i) {
        model->insertRowText(0, rows.at(i));
        if (i == 0)
            model->removeRow(1);
    }
}

// The documented sort key of a cell: Channel empty, then numbers by value, then texts exactly;
// every other column its case-folded text.
std::tuple<int, double, QByteArray> SortKey(int column, const QString &cell)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (column != RecordColumns::Channel)
        return std::make_tuple(2, 0.0, cell.toCaseFolded().toUtf8());
    if (cell.isEmpty())
        return std::make_tuple(0, 0.0, QByteArray());
    if (number.match(cell).hasMatch())
        return std::make_tuple(1, cell.trimmed().toDouble(), QByteArray());
    return std::make_tuple(2, 0.0, cell.toUtf8());
}

} // namespace

class TestRecordGridModel : public QObject {
    Q_OBJECT

private slots:

    void emptyingLeavesHeaderAndOneBlankRecord_data();
    void emptyingLeavesHeaderAndOneBlankRecord();
    void emptyingDropsEarlierRows();
    void searchInsertsAtTopAndDropsBlankRow();
    void rowTextRoundTrips_data();
    void rowTextRoundTrips();
    void lastCellKeepsEverythingAfterNinthTab();
    void rawPathBytesSurvive_data();
    void rawPathBytesSurvive();
    void badIndexesGiveNothing();
    void sortsEveryColumnByItsComparison_data();
    void sortsEveryColumnByItsComparison();
    void channelSortIsTotalOrderOverMixedCells();
    void sortMatchesPlainStableSort_data();
    void sortMatchesPlainStableSort();
    void foundRowsSortByTheirShownTexts_data();
    void foundRowsSortByTheirShownTexts();
    void sortBlockLeavesOtherRows();
    void sortKeepsPersistentIndexesOnTheirRecords();
    void descendingSortReverses();
    void sortRoleGivesRawValues();
    void alignmentAndHeadersReachTheView();
};

void TestRecordGridModel::emptyingLeavesHeaderAndOneBlankRecord_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QString>("channelHeader");
    QTest::newRow("English") << 3000 << QStringLiteral("Channel");
    QTest::newRow("Simplified Chinese") << 1000 << QStringLiteral("通道");
}

void TestRecordGridModel::emptyingLeavesHeaderAndOneBlankRecord()
{
    QFETCH(int, languageBase);
    QFETCH(QString, channelHeader);
    RecordGridModel model { LanguageBlock(languageBase) };
    model.emptyGrid();

    QCOMPARE(model.columnCount(), 10);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.recordCount(), 1);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), channelHeader);
    const int offsets[] = { 161, 162, 163, 164, 165, 166, 399, 400, 167, 168 };
    for (int column = 0; column < 10; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(),
            CatalogueTextIn(languageBase, offsets[column]));
        QCOMPARE(model.cellText(0, column), QString());
    }
    QCOMPARE(model.recordPath(0), QString());
}

void TestRecordGridModel::emptyingDropsEarlierRows()
{
    RecordGridModel model { kEnglishBase };
    FillLikeSearch(&model, { Row({ "1" }), Row({ "2" }), Row({ "3" }) });
    QCOMPARE(model.rowCount(), 3);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.emptyGrid();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.rowText(0), QString());
}

void TestRecordGridModel::searchInsertsAtTopAndDropsBlankRow()
{
    RecordGridModel model { kEnglishBase };
    model.emptyGrid();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.insertRowText(0, Row({ "1", "a" }));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.cellText(0, 0), QStringLiteral("1"));
    QCOMPARE(model.rowText(1), QString()); // the blank row, now at grid index 2
    QVERIFY(model.removeRow(1));
    model.insertRowText(0, Row({ "2", "b" }));
    model.insertRowText(0, Row({ "3", "c" }));

    QCOMPARE(Column(model, 0), QStringList({ "3", "2", "1" }));
    QCOMPARE(Column(model, 1), QStringList({ "c", "b", "a" }));
    QCOMPARE(inserted.count(), 3);
    QCOMPARE(inserted.at(2).at(1).toInt(), 0);
    QCOMPARE(model.recordCount(), 3);

    model.insertRowText(2, Row({ "mid" }));
    model.insertRowText(99, Row({ "end" }));
    QCOMPARE(Column(model, 0), QStringList({ "3", "2", "mid", "1", "end" }));
    QVERIFY(model.removeRows(1, 2));
    QCOMPARE(Column(model, 0), QStringList({ "3", "1", "end" }));
    QVERIFY(!model.removeRow(3));
    QVERIFY(!model.removeRows(2, 2));
    model.insertRowText(0, Row({ "4" }));
    QCOMPARE(Column(model, 0), QStringList({ "4", "3", "1", "end" }));
}

void TestRecordGridModel::rowTextRoundTrips_data()
{
    QTest::addColumn<QString>("rowText");
    QTest::addColumn<QString>("path");
    const QString ascii = QStringLiteral("/data/rec/03-201-A-114-2-201-20081128093015.TS2");
    QTest::newRow("ASCII") << Row({ "3", "201", "2008-11-28 09:30:15", "00:01:00", "114",
        "Incoming", "2", "201", "City", ascii })
                           << ascii;
    const QString chinese = QStringLiteral("/录音/甲-201-A-114-2-201-20081128093015.TS4");
    QTest::newRow("Chinese cells and path")
        << Row({ "3", "201", "", "", "", "呼入", "", "", "市话", chinese }) << chinese;
    // A name whose raw bytes were kept as lone surrogates must come back unchanged.
    QString escaped = QStringLiteral("/rec/a");
    escaped.append(QChar(0xDCFF)).append(QChar(0xDCFE)).append(QStringLiteral(".TS2"));
    QTest::newRow("lone surrogates")
        << Row({ "1", "", "", "", "", "", "", "", "", escaped }) << escaped;
    const QString replaced = QStringLiteral("/rec/a\uFFFD\uFFFDb.TS2");
    const QString longPath = QStringLiteral("/rec/") + QString(3 << 20, QLatin1Char('n'));
    QTest::newRow("row longer than a text block")
        << Row({ "1", "", "", "", "", "", "", "", "", longPath }) << longPath;
    QTest::newRow("replacement characters")
        << Row({ "1", "", "", "", "", "", "", "", "", replaced }) << replaced;
}

void TestRecordGridModel::rowTextRoundTrips()
{
    QFETCH(QString, rowText);
    QFETCH(QString, path);
    RecordGridModel model { kEnglishBase };
    model.emptyGrid();
    model.insertRowText(0, rowText);
    QCOMPARE(model.rowText(0), rowText);
    QCOMPARE(model.recordPath(0), path);
    QCOMPARE(model.data(model.index(0, RecordColumns::RecordFile)).toString(), path);
    const QStringList cells = rowText.split(QLatin1Char('\t'));
    for (int column = 0; column < 10; ++column)
        QCOMPARE(model.cellText(0, column), cells.at(column));
}

void TestRecordGridModel::lastCellKeepsEverythingAfterNinthTab()
{
    RecordGridModel model { kEnglishBase };
    const QString path = QStringLiteral("/rec/odd\tname.TS2");
    model.insertRowText(0, Row({ "1", "2", "3", "4", "5", "6", "7", "8", "9", path }));
    model.insertRowText(0, QStringLiteral("only\ttwo"));
    QCOMPARE(model.recordPath(1), path);
    QCOMPARE(model.cellText(0, 1), QStringLiteral("two"));
    QCOMPARE(model.cellText(0, 2), QString());
    QCOMPARE(model.recordPath(0), QString());
}

void TestRecordGridModel::rawPathBytesSurvive_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("channel");
    QTest::newRow("not UTF-8") << QByteArray("a\xff\xfe"
                                             "b-201-A-1-2-3-20081128093015.TS2")
                               << QString::fromUtf8("a\uFFFD\uFFFDb");
    QTest::newRow("UTF-8") << QByteArray("\xe5\xbd\x95-201-A-1-2-3-20081128093015.TS2")
                           << QString::fromUtf8("\xe5\xbd\x95");
    QTest::newRow("TAB and newline")
        << QByteArray("0\t3-201-A-1-2\n-3-20081128093015.TS2") << QStringLiteral("0\t3");
}

// A found row keeps the path's own bytes for every file operation and shows them decoded; a TAB
// or newline in a name field stays inside that field.
void TestRecordGridModel::rawPathBytesSurvive()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, channel);
    const QByteArray rawPath = "/rec/" + name;
    FoundRows found;
    found.append(
        BuildCallRecord(QStringLiteral("/rec/"), QFile::decodeName(name), 16000, kEnglishBase)
            .record,
        rawPath);
    found.append(BuildCallRecord(QStringLiteral("/rec/"),
                     QStringLiteral("10-201-B-1-2-3-20081128093015.TS4"), 16000, kEnglishBase)
                     .record,
        "/rec/10-201-B-1-2-3-20081128093015.TS4");
    RecordGridModel model { kEnglishBase };
    model.emptyGrid();
    model.insertFoundRows(found);
    model.removeRow(2);

    QCOMPARE(model.recordPathBytes(1), rawPath);
    QCOMPARE(model.recordPath(1), PathText::FromBytes(rawPath)); // what a file operation opens
    QCOMPARE(model.data(model.index(1, RecordColumns::RecordFile)).toString(),
        QFile::decodeName(rawPath));
    QCOMPARE(model.cellText(1, RecordColumns::Channel), channel);
    QCOMPARE(model.cellText(1, RecordColumns::UserNumber), QStringLiteral("201"));
    QCOMPARE(model.cellText(1, RecordColumns::Duration), QStringLiteral("00:00:04"));
    QCOMPARE(model.cellText(0, RecordColumns::Duration), QStringLiteral("00:00:08"));
    QCOMPARE(model.cellText(1, RecordColumns::CallTime), QStringLiteral("2008-11-28 09:30:15"));
    model.sort(RecordColumns::Channel, Qt::DescendingOrder);
    QCOMPARE(model.cellText(0, 0), channel);
    QCOMPARE(model.recordPathBytes(0), rawPath);
    QCOMPARE(model.recordPathBytes(1), QByteArray("/rec/10-201-B-1-2-3-20081128093015.TS4"));
    QCOMPARE(model.recordPathBytes(2), QByteArray());
}

void TestRecordGridModel::badIndexesGiveNothing()
{
    RecordGridModel model { kEnglishBase };
    model.emptyGrid();
    QCOMPARE(model.rowText(-1), QString());
    QCOMPARE(model.rowText(1), QString());
    QCOMPARE(model.cellText(0, 10), QString());
    QVERIFY(!model.data(model.index(1, 0)).isValid());
    QVERIFY(!model.data(QModelIndex()).isValid());
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

void TestRecordGridModel::sortsEveryColumnByItsComparison_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("Channel: numbers by value")
        << 0 << QStringList { "10", "9", "2", "100" } << QStringList { "2", "9", "10", "100" };
    QTest::newRow("User/number: text")
        << 1 << QStringList { "9", "10", "201", "1" } << QStringList { "1", "10", "201", "9" };
    QTest::newRow("CallTime: fixed width text is chronological")
        << 2 << QStringList { "2009-01-01 00:00:00", "2008-12-31 23:59:59", "2008-02-01 10:00:00" }
        << QStringList { "2008-02-01 10:00:00", "2008-12-31 23:59:59", "2009-01-01 00:00:00" };
    QTest::newRow("Duration") << 3 << QStringList { "01:00:00", "00:59:59", "00:00:09" }
                              << QStringList { "00:00:09", "00:59:59", "01:00:00" };
    QTest::newRow("DialNumber: text, not value")
        << 4 << QStringList { "8", "0755", "12345" } << QStringList { "0755", "12345", "8" };
    QTest::newRow("Direction: without regard to case")
        << 5 << QStringList { "incoming", "DialOut", "Incoming2" }
        << QStringList { "DialOut", "incoming", "Incoming2" };
    QTest::newRow("TRK") << 6 << QStringList { "b", "A", "c" } << QStringList { "A", "b", "c" };
    QTest::newRow("EXT") << 7 << QStringList { "20", "3", "100" }
                         << QStringList { "100", "20", "3" };
    QTest::newRow("Type: non-ASCII folds too")
        << 8 << QStringList { "Éb", "éa", "City" } << QStringList { "City", "éa", "Éb" };
    QTest::newRow("RecordFile: common prefix, case-free")
        << 9 << QStringList { "/data/rec/b.TS2", "/data/rec/A.TS2", "/data/rec/a0.wav" }
        << QStringList { "/data/rec/A.TS2", "/data/rec/a0.wav", "/data/rec/b.TS2" };
}

void TestRecordGridModel::sortsEveryColumnByItsComparison()
{
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sorted);
    RecordGridModel model { kEnglishBase };
    QStringList rows;
    for (const QString &cell : cells)
        rows.append(RowWithCell(column, cell));
    FillLikeSearch(&model, rows);

    model.sort(column);
    QCOMPARE(Column(model, column), sorted);
    // Whole rows move: the path written for each value is still beside it.
    if (column != RecordColumns::RecordFile) {
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.recordPath(row), QStringLiteral("/rec/") + sorted.at(row));
    }
}

void TestRecordGridModel::channelSortIsTotalOrderOverMixedCells()
{
    RecordGridModel model { kEnglishBase };
    FillLikeSearch(&model,
        { Row({ "10" }), Row({ "1a" }), Row({ "2" }), Row({ "" }), Row({ "B" }), Row({ " 3 " }),
            Row({ "a" }) });
    model.sort(RecordColumns::Channel);
    QCOMPARE(Column(model, 0), QStringList({ "", "2", " 3 ", "10", "1a", "B", "a" }));
}

void TestRecordGridModel::sortMatchesPlainStableSort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    for (const int column : { 0, 1, 9 }) {
        QTest::addRow("column %d ascending", column) << column << false;
        QTest::addRow("column %d descending", column) << column << true;
    }
}

// Compares the chunked sort with a plain stable sort on the documented keys, over random cells
// with many ties, shared prefixes longer than one and two chunks, capitals and non-ASCII.
void TestRecordGridModel::sortMatchesPlainStableSort()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    const QStringList channels { "1", "9", "10", "01", "-2", " 3", "1.5", ".5", "a", "B", "",
        "1a" };
    const QStringList pieces { "a", "A", "b", "Z", "é", "É", "_", "0" };
    const QString shared = QStringLiteral("/data/recordings/2008/very/long/shared/prefix/");
    QRandomGenerator random(42);
    struct Entry {
        QString cell;
        int inserted;
    };
    std::vector<Entry> entries;
    RecordGridModel model { kEnglishBase };
    for (int i = 0; i < 3000; ++i) {
        QString text = shared.left(random.bounded(int(shared.size()) + 1));
        for (int n = random.bounded(4); n > 0; --n)
            text += pieces.at(random.bounded(int(pieces.size())));
        const QString cell = column == 0 ? channels.at(random.bounded(int(channels.size()))) : text;
        QStringList cells(RecordColumns::Count, QStringLiteral("x"));
        cells[column] = cell;
        cells[RecordColumns::RecordFile == column ? 0 : RecordColumns::RecordFile]
            = QString::number(i);
        model.insertRowText(model.rowCount(), cells.join(QLatin1Char('\t')));
        entries.push_back({ cell, i });
    }

    const auto key = [column](const QString &cell) { return SortKey(column, cell); };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return descending ? key(b.cell) < key(a.cell) : key(a.cell) < key(b.cell);
    });

    model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const int idColumn = column == RecordColumns::RecordFile ? 0 : RecordColumns::RecordFile;
    for (int row = 0; row < model.rowCount(); ++row) {
        QCOMPARE(model.cellText(row, column), entries[size_t(row)].cell);
        QCOMPARE(model.cellText(row, idColumn).toInt(), entries[size_t(row)].inserted);
    }
}

void TestRecordGridModel::foundRowsSortByTheirShownTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("descending");
    for (int column = 0; column < RecordColumns::Count; ++column) {
        QTest::addRow("column %d ascending", column) << column << false;
        QTest::addRow("column %d descending", column) << column << true;
    }
}

// Found rows are sorted on keys made from their typed values; the order must be the one their
// shown texts give, over names with odd call times, sizes past a day, odd bytes and languages.
void TestRecordGridModel::foundRowsSortByTheirShownTexts()
{
    QFETCH(int, column);
    QFETCH(bool, descending);
    const QByteArrayList names
        = { "03-201-A-0755-2-8001-20081128093015.TS2", "3-20-B-123-10-80-20081128093015XXXX.TS4",
              "10-2-a-0-1-8-2008.TS2", "1a--A-----20081345256199.TS2",
              "\xe5\xbd\x95-\xff-B-\t0-\n-x-\xef\xbc\x92"
              "008112.TS2",
              "-201-A-0755-2-8001-20091128093015.TS2", " 3 -Ab-A-9-b-B-2008112809301.TS2",
              "2-ab-B-09-B-b-20081128093015.wav", "2-AB-A--a-a-200811280930\xff\xfe.TS4" };
    const LanguageBlock languages[] = { kEnglishBase, kSimplifiedChineseBase };
    FoundRows found;
    for (int i = 0; i < 60; ++i) {
        const QByteArray name = names.at(i % names.size());
        const qint64 size = i % 7 == 0 ? 400000000 + i : qint64(i) * 7919 % 100000;
        const CallRecordResult built = BuildCallRecord(QStringLiteral("/rec/%1/").arg(i % 4),
            QFile::decodeName(name), size, languages[i / 30]);
        QVERIFY(built.ok());
        found.append(built.record, "/rec/" + QByteArray::number(i % 4) + '/' + name);
    }
    RecordGridModel model { kEnglishBase };
    model.insertFoundRows(found);
    QStringList before;
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row) {
        before.append(model.rowText(row));
        cells.append(model.cellText(row, column));
    }
    std::vector<int> expected(size_t(model.rowCount()));
    std::iota(expected.begin(), expected.end(), 0);
    const auto key = [&](int row) { return SortKey(column, cells.at(row)); };
    std::stable_sort(expected.begin(), expected.end(),
        [&](int a, int b) { return descending ? key(b) < key(a) : key(a) < key(b); });

    model.sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (int row = 0; row < model.rowCount(); ++row)
        QCOMPARE(model.rowText(row), before.at(expected[size_t(row)]));
}

void TestRecordGridModel::sortBlockLeavesOtherRows()
{
    RecordGridModel model { kEnglishBase };
    FillLikeSearch(
        &model, { Row({ "1" }), Row({ "5" }), Row({ "2" }), Row({ "4" }), Row({ "3" }) });
    QCOMPARE(Column(model, 0), QStringList({ "3", "4", "2", "5", "1" }));
    model.sortRows(RecordColumns::Channel, 1, 3);
    QCOMPARE(Column(model, 0), QStringList({ "3", "2", "4", "5", "1" }));
    model.sortRows(RecordColumns::Channel, 2, 2); // one row: nothing to do
    model.sortRows(RecordColumns::Count, 0, 4);
    QCOMPARE(Column(model, 0), QStringList({ "3", "2", "4", "5", "1" }));
}

void TestRecordGridModel::sortKeepsPersistentIndexesOnTheirRecords()
{
    RecordGridModel model { kEnglishBase };
    FillLikeSearch(&model, { Row({ "1", "x1" }), Row({ "3", "x3" }), Row({ "2", "x2" }) });
    const QPersistentModelIndex tracked = model.index(0, 1); // channel 2
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    model.sort(RecordColumns::Channel);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(tracked.row(), 1);
    QCOMPARE(tracked.data().toString(), QStringLiteral("x2"));
}

void TestRecordGridModel::descendingSortReverses()
{
    RecordGridModel model { kEnglishBase };
    FillLikeSearch(&model, { Row({ "9" }), Row({ "10" }), Row({ "1" }) });
    model.sort(RecordColumns::Channel, Qt::DescendingOrder);
    QCOMPARE(Column(model, 0), QStringList({ "10", "9", "1" }));
}

void TestRecordGridModel::sortRoleGivesRawValues()
{
    RecordGridModel model { kEnglishBase };
    model.insertRowText(0, Row({ "10", "AbC" }));
    model.insertRowText(0, Row({ "x" }));
    const QVariant number = model.data(model.index(1, 0), RecordGridModel::SortRole);
    QCOMPARE(number.typeId(), QMetaType::Double);
    QCOMPARE(number.toDouble(), 10.0);
    QCOMPARE(
        model.data(model.index(1, 1), RecordGridModel::SortRole).toString(), QStringLiteral("abc"));
    QCOMPARE(
        model.data(model.index(0, 0), RecordGridModel::SortRole).toString(), QStringLiteral("x"));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("AbC"));
}

void TestRecordGridModel::alignmentAndHeadersReachTheView()
{
    RecordGridModel model { kEnglishBase };
    model.emptyGrid();
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    model.setColumnAlignment(4, Qt::AlignLeft | Qt::AlignBottom, Qt::AlignCenter);
    model.setHeaderText(4, QStringLiteral("Dial"));
    QCOMPARE(headers.count(), 2);
    QCOMPARE(model.data(model.index(0, 4), Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignLeft | Qt::AlignBottom));
    QCOMPARE(
        model.headerData(4, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Dial"));
}

QTEST_APPLESS_MAIN(TestRecordGridModel)
#include "test_recordgridmodel.moc"
