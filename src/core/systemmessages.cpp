#include "core/systemmessages.h"

#include "core/stringcatalogue.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

// The C library's count of loaded catalogues; raising it drops translations it has cached.
extern "C" int _nl_msg_cat_cntr;

void UseSystemMessagesIn(int languageBase)
{
    const char *language = languageBase == kSimplifiedChineseBase ? "zh_CN"
        : languageBase == kTraditionalChineseBase                 ? "zh_TW"
                                                                  : "en";
    setenv("LANGUAGE", language, 1);
    // The C library ignores LANGUAGE under the plain C locale, which services often run with.
    const char *messages = std::setlocale(LC_MESSAGES, nullptr);
    if (!messages || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    // Descriptions arrive in UTF-8 whatever character set the session's locale has.
    bind_textdomain_codeset("libc", "UTF-8");
    ++_nl_msg_cat_cntr;
}
