#pragma once

#include "about/keystore.h"
#include "search/searchhost.h"

#include <QWidget>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class MainWindowPlayback;
class QPushButton;
class RecordGridView;
class SpreadsheetExport;

/// The main window Form1: the record grid with its totals, the search progress panel, the
/// embedded player and the command buttons that open every other window. Its load runs in the
/// constructor; closing it closes every other window, and with that the program ends.
class Form1 : public QWidget, public SearchHost {
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // The controls, under their design names (control arrays indexed as designed).
    RecordGridView *MSHFlexGrid1 = nullptr;
    QFrame *Picture2 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *Command2 = nullptr;
    QFrame *Frame2 = nullptr;
    QGroupBox *Frame4 = nullptr;
    std::array<QLabel *, 3> Label1 {};
    std::array<QLineEdit *, 3> Text2 {};
    std::array<QGroupBox *, 1> Frame1 {};
    QWidget *MediaPlayer1 = nullptr;
    std::array<QPushButton *, 8> Command1 {}; // indexes 4 and 5 are not used

    /// The command dispatch; does nothing at all while a search runs.
    void Command1_Click(int index);
    /// The stop button: asks a running search to stop.
    void Command2_Click();
    /// Shows the window at the centre of its screen, not modal.
    void showCentred();
    /// Puts the real player widget in the place of the MediaPlayer1 placeholder.
    void installMediaPlayer(QWidget *player);
    /// The dispatch's error rule: the description, critical icon, empty caption.
    void reportCommandError(const QString &description);

    // Actions of the command buttons, each filled in by the subsystem that owns the window.
    void openAboutBox();
    void openQueryForm();
    void openLoginOrLogout();
    void openSettingsForm();
    void exportToSpreadsheet();
    // Events of the grid that belong to playback and the WAV export.
    void onRecordClicked(int row);
    void onRecordDoubleClicked(int row);
    void onSaveAsWavChosen();

    // SearchHost
    RecordGridModel &gridModel() override;
    void resetGrid() override;
    void setProgressPanelVisible(bool visible) override;
    void setProgressFolderLine(const QString &line) override;
    void setRunningCount(const QString &text) override;
    void setTotalsTexts(
        const QString &count, const QString &duration, const QString &size) override;
    void setSearchPointer(bool busy) override;
    SearchRun *runningSearch() const override { return m_runningSearch; }
    void setRunningSearch(SearchRun *run) override { m_runningSearch = run; }
    /// Through the archive index when the settings form says so.
    std::unique_ptr<SearchSource> makeSource(const SearchRequest &request) override;

    /// A search or a spreadsheet export works on the list; commands and playback wait.
    bool isListBusy() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// What the window manager adds around the window; it is known only after the first layout.
    virtual QSize windowFrameSize() const;

private:
    void buildControls();
    void buildProgressPanel();
    void buildBottomPanel();
    void buildTotals();
    void buildCommandButtons();
    void connectControls();
    void Form_Load();
    /// Playback, the WAV export and the real player MediaPlayer1.
    void attachPlayback();
    void setCatalogueCaptions();
    void Form_Resize();
    void closeOtherWindows();
    void stopListWork();

    EmptyKeyStore m_keyStore;
    MainWindowPlayback *m_playback = nullptr;
    SearchRun *m_runningSearch = nullptr;
    SpreadsheetExport *m_runningExport = nullptr; // while exportToSpreadsheet() runs
    QSize m_frameLaidOut; // the window manager's frame the last layout allowed for
};
