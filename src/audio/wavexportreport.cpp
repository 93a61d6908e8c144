/*
 * Turns the outcomes of an export into one plain text: a summary sentence with the counts, then a
 * block of recordings for each status that needs explaining. The language number picks a row of
 * texts, and one helper goes through the whole list once per status, so a block keeps the order of
 * the rows. Nothing is remembered between calls.
 */
#include "wavexport.h"

#include "core/pathtext.h"

#include <algorithm>
#include <array>

// The closing message of an export that left recordings behind. The catalogue has no texts for
// it, so the three languages are kept here.

namespace {

// Recordings named per group before the rest are only counted, so the box stays on screen.
constexpr int kListedPerGroup = 10;

struct ReportTexts {
    const char *saved; // %1 saved of %2 selected
    const char *oneNotSaved; // the only selected recording was not saved
    const char *missing; // %1 recordings
    const char *failed;
    const char *empty; // TS2 or TS4 recordings of less than a second
    const char *taken; // the folder holds the WAV name already, or an earlier row took it
    const char *stopped; // the export was stopped before these were begun
    const char *present;
    const char *skipped;
    const char *more; // %1 more
};

// The rows follow the language blocks 1000, 2000 and 3000, and the strings in a row follow the
// fields of ReportTexts, matched by position alone. Moving a field means moving its string in all
// three rows.
constexpr std::array<ReportTexts, 3> kTexts = { {
    { "选中的 %2 个录音中,有 %1 个已保存为 WAV 文件。", "选中的录音没有保存为 WAV 文件。",
        "找不到录音文件(%1 个):", "保存失败(%1 个):",
        "录音为空或已损坏(不到一秒),没有保存为 WAV 文件(%1 个):",
        "目标文件夹中已有同名的录音,或本次保存中已有录音保存为同名的 WAV 文件,没有覆盖(%1 个):",
        "保存已停止,没有保存(%1 个):", "目标文件夹中已有同名的文件,已保留原文件(%1 个):",
        "只有 TS2、TS4 和 wav 录音能保存为 WAV 文件(类型区分大小写),已跳过(%1 个):",
        "……另有 %1 个" },
    { "選取的 %2 個錄音中,有 %1 個已儲存為 WAV 檔。", "選取的錄音沒有儲存為 WAV 檔。",
        "找不到錄音檔(%1 個):", "儲存失敗(%1 個):",
        "錄音為空或已損毀(不到一秒),沒有儲存為 WAV 檔(%1 個):",
        "目的資料夾中已有同名的錄音,或本次儲存中已有錄音儲存為同名的 WAV 檔,沒有覆寫(%1 個):",
        "儲存已停止,沒有儲存(%1 個):", "目的資料夾中已有同名的檔案,已保留原檔案(%1 個):",
        "只有 TS2、TS4 和 wav 錄音能儲存為 WAV 檔(類型區分大小寫),已略過(%1 個):", "……另有 %1 個" },
    { "Saved %1 of the %2 selected recordings as WAV files.",
        "The selected recording was not saved as a WAV file.",
        "Recording file not found (%1):", "Could not be saved (%1):",
        "Empty or damaged (less than a second of sound); no WAV file was written (%1):",
        "A recording of the same name is in the folder, or another recording of this save was "
        "already saved under the same WAV name; not overwritten (%1):",
        "Not saved because the save was stopped (%1):",
        "A file of that name is already in the folder and was kept as it is (%1):",
        "Only TS2, TS4 and wav recordings are saved as WAV files (the type is case-sensitive); "
        "skipped (%1):",
        "... and %1 more" },
} };

const ReportTexts &TextsFor(int languageBase)
{
    // Whole-number division drops the offset within a block: 2000 and 2999 both give 2, which is
    // index 1, the Traditional Chinese row. A result outside 1 to 3, as for 0 or 4000, falls back
    // to English at index 2.
    const int block = languageBase / 1000;
    return kTexts[block >= 1 && block <= 3 ? block - 1 : 2];
}

QString Group(const QList<WavExportOutcome> &outcomes, WavExportOutcome::Status status,
    const char *heading, int languageBase)
{
    QStringList lines;
    int count = 0;
    for (const WavExportOutcome &outcome : outcomes) {
        if (outcome.status != status)
            continue;
        // Counting goes on past the limit because the heading and the closing line need the full
        // number: of 13 matches, ten are named and the last line tells of 3 more.
        if (++count > kListedPerGroup)
            continue;
        // Only two statuses add a detail: the reason of a failure, and the output name that was in
        // conflict.
        const QString detail = status == WavExportOutcome::Failed
            ? outcome.failure.textIn(languageBase)
            : status == WavExportOutcome::NameTaken ? PathText::DisplayText(outcome.output)
                                                    : QString();
        lines.append(QStringLiteral("  ") + PathText::DisplayText(outcome.recording)
            + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
    }
    // A status that no row has adds nothing, not even a blank line, so the blocks can be joined
    // without a test.
    if (count == 0)
        return QString();
    if (count > kListedPerGroup)
        lines.append(QStringLiteral("  ")
            + QString::fromUtf8(TextsFor(languageBase).more).arg(count - kListedPerGroup));
    return QStringLiteral("\n\n") + QString::fromUtf8(heading).arg(count) + QLatin1Char('\n')
        + lines.join(QLatin1Char('\n'));
}

} // namespace

QString WavExportReport(const QList<WavExportOutcome> &outcomes, int languageBase)
{
    const ReportTexts &texts = TextsFor(languageBase);
    const auto saved = std::count_if(outcomes.begin(), outcomes.end(),
        [](const WavExportOutcome &outcome) { return outcome.saved(); });
    // The chained arg calls fill the lowest marker first, so the saved count lands in %1 even
    // where the Chinese texts put %2 before it. An empty list takes the second branch and reads 0
    // of 0.
    const QString summary = outcomes.size() == 1 && saved == 0
        ? QString::fromUtf8(texts.oneNotSaved)
        : QString::fromUtf8(texts.saved).arg(saved).arg(outcomes.size());
    // The statuses for which notSaved() holds come first, then the rows left alone or skipped.
    // Converted and copied rows appear only in the summary's count. A new status stays unlisted
    // until it gets a term here.
    return summary + Group(outcomes, WavExportOutcome::Missing, texts.missing, languageBase)
        + Group(outcomes, WavExportOutcome::Failed, texts.failed, languageBase)
        + Group(outcomes, WavExportOutcome::EmptyOrDamaged, texts.empty, languageBase)
        + Group(outcomes, WavExportOutcome::NameTaken, texts.taken, languageBase)
        + Group(outcomes, WavExportOutcome::Stopped, texts.stopped, languageBase)
        + Group(outcomes, WavExportOutcome::AlreadyPresent, texts.present, languageBase)
        + Group(outcomes, WavExportOutcome::Skipped, texts.skipped, languageBase);
}
