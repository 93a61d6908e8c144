// Exports generated record rows to an .xlsx file and prints the time and the memory it took.
//
//   bench_xlsxexport [rows] [--grid] [--out FILE]
//
// Found rows are made on the fly (their making is timed on its own so it can be told apart), or
// with --grid held in a RecordGridModel and read back from it, as the main window exports them.
// Memory is the resident size, sampled while rows are written and at the end (peak).

#include "records/recordgridmodel.h"
#include "records/xlsxexport.h"
#include "search/foundrows.h"
#include "search/recordrow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

struct MadeRecord {
    CallRecord record;
    QByteArray path;
};

// A recording as the search finds it, from a varied name.
MadeRecord MakeRecord(qint64 i)
{
    char name[128];
    std::snprintf(name, sizeof name, "%02d-%04d-%c-0755%08lld-%d-%04d-2008%02d%02d%06d0000.TS2",
        int(i % 64), int(i % 9000 + 1000), i % 2 ? 'A' : 'B', i % 100000000, int(i % 4 + 1),
        int(i % 9000 + 1000), int(i % 12 + 1), int(i % 28 + 1), int(i * 7919 % 86400 % 240000));
    const QString folder = QStringLiteral("/srv/recordings/2008/%1/").arg(i % 12 + 1);
    MadeRecord made;
    made.record
        = BuildCallRecord(folder, QString::fromLatin1(name), i * 31 % 3600 * 4000, kEnglishBase)
              .record;
    made.path = QFile::encodeName(folder) + name;
    return made;
}

// The row as the search keeps it.
QByteArray MakeRow(qint64 i)
{
    const MadeRecord made = MakeRecord(i);
    QByteArray row(RecordRow::EncodedSize(made.path.size()), Qt::Uninitialized);
    RecordRow::Write(row.data(), made.record, made.path);
    return row;
}

double ResidentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// CPU seconds of the whole process, every thread included: on a busy machine this is what the
// export would take on an idle one.
double CpuSeconds()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? std::max(0LL, QByteArray(argv[1]).toLongLong()) : 100000;
    const QStringList options = app.arguments().mid(2);
    const bool fromGrid = options.contains(QStringLiteral("--grid"));
    const int out = int(options.indexOf(QStringLiteral("--out")));

    QElapsedTimer timer;
    timer.start();
    double cpu = CpuSeconds();
    qint64 madeLength = 0;
    for (qint64 i = 0; i < rows; ++i)
        madeLength += MakeRow(i).size();
    const qint64 makeMs = fromGrid ? 0 : timer.elapsed();
    const double makeCpu = fromGrid ? 0 : CpuSeconds() - cpu;

    FoundRows found;
    // The grid shows the last found on top, so row i of the grid is made from i.
    for (qint64 i = fromGrid ? rows - 1 : -1; i >= 0; --i) {
        const MadeRecord made = MakeRecord(i);
        found.append(made.record, made.path);
    }
    RecordGridModel grid(kEnglishBase);
    grid.insertFoundRows(found);
    const double startMb = ResidentMegabytes();
    double rowsMaxMb = startMb;

    QTemporaryDir folder;
    const QString path
        = out >= 0 ? options.value(out + 1) : folder.filePath(QStringLiteral("bench.xlsx"));
    XlsxExport exporter(kEnglishBase);
    qint64 rowsMs = 0;
    exporter.setProgress([&](XlsxExport::Stage stage, qint64) {
        if (stage == XlsxExport::Finishing && rowsMs == 0)
            rowsMs = timer.elapsed();
        rowsMaxMb = std::max(rowsMaxMb, ResidentMegabytes());
        return true;
    });
    qint64 next = 0;
    timer.restart();
    cpu = CpuSeconds();
    QByteArray made;
    const XlsxExportResult result = exporter.write(path, [&](QByteArrayView *row) {
        if (next >= rows)
            return false;
        if (fromGrid) {
            *row = grid.storedRow(int(next));
        } else {
            made = MakeRow(next);
            *row = made;
        }
        ++next;
        return true;
    });
    const qint64 totalMs = timer.elapsed();
    cpu = CpuSeconds() - cpu;
    if (!result.ok()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.message));
        return 1;
    }
    std::printf("rows %lld (%s), %.1f MB file, mean row %lld bytes\n", rows,
        fromGrid ? "from the grid model" : "made on the fly",
        double(QFileInfo(path).size()) / (1024.0 * 1024.0), rows ? madeLength / rows : 0);
    std::printf("export %lld ms (rows written by %lld ms, then the file assembled); "
                "making the rows alone %lld ms\n",
        totalMs, rowsMs, makeMs);
    std::printf("CPU time: export %.2f s, of which making the rows %.2f s\n", cpu, makeCpu);
    std::printf("resident memory: %.1f MB before, at most %.1f MB while writing rows, "
                "peak of the process %.1f MB\n",
        startMb, rowsMaxMb, PeakMegabytes());
    return 0;
}
