#pragma once

#include "searchoptions.h"

#include <QString>

/// The designated channel binds the command line as it binds the query form: while the per-user
/// store holds one, a search lists that channel only. --admin lifts the binding for this run, and
/// asks first for the administrator password, read from the terminal without echo or else from
/// the first line of standard input, which must match the stored record. Gives "" or why the run
/// must end with status 1.
QString BindDesignatedChannel(SearchOptions &options);
