#pragma once

#include <QString>

/// Outcome of an index operation: a code the caller can act on and a message for the user.
struct IndexResult {
    enum Code {
        Ok,
        CannotOpen, // the database cannot be reached or created
        Busy, // another indexer holds the index for longer than we wait
        NotIndexed, // the folder asked for is in no indexed tree
        Damaged, // the SQLite file is not a sound database
        Failed // a statement failed; the message says which and why
    };
    Code code = Ok;
    QString message;

    bool ok() const { return code == Ok; }
    static IndexResult failure(Code code, const QString &message) { return { code, message }; }
};
