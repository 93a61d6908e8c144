#pragma once

#include "desktop/clientcontext.h"
#include "records/xlsxexport.h"

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;
class QWidget;
class RecordGridView;

/// The main window's ExportExcel command: the grid's rows, in their current order, go into a
/// new workbook in the temporary folder, which then opens in the desktop's default program.
/// While it runs the grid is locked, so nothing can change the list, and the export is busy;
/// stop() (the window's stop controls) and the progress box's button cancel it.
class SpreadsheetExport {
public:
    SpreadsheetExport(const ClientContext &context, RecordGridView &grid, QWidget &window);
    ~SpreadsheetExport();

    void run();
    /// Whether run() is writing the workbook.
    bool isBusy() const { return m_busy; }
    /// Asks a running export to end; it leaves no workbook behind.
    void stop() { m_stopRequested = true; }

private:
    bool hasRecords() const;
    /// Opens the workbook and says where it is, followed by cutRows when not empty.
    void openWorkbook(const QString &path, const QString &cutRows);
    XlsxExportResult writeGrid(const QString &path);
    bool reportProgress(XlsxExport::Stage stage, qint64 rowsWritten);
    void setBusy(bool busy);

    ClientContext m_context;
    RecordGridView &m_grid;
    QWidget &m_window;
    std::unique_ptr<QProgressDialog> m_progress;
    QElapsedTimer m_sinceYield;
    bool m_busy = false;
    bool m_stopRequested = false;
};
