#pragma once

#include <QStringList>

// Each subcommand takes the arguments after its name and returns the process exit status.
