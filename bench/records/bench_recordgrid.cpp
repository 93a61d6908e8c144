// Inserts rows at the top of the record grid one by one, as a search does, then sorts by every
// column; prints the times and the model's heap bytes per row.
//
//   bench_recordgrid [rows] [--view]
//
// --view attaches a shown grid view (offscreen) so the view's bookkeeping is timed too.

#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A row text shaped like the search's: ten TAB-separated cells, the path last.
QString MakeRow(QRandomGenerator &random, int i)
{
    const int channel = random.bounded(1, 65);
    const int user = random.bounded(100, 999);
    const QString dial = QString::number(random.bounded(10000000, 99999999));
    const bool incoming = random.bounded(2) == 0;
    const int seconds = random.bounded(0, 86400);
    const QString time = QStringLiteral("2008-%1-%2 %3:%4:%5")
                             .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                             .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const int length = random.bounded(0, 3600);
    const QString duration = QStringLiteral("00:%1:%2")
                                 .arg(length / 60, 2, 10, QLatin1Char('0'))
                                 .arg(length % 60, 2, 10, QLatin1Char('0'));
    const QString digits
        = QString(time).remove(QLatin1Char('-')).remove(QLatin1Char(' ')).remove(QLatin1Char(':'));
    const QString name = QStringLiteral("%1-%2-%3-%4-%5-%6-%7%8.TS2")
                             .arg(channel, 2, 10, QLatin1Char('0'))
                             .arg(user)
                             .arg(incoming ? 'A' : 'B')
                             .arg(dial)
                             .arg(random.bounded(1, 9))
                             .arg(user)
                             .arg(digits)
                             .arg(i % 10000, 4, 10, QLatin1Char('0'));
    const QStringList cells { QString::number(channel), QString::number(user), time, duration, dial,
        incoming ? QStringLiteral("Incoming") : QStringLiteral("DialOut"),
        QString::number(random.bounded(1, 9)), QString::number(user),
        random.bounded(2) ? QStringLiteral("City") : QStringLiteral("DDD"),
        QStringLiteral("/data/recordings/2008/") + name };
    return cells.join(QLatin1Char('\t'));
}

// CPU time of this process, so that other work on a shared machine does not count.
double CpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Resident memory of this process in bytes.
size_t ResidentBytes()
{
    size_t pages = 0;
    size_t resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%zu %zu", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * size_t(sysconf(_SC_PAGESIZE));
}

size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool withView = args.contains(QStringLiteral("--view"));
    int rows = 1000000;
    if (args.size() > 1 && args.at(1).toInt() > 0)
        rows = args.at(1).toInt();

    QRandomGenerator random(20081128);
    std::vector<QString> texts;
    texts.reserve(size_t(rows));
    size_t textBytes = 0;
    for (int i = 0; i < rows; ++i) {
        texts.push_back(MakeRow(random, i));
        textBytes += size_t(texts.back().size());
    }

    std::unique_ptr<RecordGridView> view;
    std::unique_ptr<RecordGridModel> ownModel;
    RecordGridModel *model = nullptr;
    if (withView) {
        view = std::make_unique<RecordGridView>();
        view->resize(729, 241);
        view->show();
        model = view->gridModel();
    } else {
        ownModel = std::make_unique<RecordGridModel>();
        model = ownModel.get();
    }
    model->emptyGrid();

    const size_t heapBefore = HeapInUse();
    const size_t residentBefore = ResidentBytes();
    QElapsedTimer timer;
    timer.start();
    double cpu = CpuSeconds();
    for (int i = 0; i < rows; ++i) {
        model->insertRowText(0, texts[size_t(i)]);
        if (i == 0)
            model->removeRow(1);
    }
    const double insertCpu = CpuSeconds() - cpu;
    const qint64 insertNs = timer.nsecsElapsed();
    const size_t heapAfter = HeapInUse();
    const size_t residentAfter = ResidentBytes();

    std::printf("rows: %d (average row text %.1f characters)%s\n", rows, double(textBytes) / rows,
        withView ? ", view attached" : "");
    std::printf("insert at top: %.3f s CPU (%.3f s wall), %.0f rows/s\n", insertCpu, insertNs / 1e9,
        rows / insertCpu);
    std::printf("model memory: %.1f bytes/row resident (%.1f bytes/row reserved from malloc)\n",
        double(residentAfter - residentBefore) / rows, double(heapAfter - heapBefore) / rows);
    for (int column = 0; column < RecordColumns::Count; ++column) {
        timer.restart();
        cpu = CpuSeconds();
        model->sort(column);
        std::printf("sort by column %d: %.3f s CPU (%.3f s wall)\n", column, CpuSeconds() - cpu,
            timer.nsecsElapsed() / 1e9);
    }
    return 0;
}
