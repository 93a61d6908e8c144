#pragma once

/// The language blocks that start-up may choose; a catalogue text's id is block + offset.
enum LanguageBlock {
    kSimplifiedChineseBase = 1000,
    kTraditionalChineseBase = 2000,
    kEnglishBase = 3000,
};
