/*
 * Reads an exact "HH:mm:ss" text, wide or byte, into seconds since midnight through one shared
 * template, giving -1 for anything else.
 */
#include "search/timeofday.h"

namespace {

template <typename Char> int TwoDigits(const Char *text)
{
    const char16_t high = char16_t(text[0]);
    const char16_t low = char16_t(text[1]);
    if (high < u'0' || high > u'9' || low < u'0' || low > u'9')
        return -1;
    return (high - u'0') * 10 + (low - u'0');
}

template <typename Char> int ReadSecondsOfDay(const Char *text, qsizetype length)
{
    // The length test comes first, since it makes the fixed positions up to 7 readable.
    if (length != 8 || char16_t(text[2]) != u':' || char16_t(text[5]) != u':')
        return -1;
    const int hours = TwoDigits(text);
    const int minutes = TwoDigits(text + 3);
    const int seconds = TwoDigits(text + 6);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return -1;
    // "01:02:03" gives 3600 + 120 + 3 = 3723.
    return hours * 3600 + minutes * 60 + seconds;
}

} // namespace

int SecondsOfDay(QStringView text)
{
    return ReadSecondsOfDay(text.utf16(), text.size());
}

int SecondsOfDay(QByteArrayView text)
{
    // Unsigned bytes keep values above 127 from sign-extending when widened to char16_t.
    return ReadSecondsOfDay(reinterpret_cast<const unsigned char *>(text.data()), text.size());
}
