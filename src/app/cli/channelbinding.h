#pragma once

#include "searchoptions.h"

#include <QString>

/// Whether the designated channel let the run go on, and if not, why and with which status.
struct [[nodiscard]] ChannelBinding {
    enum Code {
        Bound, // the run goes on
        OtherChannelAsked, // --channel names another channel than the designated one: a usage error
        PasswordWrong, // --admin without the administrator password: a failure
        Stopped // a signal ended the reading of the password
    };
    Code code = Bound;
    QString message;
    int stopSignal = 0; // when Stopped

    bool ok() const { return code == Bound; }
    int exitStatus() const
    {
        if (code == Stopped)
            return 128 + stopSignal;
        return code == Bound ? 0 : code == OtherChannelAsked ? 2 : 1;
    }
};

/// The designated channel binds the command line as it binds the query form: while the per-user
/// store holds one, a search lists that channel only, and a --channel of another channel is
/// refused rather than quietly replaced. --admin lifts the binding for this run, and asks first
/// for the administrator password, read from the terminal without echo or else from the first
/// line of standard input, which must match the stored record.
ChannelBinding BindDesignatedChannel(SearchOptions &options);
