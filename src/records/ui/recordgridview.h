#pragma once

#include "core/uitexts.h"
#include "records/recordcolumns.h"

#include <QList>
#include <QTableView>

class GridPopupMenu;
class GridWheelPager;
class RecordGridModel;

/// The record grid over its own RecordGridModel.
///
/// The main window embeds it and connects its signals: recordClicked and recordDoubleClicked
/// to playback, saveAsWavChosen to the WAV export, sizeTextChanged to totalSizeField. Rows are
/// selected whole, in one contiguous block. A right-button press opens the popup menu mun_paly
/// without touching the selection. While the grid has the focus, one wheel notch pages it.
/// A click on a header sorts by its column; a text too long for its cell ends in an ellipsis.
class RecordGridView : public QTableView {
    Q_OBJECT

public:
    RecordGridView(const UiTexts &texts, QWidget *parent = nullptr);

    RecordGridModel *gridModel() const { return m_model; }
    GridPopupMenu *popupMenu() const { return m_popup; }

    /// The emptying: the header and one blank row, then layOutColumns().
    void resetGrid();
    /// Alignments and the widths of the grid's language, never narrower than a header;
    /// column 9 gets the grid's width minus 9600 twips.
    void layOutColumns();
    /// Width of column 9 := grid width - 9600 twips; the main window calls it after a resize.
    void fitRecordFileColumn();
    /// Widths in pixels the user gave columns 0 to 8 by dragging their borders (0: the layout's);
    /// a layout keeps them.
    QList<int> userColumnWidths() const { return m_userWidths; }
    void setUserColumnWidths(const QList<int> &widths);
    /// Sorts by column (ascending): only the selected block when it holds several rows,
    /// otherwise every row; then emits rowsSorted() and sizeTextChanged("0.00KB").
    void sortByColumn(int column);
    /// A click on a column's header: every row by that column, ascending, or descending when the
    /// column is already sorted ascending; the header shows the order. Reports as sortByColumn.
    void sortFromHeader(int column);

    /// The grid's current row, or -1 when there is none.
    int currentRecordRow() const;
    /// The selected block of rows in ascending order; the current row alone when nothing is
    /// selected; empty when there is neither.
    QList<int> selectedRecordRows() const;

signals:
    /// Rows were sorted, so the file a click prepared is no longer the one shown.
    void rowsSorted();
    /// A left click on a row; the row is the current row.
    void recordClicked(int row);
    void recordDoubleClicked(int row);
    /// Mun_WAV "Save as WAV" was chosen from the popup menu.
    void saveAsWavChosen();
    /// The text the size box totalSizeField shows now.
    void sizeTextChanged(const QString &text);
    /// Space on the grid: play the current row's recording, or pause or resume it.
    void playPauseRequested(int row);

protected:
    void changeEvent(QEvent *event) override;
    /// A cell too narrow for its text shows the whole text as a tooltip.
    bool viewportEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void sortRows(int column, Qt::SortOrder order, int first, int last);
    void showSortOrder(int column, Qt::SortOrder order);
    bool isClipped(const QModelIndex &index) const;
    void fitRowHeight();
    int fittedColumnWidth(int column, int languageBase) const;
    int cellTextMargins() const;
    /// The widest text of a column whose cells all have one fixed format; "" for the others.
    static QString fixedFormatSample(int column);
    void setWheelPagerInstalled(bool installed);
    QList<QObject *> wheelSources() const;

    LanguageBlock m_language;
    RecordGridModel *m_model = nullptr;
    GridPopupMenu *m_popup = nullptr;
    GridWheelPager *m_wheelPager = nullptr;
    // The order the rows were last sorted in; the header's own indicator flips before a click
    // reaches us, so it cannot tell.
    QList<int> m_userWidths = QList<int>(RecordColumns::RecordFile, 0);
    bool m_layingOut = false; // widths set now are the layout's, not the user's
    int m_sortedColumn = -1;
    Qt::SortOrder m_sortedOrder = Qt::AscendingOrder;
};
