#include "core/stringcatalogue.h"
#include "desktop/ui/twips.h"
#include "records/recordgridmodel.h"
#include "records/ui/gridpopupmenu.h"
#include "records/ui/gridwheelpager.h"
#include "records/ui/recordgridview.h"

#include "core/uitexts.h"
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <QtTest>

#include <memory>

namespace {

// Each cell starts as other, then the channel and file cells are overwritten, so rows built with
// the same other differ in those two columns only.
QString Row(const QString &channel, const QString &other, const QString &path)
{
    QStringList cells(RecordColumns::Count, other);
    cells[RecordColumns::Channel] = channel;
    cells[RecordColumns::RecordFile] = path;
    return cells.join(QLatin1Char('\t'));
}

// Reads a column from top to bottom, so a whole row order fits in one comparison. A model without
// rows gives an empty list.
QStringList Column(const RecordGridModel &model, int column)
{
    QStringList cells;
    for (int row = 0; row < model.rowCount(); ++row)
        cells.append(model.cellText(row, column));
    return cells;
}

// A shown grid of the design size holding rows numbered 0.. from the top, as a search leaves it.
std::unique_ptr<RecordGridView> ShownGrid(int rows)
{
    auto grid = std::make_unique<RecordGridView>(UiTexts(kEnglishBase));
    // The size comes before resetGrid() because the reset also fits the file column to the current
    // width.
    grid->resize(Twips(10935), Twips(3615));
    grid->resetGrid();
    // Inserts go to the top, so counting down leaves the records ascending: rows = 3 inserts 2, 1,
    // 0 and the grid reads 0, 1, 2. Row index, channel and file name therefore agree.
    for (int i = rows - 1; i >= 0; --i) {
        grid->gridModel()->insertRowText(
            0, Row(QString::number(i), QStringLiteral("x"), QStringLiteral("/rec/%1.TS2").arg(i)));
        // After the first insert, index 1 holds the row that resetGrid() left. With rows = 0 the
        // loop is skipped and that row stays.
        if (i == rows - 1)
            grid->gridModel()->removeRow(1);
    }
    grid->show();
    // Clicks need a window on screen. QVERIFY cannot be used in a function that returns a value,
    // so a timeout is passed back as null for the caller to check.
    if (!QTest::qWaitForWindowExposed(grid.get()))
        return nullptr;
    return grid;
}

// Sends one wheel event to the middle of target. sendEvent() returns after the event is handled,
// so the caller can check the result on its next line. An angle of 120 is one notch; negative
// values turn the wheel towards the user.
void SendWheel(QWidget *target, int angle, Qt::MouseButtons buttons = Qt::NoButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF position(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent wheel(position, target->mapToGlobal(position), QPoint(), QPoint(0, angle), buttons,
        modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

} // namespace

class TestRecordGridView : public QObject {
    Q_OBJECT

private slots:

    void formatGridLaysOutLanguageWidths_data();
    void formatGridLaysOutLanguageWidths();
    void recordFileColumnFollowsGridWidth();
    void popupHoldsSaveAsWavSeparatorAndSortEntries_data();
    void popupHoldsSaveAsWavSeparatorAndSortEntries();
    void sortEntrySortsAndResetsPlayFile_data();
    void sortEntrySortsAndResetsPlayFile();
    void sortOnEmptyGridStillReports();
    void sortOfSelectedBlockLeavesOtherRows();
    void headerClicksSortBothWays();
    void clippedCellsShowTheWholeTextAsTooltip();
    void saveAsWavEntryIsSignalled();
    void rightPressOpensPopupAndKeepsSelection();
    void clicksAreSignalledWithTheRow();
    void wheelNotchRule_data();
    void wheelNotchRule();
    void wheelPagesOnlyWhileFocused();
};

// Widths are in twips, for the first nine columns in order. fixedTotal repeats their sum as a
// check on the table itself, for example 500 + 900 + 1800 + 800 + 1600 + 720 + 800 + 1600 + 800 =
// 9520.
void TestRecordGridView::formatGridLaysOutLanguageWidths_data()
{
    QTest::addColumn<int>("languageBase");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("fixedTotal");
    QTest::newRow("English") << 3000
                             << QList<int> { 900, 1300, 1800, 800, 1600, 1000, 800, 1000, 800 }
                             << 10000;
    QTest::newRow("Simplified Chinese")
        << 1000 << QList<int> { 500, 900, 1800, 800, 1600, 720, 800, 1600, 800 } << 9520;
    QTest::newRow("Traditional Chinese")
        << 2000 << QList<int> { 500, 900, 1800, 800, 1600, 720, 800, 1600, 800 } << 9520;
}

void TestRecordGridView::formatGridLaysOutLanguageWidths()
{
    QFETCH(int, languageBase);
    QFETCH(QList<int>, widths);
    QFETCH(int, fixedTotal);
    RecordGridView grid { UiTexts(LanguageBlock(languageBase)) };
    QCOMPARE(grid.objectName(), QStringLiteral("recordGrid"));
    grid.resize(Twips(10935), Twips(3615));
    grid.resetGrid();

    // Each column has its rule width, widened only where the header's text would be clipped, or
    // a call time or a duration cut short.
    const QFontMetrics header(grid.horizontalHeader()->font());
    const int headerMargins = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin);
    const int cellMargins = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    const QHash<int, QString> samples { { RecordColumns::CallTime, "2026-12-18 13:59:33" },
        { RecordColumns::Duration, "00:00:00" } };
    int total = 0;
    for (int column = 0; column < 9; ++column) {
        const QString text = CatalogueTextIn(languageBase, RecordColumns::Of(column).headerOffset);
        int textNeed = header.horizontalAdvance(text) + headerMargins;
        if (samples.contains(column))
            textNeed = qMax(textNeed,
                grid.fontMetrics().horizontalAdvance(samples.value(column)) + cellMargins + 1);
        QVERIFY2(grid.columnWidth(column) >= textNeed, qPrintable(text));
        if (textNeed <= Twips(widths.at(column)))
            QCOMPARE(grid.columnWidth(column), Twips(widths.at(column)));
        total += widths.at(column);
    }
    QCOMPARE(total, fixedTotal);
    QCOMPARE(grid.columnWidth(9), 89); // 10935 - 9600 = 1335 twips
    const RecordGridModel &model = *grid.gridModel();
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), CatalogueTextIn(languageBase, 161));
    QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), CatalogueTextIn(languageBase, 168));
    QCOMPARE(model.rowCount(), 1);

    const auto cellAlignment = [&](int column) {
        return model.data(model.index(0, column), Qt::TextAlignmentRole).toInt();
    };
    const auto headerAlignment = [&](int column) {
        return model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt();
    };
    for (int column : { 0, 1, 2, 3, 5, 6, 8 })
        QCOMPARE(cellAlignment(column), int(Qt::AlignCenter));
    QCOMPARE(cellAlignment(4), int(Qt::AlignLeft | Qt::AlignBottom));
    QCOMPARE(cellAlignment(7), int(Qt::AlignLeft | Qt::AlignBottom));
    QCOMPARE(cellAlignment(9), int(Qt::AlignLeft | Qt::AlignVCenter));
    for (int column = 0; column < 9; ++column)
        QCOMPARE(headerAlignment(column), int(Qt::AlignCenter));
    QCOMPARE(headerAlignment(9), int(Qt::AlignLeft | Qt::AlignVCenter));
}

// The first width comes from resetGrid(); after each later resize the test calls
// fitRecordFileColumn() itself.
void TestRecordGridView::recordFileColumnFollowsGridWidth()
{
    RecordGridView grid { UiTexts(kEnglishBase) };
    grid.resize(Twips(10835), Twips(3615));
    grid.resetGrid();
    // 10835 twips are 722.33 pixels. The widget is 722 wide, which is 10830 twips, and 1230 / 15 =
    // 82.
    QCOMPARE(grid.columnWidth(9), 82); // 10830 - 9600 = 1230 twips
    grid.resize(Twips(15000), Twips(3615));
    grid.fitRecordFileColumn();
    QCOMPARE(grid.columnWidth(9), 360); // 15000 - 9600 = 5400 twips
    grid.resize(Twips(9000), Twips(3615));
    grid.fitRecordFileColumn();
    // 9000 - 9600 is negative, so the width stops at 0.
    QCOMPARE(grid.columnWidth(9), 0);
}

void TestRecordGridView::popupHoldsSaveAsWavSeparatorAndSortEntries_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("captions"); // Save as WAV, the separator, the sort entries
    QTest::newRow("Simplified Chinese")
        << int(kSimplifiedChineseBase)
        << QStringList { "另存为WAV", "", "按通道排序", "按用户/号码排序", "按通话时间排序",
               "按通话时长排序", "按拨号号码排序", "按呼叫方向排序", "按中继排序", "按分机排序",
               "按类型排序", "按文件名排序" };
    QTest::newRow("Traditional Chinese")
        << int(kTraditionalChineseBase)
        << QStringList { "另存為WAV", "", "依通道排序", "依用戶/號碼排序", "依通話時間排序",
               "依通話長度排序", "依撥號號碼排序", "依呼叫方向排序", "依中繼排序", "依分機排序",
               "依類型排序", "依檔名排序" };
    QTest::newRow("English") << int(kEnglishBase)
                             << QStringList { "Save as WAV", "", "Channel Order",
                                    "User/number Order", "CallTime Order", "Duration Order",
                                    "DialNumber Order", "Direction Order", "TRKOrder", "EXTOrder",
                                    "Type Order", "FileName Order" };
}

void TestRecordGridView::popupHoldsSaveAsWavSeparatorAndSortEntries()
{
    QFETCH(int, language);
    QFETCH(QStringList, captions);
    RecordGridView grid { UiTexts(LanguageBlock(language)) };
    const QList<QAction *> actions = grid.popupMenu()->actions();
    QCOMPARE(grid.popupMenu()->objectName(), QStringLiteral("mun_paly"));
    QStringList names;
    QStringList shown;
    for (const QAction *action : actions) {
        names.append(action->objectName());
        shown.append(action->text());
    }
    QCOMPARE(names,
        QStringList({ "Mun_WAV", "mun_sort", "mun_SortChannel", "mun_Sortname", "mun_SortTime",
            "mun_SortUtime", "mun_SortCode", "mun_SortFor", "mun_SortVIP", "mun_sortMoeo",
            "mun_SortType", "mun_Sortfile" }));
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(shown, captions);
}

// Cells are listed in insertion order and each insert goes to the top, so "9", "2", "10" first
// reads 10, 2, 9 on the grid.
void TestRecordGridView::sortEntrySortsAndResetsPlayFile_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("sorted");
    // The expected order ignores case; a case-sensitive sort would put C first.
    const QStringList letters { "b", "C", "a" };
    const QStringList lettersSorted { "a", "b", "C" };
    // Channels sort by number, while the names below sort as text, where 10 comes before 2.
    QTest::newRow("mun_SortChannel") << "mun_SortChannel" << 0 << QStringList { "9", "2", "10" }
                                     << QStringList { "2", "9", "10" };
    QTest::newRow("mun_Sortname") << "mun_Sortname" << 1 << QStringList { "9", "10", "2" }
                                  << QStringList { "10", "2", "9" };
    const char *entries[] = { "mun_SortTime", "mun_SortUtime", "mun_SortCode", "mun_SortFor",
        "mun_SortVIP", "mun_sortMoeo", "mun_SortType", "mun_Sortfile" };
    for (int column = 2; column < 10; ++column) {
        QTest::newRow(entries[column - 2])
            << QString::fromLatin1(entries[column - 2]) << column << letters << lettersSorted;
    }
}

void TestRecordGridView::sortEntrySortsAndResetsPlayFile()
{
    QFETCH(QString, entry);
    QFETCH(int, column);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, sorted);
    RecordGridView grid { UiTexts(kEnglishBase) };
    grid.resetGrid();
    RecordGridModel &model = *grid.gridModel();
    for (int i = 0; i < cells.size(); ++i) {
        // The other columns hold equal text, so only a sort on the tested column can produce the
        // expected order.
        QStringList row(RecordColumns::Count, QStringLiteral("same"));
        row[column] = cells.at(i);
        model.insertRowText(0, row.join(QLatin1Char('\t')));
        if (i == 0)
            model.removeRow(1);
    }
    // Rows already in the expected order would let the test pass without any sorting.
    QVERIFY(Column(model, column) != sorted);
    QSignalSpy sizeText(&grid, &RecordGridView::sizeTextChanged);
    QSignalSpy sortDone(&grid, &RecordGridView::rowsSorted);

    QAction *action = grid.popupMenu()->findChild<QAction *>(entry);
    QVERIFY(action);
    action->trigger();

    QCOMPARE(Column(model, column), sorted);
    QCOMPARE(grid.currentIndex().column(), column);
    QCOMPARE(sortDone.count(), 1);
    QCOMPARE(sizeText.count(), 1);
    QCOMPARE(sizeText.at(0).at(0).toString(), QStringLiteral("0.00KB"));
}

// A sort with nothing to reorder still sends its signals.
void TestRecordGridView::sortOnEmptyGridStillReports()
{
    RecordGridView grid { UiTexts(kEnglishBase) };
    grid.resetGrid();
    QSignalSpy sizeText(&grid, &RecordGridView::sizeTextChanged);
    QSignalSpy sortDone(&grid, &RecordGridView::rowsSorted);
    grid.popupMenu()->findChild<QAction *>(QStringLiteral("mun_SortTime"))->trigger();
    QCOMPARE(sizeText.count(), 1);
    QCOMPARE(sizeText.at(0).at(0).toString(), QStringLiteral("0.00KB"));
    QCOMPARE(sortDone.count(), 1);
    // The row left by resetGrid() is counted here and survives the sort.
    QCOMPARE(grid.gridModel()->recordCount(), 1);

    RecordGridView bare { UiTexts(kEnglishBase) }; // never emptied: no rows at all
    QSignalSpy bareText(&bare, &RecordGridView::sizeTextChanged);
    bare.sortByColumn(0);
    QCOMPARE(bareText.count(), 1);
}

// Selecting several rows limits the sort to that block; selecting one row does not limit it.
void TestRecordGridView::sortOfSelectedBlockLeavesOtherRows()
{
    RecordGridView grid { UiTexts(kEnglishBase) };
    grid.resetGrid();
    RecordGridModel &model = *grid.gridModel();
    const QStringList channels { "1", "5", "2", "4", "3" };
    for (int i = 0; i < channels.size(); ++i) {
        model.insertRowText(0, Row(channels.at(i), QStringLiteral("x"), channels.at(i)));
        if (i == 0)
            model.removeRow(1);
    }
    // Rows now read 3 4 2 5 1; select the block 1..3.
    grid.setCurrentIndex(model.index(1, 0));
    // setCurrentIndex() changes the selection too, so the block is selected after it.
    grid.selectionModel()->select(
        QItemSelection(model.index(1, 0), model.index(3, 9)), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(grid.selectedRecordRows(), QList<int>({ 1, 2, 3 }));

    grid.sortByColumn(RecordColumns::Channel);
    // Only 4, 2, 5 in rows 1 to 3 are reordered, to 2, 4, 5; the 3 above and the 1 below stay put.
    // The selection keeps its positions rather than following the records.
    QCOMPARE(Column(model, 0), QStringList({ "3", "2", "4", "5", "1" }));
    QCOMPARE(grid.selectedRecordRows(), QList<int>({ 1, 2, 3 }));

    // A single selected row sorts everything.
    grid.selectionModel()->select(
        model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.sortByColumn(RecordColumns::Channel);
    QCOMPARE(Column(model, 0), QStringList({ "1", "2", "3", "4", "5" }));
}

// Clicks on real header sections: ascending, again descending, another column ascending; the
// popup's sort and a new search's emptying still set the indicator as they order the rows.
void TestRecordGridView::headerClicksSortBothWays()
{
    auto grid = ShownGrid(0);
    QVERIFY(grid);
    RecordGridModel &model = *grid->gridModel();
    const QStringList channels { "9", "10", "2", "1" };
    for (int i = 0; i < channels.size(); ++i) {
        model.insertRowText(0, Row(channels.at(i), channels.at(i), QStringLiteral("/r")));
        if (i == 0)
            model.removeRow(1);
    }
    QHeaderView *header = grid->horizontalHeader();
    QSignalSpy sizeText(grid.get(), &RecordGridView::sizeTextChanged);
    const auto clickHeader = [header](int column) {
        const QPoint centre(
            header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    };
    struct Step {
        int column;
        QStringList channels;
        Qt::SortOrder order;
    };
    const Step steps[] = {
        { RecordColumns::Channel, { "1", "2", "9", "10" }, Qt::AscendingOrder },
        { RecordColumns::Channel, { "10", "9", "2", "1" }, Qt::DescendingOrder },
        { RecordColumns::Channel, { "1", "2", "9", "10" }, Qt::AscendingOrder },
        { RecordColumns::UserNumber, { "1", "10", "2", "9" }, Qt::AscendingOrder },
        { RecordColumns::UserNumber, { "9", "2", "10", "1" }, Qt::DescendingOrder },
    };
    for (const Step &step : steps) {
        clickHeader(step.column);
        QCOMPARE(Column(model, RecordColumns::Channel), step.channels);
        QCOMPARE(header->sortIndicatorSection(), step.column);
        QCOMPARE(header->sortIndicatorOrder(), step.order);
    }
    QCOMPARE(sizeText.count(), int(std::size(steps)));
    grid->popupMenu()->findChild<QAction *>(QStringLiteral("mun_Sortname"))->trigger();
    QCOMPARE(Column(model, RecordColumns::Channel), QStringList({ "1", "10", "2", "9" }));
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(RecordColumns::UserNumber);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    grid->resetGrid();
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void TestRecordGridView::clippedCellsShowTheWholeTextAsTooltip()
{
    auto grid = ShownGrid(0);
    QVERIFY(grid);
    const QString path = QStringLiteral("/srv/recordings/2024/03/05/branch office/")
        + QStringLiteral("03-8001-A-075512345678-2-8001-20240305093015.TS2").repeated(2);
    grid->gridModel()->insertRowText(0, Row(QStringLiteral("03"), QStringLiteral("8001"), path));
    QCOMPARE(grid->textElideMode(), Qt::ElideRight);
    const auto tooltipAt = [&grid](int column) {
        QToolTip::hideText();
        if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
            return QStringLiteral("a tooltip stayed");
        const QPoint at = grid->visualRect(grid->gridModel()->index(0, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tooltipAt(RecordColumns::RecordFile), path);
    QCOMPARE(tooltipAt(RecordColumns::Channel), QString()); // "03" fits
    grid->horizontalHeader()->resizeSection(RecordColumns::UserNumber, 12);
    QCOMPARE(tooltipAt(RecordColumns::UserNumber), QStringLiteral("8001"));
}

// The entry reports the choice through a signal and, unlike a sort, leaves the size text alone.
void TestRecordGridView::saveAsWavEntryIsSignalled()
{
    RecordGridView grid { UiTexts(kEnglishBase) };
    QSignalSpy chosen(&grid, &RecordGridView::saveAsWavChosen);
    QSignalSpy sizeText(&grid, &RecordGridView::sizeTextChanged);
    grid.popupMenu()->findChild<QAction *>(QStringLiteral("Mun_WAV"))->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(sizeText.count(), 0);
}

void TestRecordGridView::rightPressOpensPopupAndKeepsSelection()
{
    const auto grid = ShownGrid(10);
    QVERIFY(grid);
    RecordGridModel &model = *grid->gridModel();
    grid->setCurrentIndex(model.index(2, 0));
    grid->selectionModel()->select(
        QItemSelection(model.index(2, 0), model.index(5, 9)), QItemSelectionModel::ClearAndSelect);
    QSignalSpy clicked(grid.get(), &RecordGridView::recordClicked);

    // Row 8 lies outside the selected block 2 to 5, so handling the press like a left click would
    // visibly move the selection.
    const QPoint onRow8 = grid->visualRect(model.index(8, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, onRow8);
    // Visibility is polled, so the menu may open after the click has returned.
    QTRY_VERIFY(grid->popupMenu()->isVisible());
    QCOMPARE(grid->selectedRecordRows(), QList<int>({ 2, 3, 4, 5 }));
    QCOMPARE(grid->currentRecordRow(), 2);
    QCOMPARE(clicked.count(), 0);
    grid->popupMenu()->close();
}

void TestRecordGridView::clicksAreSignalledWithTheRow()
{
    const auto grid = ShownGrid(10);
    QVERIFY(grid);
    QSignalSpy clicked(grid.get(), &RecordGridView::recordClicked);
    QSignalSpy doubleClicked(grid.get(), &RecordGridView::recordDoubleClicked);
    const QPoint onRow3 = grid->visualRect(grid->gridModel()->index(3, 9)).center();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onRow3);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 3);
    QCOMPARE(grid->currentRecordRow(), 3);
    // ShownGrid names record n /rec/n.TS2, so the path confirms that row 3 is the record that was
    // clicked.
    QCOMPARE(grid->gridModel()->recordPath(grid->currentRecordRow()), QStringLiteral("/rec/3.TS2"));

    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, onRow3);
    QCOMPARE(doubleClicked.count(), 1);
    QCOMPARE(doubleClicked.at(0).at(0).toInt(), 3);
}

// key is the expected page key, or 0 for no paging. One vertical notch, 120 units either way,
// gives a key if no button or modifier is held; 60 and 240 both give 0.
void TestRecordGridView::wheelNotchRule_data()
{
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<Qt::MouseButtons>("buttons");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("key");
    const Qt::MouseButtons none = Qt::NoButton;
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    QTest::newRow("one notch towards the user")
        << QPoint(0, -120) << none << plain << int(Qt::Key_PageDown);
    QTest::newRow("one notch away") << QPoint(0, 120) << none << plain << int(Qt::Key_PageUp);
    QTest::newRow("Ctrl held") << QPoint(0, -120) << none
                               << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Shift held") << QPoint(0, 120) << none
                                << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    QTest::newRow("left button held")
        << QPoint(0, -120) << Qt::MouseButtons(Qt::LeftButton) << plain << 0;
    QTest::newRow("two notches at once") << QPoint(0, -240) << none << plain << 0;
    QTest::newRow("two notches away") << QPoint(0, 240) << none << plain << 0;
    QTest::newRow("part of a notch") << QPoint(0, -60) << none << plain << 0;
    QTest::newRow("sideways notch") << QPoint(120, 0) << none << plain << 0;
}

// Calls the rule on a hand-made event, so no window, focus or grid is involved.
void TestRecordGridView::wheelNotchRule()
{
    QFETCH(QPoint, angle);
    QFETCH(Qt::MouseButtons, buttons);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, key);
    const QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), angle, buttons, modifiers,
        Qt::NoScrollPhase, false);
    QCOMPARE(GridWheelPager::pageKeyFor(wheel), key);
}

void TestRecordGridView::wheelPagesOnlyWhileFocused()
{
    QWidget window;
    // Holds the focus while the grid must be without it.
    auto *other = new QLineEdit(&window);
    auto *grid = new RecordGridView(UiTexts(kEnglishBase), &window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(grid);
    window.resize(Twips(11100), Twips(3615));
    grid->resetGrid();
    // 200 records make the list longer than one page. The row from resetGrid() stays below them,
    // at index 200.
    for (int i = 0; i < 200; ++i)
        grid->gridModel()->insertRowText(0, Row(QString::number(i), "x", "/rec/x.TS2"));
    window.show();
    window.activateWindow();
    // A widget gets keyboard focus only in an active window, so activation is awaited before
    // setFocus().
    QVERIFY(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    grid->setCurrentIndex(grid->gridModel()->index(0, 0));
    QWidget *viewport = grid->viewport();

    SendWheel(viewport, -120); // the grid has no focus: the wheel scrolls but does not page
    QCOMPARE(grid->currentRecordRow(), 0);

    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    SendWheel(viewport, -120);
    // The length of a page depends on row height and window size, so the row reached is remembered
    // instead of being compared with a fixed number.
    const int pageRow = grid->currentRecordRow();
    QVERIFY2(pageRow > 1, qPrintable(QString::number(pageRow)));
    // Two notches at once, Ctrl and a held button each rule out paging, so the current row must
    // not move.
    SendWheel(viewport, -240);
    SendWheel(viewport, -120, Qt::NoButton, Qt::ControlModifier);
    SendWheel(viewport, -120, Qt::RightButton);
    QCOMPARE(grid->currentRecordRow(), pageRow);
    SendWheel(viewport, 120);
    QCOMPARE(grid->currentRecordRow(), 0);

    other->setFocus();
    QTRY_VERIFY(!grid->hasFocus());
    SendWheel(viewport, -120);
    QCOMPARE(grid->currentRecordRow(), 0);
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestRecordGridView)
#include "test_recordgridview.moc"
