/*
 * Passes the grid's clicks and the export command on to the playback logic, and carries that
 * logic's requests back to the embedded player, the caption, the size box and the pointer. A click
 * hands over the row's path, and a later double click acts on what the click prepared. While an
 * export run exists, clicks, double clicks and a second export are ignored, until the run's
 * finished signal clears the pointer to it.
 */
#include "audio/ui/mainwindowplayback.h"

#include "audio/ui/embeddedplayer.h"
#include "audio/ui/wavexportcommand.h"
#include "audio/ui/wavexportrun.h"
#include "desktop/desktop.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include <QLineEdit>

MainWindowPlayback::MainWindowPlayback(const ClientContext &context,
    const PlaybackWindowControls &controls, const PlayerChoice &player, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_controls(controls)
    , m_player(new EmbeddedPlayer(context.texts))
    , m_playback(context, *this, player)
{
    // A sorted grid no longer shows the prepared row where it was clicked.
    connect(m_controls.grid, &RecordGridView::rowsSorted, this,
        [this] { m_playback.forgetFileToPlay(); });
}

// The window owns the player once it is installed; one never installed is deleted here.
MainWindowPlayback::~MainWindowPlayback()
{
    // The QPointer is null once a parent has deleted the player, so it is not deleted twice.
    if (m_player && !m_player->parent())
        delete m_player;
}

void MainWindowPlayback::recordClicked(int row)
{
    if (isExporting())
        return;
    const RecordGridModel *model = m_controls.grid->gridModel();
    m_playback.click(model->recordPath(row), model->recordCount() > 0);
}

void MainWindowPlayback::recordDoubleClicked(int row)
{
    Q_UNUSED(row);
    if (!isExporting())
        m_playback.doubleClick();
}

void MainWindowPlayback::saveAsWav()
{
    if (isExporting())
        return;
    m_export = SaveSelectedRecordsAsWav(m_context, m_controls, &m_lastWavFolder, this);
    // Connecting after the run has started misses nothing, because the run reports from a timer
    // and not from its constructor.
    if (m_export)
        connect(m_export, &WavExportRun::finished, this, [this] {
            // Cleared before the signal goes out, so that isExporting() is already false for its
            // receivers.
            m_export = nullptr;
            emit wavExportFinished();
        });
}

void MainWindowPlayback::stopExport()
{
    if (m_export)
        m_export->stop();
}

bool MainWindowPlayback::isPlayerPlaying() const
{
    return m_player->isPlaying();
}

void MainWindowPlayback::stopPlayer()
{
    m_player->stop();
}

void MainWindowPlayback::setPlayerFileName(const QString &path)
{
    m_player->setFileName(path);
}

void MainWindowPlayback::setWindowCaption(const QString &caption)
{
    m_controls.window->setWindowTitle(caption);
}

void MainWindowPlayback::setSizeText(const QString &text)
{
    m_controls.sizeBox->setText(text);
}

void MainWindowPlayback::showPlayerNotice(const QString &text, const QString &detail)
{
    m_player->showNotice(text, detail);
}

void MainWindowPlayback::setBusyPointer(bool busy)
{
    m_context.desktop.setPointer(
        m_controls.busyWidgets(), busy ? Desktop::Hourglass : Desktop::DefaultPointer);
}
