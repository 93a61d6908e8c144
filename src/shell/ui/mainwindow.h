#pragma once

#include "desktop/clientcontext.h"
#include "search/searchhost.h"

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class MainWindowPlayback;
struct PlayerChoice;
struct LoginState;
class QPushButton;
class RecordGridModel;
class RecordGridView;
class SpreadsheetExport;

/// The main window: the record grid with its totals, the search progress panel, the
/// embedded player and the command buttons that open every other window. Its load runs in the
/// constructor; closing it closes every other window, and with that the program ends.
class MainWindow : public QWidget, public SearchHost {
    Q_OBJECT

public:
    /// login, the run's login state, must outlive the window.
    /// player is the choice of player for the whole run; the settings form changes it.
    MainWindow(const ClientContext &context, LoginState &login, PlayerChoice &player,
        QWidget *parent = nullptr);
    ~MainWindow() override;
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    RecordGridView *recordGrid = nullptr;
    // The search progress panel, which covers the lower part of the grid while a search runs.
    QFrame *progressPanel = nullptr;
    QLabel *progressCaption = nullptr;
    QLabel *currentRecordCaption = nullptr;
    QLabel *currentRecordCount = nullptr;
    QLabel *progressFolderLine = nullptr;
    QPushButton *stopButton = nullptr;
    // The panel below the grid: totals, the player and the command buttons.
    QFrame *bottomPanel = nullptr;
    QGroupBox *totalsFrame = nullptr;
    QLabel *recordCountLabel = nullptr;
    QLabel *totalDurationLabel = nullptr;
    QLabel *totalSizeLabel = nullptr;
    QLineEdit *recordCountField = nullptr;
    QLineEdit *totalDurationField = nullptr;
    QLineEdit *totalSizeField = nullptr;
    QGroupBox *commandFrame = nullptr;
    QWidget *MediaPlayer1 = nullptr; // the player's place, under the name the font pass skips
    QPushButton *aboutButton = nullptr;
    QPushButton *queryButton = nullptr;
    QPushButton *loginButton = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *exportButton = nullptr;
    QPushButton *exitButton = nullptr;

    /// The six command buttons: About, query, login, settings, export, exit.
    QList<QPushButton *> commandButtons() const;
    /// The stop button: asks a running search or Save as WAV to stop.
    void stopSearch();
    /// Shows the window where the user last left it, if a screen still shows that place, else at
    /// the centre of its screen; not modal.
    void showCentred();
    /// Restores the window if minimized and brings it to the front (a second start asks so).
    void bringToFront();
    /// Puts the real player widget in the place of the MediaPlayer1 placeholder.
    void installMediaPlayer(QWidget *player);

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
    /// Space on the grid: pauses or resumes the row's recording in the embedded player when it
    /// holds it, else plays the row as a click and a double click would.
    void playOrPause(int row);

    // SearchHost
    void addFoundRows(const FoundRows &rows, bool firstOfRun) override;
    void resetGrid() override;
    void setProgressPanelVisible(bool visible) override;
    void setProgressFolderLine(const QString &line) override;
    void setRunningCount(const QString &text) override;
    void setTotalsTexts(
        const QString &count, const QString &duration, const QString &size) override;
    /// The title of the totals frame, so the outcome stands beside the totals it explains.
    void setOutcomeText(const QString &text) override;
    QString lockedChannel() const override;
    void setSearchPointer(bool busy) override;
    SearchRun *runningSearch() const override { return m_runningSearch; }
    void setRunningSearch(SearchRun *run) override { m_runningSearch = run; }
    /// Through the archive index when the settings form says so.
    std::unique_ptr<SearchJob> startSearch(const SearchRequest &request) override;

    RecordGridModel &gridModel();

    /// A search, a Save as WAV or a spreadsheet export works on the list; commands and playback
    /// wait.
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
    void load();
    /// Runs a command button's action; does nothing at all while a search runs.
    void runCommand(void (MainWindow::*action)());
    /// The dispatch's error rule: the description, critical icon, empty caption.
    void reportCommandError(const QString &description);
    bool isCommandButton(const QObject *object) const;
    void closeWindow();
    /// Playback, the WAV export and the real player MediaPlayer1.
    void attachPlayback();
    void setCatalogueCaptions();
    /// Shortcuts, accessible names and the tab order (mainwindowkeyboard.cpp).
    void connectKeyboard();
    void setReadingOrder();
    void fitToSize();
    void closeOtherWindows();
    void stopListWork();

    ClientContext m_context;
    LoginState &m_login;
    PlayerChoice &m_player;
    MainWindowPlayback *m_playback = nullptr;
    SearchRun *m_runningSearch = nullptr;
    SpreadsheetExport *m_runningExport = nullptr; // while exportToSpreadsheet() runs
    QSize m_frameLaidOut; // the window manager's frame the last layout allowed for
    QString m_playedRecording; // the recording a double click or Space played last
};
