/*
 * Holds user-visible texts in Simplified Chinese, Traditional Chinese and English, and hands out
 * one of them for an id and a language number. The id, converted to a number, is the index into a
 * constant table; the entry found there then picks the string for the language. The table is
 * checked for gaps while compiling, so a lookup at run time has no missing-text case to handle. It
 * is never written to, so lookups share no changing state and need no order.
 */
#include "addedtexts.h"

#include "stringcatalogue.h"

#include <array>

namespace {

// Traditional texts follow Taiwan usage (檔案, 儲存, 程式, 設定).
constexpr std::array<LanguageTexts, size_t(AddedText::Count)> kTexts = { {
    { "后退 5 秒", "倒退 5 秒", "Back 5 seconds" },
    { "播放", "播放", "Play" },
    { "暂停", "暫停", "Pause" },
    { "前进 5 秒", "快轉 5 秒", "Forward 5 seconds" },
    { "停止", "停止", "Stop" },
    { "音量", "音量", "Volume" },
    { "播放速度", "播放速度", "Playback speed" },
    { "无法播放", "無法播放", "Cannot play" },
    { "无法播放这个录音:%1", "無法播放這個錄音:%1", "This recording cannot be played: %1" },
    { "录音为空或已损坏", "錄音為空或已損毀", "Recording empty or damaged" },
    { "“%1”没有可播放的声音:录音为空或已损坏。", "「%1」沒有可播放的聲音:錄音為空或已損毀。",
        "\"%1\" holds no sound to play: the recording is empty or damaged." },
    { "G.726 数据排列:", "G.726 資料排列:", "G.726 packing:" },
    { "RFC 3551(标准)", "RFC 3551(標準)", "RFC 3551" },
    { "AAL2", "AAL2", "AAL2" },
    { "播放时使用的播放器", "播放時使用的播放器", "Player for playback" },
    { "其他播放器程序", "其他播放器程式", "Other player program" },
    { "选择其他播放器程序", "選擇其他播放器程式", "Choose the other player program" },
    { "系统中没有设置打开电子表格(.xlsx)的程序。\n工作簿已保存在:\n%1",
        "系統中沒有設定開啟試算表(.xlsx)的程式。\n活頁簿已儲存在:\n%1",
        "No program is set up to open spreadsheets (.xlsx).\nThe workbook was saved as:\n%1" },
    { "打开电子表格的程序无法启动。\n工作簿已保存在:\n%1",
        "開啟試算表的程式無法啟動。\n活頁簿已儲存在:\n%1",
        "The program for spreadsheets could not be started.\nThe workbook was saved as:\n%1" },
    { "工作簿已保存在:\n%1", "活頁簿已儲存在:\n%1", "The workbook was saved as:\n%1" },
    { "临时文件夹 %1 不存在。", "暫存資料夾 %1 不存在。",
        "The temporary folder %1 does not exist." },
    { "无法用系统默认的程序打开“%1”。", "無法用系統預設的程式開啟「%1」。",
        "Cannot open \"%1\" with the system's default program." },
    { "记录数“%1”不是数字。", "記錄數「%1」不是數字。",
        "Type mismatch: the record count \"%1\" is not a number" },
    { "正在保存为 WAV 文件,请稍候 ...", "正在儲存為 WAV 檔,請稍候 ...",
        "Saving the recordings as WAV files, please wait ..." },
    { "正在搜索或导出,暂时不能保存为 WAV 文件。请等它结束或停止它,然后再试一次。",
        "正在搜尋或匯出,暫時不能儲存為 WAV 檔。請等它結束或停止它,然後再試一次。",
        "Save as WAV cannot start while a search or an export is running. Wait until it ends, "
        "or stop it, and then try again." },
    { "目标文件夹中已有与要保存的 WAV 文件同名的文件(%1 个)。要覆盖这些文件吗?\n"
      "选择“否”会保留它们,只保存其他录音。",
        "目的資料夾中已有與要儲存的 WAV 檔同名的檔案(%1 個)。要覆寫這些檔案嗎?\n"
        "選擇「否」會保留它們,只儲存其他錄音。",
        "Files with the names of WAV files to be saved are already in the folder (%1). Replace "
        "them?\nNo keeps them and saves the other recordings." },
    { "新密码没能保存到设置中。", "新密碼沒能儲存到設定中。",
        "The new password could not be saved in the settings." },
    { "新密码无法加密,因此没有保存。", "新密碼無法加密,因此沒有儲存。",
        "The new password could not be hashed, so it was not saved." },
    { "指定通道没能保存。", "指定通道沒能儲存。", "The designated channel could not be saved." },
    { "归档索引", "歸檔索引", "Archive index" },
    { "通过归档索引搜索", "透過歸檔索引搜尋", "Search through the archive index" },
    { "数据库:", "資料庫:", "Database:" },
    { "无法使用归档索引:%1\n本次搜索将逐个查找文件夹。",
        "無法使用歸檔索引:%1\n這次搜尋將逐一尋找資料夾。",
        "The archive index cannot be used: %1\nThe search walks the folders instead." },
    { "无法列出文件夹 %1 的内容:%2", "無法列出資料夾 %1 的內容:%2", "Cannot list %1: %2" },
    { "无法读取 %1 的大小:%2", "無法讀取 %1 的大小:%2", "Cannot read the size of %1: %2" },
    { "%1 太大,无法列出。", "%1 太大,無法列出。", "%1 is too large to list." },
    { "无法写入工作簿 %1:%2", "無法寫入活頁簿 %1:%2", "Cannot write the workbook %1: %2" },
    { "无法在 %1 中创建工作簿:%2", "無法在 %1 中建立活頁簿:%2",
        "Cannot create a workbook in %1: %2" },
    { "它是一个文件夹", "它是一個資料夾", "it is a folder" },
    { "它是一个字符设备", "它是一個字元裝置", "it is a character device" },
    { "它是一个块设备", "它是一個區塊裝置", "it is a block device" },
    { "它是一个命名管道", "它是一個具名管道", "it is a named pipe" },
    { "它是一个套接字", "它是一個通訊端", "it is a socket" },
    { "它不是普通文件", "它不是一般檔案", "it is not a regular file" },
    { "无法创建归档索引 %1:%2", "無法建立歸檔索引 %1:%2",
        "Cannot create the archive index %1: %2" },
    { "无法打开归档索引 %1:%2", "無法開啟歸檔索引 %1:%2", "Cannot open the archive index %1: %2" },
    { "归档索引 %1 在执行“%2”时出错:%3", "歸檔索引 %1 在執行「%2」時出錯:%3",
        "The archive index %1 failed at \"%2\": %3" },
    { "另一个索引程序持有归档索引 %1 的写入锁(%2),%3 内没有释放,请稍后再试。",
        "另一個索引程式持有歸檔索引 %1 的寫入鎖(%2),%3 內沒有釋放,請稍後再試。",
        "Another indexer holds the writer lock of the archive index %1 (%2) and did not release "
        "it within %3; try again later." },
    { "归档索引只用于搜索一个文件夹。", "歸檔索引只用於搜尋一個資料夾。",
        "The archive index answers searches of one folder" },
    { "归档索引 %1 已损坏(%2),已移至 %3,正在重新建立。",
        "歸檔索引 %1 已損毀(%2),已移至 %3,正在重新建立。",
        "The archive index %1 was damaged (%2); it was moved aside to %3 and is built again." },
    { "归档索引 %1 已损坏(%2)。“melkrado index”会把它移到一旁并重新建立。",
        "歸檔索引 %1 已損毀(%2)。「melkrado index」會把它移到一旁並重新建立。",
        "The archive index %1 is damaged (%2); \"melkrado index\" moves it aside and builds a "
        "new one." },
    { "已损坏的归档索引 %1 无法移至 %2:%3", "已損毀的歸檔索引 %1 無法移至 %2:%3",
        "The damaged archive index %1 cannot be moved aside to %2: %3" },
    { "归档索引 %1 尚未建立;“melkrado index”会建立它。",
        "歸檔索引 %1 尚未建立;「melkrado index」會建立它。",
        "The archive index %1 has not been built yet; \"melkrado index\" builds it." },
    { "%1 "
      "不是本程序的归档索引,已原样保留。如果它是本程序较早版本写的,请删除它;"
      "否则请选择其他文件或数据库。",
        "%1 "
        "不是本程式的歸檔索引,已原樣保留。如果它是本程式較早版本寫的,請刪除它;"
        "否則請選擇其他檔案或資料庫。",
        "%1 is not an archive index of this program and is left as it is. If an earlier version "
        "of this program wrote it, remove it; otherwise choose another file or database." },
    { "归档索引 %1 是符号链接,不予使用,已原样保留。",
        "歸檔索引 %1 是符號連結,不予使用,已原樣保留。",
        "The archive index %1 is a symbolic link; it is refused and left as it is." },
    { "归档索引 %1 不是普通文件,不予使用,已原样保留。",
        "歸檔索引 %1 不是一般檔案,不予使用,已原樣保留。",
        "The archive index %1 is not a regular file; it is refused and left as it is." },
    { "归档索引 %1 属于另一个用户,不予使用,已原样保留。",
        "歸檔索引 %1 屬於另一個使用者,不予使用,已原樣保留。",
        "The archive index %1 belongs to another user; it is refused and left as it is." },
    { "其他用户可以读写归档索引 %1(权限 %2),不予使用,已原样保留。只有所有者可以读写它(0600)。",
        "其他使用者可以讀寫歸檔索引 %1(權限 %2),不予使用,已原樣保留。只有擁有者可以讀寫它(0600)。",
        "Other users may read or write the archive index %1 (mode %2); it is refused and left as "
        "it is. Only its owner may read or write it (mode 0600)." },
    { "归档索引 %1 的格式是较早的第 %2 版;“melkrado index --upgrade”会把它升级到第 %3 版。",
        "歸檔索引 %1 的格式是較早的第 %2 版;「melkrado index --upgrade」會把它升級到第 %3 版。",
        "The archive index %1 has the older layout %2; \"melkrado index --upgrade\" brings it "
        "to layout %3." },
    { "归档索引 %1 的格式是第 %2 版,本程序不认识(本程序使用第 %3 版),已原样保留。",
        "歸檔索引 %1 的格式是第 %2 版,本程式不認識(本程式使用第 %3 版),已原樣保留。",
        "The archive index %1 has layout %2, which this program does not read (it reads layout "
        "%3); it is left as it is." },
    { "无法使用归档索引 %1:数据库驱动程序调用的是 %2,而本程序调用的是 %3,两者必须是同一个库。",
        "無法使用歸檔索引 %1:資料庫驅動程式呼叫的是 %2,而本程式呼叫的是 "
        "%3,兩者必須是同一個函式庫。",
        "The archive index %1 cannot be used: Qt's database driver calls %2, while this program "
        "calls %3; both must call the same library." },
    { "没有符合查询条件的录音。", "沒有符合查詢條件的錄音。", "No recording matches the search." },
    { "没有符合查询条件的录音。本机只能查询指定通道 %1。",
        "沒有符合查詢條件的錄音。本機只能查詢指定通道 %1。",
        "No recording matches the search. This computer searches only its designated channel %1." },
    { "搜索已停止:列表只有停止前找到的录音。", "搜尋已停止:清單只有停止前找到的錄音。",
        "The search was stopped: the list holds only what was found until then." },
    { "搜索完成。", "搜尋完成。", "The search is complete." },
    { "录音列表", "錄音清單", "Recordings" },
    { "第 %1 行,共 %2 行;第 %3 列,共 %4 列", "第 %1 列,共 %2 列;第 %3 欄,共 %4 欄",
        "Row %1 of %2, column %3 of %4" },
    { "选择搜索文件夹", "選擇搜尋資料夾", "Choose the search folder" },
    { "播放位置", "播放位置", "Playback position" },
} };

// Serves the compile-time check below, so it has to stay constexpr and can call nothing that works
// only at run time.
constexpr bool IsGiven(const char *text)
{
    // The pointer is tested first because && stops at a null, which must not be dereferenced; in a
    // constant expression that would itself be a compile error. An empty string is refused as
    // well: its first character is the terminating zero, while "Play" starts with a nonzero
    // character and passes.
    return text && *text;
}

// An id added to AddedText without its texts leaves a null entry at the end of the table.
constexpr bool EveryTextInEveryLanguage()
{
    // Visits the unfilled entries too, because the array's length comes from AddedText::Count and
    // not from the number of rows written. With one row too few, the last entry has three null
    // pointers and the loop ends there with false; one row too many does not compile at all.
    for (const LanguageTexts &texts : kTexts) {
        if (!IsGiven(texts.simplified) || !IsGiven(texts.traditional) || !IsGiven(texts.english))
            return false;
    }
    return true;
}
// Stops the build rather than letting a blank label reach the user. It proves only that each
// string is there: two swapped rows, a text in the wrong column or a marker lost in one language
// all pass. An id inserted in the middle of AddedText therefore needs its row at the same position
// in the table.
static_assert(EveryTextInEveryLanguage(), "an added text lacks its text in a language");

} // namespace

// The entry holds plain pointers, and each call decodes the chosen text from UTF-8 into a new
// QString.
QString LanguageTexts::in(int languageBase) const
{
    // The number must equal a base exactly; unlike in the WAV export's report, no division maps
    // the other numbers of a block to it.
    if (languageBase == kSimplifiedChineseBase)
        return QString::fromUtf8(simplified);
    if (languageBase == kTraditionalChineseBase)
        return QString::fromUtf8(traditional);
    // Serves as the fallback as well as the English case: a number that matches neither Chinese
    // base ends here, so an unknown language still gives a readable text.
    return QString::fromUtf8(english);
}

// Markers come back unfilled, and the caller supplies them with arg in number order: "Row %1 of
// %2, column %3 of %4" takes the row, the row count, the column and the column count.
QString AddedTextIn(int languageBase, AddedText text)
{
    // The id's number is the row counted from zero: number 1 gives the second row, 播放 for either
    // Chinese base and Play otherwise. at() checks the range and throws std::out_of_range for
    // AddedText::Count or above, where operator[] would read past the table.
    return kTexts.at(size_t(text)).in(languageBase);
}
