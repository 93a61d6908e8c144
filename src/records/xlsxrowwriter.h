#pragma once

#include "records/recordcolumns.h"
#include "records/xlsxwriterfile.h"
#include "search/callrecord.h"

#include <QByteArray>
#include <QStringList>

/// Lays out the worksheets of a record export and writes its rows: a found row's values go in as
/// the cell type its column calls for; a row given as texts has them read as such values.
class XlsxRowWriter {
public:
    XlsxRowWriter(XlsxWriterFile &file, const QStringList &headers);

    /// Adds a worksheet with the column formats and widths and the header row, which stays in
    /// view while the rows scroll.
    bool startSheet();
    /// Puts the filter on the current worksheet's header, over its rows down to lastSheetRow.
    bool finishSheet(int lastSheetRow);
    /// Writes one stored row (see RecordCells) into sheet row sheetRow (0 is the header row).
    bool writeRow(int sheetRow, QByteArrayView row);

private:
    bool writeRecord(int sheetRow, QByteArrayView row);
    bool writeCell(int sheetRow, int column, const char *cell, int length);
    bool writeValue(
        int sheetRow, int column, RecordColumns::SheetKind kind, const char *cell, int length);

    XlsxWriterFile &m_file;
    QList<QByteArray> m_headers;
    CallRecord m_record; // refilled for every found row
};
