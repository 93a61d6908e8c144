#pragma once

#include "index/indexresult.h"

#include <QString>

/// What CheckIndexFile found at an index file's path.
enum class IndexFileState {
    Marked, // a SQLite database that carries this program's mark
    New, // absent and made just now, or empty: no database yet
};

/// Looks at an SQLite index file before SQLite may open it, so that nothing but this program's
/// own index is ever opened, let alone changed. The file must be a regular file (not a symbolic
/// link), belong to the user who runs the program and be closed to group and others; a
/// non-empty one must start with SQLite's header carrying kIndexApplicationId. Its journals
/// ("-wal", "-shm", "-journal"), where they are, must pass the same tests of kind, owner and
/// mode. An absent file is made with O_EXCL and mode 0600 when create is true (its folders with
/// mode 0700).
/// Every refusal leaves the file and its folder as they were.
[[nodiscard]] IndexResult CheckIndexFile(const QString &path, bool create, IndexFileState *state);

/// Moves a damaged index file aside, with its journals, to "NAME.damaged-TIME" (its -wal and
/// -shm as "NAME.damaged-TIME-wal" and "-shm", so that SQLite still reads them together); never
/// replaces a file. *movedTo names the new place of the index file.
[[nodiscard]] IndexResult MoveDamagedIndexAside(const QString &path, QString *movedTo);
