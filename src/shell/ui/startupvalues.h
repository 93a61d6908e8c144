#pragma once

#include "core/languagechoice.h"

class Desktop;
class SettingsStore;

/// The language of this run: "Language"/"Auto" of RECini.ini, or the system locale's when the
/// setting names none of the three.
LanguageChoice LoadLanguage(const SettingsStore &settings, Desktop &desktop);
