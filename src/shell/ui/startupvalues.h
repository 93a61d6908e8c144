#pragma once

#include "core/languagechoice.h"

/// Reads "Language"/"Auto" of RECini.ini and the system locale into appState(); fixes the font.
void LoadLanguage();

/// Reads the player type and the other player's path (cut as a 150-character buffer cuts it,
/// then trimmed) into appState().
void LoadPlayerSettings();
