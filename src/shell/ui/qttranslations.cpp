/*
 * Keeps at most one Qt translator installed. The application only borrows the pointer, so the
 * translator is taken out before this object frees it.
 */
#include "shell/ui/qttranslations.h"

#include "core/stringcatalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::fileNameFor(int languageBase)
{
    if (languageBase == kSimplifiedChineseBase)
        return QStringLiteral("qt_zh_CN");
    if (languageBase == kTraditionalChineseBase)
        return QStringLiteral("qt_zh_TW");
    return QString();
}

bool QtTranslations::install(int languageBase)
{
    // The old translator goes first, whatever follows: after a switch to English or a failed load
    // none is left, and Qt falls back to its built-in English texts.
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString name = fileNameFor(languageBase);
    // No file name means no translation is needed, which counts as success.
    if (name.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    // The qt_ file is a catalogue of catalogues: it pulls in qtbase_ and qtmultimedia_.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}
