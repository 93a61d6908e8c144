#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// Reads back a written .xlsx (a zip of XML parts, unpacked with unzip) far enough to check
/// cells, their types and number formats, and column widths.
class XlsxTestBook {
public:
    struct Cell {
        QString type; // "inlineStr", "s", "n" (number) ...
        int style = 0; // index into the workbook's cell formats
        QString text; // the string, or the number as written
    };
    struct Column {
        int first = 0; // 1-based, as the sheet stores it
        int last = 0;
        double width = 0;
        int style = 0;
    };

    /// Lists the parts of the zip, or fails with a message.
    bool open(const QString &path, QString *error);
    /// Loads worksheet number (1-based); false with a message on failure.
    bool loadSheet(int number, QString *error);

    QStringList partNames() const { return m_parts; }
    int sheetCount() const;
    int rowCount() const { return m_rowCount; }
    int lastRow() const { return m_lastRow; }
    bool hasCell(const QString &reference) const { return m_cells.contains(reference); }
    Cell cell(const QString &reference) const { return m_cells.value(reference); }
    /// The texts of row (1-based) from column A to J; "" for a missing cell.
    QStringList rowTexts(int row) const;
    const QList<Column> &columns() const { return m_columns; }
    /// The frozen pane of the loaded sheet: its top-left scrolling cell ("A2"), "" when none.
    QString frozenAt() const { return m_frozenAt; }
    /// The range the loaded sheet's auto-filter covers ("A1:J5"), "" when it has none.
    QString autoFilterRange() const { return m_autoFilter; }
    /// The workbook's hidden filter names, one "sheet!range" each, as spreadsheets expect them.
    QStringList filterNames(QString *error) const;
    /// The number format code of a cell format: "General", "@" or a custom code.
    QString numberFormat(int style) const;
    /// A stored column width back in characters of the standard font, to the pixel.
    static double widthInCharacters(double storedWidth);

private:
    QByteArray part(const QString &name, QString *error) const;
    bool loadStyles(QString *error);

    QString m_path;
    QStringList m_parts;
    QHash<QString, Cell> m_cells;
    QList<Column> m_columns;
    QList<int> m_styleFormats;
    QHash<int, QString> m_customFormats;
    QString m_frozenAt;
    QString m_autoFilter;
    int m_rowCount = 0;
    int m_lastRow = 0;
};
