#pragma once

#include "audio/playerchoice.h"

#include "desktop/clientcontext.h"

#include <QDialog>

#include <array>

class IndexSettingsBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The settings form SettingsForm: the player used for playback, the other player program and its
/// test, the G.726 packing of the recorder, the interface language for the next start, the way
/// to the designated-channel setting, and the use of the archive index. Player settings take
/// effect at once.
class SettingsForm : public QDialog {
    Q_OBJECT

public:
    /// Shows player and saves the choice into it as well as into the settings.
    SettingsForm(const ClientContext &context, PlayerChoice &player, QWidget *parent = nullptr);
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    // The controls, under their design names (control arrays indexed as designed).
    QGroupBox *playerFrame = nullptr;
    QComboBox *playerChoice = nullptr;
    QLineEdit *otherPlayerField = nullptr;
    std::array<QPushButton *, 2> playerButtons {};
    QLabel *packingLabel = nullptr;
    QComboBox *packingChoice = nullptr;
    QGroupBox *languageFrame = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageChoice = nullptr;
    QGroupBox *channelFrame = nullptr;
    QPushButton *designatedChannelButton = nullptr;
    std::array<QPushButton *, 2> dialogButtons {};
    IndexSettingsBox *indexSettings = nullptr;

    /// The player choice: items 0 and 1 disable the two playerButtons buttons, item 2 enables them.
    void playerChosen(int index);
    /// 0 stores the settings and keeps the form open; 1 closes it without storing anything.
    void dialogButtonClicked(int index);
    /// Asks for the designated-channel setting, which the main window opens behind a login.
    void requestDesignatedChannel();
    /// 0 browses for the other player program; 1 starts it on the playback WAV.
    void playerButtonClicked(int index);

signals:
    /// The designated-channel button was pressed; the main window, which holds the run's login
    /// state, opens the login and channel forms.
    void designatedChannelRequested();

private:
    void buildControls();
    void buildPlayerFrame();
    void buildLanguageFrame();
    void connectControls();
    void load();
    void loadPacking();
    /// Accessible names: by the labels in front of the fields, else by added texts.
    void nameControls();
    void save();
    void browsePlayer();
    void testPlayer();

    ClientContext m_context;
    PlayerChoice &m_player;
};
