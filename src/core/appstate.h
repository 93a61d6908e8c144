#pragma once

#include <QString>
#include <QtGlobal>

/// The values that several windows share for the whole run; there is one instance.
struct AppState {
    QString appFolder; // program folder, always ends in "/"
    QString languageSetting; // "Language"/"Auto" as read at start-up
    int languageBase = 3000; // 1000, 2000 or 3000, fixed at start-up
    QString uiFontName = QStringLiteral("Arial");
    int uiFontCharset = 0;
};

AppState &appState();

/// Puts every value back to its start-up default; tests use it between cases.
void resetAppState();
