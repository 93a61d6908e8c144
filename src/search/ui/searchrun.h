#pragma once

#include "search/searchcriteria.h"
#include "search/searchtotals.h"
#include "search/searchwalksink.h"

#include <QElapsedTimer>
#include <QString>

class Frmfor;
class SearchHost;

/// One press of the query form's search button: fills the criteria, checks and stores the
/// search path, walks the drives or the folder on the interface thread while yielding to the
/// event loop, adds each found record at the top of the main window's grid, writes the totals
/// and unloads the form. A press while a search runs only asks that search to stop.
class SearchRun : private SearchWalkSink {
public:
    SearchRun(Frmfor &form, SearchHost &host);

    void run();
    /// Totals of the run so far (the grid's Text2 boxes get them at the end).
    const SearchTotals &totals() const { return m_totals; }

private:
    bool takeSearchPath(QString *path);
    void walk(const QString &path, const QString &pattern);
    void finish();
    void yieldToEvents();

    bool folderStarted(const QByteArray &folder) override;
    bool continueScan() override;
    void recordFound(const CallRecord &record, const QByteArray &rawPath) override;
    void scanFailed(const QString &description) override;

    Frmfor &m_form;
    SearchHost &m_host;
    SearchCriteria m_criteria;
    SearchTotals m_totals;
    QString m_searchingText;
    QElapsedTimer m_sinceYield;
    bool m_yielded = false;
};
