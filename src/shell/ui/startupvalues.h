#pragma once

#include "core/languagechoice.h"

/// Reads "Language"/"Auto" of RECini.ini and the system locale into appState(); fixes the font.
void LoadLanguage();
