/*
 * Brings the program up behind a splash window. load() settles the settings, language and texts,
 * then takes the single-copy lock; a refused copy notifies the running one, tells the user and
 * returns false. Otherwise it reads the player choice and starts the timer, whose first tick
 * builds the main window, fills the progress bar and swaps the splash for the main window.
 * m_context must be filled before anything that shows a text or builds the main window.
 */
#include "shell/ui/startupwindow.h"

#include "audio/playbacksettings.h"
#include "core/appfolder.h"
#include "core/systemmessages.h"
#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/startupvalues.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kAlreadyRunningOffset = 284;
constexpr int kTimerInterval = 400;
}

StartupWindow::StartupWindow(
    Desktop &desktop, LoginState &login, const QString &lockFilePath, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_desktop(desktop)
    , m_login(login)
    , m_lockFilePath(lockFilePath)
{
    setObjectName(QStringLiteral("startupWindow"));
    buildControls();
}

// Defined here, where MainWindow is a complete type, because the unique_ptr member needs that to
// delete it.
StartupWindow::~StartupWindow() = default;

void StartupWindow::buildControls()
{
    // Registers the compiled-in resources, so it must precede the first use of a ":/shell/" path.
    Q_INIT_RESOURCE(shell);
    setFixedSize(Twips(5430), Twips(2175));
    setWindowIcon(QIcon(QStringLiteral(":/shell/appicon@2x.png")));

    pictureFrame = new QFrame(this);
    pictureFrame->setObjectName(QStringLiteral("pictureFrame"));
    pictureFrame->setGeometry(TwipsRect(120, 120, 5175, 1620));
    pictureFrame->setFrameShape(QFrame::StyledPanel);
    picture = new QLabel(pictureFrame);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(pictureFrame->contentsRect());
    picture->setPixmap(QPixmap(QStringLiteral(":/shell/startup@2x.png")));
    picture->setScaledContents(true);

    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setGeometry(TwipsRect(120, 1800, 5175, 255));
    progressBar->setTextVisible(false);
    progressBar->setValue(0);

    loadTimer = new QTimer(this);
    loadTimer->setObjectName(QStringLiteral("loadTimer"));
    loadTimer->setInterval(kTimerInterval);
    connect(loadTimer, &QTimer::timeout, this, &StartupWindow::loadMainWindow);
}

bool StartupWindow::load(const QString &programFolder)
{
    const SettingsStore settings(ResolveAppFolder(programFolder));
    const LanguageChoice language = LoadLanguage(settings, m_desktop);
    // The lock refusal below takes its message from this context, so it has to exist before the
    // lock is tried.
    m_context.emplace(ClientContext {
        UiTexts(language.language), language.languageSetting, settings, m_desktop });
    // The desktop adds it to every other window's title, so each dialog's title bar says whose
    // it is; the main window's caption is the title itself and gets nothing added.
    QGuiApplication::setApplicationDisplayName(m_context->texts.programTitle());
    // Missing translations leave Qt's texts in English; the program still starts.
    m_qtTranslations.install(language.language);
    UseSystemMessagesIn(language.language);
    FontPass(this, fontPassExceptions());
    const QString lockFilePath = m_lockFilePath.isEmpty()
        ? SingleInstance::lockFilePathIn(settings.programFolder())
        : m_lockFilePath;
    m_instance = std::make_unique<SingleInstance>(lockFilePath);
    const bool alone = m_instance->acquire();
    if (!m_instance->problem().isEmpty())
        std::fprintf(stderr, "melkrado-client: starting without the single-copy lock: %s\n",
            qPrintable(m_instance->problem()));
    if (!alone) {
        refuseSecondStart(lockFilePath);
        return false;
    }
    // acquire() also returns true when the lock could not be made. The program then runs on
    // without listening for later starts.
    if (m_instance->isHeld())
        answerLaterStarts(lockFilePath);
    m_player = PlayerChoice::Read(PlaybackSettings(settings));
    // The tick needs the event loop, so the main window is built after load() has returned.
    loadTimer->start();
    return true;
}

void StartupWindow::answerLaterStarts(const QString &lockFilePath)
{
    m_activation = std::make_unique<InstanceActivation>(lockFilePath);
    connect(m_activation.get(), &InstanceActivation::activationRequested, this, [this] {
        // Until the main window is visible a request is dropped, as there is nothing to bring
        // forward yet.
        if (m_mainWindow && m_mainWindow->isVisible())
            m_mainWindow->bringToFront();
    });
    if (!m_activation->listen())
        std::fprintf(stderr, "melkrado-client: a second start cannot bring this window up\n");
}

void StartupWindow::refuseSecondStart(const QString &lockFilePath)
{
    // The running copy is asked to come forward before the message box appears.
    InstanceActivation(lockFilePath).knock();
    m_desktop.messageBox(m_context->texts.catalogue(kAlreadyRunningOffset), Desktop::Information,
        QStringLiteral("Melkrado"));
    close();
}

void StartupWindow::loadMainWindow()
{
    // The timer repeats every 400 ms and processEvents() below could deliver another tick, so it
    // is stopped first; otherwise a second main window could replace this one.
    loadTimer->stop();
    m_mainWindow = std::make_unique<MainWindow>(*m_context, m_login, m_player);
    progressBar->setRange(0, 100);
    // The main window is already built by now, so the bar shows no real progress. Each step is
    // repainted at once to be seen.
    for (int step = 1; step <= 100; ++step) {
        progressBar->setValue(step);
        progressBar->repaint();
        QCoreApplication::processEvents();
    }
    hide();
    m_mainWindow->showCentred();
}

QStringList StartupWindow::fontPassExceptions()
{
    return { "picture", "progressBar" };
}
