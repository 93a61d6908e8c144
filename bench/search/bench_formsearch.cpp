// Runs the query form's search on the real main window, offscreen, over a folder tree and
// reports the time it took (wall and processor), the rows listed, the longest stretch in which
// the window handled no events (how responsive it stayed), and the longest single event. With a
// stop time, the stop button is pressed that long after the start, and the time from the press to
// the search's end is reported too.
//   bench_formsearch TREE [STOP_AFTER_MS]
#include "audio/playerchoice.h"
#include "core/loginstate.h"
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "search/ui/queryform.h"
#include "search/ui/searchrun.h"
#include "shell/ui/mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Processor time of the calling thread so far, in milliseconds.
double ThreadCpuMs()
{
    timespec time {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

// Times every event the window's thread handles while measuring, to name the longest one: its
// processor time, its wall time, its type and what received it.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Longest {
        double cpuMs = 0;
        qint64 wallMs = 0;
        int type = 0;
        QByteArray receiver;
    };

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_measuring || m_depth > 0)
            return QApplication::notify(receiver, event);
        // Named before it is handled: the receiver may be gone after.
        const QByteArray name = QByteArray(receiver->metaObject()->className()) + ' '
            + receiver->objectName().toUtf8();
        const int type = int(event->type());
        const double cpuBefore = ThreadCpuMs();
        QElapsedTimer wall;
        wall.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double cpu = ThreadCpuMs() - cpuBefore;
        if (cpu > m_longest.cpuMs)
            m_longest = Longest { cpu, wall.elapsed(), type, name };
        if (qEnvironmentVariableIsSet("BENCH_EVENTS") && cpu > 3)
            std::fprintf(stderr, "event %.1f ms cpu %lld ms wall type %d %s\n", cpu,
                static_cast<long long>(wall.elapsed()), type, name.constData());
        return handled;
    }

    void setMeasuring(bool measuring) { m_measuring = measuring; }
    const Longest &longest() const { return m_longest; }

private:
    bool m_measuring = false;
    int m_depth = 0;
    Longest m_longest;
};

// User and system time of every thread of the process so far.
double ProcessCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: bench_formsearch TREE [STOP_AFTER_MS]\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    FakeDesktop desktop;
    LoginState login;
    const ClientContext context { UiTexts(kEnglishBase), QStringLiteral("Auto"),
        SettingsStore(home.path() + u'/'), desktop };

    PlayerChoice player;
    MainWindow window(context, login, player);
    window.show();
    QueryForm query(context, window, login, &window);
    query.searchPathField->setText(QString::fromLocal8Bit(argv[1]));
    for (QCheckBox *box : query.includeBoxes)
        box->setChecked(true);
    query.autoUpdateBox->setChecked(false);
    query.rangePickers[0]->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
    query.rangePickers[1]->setDateTime(QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59)));
    query.fileTypeField->setCurrentIndex(0);
    // The window is shown and painted before the user can press the button, so its first paint
    // is no part of the search.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // A timer that should tick every 5 ms measures how long the events waited.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(
        &ticker, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    ticker.start(5);
    sinceTick.start();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = ProcessCpuSeconds();
    app.setMeasuring(true);
    query.startSearch();
    // The search runs on while this loop turns, as it does under the program's own loop.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window.runningSearch())
            loop.quit();
    });
    poll.start(1);
    qint64 stopPressed = -1;
    if (argc == 3) {
        QTimer::singleShot(atoi(argv[2]), [&] {
            stopPressed = clock.elapsed();
            window.stopSearch();
        });
    }
    loop.exec();
    app.setMeasuring(false);
    const qint64 elapsed = clock.elapsed();
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    std::printf("rows %d, %.3f s, cpu %.3f s, longest time without handling events %lld ms\n",
        window.gridModel().rowCount(), elapsed / 1000.0, cpu, static_cast<long long>(longestGap));
    const TimedApplication::Longest &longest = app.longest();
    std::printf("longest event %.1f ms cpu, %lld ms wall: type %d to %s\n", longest.cpuMs,
        static_cast<long long>(longest.wallMs), longest.type, longest.receiver.constData());
    if (stopPressed >= 0)
        std::printf("stop pressed at %lld ms, search ended %lld ms later\n",
            static_cast<long long>(stopPressed), static_cast<long long>(elapsed - stopPressed));
    return 0;
}
