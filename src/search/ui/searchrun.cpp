#include "search/ui/searchrun.h"

#include "core/appstate.h"
#include "core/settingsstore.h"
#include "core/stringcatalogue.h"
#include "core/trimspaces.h"
#include "desktop/desktop.h"
#include "search/callrecord.h"
#include "search/querychoices.h"
#include "search/searchhost.h"
#include "search/searchpath.h"
#include "search/ui/queryform.h"
#include "search/walksource.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>

namespace {

// Often enough for the grid to fill smoothly, seldom enough to cost nothing.
constexpr int kPollIntervalMs = 15;
constexpr int kPathNotFound = 420;
constexpr int kSearching = 426;

// False when the path names no folder and the form stays open.
bool TakeSearchPath(QueryForm &form, QString *path)
{
    *path = TrimSpaces(form.searchPathField->text());
    if (path->isEmpty()) {
        QueryChoices().setSearchPath(QString());
        return true;
    }
    if (!IsExistingFolder(*path)) {
        desktop().messageBox(CatalogueText(kPathNotFound), Desktop::Exclamation, QString());
        form.searchPathField->setFocus();
        form.searchPathField->selectAll();
        return false;
    }
    *path = StoredSearchPath(*path);
    QueryChoices().setSearchPath(*path);
    return true;
}

} // namespace

void SearchRun::start(QueryForm &form, SearchHost &host)
{
    if (SearchRun *running = host.runningSearch()) {
        running->stop(); // the press is a stop request
        return;
    }
    SearchRequest request;
    request.criteria = form.fillCriteria();
    if (!TakeSearchPath(form, &request.path))
        return;
    request.filePattern = TrimSpaces(form.fileTypeField->currentText());
    if (request.path.isEmpty())
        request.driveRoots = desktop().driveRoots();
    form.hide();
    host.setRunningSearch(new SearchRun(host, host.makeSource(request)));
    form.unload();
}

SearchRun::SearchRun(SearchHost &host, std::unique_ptr<SearchSource> source)
    : m_host(host)
    , m_job(std::move(source))
    , m_searchingText(QLatin1Char(' ') + CatalogueText(kSearching) + QLatin1Char(' '))
{
    m_host.setProgressPanelVisible(true);
    restart();
    m_host.setSearchPointer(true);
    connect(&m_poll, &QTimer::timeout, this, &SearchRun::takeNews);
    m_poll.start(kPollIntervalMs);
    m_job.start();
}

SearchRun::~SearchRun() = default;

void SearchRun::takeNews()
{
    // A message box about a scan error runs the event loop; later news waits for it.
    if (m_taking)
        return;
    m_taking = true;
    SearchJob::News news = m_job.take();
    if (!news.folder.isEmpty())
        m_host.setProgressFolderLine(m_searchingText + QFile::decodeName(news.folder));
    for (const SearchBatch &batch : news.batches)
        addBatch(batch);
    m_taking = false;
    if (news.finished)
        finish();
}

void SearchRun::restart()
{
    m_totals = SearchTotals();
    m_host.resetGrid();
    m_host.setRunningCount(QStringLiteral("0"));
}

void SearchRun::addBatch(const SearchBatch &batch)
{
    if (batch.restart)
        restart();
    for (const QString &text : batch.notices)
        desktop().messageBox(text, Desktop::Exclamation, QString());
    if (!batch.rows.isEmpty()) {
        const bool first = m_totals.recordCount == 0;
        m_totals.recordCount += batch.totals.recordCount;
        m_totals.totalWeightedSize += batch.totals.totalWeightedSize;
        m_host.addFoundRows(batch.rows, first);
        m_host.setRunningCount(m_totals.countText());
    }
    for (const QString &error : batch.errors + batch.walkErrors)
        desktop().messageBox(error, Desktop::Information, QString());
}

void SearchRun::finish()
{
    m_poll.stop();
    m_host.setProgressPanelVisible(false);
    m_host.setTotalsTexts(m_totals.countText(), m_totals.durationText(), m_totals.sizeText());
    m_host.setSearchPointer(false);
    m_host.setRunningSearch(nullptr);
    deleteLater();
}
