#include "audio/convertresult.h"

#include "core/addedtexts.h"
#include "core/languageblock.h"

#include <array>

namespace {

constexpr size_t kCodes = ConvertResult::Stopped + 1;

// What the user reads, %1 the subject; indexed by code. The system's words stay out: they name
// causes in terms the user cannot act on, and in English only.
constexpr std::array<LanguageTexts, kCodes> kPlainTexts = { {
    { "", "", "" },
    { "找不到“%1”。", "找不到「%1」。", "\"%1\" was not found." },
    { "“%1”不是可以读取的文件。", "「%1」不是可以讀取的檔案。",
        "\"%1\" is not a file that can be read." },
    { "无法读取“%1”。", "無法讀取「%1」。", "\"%1\" could not be read." },
    { "没有读取“%1”的权限。", "沒有讀取「%1」的權限。", "You have no permission to read \"%1\"." },
    { "无法创建“%1”。", "無法建立「%1」。", "\"%1\" could not be created." },
    { "没有写入“%1”的权限。", "沒有寫入「%1」的權限。", "You have no permission to write \"%1\"." },
    { "“%1”就是要读取的录音,没有覆盖。", "「%1」就是要讀取的錄音,沒有覆寫。",
        "\"%1\" is the recording itself, so it was not written over." },
    { "磁盘已满,无法写入“%1”。", "磁碟已滿,無法寫入「%1」。",
        "\"%1\" could not be written: the disk is full." },
    { "无法写入“%1”。", "無法寫入「%1」。", "\"%1\" could not be written." },
    { "未知的转换方式 %1。", "未知的轉換方式 %1。", "Unknown conversion mode %1." },
    { "无法删除工作文件“%1”。", "無法刪除工作檔「%1」。",
        "The work file \"%1\" could not be deleted." },
    { "声音程序库“%1”没有安装或无法加载。", "聲音程式庫「%1」沒有安裝或無法載入。",
        "The sound library \"%1\" is not installed or could not be loaded." },
    { "“%1”的转换意外失败。", "「%1」的轉換意外失敗。",
        "The conversion of \"%1\" failed unexpectedly." },
    { "“%1”的转换已停止。", "「%1」的轉換已停止。", "The conversion of \"%1\" was stopped." },
} };

// For the tool, which a developer or an administrator reads: %1 the subject, %2 the reason.
constexpr std::array<const char *, kCodes> kToolTexts = { {
    "",
    "Cannot open \"%1\": %2",
    "\"%1\" is not a regular file",
    "Cannot read \"%1\": %2",
    "Cannot open \"%1\": %2",
    "Cannot write \"%1\": %2",
    "Cannot write \"%1\": %2",
    "Cannot write \"%1\": it is the source file itself",
    "Cannot write \"%1\": %2",
    "Cannot write \"%1\": %2",
    "Unknown conversion mode %1",
    "Cannot delete \"%1\": %2",
    "Cannot load \"%1\": %2",
    "Conversion of \"%1\" failed: %2",
    "Conversion of \"%1\" stopped",
} };

} // namespace

ConvertResult ConvertResult::failure(Code code, const QString &subject, const QString &reason)
{
    ConvertResult result;
    result.code = code;
    result.subject = subject;
    result.reason = reason;
    // One pass over the template, so a "%2" inside a path is never taken for the reason.
    const QString pattern = QString::fromUtf8(kToolTexts.at(size_t(code)));
    result.message = pattern.contains(QLatin1String("%2")) ? pattern.arg(subject, reason)
                                                           : pattern.arg(subject);
    return result;
}

QString ConvertResult::textIn(int languageBase) const
{
    return kPlainTexts.at(size_t(code)).in(languageBase).arg(subject);
}
