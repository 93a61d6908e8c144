#pragma once

#include <QString>

#include <memory>

class QTranslator;

/// Qt's own texts (the buttons of message boxes, the file and folder pickers, the context
/// menus of edit fields) in the language in force, from the translations Qt installs.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    /// Installs the translations of the language block (1000 Simplified, 2000 Traditional
    /// Chinese); English needs none. False when the language's files cannot be loaded.
    bool install(int languageBase);

    /// The name of Qt's translation for the language block: "qt_zh_CN", "qt_zh_TW" or "".
    static QString fileNameFor(int languageBase);

private:
    std::unique_ptr<QTranslator> m_translator;
};
