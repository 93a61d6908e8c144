// Name acceptance, record building and criteria match over a million generated file names,
// the per-file work of a search walk.
#include "search/callrecord.h"
#include "search/recordname.h"
#include "search/searchcriteria.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <random>
#include <vector>

namespace {

constexpr int kNameCount = 1000000;

struct NamedFile {
    QString name;
    qint64 size;
};

// Pads to at least two digits and never cuts: 7 gives "07", but 130 stays "130", so channels from
// 100 up are three digits wide.
QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

// Mostly recording names of one year, with a few foreign names and impossible call times; each
// channel is wired to its own extension, as on a recorder.
QString GeneratedName(std::mt19937 &random)
{
    // About one name in a hundred takes each odd case: kind 0 leaves at once with a foreign name,
    // kind 1 goes on and gets month 13 below.
    const int kind = int(random() % 100);
    if (kind == 0)
        return QStringLiteral("notes-%1.txt").arg(random() % 1000);
    const int line = int(random() % 131);
    const QString channel = TwoDigits(line);
    const QString user = QString::number(6000 + line * 17);
    const QString direction = (random() % 2) ? QStringLiteral("A") : QStringLiteral("B");
    const QString dial = ((random() % 3) ? QStringLiteral("8") : QStringLiteral("0"))
        + QString::number(1000000 + random() % 9000000);
    const QString trunk = QString::number(random() % 16);
    const int month = (kind == 1) ? 13 : int(1 + random() % 12);
    // Days stop at 28 so that the date exists in every real month, which leaves month 13 as the
    // one impossible part.
    const QString time = QStringLiteral("2008") + TwoDigits(month) + TwoDigits(1 + random() % 28)
        + TwoDigits(random() % 24) + TwoDigits(random() % 60) + TwoDigits(random() % 60);
    const QString type = (random() % 2) ? QStringLiteral(".TS2") : QStringLiteral(".TS4");
    return channel + u'-' + user + u'-' + direction + u'-' + dial + u'-' + trunk + u'-' + user
        + u'-' + time + type;
}

const std::vector<NamedFile> &Names()
{
    // Built on the first call and shared by later ones. RunSearchWork calls this before its timing
    // loop, so generating the names is not measured.
    static const std::vector<NamedFile> names = [] {
        std::mt19937 random(20081128);
        std::vector<NamedFile> files;
        files.reserve(kNameCount);
        // The braces evaluate left to right, so the draws for a name come before the draw for its
        // size.
        for (int i = 0; i < kNameCount; ++i)
            files.push_back({ GeneratedName(random), qint64(8000 + random() % 2000000) });
        return files;
    }();
    return names;
}

SearchCriteria MonthCriteria(const QString &channel)
{
    CriteriaInput input;
    input.channel = channel;
    input.minimumDuration = QTime(0, 0, 10);
    // The names spread over twelve months, so about one in twelve falls into this range, whose
    // last second is 23:59:59.
    input.rangeStart = QDateTime(QDate(2008, 11, 1), QTime(0, 0, 0));
    input.rangeEnd = QDateTime(QDate(2008, 11, 30), QTime(23, 59, 59));
    input.includeLongDistance = input.includeLocal = true;
    input.includeOutgoing = input.includeIncoming = true;
    return MakeCriteria(input);
}

enum class Building { Refill, Fresh };

// One record refilled for every name, as a folder scan does, or a fresh record per name.
bool BuildAndMatch(Building building, const SearchCriteria &criteria, const QString &folder,
    const NamedFile &file, CallRecord &reused)
{
    // The match runs only after an Ok fill, so what a failed fill leaves in the reused record is
    // not judged.
    if (building == Building::Refill) {
        return FillCallRecord(reused, folder, file.name, file.size, kEnglishBase, nullptr)
            == CallRecordResult::Ok
            && CriteriaMatch(criteria, reused);
    }
    // The caller's record stays untouched on this path, so it must not be read as the match's
    // result.
    const CallRecordResult result = BuildCallRecord(folder, file.name, file.size, kEnglishBase);
    return result.ok() && CriteriaMatch(criteria, result.record);
}

void RunSearchWork(
    benchmark::State &state, Building building, const SearchCriteria &criteria, bool withRows)
{
    const QString folder = QStringLiteral("/srv/recordings/2008/11/");
    const std::vector<NamedFile> &names = Names();
    // Lives outside both loops so that Refill works on one object through all names and passes.
    CallRecord record;
    qint64 listed = 0;
    for (auto _ : state) {
        // Reset for each pass, so the counter reports the matches of a single pass, however many
        // iterations run.
        listed = 0;
        for (const NamedFile &file : names) {
            // The name test comes first, so a foreign name costs no record building.
            if (!IsRecordingName(file.name)
                || !BuildAndMatch(building, criteria, folder, file, record))
                continue;
            ++listed;
            // Reads the refilled record, so withRows belongs with Building::Refill.
            if (withRows)
                benchmark::DoNotOptimize(RowText(record));
        }
        benchmark::DoNotOptimize(listed);
    }
    // Counts refused names as well: the rate is names examined, not rows listed.
    state.SetItemsProcessed(state.iterations() * qint64(names.size()));
    state.counters["listed"] = double(listed);
}

void BM_AcceptFillMatch(benchmark::State &state)
{
    RunSearchWork(state, Building::Refill, MonthCriteria(QString()), false);
}

void BM_AcceptFillMatchOneChannel(benchmark::State &state)
{
    RunSearchWork(state, Building::Refill, MonthCriteria(QStringLiteral("03")), false);
}

void BM_AcceptFillMatchWithRows(benchmark::State &state)
{
    RunSearchWork(state, Building::Refill, MonthCriteria(QString()), true);
}

// Same criteria as BM_AcceptFillMatch, so the difference between the two is the cost of a new
// record per name.
void BM_AcceptBuildFreshMatch(benchmark::State &state)
{
    RunSearchWork(state, Building::Fresh, MonthCriteria(QString()), false);
}

} // namespace

BENCHMARK(BM_AcceptFillMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptFillMatchOneChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptFillMatchWithRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AcceptBuildFreshMatch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
