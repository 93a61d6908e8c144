/*
 * Shows one export job in the window from start to closing message. The constructor fills the
 * progress panel and starts the job, a timer then polls it for news, and the poll that finds it
 * finished closes the run. The closing message is chosen from the outcomes gathered over all the
 * polls.
 */
#include "audio/ui/wavexportrun.h"

#include "core/pathtext.h"
#include "core/settingsstore.h"
#include "desktop/desktop.h"

#include <QLabel>
#include <QThread>

namespace {

// Often enough for the count to move smoothly, seldom enough to cost nothing.
constexpr int kPollIntervalMs = 50;
constexpr int kSucceedsOffset = 412;
constexpr int kSearchCaptionOffset = 422;

} // namespace

WavExportRun::WavExportRun(const ClientContext &context, const PlaybackWindowControls &controls,
    const QStringList &recordings, const QString &folder, const RecordingConverter &convert,
    const WavExportExisting &existing, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_controls(controls)
    , m_job(recordings, folder, convert, QThread::idealThreadCount(), existing)
{
    m_controls.progressCaption->setText(m_context.texts.added(AddedText::WavExportRunning));
    m_controls.progressCount->setText(QStringLiteral("0/%1").arg(m_job.rowCount()));
    m_controls.progressLine->clear();
    m_controls.progressPanel->setVisible(true);
    m_controls.progressPanel->raise();
    m_context.desktop.setPointer(m_controls.busyWidgets(), Desktop::Hourglass);
    connect(&m_poll, &QTimer::timeout, this, &WavExportRun::takeNews);
    m_poll.start(kPollIntervalMs);
    m_job.start();
}

WavExportRun::~WavExportRun() = default;

void WavExportRun::takeNews()
{
    WavExportJob::News news = m_job.take();
    // Added to what earlier polls brought, while news.done is shown as it comes, as a running
    // total.
    m_outcomes += news.outcomes;
    m_controls.progressCount->setText(QStringLiteral("%1/%2").arg(news.done).arg(m_job.rowCount()));
    m_controls.progressLine->setText(PathText::DisplayText(news.lastBegun));
    if (news.finished)
        finish();
}

void WavExportRun::finish()
{
    // Stopped before the message box, so that no further timeout can enter finish() again while
    // the box is open.
    m_poll.stop();
    m_controls.progressPanel->setVisible(false);
    // Replaces the caption set by the constructor, so the export's text does not stay in the
    // panel.
    m_controls.progressCaption->setText(m_context.texts.catalogue(kSearchCaptionOffset));
    m_context.desktop.setPointer(m_controls.busyWidgets(), Desktop::DefaultPointer);
    if (WavExportComplete(m_outcomes))
        m_context.desktop.messageBox(m_context.texts.catalogue(kSucceedsOffset),
            Desktop::Information, QStringLiteral("FileName"));
    else
        m_context.desktop.messageBox(WavExportReport(m_outcomes, m_context.texts.language()),
            Desktop::NoIcon, SettingsStore::kProgramTitle);
    emit finished();
    // Deletion waits for the event loop, because this code still runs inside a timeout of m_poll,
    // a member of this object.
    deleteLater();
}
