#include "wavexport.h"

#include <algorithm>
#include <array>

// The closing message of an export that left recordings behind. The catalogue has no texts for
// it, so the three languages are kept here.

namespace {

// Recordings named per group before the rest are only counted, so the box stays on screen.
constexpr int kListedPerGroup = 10;

struct ReportTexts {
    const char *saved; // %1 saved of %2
    const char *missing; // %1 recordings
    const char *failed;
    const char *present;
    const char *skipped;
    const char *more; // %1 more
};

constexpr std::array<ReportTexts, 3> kTexts = { {
    { "已保存 %1 个录音(共 %2 个)为WAV文件。",
        "找不到录音文件 (%1):", "无法保存 (%1):", "目标文件夹中已有同名文件,未复制 (%1):",
        "不是TS2、TS4或wav录音,已跳过 (%1):", "……另有 %1 个" },
    { "已儲存 %1 個錄音(共 %2 個)為WAV檔案。",
        "找不到錄音檔案 (%1):", "無法儲存 (%1):", "目標資料夾中已有同名檔案,未複製 (%1):",
        "不是TS2、TS4或wav錄音,已略過 (%1):", "……另有 %1 個" },
    { "Saved %1 of %2 recordings as WAV files.", "Recording not found (%1):",
        "Could not be saved (%1):", "Already in the folder, not copied (%1):",
        "Not a TS2, TS4 or wav recording, skipped (%1):", "... and %1 more" },
} };

const ReportTexts &TextsFor(int languageBase)
{
    const int block = languageBase / 1000;
    return kTexts[block >= 1 && block <= 3 ? block - 1 : 2];
}

QString Group(const QList<WavExportOutcome> &outcomes, WavExportOutcome::Status status,
    const char *heading, const ReportTexts &texts)
{
    QStringList lines;
    int count = 0;
    for (const WavExportOutcome &outcome : outcomes) {
        if (outcome.status != status)
            continue;
        if (++count > kListedPerGroup)
            continue;
        const bool withReason = status == WavExportOutcome::Failed;
        lines.append(QStringLiteral("  ") + outcome.recording
            + (withReason ? QStringLiteral(": ") + outcome.message : QString()));
    }
    if (count == 0)
        return QString();
    if (count > kListedPerGroup)
        lines.append(
            QStringLiteral("  ") + QString::fromUtf8(texts.more).arg(count - kListedPerGroup));
    return QStringLiteral("\n\n") + QString::fromUtf8(heading).arg(count) + QLatin1Char('\n')
        + lines.join(QLatin1Char('\n'));
}

} // namespace

QString WavExportReport(const QList<WavExportOutcome> &outcomes, int languageBase)
{
    const ReportTexts &texts = TextsFor(languageBase);
    const auto saved = std::count_if(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.saved(); });
    return QString::fromUtf8(texts.saved).arg(saved).arg(outcomes.size())
        + Group(outcomes, WavExportOutcome::Missing, texts.missing, texts)
        + Group(outcomes, WavExportOutcome::Failed, texts.failed, texts)
        + Group(outcomes, WavExportOutcome::AlreadyPresent, texts.present, texts)
        + Group(outcomes, WavExportOutcome::Skipped, texts.skipped, texts);
}
