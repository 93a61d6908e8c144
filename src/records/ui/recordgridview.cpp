/*
 * Shows the recordings as a table of whole rows and turns clicks, keys and menu choices into
 * signals for its owner. resetGrid() empties the model before it lays out the columns, because the
 * layout measures the header texts the model has just set. Menu choices and header clicks both end
 * in sortRows(), which reorders the model and then reports. One handler hears of width changes,
 * and m_layingOut tells it which are the layout's own.
 */
#include "records/ui/recordgridview.h"

#include "desktop/ui/twips.h"
#include "records/gridcolumnlayout.h"
#include "records/recordgridmodel.h"
#include "records/ui/gridpopupmenu.h"
#include "records/ui/gridwheelpager.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int kRowPaddingPixels = 4;

} // namespace

RecordGridView::RecordGridView(const UiTexts &texts, QWidget *parent)
    : QTableView(parent)
    , m_language(texts.language())
    , m_model(new RecordGridModel(texts.language(), this))
    , m_popup(new GridPopupMenu(texts, this))
    , m_wheelPager(new GridWheelPager(this, this))
{
    setObjectName(QStringLiteral("recordGrid"));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // A block without gaps lets sortByColumn() describe the selection by its first and last row.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting would run whenever the header's indicator changes; here the indicator
    // only displays what sortRows() did.
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
    // A cut text says so; its tooltip shows it whole.
    setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    showSortOrder(-1, Qt::AscendingOrder);
    horizontalHeader()->setStretchLastSection(false);
    connect(
        horizontalHeader(), &QHeaderView::sectionClicked, this, &RecordGridView::sortFromHeader);
    connect(
        horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
            // sectionResized also fires for widths set in code, which must not be stored as the
            // user's. m_userWidths has no slot for the RecordFile column, so a drag of that one is
            // not kept.
            if (!m_layingOut && column < m_userWidths.size())
                m_userWidths[column] = width;
        });
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { emit recordClicked(index.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { emit recordDoubleClicked(index.row()); });
    connect(m_popup, &GridPopupMenu::saveAsWavChosen, this, &RecordGridView::saveAsWavChosen);
    connect(m_popup, &GridPopupMenu::sortChosen, this, &RecordGridView::sortByColumn);
}

void RecordGridView::resetGrid()
{
    m_model->emptyGrid();
    showSortOrder(-1, Qt::AscendingOrder); // new rows come unsorted
    layOutColumns();
}

void RecordGridView::layOutColumns()
{
    // Goes back to its previous value on leaving, so the nested fitRecordFileColumn() does not
    // clear it early.
    const QScopedValueRollback<bool> layingOut(m_layingOut, true);
    // The header texts are the model's, set in its language when it was emptied.
    for (int column = 0; column < RecordColumns::Count; ++column) {
        m_model->setColumnAlignment(column, GridColumnLayout::CellAlignment(column),
            GridColumnLayout::HeaderAlignment(column));
        if (column == RecordColumns::RecordFile)
            continue;
        const int userWidth = m_userWidths.at(column);
        setColumnWidth(column, userWidth > 0 ? userWidth : fittedColumnWidth(column, m_language));
    }
    fitRecordFileColumn();
    // The new layout shows at once.
    viewport()->update();
}

// A column is never narrower than its header, whose text the fixed widths clip in some fonts,
// nor than a call time or a duration, which read wrongly when cut short.
int RecordGridView::fittedColumnWidth(int column, int languageBase) const
{
    const int ruleWidth = Twips(GridColumnLayout::WidthTwips(languageBase, column));
    const QString text = m_model->headerData(column, Qt::Horizontal).toString();
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QFontMetrics metrics(horizontalHeader()->font());
    const QString sample = fixedFormatSample(column);
    const int gridLine = showGrid() ? 1 : 0; // the cell gives it up to the line on its right
    const int cellNeed = sample.isEmpty()
        ? 0
        : fontMetrics().horizontalAdvance(sample) + cellTextMargins() + gridLine;
    // With a rule of 90 pixels, a title of 70 plus margins of 8, and a sample of 120 plus 6 and 1
    // for the grid line, the column gets the largest of 90, 78 and 127.
    return std::max({ ruleWidth, metrics.horizontalAdvance(text) + margins, cellNeed });
}

QString RecordGridView::fixedFormatSample(int column)
{
    if (column == RecordColumns::CallTime)
        return QStringLiteral("0000-00-00 00:00:00");
    if (column == RecordColumns::Duration)
        return QStringLiteral("00:00:00");
    return {};
}

// fittedColumnWidth() and isClipped() must share this figure, or a column fitted to its sample
// could count as clipped. A style margin of 2 gives 2 * (2 + 1) = 6 pixels.
int RecordGridView::cellTextMargins() const
{
    // The item delegate leaves a margin on each side of the text.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
}

void RecordGridView::setUserColumnWidths(const QList<int> &widths)
{
    // Slots missing from a short list and negative entries become 0, the layout's width; surplus
    // entries are ignored.
    for (int column = 0; column < m_userWidths.size(); ++column)
        m_userWidths[column] = qMax(0, widths.value(column));
    layOutColumns();
}

// Measures the whole widget, not the viewport, so a vertical scroll bar coming or going does not
// change the result.
void RecordGridView::fitRecordFileColumn()
{
    const QScopedValueRollback<bool> layingOut(m_layingOut, true);
    const int twips = GridColumnLayout::RecordFileWidthTwips(ToTwips(width()));
    setColumnWidth(RecordColumns::RecordFile, Twips(twips));
}

// With rows 4 to 7 selected the range is 4 to 7. One selected row is no block, so the range is the
// whole grid; without rows it ends at -1 and is empty.
void RecordGridView::sortByColumn(int column)
{
    const QList<int> block = selectedRecordRows();
    if (block.size() > 1)
        sortRows(column, Qt::AscendingOrder, block.first(), block.last());
    else
        sortRows(column, Qt::AscendingOrder, 0, m_model->rowCount() - 1);
}

void RecordGridView::sortFromHeader(int column)
{
    // Repeated clicks on one header alternate: ascending, then descending because that column and
    // order are stored, then ascending again.
    const bool reverse = m_sortedColumn == column && m_sortedOrder == Qt::AscendingOrder;
    sortRows(
        column, reverse ? Qt::DescendingOrder : Qt::AscendingOrder, 0, m_model->rowCount() - 1);
}

void RecordGridView::sortRows(int column, Qt::SortOrder order, int first, int last)
{
    if (m_model->rowCount() > 0) {
        // The current cell moves to the sorted column, on row 0 if there was no current row.
        // NoUpdate leaves the selected block as it is.
        const int row = std::max(currentRecordRow(), 0);
        selectionModel()->setCurrentIndex(
            m_model->index(row, column), QItemSelectionModel::NoUpdate);
    }
    m_model->sortRows(column, first, last, order);
    showSortOrder(column, order);
    emit rowsSorted();
    emit sizeTextChanged(QStringLiteral("0.00KB"));
}

// Keeps the stored pair and the header's arrow in step. Column -1 shows no arrow and matches no
// column, so the next header click sorts ascending.
void RecordGridView::showSortOrder(int column, Qt::SortOrder order)
{
    m_sortedColumn = column;
    m_sortedOrder = order;
    horizontalHeader()->setSortIndicator(column, order);
}

int RecordGridView::currentRecordRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

// The selection's ranges come in no promised order and may overlap: 5 to 6 and 3 to 5 collect 5,
// 6, 3, 4, 5, which becomes 3, 4, 5, 6.
QList<int> RecordGridView::selectedRecordRows() const
{
    QList<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentRecordRow() >= 0)
        rows.append(currentRecordRow());
    return rows;
}

void RecordGridView::fitRowHeight()
{
    // Compact rows of one text line, like the original grid, whatever font the window gives.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + kRowPaddingPixels);
}

void RecordGridView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
    QTableView::changeEvent(event);
}

// Returning true keeps the base class from showing a tooltip of its own. The cell's rectangle
// makes the tooltip close once the pointer leaves the cell.
bool RecordGridView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    if (isClipped(index))
        QToolTip::showText(
            help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

// visualRect() already leaves out the grid line. In a column of 127 pixels, a text of 120 with
// margins of 6 has 126 available, and 126 > 126 is false, so it counts as whole.
bool RecordGridView::isClipped(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    const QString text = index.data().toString();
    return fontMetrics().horizontalAdvance(text) + cellTextMargins() > visualRect(index).width();
}

void RecordGridView::focusInEvent(QFocusEvent *event)
{
    setWheelPagerInstalled(true);
    QTableView::focusInEvent(event);
}

void RecordGridView::focusOutEvent(QFocusEvent *event)
{
    setWheelPagerInstalled(false);
    QTableView::focusOutEvent(event);
}

void RecordGridView::keyPressEvent(QKeyEvent *event)
{
    QTableView::keyPressEvent(event); // Space also selects the current row, as it did
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier
        && currentRecordRow() >= 0)
        emit playPauseRequested(currentRecordRow());
}

void RecordGridView::mousePressEvent(QMouseEvent *event)
{
    // The right button only opens the menu, so a block chosen for Save as WAV stays selected.
    if (event->button() == Qt::RightButton) {
        m_popup->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void RecordGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class did not get this button's press, so it must not get the release either.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void RecordGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a quick pair arrives as a double-click. Handled as a press, it opens the
    // menu again for the right button and sends no recordDoubleClicked.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void RecordGridView::setWheelPagerInstalled(bool installed)
{
    for (QObject *source : wheelSources()) {
        source->removeEventFilter(m_wheelPager);
        if (installed)
            source->installEventFilter(m_wheelPager);
    }
}

QList<QObject *> RecordGridView::wheelSources() const
{
    // The viewport and scroll bars are widgets that receive wheel events themselves, so a filter
    // on the grid alone would miss them.
    return { const_cast<RecordGridView *>(this), viewport(), verticalScrollBar(),
        horizontalScrollBar() };
}
