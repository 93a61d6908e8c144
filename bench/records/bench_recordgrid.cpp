// Inserts found rows at the top of the record grid a folder at a time, as a search does, then
// sorts by every column; prints the times and the model's heap bytes per row.
//
//   bench_recordgrid [rows] [--view]
//
// --view attaches a shown grid view (offscreen) so the view's bookkeeping is timed too.

#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "search/foundrows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kFolderRows = 200;

// A recording like the search finds, from a random but valid name.
void AddRecording(QRandomGenerator &random, int i, FoundRows *rows)
{
    const int channel = random.bounded(1, 65);
    const int user = random.bounded(100, 999);
    const bool incoming = random.bounded(2) == 0;
    const int seconds = random.bounded(0, 86400);
    const QString digits = QStringLiteral("2008%1%2%3%4%5")
                               .arg(random.bounded(1, 13), 2, 10, QLatin1Char('0'))
                               .arg(random.bounded(1, 29), 2, 10, QLatin1Char('0'))
                               .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                               .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const QString dial = (random.bounded(2) ? QStringLiteral("0") : QString())
        + QString::number(random.bounded(10000000, 99999999));
    const QString name = QStringLiteral("%1-%2-%3-%4-%5-%6-%7%8.TS2")
                             .arg(channel, 2, 10, QLatin1Char('0'))
                             .arg(user)
                             .arg(incoming ? 'A' : 'B')
                             .arg(dial)
                             .arg(random.bounded(1, 9))
                             .arg(user)
                             .arg(digits)
                             .arg(i % 10000, 4, 10, QLatin1Char('0'));
    const QString folder = QStringLiteral("/data/recordings/2008/");
    const qint64 size = qint64(random.bounded(0, 3600)) * 4000;
    rows->append(
        BuildCallRecord(folder, name, size, kEnglishBase).record, QFile::encodeName(folder + name));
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

    // Found rows arrive a folder at a time, as the search hands them over.
    QRandomGenerator random(20081128);
    std::vector<FoundRows> batches;
    size_t pathBytes = 0;
    for (int i = 0; i < rows; ++i) {
        if (i % kFolderRows == 0)
            batches.emplace_back();
        AddRecording(random, i, &batches.back());
        pathBytes += size_t(batches.back().rawPath(0).size());
    }

    std::unique_ptr<RecordGridView> view;
    std::unique_ptr<RecordGridModel> ownModel;
    RecordGridModel *model = nullptr;
    if (withView) {
        view = std::make_unique<RecordGridView>(UiTexts(kEnglishBase));
        view->resize(729, 241);
        view->show();
        model = view->gridModel();
    } else {
        ownModel = std::make_unique<RecordGridModel>(kEnglishBase);
        model = ownModel.get();
    }
    model->emptyGrid();

    const size_t heapBefore = HeapInUse();
    const size_t residentBefore = ResidentBytes();
    QElapsedTimer timer;
    timer.start();
    double cpu = CpuSeconds();
    for (size_t i = 0; i < batches.size(); ++i) {
        model->insertFoundRows(batches[i]);
        if (i == 0)
            model->removeRow(int(batches[i].size()));
    }
    const double insertCpu = CpuSeconds() - cpu;
    const qint64 insertNs = timer.nsecsElapsed();
    const size_t heapAfter = HeapInUse();
    const size_t residentAfter = ResidentBytes();

    std::printf("rows: %d (average path %.1f bytes)%s\n", rows, double(pathBytes) / rows,
        withView ? ", view attached" : "");
    std::printf("insert at top, %d rows at a time: %.3f s CPU (%.3f s wall), %.0f rows/s\n",
        kFolderRows, insertCpu, insertNs / 1e9, rows / insertCpu);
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
