#include "about/ui/frmabout.h"
#include "shell/ui/form1.h"

// The actions behind the command buttons and the grid's record events. Each subsystem fills in
// the one function that opens its window.

void Form1::openAboutBox()
{
    FrmAbout about(m_keyStore, this);
    about.exec();
}

void Form1::openQueryForm()
{
    // Opens the query form Frmfor modal; filled in with the search.
}

void Form1::openLoginOrLogout()
{
    // Logs out, or opens the login form frmLog modal; filled in with access control.
}

void Form1::openSettingsForm()
{
    // Opens the settings form frmSet modal; filled in with the player settings.
}

void Form1::exportToSpreadsheet()
{
    // Exports the grid to a spreadsheet; filled in with the export.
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
