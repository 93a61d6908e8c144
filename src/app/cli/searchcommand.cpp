#include "channelbinding.h"
#include "commands.h"
#include "indexoptions.h"
#include "searchoptions.h"
#include "standardoutput.h"
#include "xlsxcommand.h"

#include "core/orderedwork.h"
#include "index/searchstart.h"
#include "records/recordcells.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kProgressIntervalMs = 100;

// The progress line on standard error, redrawn in place at most every tenth of a second.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled)
        : m_enabled(enabled)
    {
        m_clock.start();
    }

    void update(qint64 folders, qint32 records, bool force = false)
    {
        if (!m_enabled || (!force && m_drawn && m_clock.elapsed() < kProgressIntervalMs))
            return;
        std::fprintf(stderr, "\rfolders walked: %lld, records found: %d",
            static_cast<long long>(folders), records);
        std::fflush(stderr);
        m_drawn = true;
        m_clock.restart();
    }
    // Ends the drawn line so that other text starts on a line of its own.
    void breakLine()
    {
        if (m_drawn)
            std::fputc('\n', stderr);
        m_drawn = false;
    }

private:
    bool m_enabled;
    bool m_drawn = false;
    QElapsedTimer m_clock;
};

void UseLargeOutputBuffer()
{
    // Millions of rows go out in large writes; the buffer outlives every later write.
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

// Rows printed by one piece of work: enough to make handing it over cheap, few enough to keep
// the pieces in flight small.
constexpr qsizetype kRowsPerPiece = 4096;
constexpr size_t kPiecesInFlight = 8;

// Prints the rows in grid order: pieces of them are made on every core and written in turn.
void WriteRows(const SearchResult &result)
{
    UseLargeOutputBuffer();
    const FoundRows &rows = result.rows;
    // Written pieces hand their buffers on: fresh memory costs a page fault for every page.
    std::vector<std::shared_ptr<QByteArray>> spare;
    OrderedWork work(int(std::max(1u, std::thread::hardware_concurrency())), kPiecesInFlight);
    for (qsizetype first = 0; first < rows.size(); first += kRowsPerPiece) {
        const qsizetype end = std::min(first + kRowsPerPiece, rows.size());
        std::shared_ptr<QByteArray> printed;
        if (spare.empty()) {
            printed = std::make_shared<QByteArray>();
        } else {
            printed = std::move(spare.back());
            spare.pop_back();
        }
        work.submit(
            [&rows, printed, first, end] {
                for (qsizetype i = first; i < end; ++i) {
                    RecordCells::AppendPrintedRow(*printed, rows.rowBytes(i));
                    *printed += '\n';
                }
            },
            [&spare, printed] {
                std::fwrite(printed->constData(), 1, size_t(printed->size()), stdout);
                printed->resize(0); // keeps the buffer
                spare.push_back(printed);
            });
    }
    work.finish();
    const SearchTotals &totals = result.totals;
    const QByteArray last
        = (totals.countText() + u'\t' + totals.durationText() + u'\t' + totals.sizeText()).toUtf8();
    std::fwrite(last.constData(), 1, size_t(last.size()), stdout);
    std::fputc('\n', stdout);
}

// Raw paths, each ended by a NUL, for scripts that want the bytes themselves.
void WritePathsWithNul(const SearchResult &result)
{
    UseLargeOutputBuffer();
    for (qsizetype i = 0; i < result.rows.size(); ++i) {
        const QByteArrayView path = result.rows.rawPath(i);
        std::fwrite(path.data(), 1, size_t(path.size()), stdout);
        std::fputc('\0', stdout);
    }
}

bool TakeFlag(QStringList *arguments, const QString &flag)
{
    return arguments->removeAll(flag) > 0;
}

} // namespace

int RunSearchCommand(const QStringList &arguments)
{
    QStringList searchArguments = arguments;
    const bool print0 = TakeFlag(&searchArguments, QStringLiteral("--print0"));
    const IndexOptionsParse index = TakeIndexOptions(&searchArguments);
    QString xlsxFile;
    QString error = index.error;
    const bool xlsxOk = error.isEmpty() && TakeXlsxOption(&searchArguments, &xlsxFile, &error);
    const SearchOptionsParse parse = ParseSearchOptions(searchArguments);
    if (xlsxOk)
        error = parse.error;
    if (xlsxOk && parse.ok && !parse.rest.isEmpty())
        error = QStringLiteral("unknown search option '%1'").arg(parse.rest.first());
    if (!error.isEmpty()) {
        std::fprintf(stderr, "melkrado search: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    SearchOptions options = parse.options;
    const ChannelBinding binding = BindDesignatedChannel(options);
    if (!binding.ok()) {
        std::fprintf(stderr, "melkrado search: %s\n", binding.message.toLocal8Bit().constData());
        return binding.exitStatus();
    }
    const SearchRequest request = MakeSearchRequest(options);
    ProgressLine progress(parse.options.progress);
    SearchObserver observer;
    observer.progress
        = [&progress](qint64 folders, qint32 records) { progress.update(folders, records); };
    observer.scanFailed = [&progress](const QString &description) {
        progress.breakLine();
        std::fprintf(stderr, "melkrado search: %s\n", description.toLocal8Bit().constData());
    };
    observer.walkFailed = observer.scanFailed;
    observer.folderRefused = observer.scanFailed;
    observer.notice = ToolNotice("search");
    const SearchResult result = WaitForSearch(*StartSearch(request, index.asked()), observer);
    progress.update(result.foldersWalked, result.totals.recordCount, true);
    progress.breakLine();
    // Rows of a search that left recordings or folders out are still given, with status 1.
    const int walkStatus = result.incomplete() ? 1 : 0;
    if (!xlsxFile.isEmpty())
        return CheckedStandardOutput(
            "search", std::max(WriteSearchXlsx(xlsxFile, result, request.language), walkStatus));
    if (print0)
        WritePathsWithNul(result);
    else
        WriteRows(result);
    return CheckedStandardOutput("search", walkStatus);
}
