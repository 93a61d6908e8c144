/*
 * Builds the table of texts the web page shows, in one language at a time. Each row of a constant
 * table ties a key the page uses to one of three sources: the client's catalogue, the added texts
 * or a text written in the row itself. PageTextsIn walks the table and lets TextOf resolve each
 * row, while PageLanguageBlock turns a language tag into the block that both work with. Nothing is
 * cached, so each call builds a new object.
 */
#include "serve/pagetexts.h"

#include "core/addedtexts.h"
#include "core/stringcatalogue.h"

#include <array>

namespace {

// Where one page text comes from: exactly one of the three is given.
struct PageText {
    // The name under which the page finds the text in the JSON object. It must be unique in the
    // table, since a later row with the same key would replace the earlier one, and plain ASCII,
    // since it is read as Latin-1.
    const char *key;
    // Two keys may share an offset: "from" and "since" both use 191, so the page can name them
    // apart by purpose.
    int catalogueOffset; // 0: none
    AddedText added; // AddedText::Count: none
    // Left at kNone in rows that use another source; TextOf gets to it only when the other two are
    // absent.
    LanguageTexts own; // the page's own text, where the client has none
};

// Holds null pointers, so it may stand only in a row whose catalogueOffset or added is set.
constexpr LanguageTexts kNone = { nullptr, nullptr, nullptr };

// The offset must not be 0: TextOf would take the row for one without a catalogue text, find no
// added text either and end at the null pointers of kNone.
constexpr PageText Catalogue(const char *key, int offset)
{
    return { key, offset, AddedText::Count, kNone };
}

// The text must not be AddedText::Count, which marks the absence of an added text and would
// likewise lead TextOf to kNone.
constexpr PageText Added(const char *key, AddedText text)
{
    return { key, 0, text, kNone };
}

// The order is simplified, traditional, English, and all three are plain strings, so the compiler
// does not notice two that are swapped. Markers such as %1 are part of the text and have to appear
// in each of the three, as they reach the page unfilled.
constexpr PageText Own(
    const char *key, const char *simplified, const char *traditional, const char *english)
{
    return { key, 0, AddedText::Count, { simplified, traditional, english } };
}

// The page's texts are kept here, beside the client's catalogue they mostly come from, so that
// one table answers every language and the page holds no text of its own. Traditional texts
// follow Taiwan usage. A view that needs a text adds its row here.
const PageText kPageTexts[] = {
    Catalogue("title", 101),
    Catalogue("channel", 161),
    Catalogue("userNumber", 162),
    Catalogue("callTime", 163),
    Catalogue("duration", 164),
    Catalogue("dialNumber", 165),
    Catalogue("direction", 166),
    Catalogue("type", 167),
    Catalogue("recordFile", 168),
    Catalogue("trk", 399),
    Catalogue("ext", 400),
    Catalogue("count", 170),
    Catalogue("totalDuration", 171),
    Catalogue("totalSize", 172),
    Catalogue("query", 175),
    Catalogue("longDistance", 186),
    Catalogue("local", 187),
    Catalogue("outgoing", 188),
    Catalogue("incoming", 189),
    Catalogue("from", 191),
    Catalogue("to", 192),
    Catalogue("showResult", 193),
    Catalogue("searching", 426),
    Catalogue("fileType", 429),
    Catalogue("password", 430),
    Catalogue("language", 364),
    Added("grid", AddedText::GridName),
    Added("foundNothing", AddedText::SearchFoundNothing),
    Own("name", "用户名:", "使用者名稱:", "Name:"),
    Own("logIn", "登录", "登入", "Log in"),
    Own("logOut", "退出登录", "登出", "Log out"),
    Own("loginRefused", "用户名或密码错误,请重试。", "使用者名稱或密碼錯誤,請重試。",
        "The name or the password is wrong; please try again."),
    Own("loginHeld", "登录失败次数过多,请 %1 秒后再试。", "登入失敗次數過多,請 %1 秒後再試。",
        "Too many failed logins: try again in %1 seconds."),
    Own("failed", "服务暂时无法应答,请稍后再试。", "服務暫時無法回應,請稍後再試。",
        "The service cannot answer now; please try again later."),
    Own("searchRefused", "查询条件有误,请检查后重试。", "查詢條件有誤,請檢查後重試。",
        "The search criteria are not valid; please check them."),
    Own("incomplete", "有些文件夹或录音无法读取,列表可能不完整。",
        "有些資料夾或錄音無法讀取,清單可能不完整。",
        "Some folders or recordings could not be read: rows may be missing."),
    Own("signedIn", "已登录:%1", "已登入:%1", "Signed in as %1"),
    Own("today", "今天", "今天", "Today"),
    Own("english", "English", "English", "English"),
    Own("simplified", "简体中文", "简体中文", "简体中文"),
    Own("traditional", "繁體中文", "繁體中文", "繁體中文"),
    // The player, the downloads and the administrators' views.
    Own("player", "播放器", "播放器", "Player"),
    Added("playerPosition", AddedText::PlayerPosition),
    Added("playerBack", AddedText::PlayerBack),
    Added("play", AddedText::PlayerPlay),
    Added("pause", AddedText::PlayerPause),
    Added("playerForward", AddedText::PlayerForward),
    Added("playerSpeed", AddedText::PlayerSpeed),
    Added("playbackFailed", AddedText::PlaybackFailed),
    Added("damaged", AddedText::RecordingEmptyOrDamagedDetail),
    Catalogue("noRecording", 272),
    Catalogue("saveAsWav", 411),
    Catalogue("exportExcel", 385),
    Catalogue("saved", 412),
    Own("selectFirst", "请先在列表中选择一个录音。", "請先在清單中選擇一個錄音。",
        "Select a recording in the list first."),
    Own("downloading", "正在下载,请稍候...", "正在下載,請稍候...", "Downloading, please wait..."),
    Own("accounts", "账户", "帳號", "Accounts"),
    Own("auditTrail", "审计记录", "稽核紀錄", "Audit trail"),
    Own("accountName", "账户", "帳號", "Account"),
    Own("role", "角色", "角色", "Role"),
    Own("actions", "操作", "操作", "Actions"),
    Catalogue("channels", 433),
    Own("administrator", "管理员", "管理員", "Administrator"),
    Own("listener", "查听用户", "查聽使用者", "Listener"),
    Own("addAccount", "添加账户", "新增帳號", "Add account"),
    Catalogue("changePassword", 239),
    Own("remove", "删除", "刪除", "Remove"),
    Own("confirmRemove", "要删除账户“%1”吗?", "要刪除帳號「%1」嗎?", "Remove the account \"%1\"?"),
    Own("accountAdded", "已添加账户“%1”。", "已新增帳號「%1」。", "The account \"%1\" was added."),
    Own("accountRemoved", "已删除账户“%1”。", "已刪除帳號「%1」。",
        "The account \"%1\" was removed."),
    Own("accountExists", "已有同名的账户。", "已有同名的帳號。",
        "An account of that name exists already."),
    Own("lastAdministrator", "不能删除最后一个管理员账户。", "不能刪除最後一個管理員帳號。",
        "The last administrator account cannot be removed."),
    Own("entriesRefused", "输入的内容有误,请检查后重试。", "輸入的內容有誤,請檢查後重試。",
        "The entries are not valid; please check them."),
    Own("noAccount", "没有这个账户。", "沒有這個帳號。", "There is no such account."),
    Catalogue("newPassword", 303),
    Catalogue("passwordAgain", 304),
    Catalogue("passwordBlank", 228),
    Catalogue("passwordMismatch", 230),
    Catalogue("passwordChanged", 229),
    Catalogue("ok", 183),
    Catalogue("cancel", 240),
    Catalogue("since", 191),
    Own("auditUser", "账户:", "帳號:", "Account:"),
    Own("auditMore", "只显示最新的 %1 行。", "只顯示最新的 %1 列。",
        "Only the newest %1 rows are shown."),
    Own("auditTime", "时间", "時間", "Time"),
    Own("auditPeer", "地址", "位址", "Address"),
    Own("auditAction", "操作", "操作", "Action"),
    Own("auditDetail", "详情", "詳細資料", "Detail"),
    Own("changePasswordOf", "修改“%1”的密码", "修改「%1」的密碼", "Change the password of %1"),
    Own("removeAccount", "删除账户“%1”", "刪除帳號「%1」", "Remove the account %1"),
    Own("downloadingOf", "正在下载第 %1 个录音,共 %2 个,请稍候...",
        "正在下載第 %1 個錄音,共 %2 個,請稍候...",
        "Downloading recording %1 of %2, please wait..."),
    Own("saveMany", "要把这 %1 个录音另存为 WAV 吗?", "要把這 %1 個錄音另存為 WAV 嗎?",
        "Save these %1 recordings as WAV?"),
    Own("notSaved", "这些录音没有保存:%1", "這些錄音沒有儲存:%1",
        "These recordings were not saved: %1"),
};

// Tries the sources in a fixed order, catalogue, added, own, and returns the first that is set.
// The helpers above set just one per row, so the order matters only for a row built by hand.
QString TextOf(const PageText &text, LanguageBlock language)
{
    // Offset 0 means no catalogue text. For "title" the offset is 101, so the text comes from the
    // catalogue and the other two fields are not looked at.
    if (text.catalogueOffset != 0)
        return CatalogueTextIn(language, text.catalogueOffset);
    if (text.added != AddedText::Count)
        return AddedTextIn(language, text.added);
    // Reached only by rows made with Own, such as "today", whose three pointers are all set.
    return text.own.in(language);
}

} // namespace

// Returns every key for each language, so the page can switch language by replacing the whole
// object. The %1 and %2 markers are handed on as they are, for the page to fill.
QJsonObject PageTextsIn(LanguageBlock language)
{
    QJsonObject texts;
    // The order of the rows does not reach the page, because a QJsonObject is looked up by key;
    // rows can be grouped freely.
    for (const PageText &text : kPageTexts)
        texts.insert(QLatin1String(text.key), TextOf(text, language));
    return texts;
}

// Compares the tag exactly and with case, so "zh-CN" is known while "zh-cn" and "zh" are not. On
// false *language is left as it was; an empty tag is unknown too, which is why TextsRoute deals
// with it before calling.
bool PageLanguageBlock(const QString &tag, LanguageBlock *language)
{
    // The tags a client may send. A further language needs a row here, and also a text of its own
    // in every Own row, since those carry just three.
    static constexpr std::array<std::pair<const char *, LanguageBlock>, 3> kTags = { {
        { "en", kEnglishBase },
        { "zh-CN", kSimplifiedChineseBase },
        { "zh-TW", kTraditionalChineseBase },
    } };
    for (const auto &[name, block] : kTags) {
        if (tag == QLatin1String(name)) {
            *language = block;
            // Stops at the first match; the tags differ from each other, so at most one row can
            // fit.
            return true;
        }
    }
    return false;
}
