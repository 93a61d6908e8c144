#pragma once

#include "core/languageblock.h"

#include "records/gridrowsort.h"
#include "records/gridrowstore.h"
#include "records/recordcolumns.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>

class FoundRows;

/// The record list behind the record grid: ten columns, one compact row per recording.
///
/// Row numbers here are model rows and count data rows only; the grid's header is the view's
/// header. The grid's index n (header at 0) is model row n - 1, so the search inserts each record
/// with insertRowText(0, ...) (grid index 1) and, after its first record, drops the blank row of
/// the emptying with removeRow(1) (grid index 2). Inserting at the top never moves other rows.
///
/// A found row keeps its recording's typed fields, size and raw path bytes (RecordRow); its cell
/// texts are made only when they are shown (RecordCells). Rows given as texts keep their ten
/// cells. Sorting compares each column's values by the column table's rule, is stable and moves
/// persistent indexes (the view's selection) along with their rows.
class RecordGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    /// data() with SortRole gives the value a sort compares: for Channel a double when the cell
    /// is a number, otherwise the text; for the other columns the case-folded text.
    enum Role { SortRole = Qt::UserRole + 1 };

    /// Generic: empty cells first, then numbers by value, then other texts exactly (column 0).
    /// TextNoCase: text without regard to case (every other column).
    using Comparison = GridRowSort::Comparison;

    /// Header texts come from the catalogue in `language`.
    explicit RecordGridModel(LanguageBlock language, QObject *parent = nullptr);
    ~RecordGridModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    /// Sorts every row by column with that column's comparison; whole rows move.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    /// The emptying: the ten header texts from the catalogue and a single blank row, which
    /// counts as one record.
    void emptyGrid();
    /// Inserts a row given as its ten cell texts joined by TAB (the last cell takes the rest of
    /// the text) before model row row (0 = at the top); a row outside 0..rowCount() is taken
    /// as the nearest end.
    void insertRowText(int row, const QString &rowText);
    /// Puts found rows on top in one step, the newest (last found) first.
    void insertFoundRows(const FoundRows &rows);
    /// Sorts the rows first..last (inclusive, cut to the rows held) by column with that column's
    /// comparison; nothing happens for a bad column or fewer than two rows.
    void sortRows(int column, int first, int last, Qt::SortOrder order = Qt::AscendingOrder);

    /// Rows held, the blank row of an emptying included.
    int recordCount() const { return rowCount(); }
    /// The row's ten cell texts joined by TAB; "" for the blank row or a row out of range.
    QString rowText(int row) const;
    QString cellText(int row, int column) const;
    /// The row as the store keeps it, for RecordCells and the export; valid until rows change.
    QByteArrayView storedRow(int row) const;
    /// Column RecordFile of the row as a path text (see PathText, not trimmed): what playback
    /// and the WAV export open, whatever bytes the name holds.
    QString recordPath(int row) const;
    /// Column RecordFile as file-system bytes (not trimmed): a found row's raw path, otherwise
    /// the cell's path text as bytes. Open and copy files with these.
    QByteArray recordPathBytes(int row) const;

    void setHeaderText(int column, const QString &text);
    /// Alignment of the column's cells and of its header.
    void setColumnAlignment(int column, Qt::Alignment cells, Qt::Alignment header);

    /// Catalogue offset of a column's header text.
    static int headerCatalogueOffset(int column);
    static Comparison comparisonFor(int column);

private:
    void movePersistentIndexes(int first, const GridRowStore::Order &sorted);

    LanguageBlock m_language;
    GridRowStore m_rows;
    std::array<QString, RecordColumns::Count> m_headers;
    std::array<Qt::Alignment, RecordColumns::Count> m_cellAlignment;
    std::array<Qt::Alignment, RecordColumns::Count> m_headerAlignment;
};
