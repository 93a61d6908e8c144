#pragma once

#include "records/xlsxwriterfile.h"

#include <QByteArray>
#include <QStringList>

/// Lays out the worksheets of a record export and writes its rows, turning each grid cell into
/// the cell type its column calls for.
class XlsxRowWriter {
public:
    XlsxRowWriter(XlsxWriterFile &file, const QStringList &headers);

    /// Adds a worksheet with the column formats and widths and the header row.
    bool startSheet();
    /// Writes one row text, as UTF-8 with its cells joined by TAB, into sheet row sheetRow
    /// (0 is the header row). The buffer is changed.
    bool writeRow(int sheetRow, QByteArray &utf8Row);

private:
    bool writeCell(int sheetRow, int column, const char *cell, int length);

    XlsxWriterFile &m_file;
    QList<QByteArray> m_headers;
};
