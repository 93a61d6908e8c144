#pragma once

#include "core/languageblock.h"

#include <QJsonObject>
#include <QString>

/// The texts the web page shows, by key, in the language block given: the client's catalogue
/// entry or added text where the client has one, else the page's own text (pagetexts.cpp).
QJsonObject PageTextsIn(LanguageBlock language);

/// The language block of a page language tag (en, zh-CN, zh-TW); false for any other tag.
bool PageLanguageBlock(const QString &tag, LanguageBlock *language);
