#pragma once

/// One offset of the catalogue with its text in each selectable language block (UTF-8).
struct CatalogueRow {
    int offset;
    const char *simplified; // block 1000
    const char *traditional; // block 2000
    const char *english; // block 3000
};

extern const CatalogueRow kCatalogueRows[];
extern const int kCatalogueRowCount;
