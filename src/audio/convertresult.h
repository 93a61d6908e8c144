#pragma once

#include <QString>

/// How one conversion or copy step ended: a code for the caller to branch on and a message it can
/// show.
struct ConvertResult {
    enum Code {
        Ok,
        SourceMissing, // the source path names nothing
        SourceNotFile, // a folder, device, pipe or socket
        SourceUnreadable, // access refused or a read error
        DestinationNotWritable, // cannot be created or opened for writing
        DiskFull, // no space or quota left while writing
        WriteFailed, // any other write or close error
        InvalidMode, // a mode other than 1 (TS2) or 2 (TS4)
        WorkFileNotDeleted // the work file could not be removed afterwards
    };

    Code code = Ok;
    QString message;

    bool ok() const { return code == Ok; }
    static ConvertResult success() { return {}; }
    static ConvertResult failure(Code code, const QString &message) { return { code, message }; }
};
