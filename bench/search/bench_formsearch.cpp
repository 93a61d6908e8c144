// Runs the query form's search on the real main window, offscreen, over a folder tree and
// reports the time it took, the rows listed, and the longest stretch in which the window
// handled no events (how responsive it stayed).
//   bench_formsearch TREE
#include "desktop/fakedesktop.h"
#include "records/recordgridmodel.h"
#include "search/ui/frmfor.h"
#include "shell/appstate.h"
#include "shell/ui/form1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_formsearch TREE\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    FakeDesktop desktop;
    setDesktop(&desktop);
    resetAppState();
    appState().appFolder = home.path() + u'/';

    Form1 window;
    window.show();
    Frmfor query(window, &window);
    query.Text3->setText(QString::fromLocal8Bit(argv[1]));
    for (QCheckBox *box : query.Check1)
        box->setChecked(true);
    query.Check2->setChecked(false);
    query.DTPicker1[0]->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
    query.DTPicker1[1]->setDateTime(QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59)));
    query.Combo3->setCurrentIndex(0);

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
    query.Command3_Click(0);
    const qint64 elapsed = clock.elapsed();
    std::printf("rows %d, %.3f s, longest time without handling events %lld ms\n",
        window.gridModel().rowCount(), elapsed / 1000.0, static_cast<long long>(longestGap));
    setDesktop(nullptr);
    return 0;
}
