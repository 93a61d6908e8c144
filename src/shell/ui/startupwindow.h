#pragma once

#include "audio/playerchoice.h"
#include "desktop/clientcontext.h"
#include "shell/ui/instanceactivation.h"
#include "shell/ui/qttranslations.h"
#include "shell/ui/singleinstance.h"

#include <QWidget>

#include <memory>
#include <optional>

class MainWindow;
struct LoginState;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

/// The start-up (splash) window: its load settles the program folder, the language and the
/// player for the run and refuses a second running copy; its timer then loads the main window
/// hidden, runs the progress bar, hides the splash and shows the main window.
class StartupWindow : public QWidget {
    Q_OBJECT

public:
    /// An empty lockFilePath puts the lock in the program folder in use; login, the run's login
    /// state, goes to the main window and must outlive it.
    StartupWindow(Desktop &desktop, LoginState &login, const QString &lockFilePath = QString(),
        QWidget *parent = nullptr);
    ~StartupWindow() override;
    /// The controls FontPass passes over: those without a font of their own in the design.
    static QStringList fontPassExceptions();

    /// Runs the load for a program in programFolder; false when another copy is running, after
    /// telling the user, and the program must then end without showing anything.
    bool load(const QString &programFolder);

    /// The main window, once the timer has loaded it.
    MainWindow *mainWindow() const { return m_mainWindow.get(); }

    QFrame *pictureFrame = nullptr;
    QLabel *picture = nullptr;
    QProgressBar *progressBar = nullptr;
    QTimer *loadTimer = nullptr;

    /// What load() made for the windows: texts, settings and the desktop; empty before it.
    const std::optional<ClientContext> &context() const { return m_context; }

    /// The choice of player that load() read, which the main window and its settings form use.
    const PlayerChoice &playerChoice() const { return m_player; }

private slots:
    void loadMainWindow();

private:
    void buildControls();
    /// Holding the lock: listens for later starts. Refused: asks the running copy to come to
    /// the front and tells the user, as before.
    void answerLaterStarts(const QString &lockFilePath);
    void refuseSecondStart(const QString &lockFilePath);

    Desktop &m_desktop;
    std::optional<ClientContext> m_context;
    LoginState &m_login;
    PlayerChoice m_player; // read at start-up, for the main window and its settings form
    QString m_lockFilePath;
    std::unique_ptr<SingleInstance> m_instance; // made once the program folder is known
    std::unique_ptr<InstanceActivation> m_activation; // beside the lock, while it is held
    QtTranslations m_qtTranslations;
    std::unique_ptr<MainWindow> m_mainWindow;
};
