#include "about/ui/frmabout.h"
#include "records/ui/spreadsheetexport.h"
#include "access/ui/accessroutes.h"
#include "shell/ui/form1.h"
#include "search/ui/frmfor.h"

// The actions behind the command buttons and the grid's record events. Each subsystem fills in
// the one function that opens its window.

void Form1::openAboutBox()
{
    FrmAbout about(m_keyStore, this);
    about.exec();
}

void Form1::openQueryForm()
{
    Frmfor query(*this, this);
    query.exec();
}

void Form1::openLoginOrLogout()
{
    OpenLoginOrLogout(Command1[2], this);
}

void Form1::openSettingsForm()
{
    // Opens the settings form frmSet modal; filled in with the player settings.
}

void Form1::exportToSpreadsheet()
{
    SpreadsheetExport(*MSHFlexGrid1, *this).run();
}

void Form1::onRecordClicked(int row)
{
    // Prepares the clicked record for playing; filled in with playback.
    Q_UNUSED(row);
}

void Form1::onRecordDoubleClicked(int row)
{
    // Plays the prepared record; filled in with playback.
    Q_UNUSED(row);
}

void Form1::onSaveAsWavChosen()
{
    // Saves the selected recordings as WAV files; filled in with the WAV export.
}
