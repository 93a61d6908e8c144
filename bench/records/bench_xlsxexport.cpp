// Exports generated record rows to an .xlsx file and prints the time and the memory it took.
//
//   bench_xlsxexport [rows] [--grid] [--out FILE]
//
// Rows are made on the fly (their making is timed on its own so it can be told apart), or with
// --grid held in a RecordGridModel and read back from it, as the main window exports them.
// Memory is the resident size, sampled while rows are written and at the end (peak).

#include "records/recordgridmodel.h"
#include "records/xlsxexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// A row text shaped like the search's, varied but cheap to make.
QString MakeRow(qint64 i)
{
    char text[256];
    const int seconds = int(i * 7919 % 86400);
    const int duration = int(i * 31 % 3600);
    std::snprintf(text, sizeof text,
        "%02d\t%04d\t2008-%02d-%02d %02d:%02d:%02d\t00:%02d:%02d\t0755%08lld\t%s\t%d\t"
        "%04d\t%s\t/srv/recordings/2008/%02d/%02d-%04d-A-0755%08lld-%d-%04d-20081128%06d.TS2",
        int(i % 64), int(i % 9000 + 1000), int(i % 12 + 1), int(i % 28 + 1), seconds / 3600,
        seconds / 60 % 60, seconds % 60, duration / 60, duration % 60, i % 100000000,
        i % 2 ? "Incoming" : "DialOut", int(i % 4 + 1), int(i % 9000 + 1000),
        i % 3 ? "DDD" : "City", int(i % 12 + 1), int(i % 64), int(i % 9000 + 1000), i % 100000000,
        int(i % 4 + 1), int(i % 9000 + 1000), int(i % 1000000));
    return QString::fromLatin1(text);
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

    RecordGridModel grid;
    if (fromGrid) {
        for (qint64 i = 0; i < rows; ++i)
            grid.insertRowText(int(i), MakeRow(i));
    }
    const double startMb = ResidentMegabytes();
    double rowsMaxMb = startMb;

    QTemporaryDir folder;
    const QString path
        = out >= 0 ? options.value(out + 1) : folder.filePath(QStringLiteral("bench.xlsx"));
    XlsxExport exporter(XlsxExport::headerTexts(3000));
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
    const XlsxExportResult result = exporter.write(path, [&](QString *rowText) {
        if (next >= rows)
            return false;
        *rowText = fromGrid ? grid.rowText(int(next)) : MakeRow(next);
        ++next;
        return true;
    });
    const qint64 totalMs = timer.elapsed();
    cpu = CpuSeconds() - cpu;
    if (!result.ok()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.message));
        return 1;
    }
    std::printf("rows %lld (%s), %.1f MB file, mean row %lld chars\n", rows,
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
