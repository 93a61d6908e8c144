/*
 * QLocale parses the name, then language and territory choose the number, so a bare "zh", which Qt
 * completes to China, gives 2052.
 */
#include "desktop/localeidentifier.h"

#include <QLocale>

namespace {
constexpr int kEnglishUnitedStates = 1033;
}

int LocaleIdentifier(const QString &localeName)
{
    const QLocale locale(localeName);
    // Checked first because these territories also occur with other languages: "en_SG" gives 1033,
    // not 4100.
    if (locale.language() != QLocale::Chinese)
        return kEnglishUnitedStates;
    switch (locale.territory()) {
    case QLocale::China:
        return 2052;
    case QLocale::Taiwan:
        return 1028;
    case QLocale::HongKong:
        return 3076;
    case QLocale::Macao:
        return 5124;
    case QLocale::Singapore:
        return 4100;
    default:
        return kEnglishUnitedStates;
    }
}
