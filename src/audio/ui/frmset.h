#pragma once

#include <QDialog>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// The settings form frmSet: the player used for playback, the other player program and its
/// test, the G.726 packing of the recorder, the interface language for the next start, and the
/// way to the designated-channel setting. Player settings take effect at once.
class frmSet : public QDialog {
    Q_OBJECT

public:
    explicit frmSet(QWidget *parent = nullptr);

    // The controls, under their design names (control arrays indexed as designed).
    QGroupBox *Frame3 = nullptr;
    QComboBox *ComboPaly = nullptr;
    QLineEdit *TextPaly = nullptr;
    std::array<QPushButton *, 2> Command3 {};
    QLabel *LabelPacking = nullptr;
    QComboBox *ComboPacking = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label9 = nullptr;
    QComboBox *Combo3 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QPushButton *Command2 = nullptr;
    std::array<QPushButton *, 2> Command1 {};

    /// The player choice: items 0 and 1 disable the two Command3 buttons, item 2 enables them.
    void ComboPaly_Click(int index);
    /// 0 stores the settings and keeps the form open; 1 closes it without storing anything.
    void Command1_Click(int index);
    /// Asks for the designated-channel setting, which the main window opens behind a login.
    void Command2_Click();
    /// 0 browses for the other player program; 1 starts it on the playback WAV.
    void Command3_Click(int index);

signals:
    /// The designated-channel button was pressed; the login and channel forms belong to access,
    /// which sits above this form, so the window that opened it answers.
    void designatedChannelRequested();

private:
    void buildControls();
    void buildPlayerFrame();
    void buildLanguageFrame();
    void connectControls();
    void Form_Load();
    void loadPacking();
    void save();
    void browsePlayer();
    void testPlayer();
};
