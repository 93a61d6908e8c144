#pragma once

#include <QString>

/// Outcome of a write to an INI-format file; callers that must not fail loudly may ignore it.
struct IniResult {
    enum Code {
        Ok,
        InvalidName, // section or key empty, or holding a bracket, "=" or a line break
        InvalidValue, // value holding a line break or NUL, which would split the line
        TooLarge, // the existing file is beyond the size the module reads
        ReadFailed, // the existing file could not be read, so rewriting it would lose it
        WriteFailed, // the folder cannot be written or the disk is full; the file is unchanged
    };

    Code code = Ok;
    QString message;

    bool ok() const { return code == Ok; }
};
