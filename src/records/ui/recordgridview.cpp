/*
 * Shows the record list and turns mouse, focus and menu input into signals and sorts. A sort
 * chosen in the menu reaches sortByColumn(), which reads the selection and has the model reorder
 * the rows. Column widths come from layout rules in twips and are converted to pixels here. The
 * wheel pager is attached only while the grid has the focus.
 */
#include "records/ui/recordgridview.h"

#include "desktop/ui/twips.h"
#include "records/gridcolumnlayout.h"
#include "records/recordgridmodel.h"
#include "records/ui/gridpopupmenu.h"
#include "records/ui/gridwheelpager.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {

// Added to the font height for each row: a font 15 pixels high gives rows of 19.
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
    // setModel() also creates the selection model that sortByColumn() and selectedRecordRows()
    // read.
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own sorting would reorder the whole list and bypass sortByColumn(), with its rule
    // for a selected block and its signals.
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowHeight();
    // Cells clip their text, as the original grid did, rather than end it in an ellipsis.
    setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setStretchLastSection(false);
    connect(this, &QAbstractItemView::clicked, this,
        [this](const QModelIndex &index) { emit recordClicked(index.row()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
        [this](const QModelIndex &index) { emit recordDoubleClicked(index.row()); });
    connect(m_popup, &GridPopupMenu::saveAsWavChosen, this, &RecordGridView::saveAsWavChosen);
    connect(m_popup, &GridPopupMenu::sortChosen, this, &RecordGridView::sortByColumn);
}

void RecordGridView::resetGrid()
{
    // The model is emptied first because the column widths are measured against the header texts
    // this sets.
    m_model->emptyGrid();
    layOutColumns();
}

void RecordGridView::layOutColumns()
{
    // The header texts are the model's, set in its language when it was emptied.
    for (int column = 0; column < RecordColumns::Count; ++column) {
        m_model->setColumnAlignment(column, GridColumnLayout::CellAlignment(column),
            GridColumnLayout::HeaderAlignment(column));
        // The RecordFile column depends on the grid's width, not on the language, so
        // fitRecordFileColumn() sets it after the loop.
        if (column != RecordColumns::RecordFile)
            setColumnWidth(column, fittedColumnWidth(column, m_language));
    }
    fitRecordFileColumn();
    // The new layout shows at once.
    viewport()->update();
}

// A column is never narrower than its header, whose text the fixed widths clip in some fonts.
int RecordGridView::fittedColumnWidth(int column, int languageBase) const
{
    const int ruleWidth = Twips(GridColumnLayout::WidthTwips(languageBase, column));
    const QString text = m_model->headerData(column, Qt::Horizontal).toString();
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QFontMetrics metrics(horizontalHeader()->font());
    // With a rule width of 60 pixels, a header text of 70 and a header margin of 4, the column
    // becomes max(60, 70 + 8) = 78 pixels wide.
    return std::max(ruleWidth, metrics.horizontalAdvance(text) + margins);
}

void RecordGridView::fitRecordFileColumn()
{
    // The layout rule works in twips, so the pixel width is converted there and back.
    const int twips = GridColumnLayout::RecordFileWidthTwips(ToTwips(width()));
    setColumnWidth(RecordColumns::RecordFile, Twips(twips));
}

void RecordGridView::sortByColumn(int column)
{
    const QList<int> block = selectedRecordRows();
    const int rows = m_model->rowCount();
    if (rows > 0) {
        // The current cell moves to the sorted column within its row; without a current row, -1
        // becomes row 0. NoUpdate leaves the selected block as it is.
        const int row = std::max(currentRecordRow(), 0);
        selectionModel()->setCurrentIndex(
            m_model->index(row, column), QItemSelectionModel::NoUpdate);
    }
    // Selecting rows 3 to 7 sorts just those five, while one row or none sorts 0 to rows - 1. The
    // selection mode keeps the block free of gaps, so its first and last row describe it fully. An
    // empty grid passes a last row of -1, which the model ignores.
    if (block.size() > 1)
        m_model->sortRows(column, block.first(), block.last());
    else
        m_model->sortRows(column, 0, rows - 1);
    emit rowsSorted();
    emit sizeTextChanged(QStringLiteral("0.00KB"));
}

int RecordGridView::currentRecordRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> RecordGridView::selectedRecordRows() const
{
    QList<int> rows;
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    // Selection ranges come in no promised order and may share rows, but callers take first() and
    // last() as the ends of the block. Ranges 5-6 and 3-5 become 3, 4, 5, 6.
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
    // The row height was computed from the old font and does not follow a new one by itself.
    if (event->type() == QEvent::FontChange)
        fitRowHeight();
    QTableView::changeEvent(event);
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

void RecordGridView::mousePressEvent(QMouseEvent *event)
{
    // The right button only opens the menu, so a block chosen for Save as WAV stays selected.
    if (event->button() == Qt::RightButton) {
        // popup() returns at once, unlike exec(); the choice arrives later through the menu's
        // signals.
        m_popup->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void RecordGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class never saw the matching press, so the release is kept from it too.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void RecordGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt reports a quick second press as a double click instead of a press. Passing it to
    // mousePressEvent() lets a second right press open the menu again, and skipping the base
    // handler keeps recordDoubleClicked for the left button.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

void RecordGridView::setWheelPagerInstalled(bool installed)
{
    for (QObject *source : wheelSources()) {
        // Removing first makes repeated calls harmless: each object carries the pager once at
        // most.
        source->removeEventFilter(m_wheelPager);
        if (installed)
            source->installEventFilter(m_wheelPager);
    }
}

QList<QObject *> RecordGridView::wheelSources() const
{
    // A wheel event goes to the widget under the pointer, so a filter on the view alone would miss
    // the viewport and the scroll bars. The cast is needed because event filters are installed on
    // non-const objects.
    return { const_cast<RecordGridView *>(this), viewport(), verticalScrollBar(),
        horizontalScrollBar() };
}
