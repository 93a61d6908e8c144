#pragma once

#include <QString>

/// How one conversion or copy step ended: a code for the caller to branch on, and what failed
/// and why: in English with the system's or the library's reason for the tool, and in plain
/// words in the user's language for the window.
struct ConvertResult {
    enum Code {
        Ok,
        SourceMissing, // the source path names nothing
        SourceNotFile, // a folder, device, pipe or socket
        SourceUnreadable, // a read error
        SourceNotPermitted, // the user may not read it
        DestinationNotWritable, // cannot be created or opened for writing
        DestinationNotPermitted, // the user may not create or replace it
        DestinationIsSource, // writing would destroy the recording being read
        DiskFull, // no space or quota left while writing
        WriteFailed, // any other write or close error
        InvalidMode, // a mode other than 1 (TS2) or 2 (TS4)
        WorkFileNotDeleted, // the work file could not be removed afterwards
        LibraryUnavailable, // a sound library cannot be loaded (the subject names it)
        Unexpected, // the conversion threw, out of memory for one
        Stopped // asked to stop before the end
    };

    Code code = Ok;
    QString subject; // the file the failed step worked on (the mode, for InvalidMode)
    QString reason; // the system's or the sound library's description
    QString message; // the failure in English, with the reason

    bool ok() const { return code == Ok; }
    static ConvertResult success() { return {}; }
    static ConvertResult failure(Code code, const QString &subject, const QString &reason = {});

    /// The failure in plain words in the language block given (1000, 2000, 3000), without the
    /// system's or the library's reason; "" when it succeeded.
    QString textIn(int languageBase) const;
};
