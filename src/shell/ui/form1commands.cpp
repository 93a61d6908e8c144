/*
 * Opens the dialogs behind the command buttons, runs the spreadsheet export and passes the grid's
 * record events to the playback object. Dialogs live on the stack and block in exec(), so each
 * command ends when its dialog closes. attachPlayback() must have run before a record event
 * arrives, as the handlers use m_playback unchecked.
 */
#include "about/ui/aboutbox.h"
#include "access/ui/accessroutes.h"
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/mainwindowplayback.h"
#include "audio/ui/settingsform.h"
#include "index/indexsettings.h"
#include "records/ui/recordgridview.h"
#include "records/ui/spreadsheetexport.h"
#include "search/ui/queryform.h"
#include "shell/addedtexts.h"
#include "shell/ui/form1.h"

#include <QGroupBox>
#include <QLineEdit>

// The actions behind the command buttons and the grid's record events. Each subsystem fills in
// the one function that opens its window.

void Form1::openAboutBox()
{
    AboutBox about(m_keyStore, this);
    about.exec();
}

void Form1::openQueryForm()
{
    QueryForm query(*this, this);
    query.exec();
}

std::unique_ptr<SearchSource> Form1::makeSource(const SearchRequest &request)
{
    // Made anew for each request, so the choice between the plain source and the index is taken
    // per search. The fallback text travels with the use settings into IndexSource.
    const IndexSettings settings;
    if (!settings.searchesThroughIndex())
        return SearchHost::makeSource(request);
    IndexUse use = settings.use();
    use.fallbackText = AddedTextFor(AddedText::IndexNotUsed);
    return std::make_unique<IndexSource>(request, use);
}

void Form1::openLoginOrLogout()
{
    OpenLoginOrLogout(Command1[2], this);
}

void Form1::openSettingsForm()
{
    SettingsForm settings(this);
    // The dialog is both sender and context object, so the connection ends with it and the
    // captured reference is used only while it exists.
    connect(&settings, &SettingsForm::designatedChannelRequested, &settings,
        [&settings] { OpenDesignatedChannelRoute(&settings); });
    settings.exec();
}

void Form1::exportToSpreadsheet()
{
    SpreadsheetExport spreadsheetExport(*MSHFlexGrid1, *this);
    // Lets isListBusy() and stopListWork() reach this local object while run() works.
    m_runningExport = &spreadsheetExport;
    spreadsheetExport.run();
    m_runningExport = nullptr;
}

void Form1::attachPlayback()
{
    m_playback = new MainWindowPlayback(
        { this, MSHFlexGrid1, Text2[0], Text2[2], { Frame1[0], Frame2 } }, this);
    installMediaPlayer(m_playback->player());
}

void Form1::installMediaPlayer(QWidget *player)
{
    // The parent and geometry are read from the placeholder, so it is deleted only afterwards.
    // setParent() hides a widget, which is why show() is needed.
    player->setParent(MediaPlayer1->parentWidget());
    player->setGeometry(MediaPlayer1->geometry());
    player->show();
    delete MediaPlayer1;
    MediaPlayer1 = player;
}

void Form1::onRecordClicked(int row)
{
    if (!m_runningSearch)
        m_playback->recordClicked(row);
}

void Form1::onRecordDoubleClicked(int row)
{
    if (!m_runningSearch)
        m_playback->recordDoubleClicked(row);
}

void Form1::onSaveAsWavChosen()
{
    m_playback->saveAsWav();
}
