#pragma once

#include "index/indexresult.h"

#include <QString>

/// Outcome of an operation on the service's store: a code the caller acts on and a message in
/// English for the tool and the log. A message never holds a password or a token.
struct ServiceResult {
    enum Code {
        Ok,
        Invalid, // a name, channel or password that the store does not take
        Exists, // an account of that name is there already
        NotFound, // no account of that name
        LastAdministrator, // the change would leave the accounts without an administrator
        Refused, // not our database, or service tables of a layout this program does not read
        Busy, // another writer held the database longer than we wait
        Failed // the database could not be reached or a statement failed
    };
    Code code = Ok;
    QString message;

    bool ok() const { return code == Ok; }

    static ServiceResult failure(Code code, const QString &message) { return { code, message }; }
    /// The index's outcome in the store's terms.
    static ServiceResult fromIndex(const IndexResult &result);
};
