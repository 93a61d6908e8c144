#pragma once

#include "index/indexresult.h"

class IndexDatabase;

/// What an open database holds as far as the archive index goes: SQLite's application_id and
/// user_version, or PostgreSQL's index_schema table.
struct IndexMark {
    enum State {
        Empty, // nothing in it yet: an index may be made here
        Foreign, // something without this program's mark
        Ours // this program's mark; version 0 while the tables are not made
    };
    State state = Empty;
    int version = 0;

    /// Neither foreign nor holding tables yet.
    bool unbuilt() const { return state != Foreign && version == 0; }
};

/// Reads the mark; statements only read, so a reader may call it.
[[nodiscard]] IndexResult ReadIndexMark(IndexDatabase &db, IndexMark *mark);

/// Writes the mark with version, inside the caller's write transaction.
[[nodiscard]] IndexResult WriteIndexMark(IndexDatabase &db, int version);

/// The oldest version steps lead up from (the current one when there are none).
int OldestUpgradableVersion();
