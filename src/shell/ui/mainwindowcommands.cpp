/*
 * Carries out the main window's commands and the grid's click events. The about, query and
 * settings dialogs live on the stack and run modally, so each is gone when its function returns.
 * attachPlayback() makes the playback object that the click and WAV functions use, so it has to
 * run before them. Clicks do nothing while a search runs.
 */
#include "about/ui/aboutbox.h"
#include "access/ui/accessroutes.h"
#include "audio/playerchoice.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/mainwindowplayback.h"
#include "core/settingsstore.h"
#include "desktop/desktop.h"
#include "index/indexsettings.h"
#include "index/searchstart.h"
#include "records/ui/recordgridview.h"
#include "records/ui/spreadsheetexport.h"
#include "search/ui/queryform.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/settingsform.h"

#include <QGroupBox>
#include <QLineEdit>

// The actions behind the command buttons and the grid's record events. Each subsystem fills in
// the one function that opens its window.

void MainWindow::openAboutBox()
{
    AboutBox about(m_context, this);
    about.exec();
}

void MainWindow::openQueryForm()
{
    QueryForm query(m_context, *this, m_login, this);
    query.exec();
}

std::unique_ptr<SearchJob> MainWindow::startSearch(const SearchRequest &request)
{
    const IndexSettings settings(m_context.settings);
    if (!settings.searchesThroughIndex())
        return StartSearch(request);
    // The settings give a copy of the index use, to which the translated text for the index not
    // being used is added before the search starts.
    IndexUse use = settings.use();
    use.fallbackText = m_context.texts.added(AddedText::IndexNotUsed);
    return StartSearch(request, use);
}

void MainWindow::openLoginOrLogout()
{
    OpenLoginOrLogout(m_context, m_login, loginButton, this);
}

void MainWindow::openSettingsForm()
{
    SettingsForm settings(m_context, m_player, this);
    // The form is also the connection's context, so the connection and its captured reference to
    // the form end together.
    connect(&settings, &SettingsForm::designatedChannelRequested, &settings,
        [this, &settings] { OpenDesignatedChannelRoute(m_context, m_login, &settings); });
    settings.exec();
}

void MainWindow::exportToSpreadsheet()
{
    SpreadsheetExport spreadsheetExport(m_context, *recordGrid, *this);
    // The pointer leads to a local object, so it is set just for the time run() takes and cleared
    // before that object is destroyed.
    m_runningExport = &spreadsheetExport;
    spreadsheetExport.run();
    m_runningExport = nullptr;
}

void MainWindow::attachPlayback()
{
    m_playback = new MainWindowPlayback(m_context,
        { this, recordGrid, recordCountField, totalSizeField, { commandFrame, bottomPanel },
            progressPanel, progressCaption, currentRecordCount, progressFolderLine },
        m_player, this);
    installMediaPlayer(m_playback->player());
}

void MainWindow::installMediaPlayer(QWidget *player)
{
    // Parent and geometry come from the widget being replaced, so both must be read before it is
    // deleted.
    player->setParent(MediaPlayer1->parentWidget());
    player->setGeometry(MediaPlayer1->geometry());
    player->show();
    delete MediaPlayer1;
    MediaPlayer1 = player;
}

void MainWindow::onRecordClicked(int row)
{
    if (!m_runningSearch)
        m_playback->recordClicked(row);
}

void MainWindow::onRecordDoubleClicked(int row)
{
    if (m_runningSearch)
        return;
    m_playback->recordDoubleClicked(row);
    // playOrPause() compares this path with the row's path to tell whether the player already
    // holds that recording.
    m_playedRecording = m_playback->playback().lastClickedFile();
}

void MainWindow::onSaveAsWavChosen()
{
    if (!isListBusy()) {
        m_playback->saveAsWav();
        return;
    }
    // The menu stays open to a busy list, so the choice must not vanish without a word.
    m_context.desktop.messageBox(m_context.texts.added(AddedText::WavExportWaitsForList),
        Desktop::Information, SettingsStore::kProgramTitle);
}
