#include "index/indexresult.h"

namespace {

QString Worded(LanguageBlock language, AddedText text, const QStringList &arguments)
{
    const QString pattern = AddedTextIn(language, text);
    switch (arguments.size()) {
    case 0:
        return pattern;
    case 1:
        return pattern.arg(arguments.at(0));
    case 2:
        return pattern.arg(arguments.at(0), arguments.at(1));
    default:
        return pattern.arg(arguments.at(0), arguments.at(1), arguments.at(2));
    }
}

} // namespace

QString IndexResult::textIn(LanguageBlock language) const
{
    return text ? Worded(language, *text, arguments) : message;
}

IndexResult IndexResult::described(Code code, AddedText text, const QStringList &arguments)
{
    return { code, Worded(kEnglishBase, text, arguments), text, arguments };
}
