#include "search/ui/searchrun.h"

#include "core/settingsstore.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "search/callrecord.h"
#include "search/querychoices.h"
#include "search/searchhost.h"
#include "search/searchpath.h"
#include "search/searchrunner.h"
#include "search/ui/queryform.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <time.h>

namespace {

// Often enough for the grid to fill smoothly, seldom enough to cost nothing.
constexpr int kPollIntervalMs = 15;
// Rows reach the grid at most this often: each insertion repaints the visible rows, which costs
// the window's thread a few milliseconds however many rows come.
constexpr int kInsertIntervalMs = 100;
// Rows put into the grid in one insertion at most, so that one never stalls the window; at one
// insertion per kInsertIntervalMs this keeps up with a fast search.
constexpr qsizetype kRowsPerTick = 50000;
// An insertion should take no more of the window thread's processor time than this; on a slow
// machine the slices shrink until it does, down to the fewest rows below. Processor time, not
// wall time: the search's own threads share the cores, and time spent waiting for one says
// nothing about what an insertion costs.
constexpr qint64 kInsertBudgetNs = 4'000'000;
constexpr qsizetype kFewestRowsPerTick = 1000;
// Files of one folder that could not be scanned, named in its box before the rest are counted.
constexpr qsizetype kScanFailuresPerBox = 10;
constexpr int kPathNotFound = 420;
constexpr int kSearching = 426;

// False when the path names no folder and the form stays open.
bool TakeSearchPath(const ClientContext &context, QueryForm &form, QString *path)
{
    *path = TrimSpaces(form.searchPathField->text());
    if (path->isEmpty()) {
        QueryChoices(context.settings).setSearchPath(QString());
        return true;
    }
    if (!IsExistingFolder(*path)) {
        context.desktop.messageBox(
            context.texts.catalogue(kPathNotFound), Desktop::Exclamation, QString());
        form.searchPathField->setFocus();
        form.searchPathField->selectAll();
        return false;
    }
    *path = StoredSearchPath(*path);
    QueryChoices(context.settings).setSearchPath(*path);
    return true;
}

// A folder's scan goes on past a file it cannot read, so its failures share one box.
QString ScanFailuresText(const QStringList &failures)
{
    QString text = failures.mid(0, kScanFailuresPerBox).join(QLatin1Char('\n'));
    if (failures.size() > kScanFailuresPerBox)
        text += QStringLiteral("\n\u2026 (+%1)").arg(failures.size() - kScanFailuresPerBox);
    return text;
}

qint64 ThreadCpuNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

} // namespace

void SearchRun::start(const ClientContext &context, QueryForm &form, SearchHost &host)
{
    if (SearchRun *running = host.runningSearch()) {
        running->stop(); // the press is a stop request
        return;
    }
    SearchRequest request;
    request.language = context.texts.language();
    request.criteria = form.fillCriteria();
    if (!TakeSearchPath(context, form, &request.path))
        return;
    request.filePattern = TrimSpaces(form.fileTypeField->currentText());
    if (request.path.isEmpty())
        request.driveRoots = context.desktop.driveRoots();
    form.hide();
    host.setRunningSearch(new SearchRun(context, host, host.startSearch(request)));
    form.unload();
}

SearchRun::SearchRun(const ClientContext &context, SearchHost &host, std::unique_ptr<SearchJob> job)
    : m_context(context)
    , m_host(host)
    , m_job(std::move(job))
    , m_searchingText(QLatin1Char(' ') + m_context.texts.catalogue(kSearching) + QLatin1Char(' '))
    , m_rowsPerTick(kRowsPerTick)
{
    m_host.setProgressPanelVisible(true);
    // The totals and the line beside them told of the last search; until this one ends they
    // would mislead.
    m_host.setTotalsTexts(QString(), QString(), QString());
    m_host.setOutcomeText(QString());
    restart();
    m_host.setSearchPointer(true);
    connect(&m_poll, &QTimer::timeout, this, &SearchRun::takeNews);
    m_poll.start(kPollIntervalMs);
}

SearchRun::~SearchRun() = default;

void SearchRun::takeNews()
{
    // A message box about a scan error runs the event loop; later news waits for it.
    if (m_taking)
        return;
    m_taking = true;
    SearchJob::News news = m_job->take();
    if (!news.folder.isEmpty())
        m_host.setProgressFolderLine(m_searchingText + QFile::decodeName(news.folder));
    for (SearchBatch &batch : news.batches)
        m_pending.push_back(std::move(batch));
    if (news.finished && !m_jobFinished) {
        m_jobFinished = true;
        m_poll.setInterval(0); // the rest goes in as fast as the window allows
    }
    // Smaller slices come more often, so that rows reach the grid as fast as with whole ones.
    const qint64 interval = kInsertIntervalMs * m_rowsPerTick / kRowsPerTick;
    if (m_jobFinished || !m_sinceInsert.isValid() || m_sinceInsert.elapsed() >= interval) {
        m_sinceInsert.start();
        insertPending();
    }
    m_taking = false;
    if (m_jobFinished && m_pending.empty())
        finish();
}

void SearchRun::restart()
{
    m_totals = SearchTotals();
    m_host.resetGrid();
    m_host.setRunningCount(QStringLiteral("0"));
}

// Puts pending rows on top of the grid in one insertion of at most m_rowsPerTick rows: each
// insertion costs the view about the same however many rows it brings, but one tick must not
// stall the window. A folder's errors are told before any later row is shown.
void SearchRun::insertPending()
{
    FoundRows slice;
    std::vector<SearchBatch> inserted;
    const qint64 cpuBefore = ThreadCpuNs();
    while (!m_pending.empty() && slice.size() < m_rowsPerTick) {
        SearchBatch &front = m_pending.front();
        if (m_frontRowsInserted == 0 && !startBatch(front, slice.isEmpty() && inserted.empty()))
            break; // its restart or notices wait for the next tick, after the rows before
        const qsizetype rowCount = front.rows.size();
        const qsizetype count = qMin(rowCount - m_frontRowsInserted, m_rowsPerTick - slice.size());
        if (count == rowCount)
            slice.append(std::move(front.rows)); // a whole batch's rows move without a copy
        else
            slice.append(front.rows, m_frontRowsInserted, count);
        m_frontRowsInserted += count;
        if (m_frontRowsInserted < rowCount)
            break;
        inserted.push_back(std::move(front));
        m_pending.pop_front();
        m_frontRowsInserted = 0;
        if (!inserted.back().errors.isEmpty() || !inserted.back().walkErrors.isEmpty())
            break;
    }
    addRows(slice);
    fitSliceToBudget(slice.size(), ThreadCpuNs() - cpuBefore);
    for (const SearchBatch &batch : inserted) {
        m_totals.totalWeightedSize += batch.totals.totalWeightedSize;
        reportErrors(batch);
    }
}

// Sizes the next slice from what this one cost, so that one insertion keeps within the budget.
void SearchRun::fitSliceToBudget(qsizetype rows, qint64 nanoseconds)
{
    if (rows < kFewestRowsPerTick || nanoseconds <= 0)
        return; // too few rows to tell the cost of one
    const double fitting = double(kInsertBudgetNs) * double(rows) / double(nanoseconds);
    // Half way there each time: one slow insertion (the machine was busy a moment) costs little.
    const double next = (double(m_rowsPerTick) + fitting) / 2;
    m_rowsPerTick = qBound(kFewestRowsPerTick, qsizetype(next), kRowsPerTick);
}

// Restarts and tells the notices a batch begins with, unless rows of earlier batches are still
// to be inserted in this tick (tickEmpty false); false then.
bool SearchRun::startBatch(SearchBatch &batch, bool tickEmpty)
{
    if (!batch.restart && batch.notices.isEmpty())
        return true;
    if (!tickEmpty)
        return false;
    if (batch.restart)
        restart();
    for (const QString &text : batch.notices)
        m_context.desktop.messageBox(text, Desktop::Exclamation, QString());
    batch.restart = false;
    batch.notices.clear();
    return true;
}

void SearchRun::addRows(const FoundRows &rows)
{
    if (rows.isEmpty())
        return;
    const bool first = m_totals.recordCount == 0;
    m_totals.recordCount += qint32(rows.size());
    m_host.addFoundRows(rows, first);
    m_host.setRunningCount(m_totals.countText());
}

void SearchRun::reportErrors(const SearchBatch &batch)
{
    if (!batch.errors.isEmpty())
        m_context.desktop.messageBox(
            ScanFailuresText(batch.errors), Desktop::Information, QString());
    for (const QString &error : batch.walkErrors)
        m_context.desktop.messageBox(error, Desktop::Information, QString());
}

void SearchRun::finish()
{
    m_poll.stop();
    m_host.setProgressPanelVisible(false);
    m_host.setTotalsTexts(m_totals.countText(), m_totals.durationText(), m_totals.sizeText());
    m_host.setOutcomeText(outcomeText());
    m_host.setSearchPointer(false);
    m_host.setRunningSearch(nullptr);
    deleteLater();
}

// A stop or an empty list says so, so that neither passes for a complete search.
QString SearchRun::outcomeText() const
{
    if (m_stopAsked)
        return m_context.texts.added(AddedText::SearchStopped);
    if (m_totals.recordCount > 0)
        return m_context.texts.added(AddedText::SearchComplete);
    const QString channel = m_host.lockedChannel();
    if (channel.isEmpty())
        return m_context.texts.added(AddedText::SearchFoundNothing);
    return m_context.texts.added(AddedText::SearchFoundNothingOnChannel).arg(channel);
}
