#include "search/ui/searchrun.h"

#include "desktop/desktop.h"
#include "records/recordgridmodel.h"
#include "search/callrecord.h"
#include "search/querychoices.h"
#include "search/searchhost.h"
#include "search/searchpath.h"
#include "search/searchwalk.h"
#include "search/ui/frmfor.h"
#include "shell/appstate.h"
#include "shell/stringcatalogue.h"
#include "shell/trimspaces.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

namespace {

// The window stays live without paying for an event round on each of a million entries.
constexpr qint64 kYieldIntervalMs = 10;
constexpr int kPathNotFound = 420;
constexpr int kSearching = 426;

} // namespace

SearchRun::SearchRun(Frmfor &form, SearchHost &host)
    : m_form(form)
    , m_host(host)
{
}

void SearchRun::run()
{
    AppState &state = appState();
    if (state.searchRunning) {
        state.searchRunning = false; // the press is a stop request
        return;
    }
    const SearchCriteria criteria = m_form.fillCriteria();
    QString path;
    if (!takeSearchPath(&path))
        return;
    m_form.hide();
    m_host.setProgressPanelVisible(true);
    m_totals = SearchTotals();
    m_host.resetGrid();
    m_host.setRunningCount(QStringLiteral("0"));
    const QString pattern = TrimSpaces(m_form.Combo3->currentText());
    m_host.setSearchPointer(true);
    state.searchRunning = true;
    m_searchingText = QLatin1Char(' ') + CatalogueText(kSearching) + QLatin1Char(' ');
    m_criteria = criteria;
    walk(path, pattern);
    finish();
}

// Step 3: false when the path names no folder and the form stays open.
bool SearchRun::takeSearchPath(QString *path)
{
    *path = TrimSpaces(m_form.Text3->text());
    if (path->isEmpty()) {
        QueryChoices().setSearchPath(QString());
        return true;
    }
    if (!IsExistingFolder(*path)) {
        desktop().messageBox(CatalogueText(kPathNotFound), Desktop::Exclamation, QString());
        m_form.Text3->setFocus();
        m_form.Text3->selectAll();
        return false;
    }
    *path = StoredSearchPath(*path);
    QueryChoices().setSearchPath(*path);
    return true;
}

void SearchRun::walk(const QString &path, const QString &pattern)
{
    SearchWalk walk(m_criteria, pattern, *this);
    if (!path.isEmpty()) {
        walk.walk(WalkStartFolder(path));
        return;
    }
    walk.setStayOnDevice(true);
    for (const QString &root : desktop().driveRoots()) {
        if (!appState().searchRunning)
            break; // no further drive once a stop was asked for
        walk.walk(WalkStartFolder(root));
    }
}

void SearchRun::finish()
{
    m_host.setProgressPanelVisible(false);
    appState().searchRunning = false;
    m_host.setTotalsTexts(m_totals.countText(), m_totals.durationText(), m_totals.sizeText());
    m_host.setSearchPointer(false);
    m_form.unload();
}

void SearchRun::yieldToEvents()
{
    if (m_yielded && m_sinceYield.elapsed() < kYieldIntervalMs)
        return;
    QCoreApplication::processEvents();
    m_sinceYield.start();
    m_yielded = true;
}

bool SearchRun::folderStarted(const QByteArray &folder)
{
    m_host.setProgressFolderLine(m_searchingText + QFile::decodeName(folder));
    yieldToEvents();
    return appState().searchRunning;
}

bool SearchRun::continueScan()
{
    yieldToEvents();
    return appState().searchRunning;
}

void SearchRun::recordFound(const CallRecord &record, const QByteArray &rawPath)
{
    Q_UNUSED(rawPath); // the grid keeps the row text, whose path cell is the decoded path
    m_totals.add(record.WeightedSize);
    m_host.setRunningCount(m_totals.countText());
    RecordGridModel &grid = m_host.gridModel();
    grid.insertRowText(0, RowText(record));
    if (m_totals.recordCount == 1)
        grid.removeRow(1); // the blank row of the emptying
}

void SearchRun::scanFailed(const QString &description)
{
    desktop().messageBox(description, Desktop::Information, QString());
}
