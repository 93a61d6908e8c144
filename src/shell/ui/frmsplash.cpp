/*
 * Shows the splash and takes the program from start to main window. load() settles the folder,
 * language and messages in the shared state, then takes the single-copy lock, and only a copy that
 * gets it starts the timer. The timer's one tick builds the main window, runs the bar and swaps
 * the two windows. load() must therefore come before the event loop can do anything useful here.
 */
#include "shell/ui/frmsplash.h"

#include "desktop/desktop.h"
#include "desktop/ui/fontpass.h"
#include "desktop/ui/twips.h"
#include "shell/appfolder.h"
#include "shell/appstate.h"
#include "shell/stringcatalogue.h"
#include "shell/systemmessages.h"
#include "shell/ui/form1.h"
#include "shell/ui/startupvalues.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {
constexpr int kAlreadyRunningOffset = 284;
// In milliseconds: the wait between a successful load and the building of the main window.
constexpr int kTimerInterval = 400;
}

FrmSplash::FrmSplash(const QString &lockFilePath, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_lockFilePath(lockFilePath)
{
    setObjectName(QStringLiteral("frmSplash"));
    buildControls();
}

// Defined here because the unique_ptr to Form1 needs the complete class, which the header only
// declares. Members go in reverse order, so the main window is destroyed before the translations
// and the lock object.
FrmSplash::~FrmSplash() = default;

void FrmSplash::buildControls()
{
    Q_INIT_RESOURCE(shell);
    setFixedSize(Twips(5430), Twips(2175));
    setWindowIcon(QIcon(QStringLiteral(":/shell/appicon@2x.png")));

    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(120, 120, 5175, 1620));
    Picture1->setFrameShape(QFrame::StyledPanel);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Read after the frame shape is set, since the frame's width reduces the contents rectangle.
    Image1->setGeometry(Picture1->contentsRect());
    Image1->setPixmap(QPixmap(QStringLiteral(":/shell/image1@2x.png")));
    Image1->setScaledContents(true);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(TwipsRect(120, 1800, 5175, 255));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kTimerInterval);
    connect(Timer1, &QTimer::timeout, this, &FrmSplash::Timer1_Timer);
}

bool FrmSplash::load(const QString &programFolder)
{
    appState().appFolder = ResolveAppFolder(programFolder);
    LoadLanguage();
    // Missing translations leave Qt's texts in English; the program still starts.
    m_qtTranslations.install(appState().languageBase);
    UseSystemMessagesIn(appState().languageBase);
    FontPass(this, FontSkipList::frmSplash());
    // Needs the folder settled above, because without a given path the lock file goes there.
    m_instance = std::make_unique<SingleInstance>(m_lockFilePath.isEmpty()
            ? SingleInstance::lockFilePathIn(appState().appFolder)
            : m_lockFilePath);
    // acquire() can succeed with a problem reported; the program then goes on without the lock and
    // only writes a line to stderr.
    const bool alone = m_instance->acquire();
    if (!m_instance->problem().isEmpty())
        std::fprintf(stderr, "melkrado-client: starting without the single-copy lock: %s\n",
            qPrintable(m_instance->problem()));
    // Timer1 has not been started at this point, so a refused copy never builds a main window.
    if (!alone) {
        desktop().messageBox(
            CatalogueText(kAlreadyRunningOffset), Desktop::Information, QStringLiteral("Melkrado"));
        close();
        return false;
    }
    LoadPlayerSettings();
    Timer1->start();
    return true;
}

void FrmSplash::Timer1_Timer()
{
    // Stopped first: processEvents() below could otherwise deliver another tick and build a second
    // main window.
    Timer1->stop();
    m_form1 = std::make_unique<Form1>();
    ProgressBar1->setRange(0, 100);
    // The main window is already loaded here, so the bar shows no real progress. repaint() draws
    // each step at once instead of waiting for the event loop.
    for (int step = 1; step <= 100; ++step) {
        ProgressBar1->setValue(step);
        ProgressBar1->repaint();
        QCoreApplication::processEvents();
    }
    hide();
    m_form1->showCentred();
}
