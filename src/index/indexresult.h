#pragma once

#include "core/addedtexts.h"
#include "core/languageblock.h"

#include <QString>
#include <QStringList>

#include <optional>

/// Outcome of an index operation: a code the caller can act on and a message for the user.
struct IndexResult {
    enum Code {
        Ok,
        CannotOpen, // the database cannot be reached or created
        Busy, // another indexer holds the index for longer than we wait
        NotIndexed, // the folder asked for is in no indexed tree
        Damaged, // the SQLite file is not a sound database
        Refused, // not this program's index, not safe to use, or of a layout not read here
        Failed // a statement failed; the message says which and why
    };
    Code code = Ok;
    QString message; // in English, as the tool prints it
    std::optional<AddedText> text; // the same words in every language, when there are some
    QStringList arguments; // what the text's %1, %2 and %3 stand for

    bool ok() const { return code == Ok; }
    /// The message in language; one without added text stays as it is.
    QString textIn(LanguageBlock language) const;

    static IndexResult failure(Code code, const QString &message)
    {
        return { code, message, {}, {} };
    }
    /// A failure worded by an added text; its English words are the message.
    static IndexResult described(Code code, AddedText text, const QStringList &arguments);
};
