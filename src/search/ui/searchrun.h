#pragma once

#include "desktop/clientcontext.h"
#include "search/searchbatch.h"
#include "search/searchjob.h"
#include "search/searchtotals.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

class QueryForm;
class SearchHost;
struct SearchRequest;

/// One search on the main window, started by the query form's search button: the form's choices
/// start a search job, the form goes away, and the rows reach the top of the grid in slices
/// bounded in size and in the time they take, at most one per timer tick, so the window stays
/// live however fast they are found. The host keeps the run while it goes; its stop controls call
/// stop().
class SearchRun : public QObject {
    Q_OBJECT

public:
    /// The search button: checks and stores the search path, then starts the search on the
    /// host. A press while a search runs only asks that search to stop.
    static void start(const ClientContext &context, QueryForm &form, SearchHost &host);

    ~SearchRun() override;

    /// Asks the search to end; the rows found so far stay.
    void stop()
    {
        m_stopAsked = m_stopAsked || !m_jobFinished; // a stop after the end leaves the list whole
        m_job->stop();
    }
    /// Totals of the run so far (the window's total fields get them at the end).
    const SearchTotals &totals() const { return m_totals; }

private:
    SearchRun(const ClientContext &context, SearchHost &host, std::unique_ptr<SearchJob> job);

    void takeNews();
    void insertPending();
    void fitSliceToBudget(qsizetype rows, qint64 nanoseconds);
    bool startBatch(SearchBatch &batch, bool tickEmpty);
    void addRows(const FoundRows &rows);
    void reportErrors(const SearchBatch &batch);
    void restart();
    void finish();
    QString outcomeText() const;

    ClientContext m_context;
    SearchHost &m_host;
    std::unique_ptr<SearchJob> m_job;
    QTimer m_poll;
    SearchTotals m_totals;
    QString m_searchingText;
    std::deque<SearchBatch> m_pending; // taken from the job, not all in the grid yet
    qsizetype m_frontRowsInserted = 0; // rows of the front pending batch already in the grid
    QElapsedTimer m_sinceInsert; // since rows last went to the grid
    qsizetype m_rowsPerTick; // rows one insertion takes at most; fewer on a slow machine
    bool m_jobFinished = false;
    bool m_taking = false;
    bool m_stopAsked = false;
};
