/*
 * Parses the search options shared by the commands and builds the search request from them. One
 * table holds each option's name, value, help text and setter, and the parser, the synopsis and
 * the help all read it, so a new entry reaches all three. Parsing starts from defaults, lets the
 * setters fill the options, then settles the include flags and checks the path. Arguments that are
 * not search options are handed back for the caller to judge. The request is made in a separate
 * step, so a caller can still change the options in between.
 */
#include "searchoptions.h"

#include "app/cli/toolsettings.h"
#include "core/appfolder.h"
#include "core/languagechoice.h"
#include "core/languagesetting.h"
#include "core/stringcatalogue.h"
#include "core/trimspaces.h"
#include "desktop/driveroots.h"
#include "desktop/localeidentifier.h"
#include "search/searchpath.h"
#include "search/storeddatetime.h"
#include "search/timeofday.h"

#include <QCoreApplication>
#include <QLocale>

#include <functional>

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

using Setter = std::function<QString(SearchOptions &, const QString &)>; // "" or an error

struct OptionSpec {
    const char *name;
    // Steers the parser too: nullptr makes the option a flag that refuses "=value", anything else
    // makes it demand a value.
    const char *value; // the value's name in the help, nullptr for a flag
    const char *help;
    Setter set;
};

// The pointer to member lets one function serve several table entries; the text is stored as
// given, and ParseSearchOptions trims it once all arguments are read.
QString SetText(QString SearchOptions::*member, SearchOptions &options, const QString &value)
{
    options.*member = value;
    return {};
}

// Unlike the path and the pattern, a criterion keeps the spaces around it, since no later step
// here trims it before MakeCriteria.
QString SetCriterion(QString CriteriaInput::*member, SearchOptions &options, const QString &value)
{
    options.criteria.*member = value;
    return {};
}

QString SetTime(SearchOptions &options, const QString &value)
{
    // A negative count stands for text that is no time of day. Otherwise the seconds are added to
    // midnight, so 5400 becomes 01:30:00.
    const int seconds = SecondsOfDay(QStringView(value).trimmed());
    if (seconds < 0)
        return QStringLiteral("--min-duration wants HH:MM:SS, not '%1'").arg(value);
    options.criteria.minimumDuration = QTime(0, 0).addSecs(seconds);
    return {};
}

QString SetBound(QDateTime CriteriaInput::*member, const char *name, SearchOptions &options,
    const QString &value)
{
    const QDateTime bound = ReadWallClock(value.trimmed(), kDateTimeFormat);
    if (!bound.isValid())
        return QStringLiteral("%1 wants \"yyyy-MM-dd HH:mm:ss\", not '%2'").arg(name, value);
    options.criteria.*member = bound;
    return {};
}

QString SetLanguage(SearchOptions &options, const QString &value)
{
    if (value == QLatin1String("en"))
        options.language = kEnglishBase;
    else if (value == QLatin1String("zh-CN"))
        options.language = kSimplifiedChineseBase;
    else if (value == QLatin1String("zh-TW"))
        options.language = kTraditionalChineseBase;
    else
        return QStringLiteral("--lang wants en, zh-CN or zh-TW, not '%1'").arg(value);
    return {};
}

// Builds a setter for a flag; the value it is handed is empty and ignored, because TakeOption has
// already refused one.
Setter Tick(bool CriteriaInput::*member)
{
    return [member](SearchOptions &options, const QString &) {
        options.criteria.*member = true;
        return QString();
    };
}

const std::vector<OptionSpec> &Specs()
{
    using namespace std::placeholders;
    // Built on the first call and kept until the program ends, which lets FindSpec return pointers
    // into it. In the bound setters _1 is the options and _2 the value; the order of the entries
    // is the order of the help.
    static const std::vector<OptionSpec> specs = {
        { "--path", "DIR", "search under DIR; without --path every mounted volume is searched",
            std::bind(SetText, &SearchOptions::path, _1, _2) },
        { "--type", "PATTERN",
            "file name pattern, * and ? matched without regard to case (default \"*.*\")",
            std::bind(SetText, &SearchOptions::filePattern, _1, _2) },
        { "--channel", "X", "channel, exactly as written in the name (03 is not 3)",
            std::bind(SetCriterion, &CriteriaInput::channel, _1, _2) },
        { "--user", "X", "user/number, exactly",
            std::bind(SetCriterion, &CriteriaInput::userNumber, _1, _2) },
        { "--ext", "X", "extension, exactly",
            std::bind(SetCriterion, &CriteriaInput::extension, _1, _2) },
        { "--trunk", "X", "trunk, as a number when both are whole numbers (02 is 2), else exactly",
            std::bind(SetCriterion, &CriteriaInput::trunk, _1, _2) },
        { "--number", "PART", "part of the dialled number",
            std::bind(SetCriterion, &CriteriaInput::dialPart, _1, _2) },
        { "--min-duration", "HH:MM:SS", "calls at least this long", SetTime },
        { "--from", "\"yyyy-MM-dd HH:mm:ss\"", "calls at or after this time (default: any)",
            std::bind(SetBound, &CriteriaInput::rangeStart, "--from", _1, _2) },
        { "--to", "\"yyyy-MM-dd HH:mm:ss\"", "calls at or before this time (default: any)",
            std::bind(SetBound, &CriteriaInput::rangeEnd, "--to", _1, _2) },
        { "--long-distance", nullptr, "long-distance calls (the number begins with 0)",
            Tick(&CriteriaInput::includeLongDistance) },
        { "--local", nullptr, "local calls", Tick(&CriteriaInput::includeLocal) },
        { "--outgoing", nullptr, "outgoing calls", Tick(&CriteriaInput::includeOutgoing) },
        { "--incoming", nullptr, "incoming calls", Tick(&CriteriaInput::includeIncoming) },
        { "--lang", "en|zh-CN|zh-TW", "language of the row texts (default: the client's)",
            SetLanguage },
        { "--progress", nullptr, "folders walked and records found, on standard error",
            [](SearchOptions &options, const QString &) {
                options.progress = true;
                return QString();
            } },
        { "--admin", nullptr,
            "list every channel although one is designated; asks for the administrator password",
            [](SearchOptions &options, const QString &) {
                options.admin = true;
                return QString();
            } },
    };
    return specs;
}

const OptionSpec *FindSpec(const QString &name)
{
    for (const OptionSpec &spec : Specs()) {
        if (name == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

SearchOptions DefaultOptions()
{
    SearchOptions options;
    // Without --from or --to the range is open: the earliest and the latest call time a name holds.
    options.criteria.rangeStart = QDateTime(QDate(1, 1, 1), QTime(0, 0, 0));
    options.criteria.rangeEnd = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    return options;
}

// The call types and the directions are two groups: a group without any of its flags lists all.
void SettleIncludeBoxes(CriteriaInput &criteria)
{
    // With --local alone the first test fails and long-distance calls stay out, while the second
    // test switches both directions on.
    if (!criteria.includeLongDistance && !criteria.includeLocal)
        criteria.includeLongDistance = criteria.includeLocal = true;
    if (!criteria.includeOutgoing && !criteria.includeIncoming)
        criteria.includeOutgoing = criteria.includeIncoming = true;
}

// Takes the option at arguments[*index]; false when it is not a search option.
bool TakeOption(const QStringList &arguments, int *index, SearchOptionsParse &parse)
{
    QString name = arguments.at(*index);
    QString value;
    // The first '=' splits the argument, so "--path=/a=b" gives the value "/a=b".
    const int equals = name.indexOf(u'=');
    const bool inlineValue = name.startsWith(QLatin1String("--")) && equals > 0;
    if (inlineValue) {
        value = name.mid(equals + 1);
        name.truncate(equals);
    }
    // Returning false leaves the argument to the caller; the errors below return true, because the
    // option is known and the text in parse.error is what stops the parsing.
    const OptionSpec *spec = FindSpec(name);
    if (!spec)
        return false;
    const bool takesValue = spec->value != nullptr;
    if (takesValue && !inlineValue) {
        if (*index + 1 >= arguments.size()) {
            parse.error = QStringLiteral("%1 needs a value").arg(name);
            return true;
        }
        // Moving the caller's index on to the value keeps the loop from reading it as an option.
        // The next argument is taken as it stands, even one that starts with "--".
        value = arguments.at(++*index);
    } else if (!takesValue && inlineValue) {
        parse.error = QStringLiteral("%1 takes no value").arg(name);
        return true;
    }
    // An empty value would quietly list nothing (or everything), so it is refused.
    if (takesValue && TrimSpaces(value).isEmpty()) {
        parse.error = QStringLiteral("%1 needs a value that is not empty").arg(name);
        return true;
    }
    // A setter overwrites what an earlier one stored, so the last of a repeated option with a
    // value counts.
    parse.error = spec->set(parse.options, value);
    return true;
}

LanguageBlock ClientLanguage()
{
    return ChooseLanguage(
        LanguageSetting(ToolSettings()).read(), LocaleIdentifier(QLocale::system().name()))
        .language;
}

// Two spaces, the name padded to 34 and two more spaces make 38; this has to change together with
// the layout in SearchOptionsHelp.
constexpr int kHelpIndent = 38; // where an option's description starts
constexpr int kHelpWidth = 92;

// text broken into lines that end by kHelpWidth, the later ones indented by indent.
QString WrappedHelp(const QString &text, int indent)
{
    QString wrapped;
    int lineLength = indent;
    for (const QString &word : text.split(u' ')) {
        // The 1 is the space before the word: at length 80 a word of 11 ends at 92 and stays, one
        // of 12 moves down. A word that comes first on its line is not moved, so one longer than
        // the room left runs over.
        if (lineLength > indent && lineLength + 1 + word.size() > kHelpWidth) {
            wrapped += u'\n' + QString(indent, u' ');
            lineLength = indent;
        } else if (lineLength > indent) {
            wrapped += u' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += int(word.size());
    }
    return wrapped;
}

} // namespace

SearchOptionsParse ParseSearchOptions(const QStringList &arguments)
{
    SearchOptionsParse parse;
    parse.options = DefaultOptions();
    for (int i = 0; i < arguments.size(); ++i) {
        if (!TakeOption(arguments, &i, parse))
            parse.rest.append(arguments.at(i));
        // The first error ends the parsing before the flags are settled and the path is trimmed,
        // so the options are of use only when ok is true.
        if (!parse.error.isEmpty()) {
            parse.ok = false;
            return parse;
        }
    }
    SettleIncludeBoxes(parse.options.criteria);
    // Trimmed before the check, so that the folder tested is the one searched; an empty path
    // passes, as it means every mounted volume.
    parse.options.path = TrimSpaces(parse.options.path);
    parse.options.filePattern = TrimSpaces(parse.options.filePattern);
    if (!parse.options.path.isEmpty() && !IsExistingFolder(parse.options.path)) {
        parse.ok = false;
        parse.error = QStringLiteral("the path does not exist or is not a folder: %1")
                          .arg(parse.options.path);
    }
    return parse;
}

SearchRequest MakeSearchRequest(const SearchOptions &options)
{
    SearchRequest request;
    request.language = options.language ? *options.language : ClientLanguage();
    request.path = options.path;
    if (request.path.isEmpty())
        request.driveRoots = MountedDriveRoots();
    request.filePattern = options.filePattern;
    request.criteria = MakeCriteria(options.criteria);
    return request;
}

QString SearchOptionsSynopsis()
{
    QStringList parts;
    for (const OptionSpec &spec : Specs()) {
        const QString name = QLatin1String(spec.name);
        parts += spec.value ? QStringLiteral("[%1 %2]").arg(name, QLatin1String(spec.value))
                            : QStringLiteral("[%1]").arg(name);
    }
    return parts.join(u' ');
}

QString SearchOptionsHelp()
{
    QString help = QStringLiteral("search options (also written --option=value):\n");
    for (const OptionSpec &spec : Specs()) {
        QString left = QLatin1String(spec.name);
        if (spec.value)
            left += u' ' + QLatin1String(spec.value);
        // The -34 pads on the right; a longer name and value would not be cut but would push the
        // description out of its column.
        help += QStringLiteral("  %1  %2\n")
                    .arg(left, -34)
                    .arg(WrappedHelp(QLatin1String(spec.help), kHelpIndent));
    }
    help += QStringLiteral(
        "Without --long-distance or --local both call types are listed; without --outgoing or\n"
        "--incoming both directions are. An empty value is an error.\n");
    return help;
}
