#pragma once

#include "core/addedtexts.h"
#include "core/languageblock.h"
#include "core/stringcatalogue.h"

#include <QString>

/// The texts a window shows, in the language start-up chose: the catalogue's and the added ones.
class UiTexts {
public:
    explicit UiTexts(LanguageBlock language)
        : m_language(language)
    {
    }

    LanguageBlock language() const { return m_language; }

    /// Catalogue entry language + offset, exactly as stored.
    QString catalogue(int offset) const { return CatalogueTextIn(m_language, offset); }

    QString added(AddedText text) const { return AddedTextIn(m_language, text); }

    /// The program's title: the main window's caption, and the name every other title bar adds.
    QString programTitle() const { return catalogue(kProgramTitleOffset); }

    static constexpr int kProgramTitleOffset = 101;

private:
    LanguageBlock m_language;
};
