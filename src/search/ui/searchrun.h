#pragma once

#include "search/searchjob.h"
#include "search/searchtotals.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QueryForm;
class SearchHost;
struct SearchBatch;
struct SearchRequest;

/// One search on the main window, started by the query form's search button: the form's choices
/// go to a SearchJob, the form goes away, and the rows reach the top of the grid in batches while
/// the window stays live. The host keeps the run while it goes; its stop controls call stop().
class SearchRun : public QObject {
    Q_OBJECT

public:
    /// The search button: checks and stores the search path, then starts the search on the
    /// host. A press while a search runs only asks that search to stop.
    static void start(QueryForm &form, SearchHost &host);

    ~SearchRun() override;

    /// Asks the search to end; the rows found so far stay.
    void stop() { m_job.stop(); }
    /// Totals of the run so far (the window's total fields get them at the end).
    const SearchTotals &totals() const { return m_totals; }

private:
    SearchRun(SearchHost &host, std::unique_ptr<SearchSource> source);

    void takeNews();
    void addBatch(const SearchBatch &batch);
    void restart();
    void finish();

    SearchHost &m_host;
    SearchJob m_job;
    QTimer m_poll;
    SearchTotals m_totals;
    QString m_searchingText;
    bool m_taking = false;
};
