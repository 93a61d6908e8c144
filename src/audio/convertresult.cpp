#include "audio/convertresult.h"

#include "core/addedtexts.h"
#include "core/languageblock.h"

#include <array>

namespace {

// %1 the subject, %2 the reason; indexed by code.
constexpr std::array<LanguageTexts, ConvertResult::Stopped + 1> kTexts = { {
    { "", "", "" },
    { "无法打开“%1”:%2", "無法開啟「%1」:%2", "Cannot open \"%1\": %2" },
    { "“%1”不是普通文件", "「%1」不是一般檔案", "\"%1\" is not a regular file" },
    { "无法读取“%1”:%2", "無法讀取「%1」:%2", "Cannot read \"%1\": %2" },
    { "无法写入“%1”:%2", "無法寫入「%1」:%2", "Cannot write \"%1\": %2" },
    { "无法写入“%1”:它就是正在读取的录音", "無法寫入「%1」:它就是正在讀取的錄音",
        "Cannot write \"%1\": it is the source file itself" },
    { "无法写入“%1”:%2", "無法寫入「%1」:%2", "Cannot write \"%1\": %2" },
    { "无法写入“%1”:%2", "無法寫入「%1」:%2", "Cannot write \"%1\": %2" },
    { "未知的转换方式 %1", "未知的轉換方式 %1", "Unknown conversion mode %1" },
    { "无法删除“%1”:%2", "無法刪除「%1」:%2", "Cannot delete \"%1\": %2" },
    { "无法加载“%1”:%2", "無法載入「%1」:%2", "Cannot load \"%1\": %2" },
    { "“%1”的转换已停止", "「%1」的轉換已停止", "Conversion of \"%1\" stopped" },
} };

} // namespace

ConvertResult ConvertResult::failure(Code code, const QString &subject, const QString &reason)
{
    ConvertResult result;
    result.code = code;
    result.subject = subject;
    result.reason = reason;
    result.message = result.textIn(kEnglishBase);
    return result;
}

QString ConvertResult::textIn(int languageBase) const
{
    // One pass over the template, so a "%2" inside a path is never taken for the reason.
    const QString pattern = kTexts.at(size_t(code)).in(languageBase);
    return pattern.contains(QLatin1String("%2")) ? pattern.arg(subject, reason)
                                                 : pattern.arg(subject);
}
