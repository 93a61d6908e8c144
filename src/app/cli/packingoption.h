#pragma once

#include "audio/g726codec.h"

#include <QStringList>

#include <optional>

/// Takes every "--packing X" and "--packing=X" out of the arguments, up to a "--"; the last one
/// wins. Returns an error text, or empty.
QString TakePackingOption(QStringList &arguments, std::optional<G726Packing> &packing);

/// The packing chosen on the command line, else the client's setting from its program folder.
G726Packing PackingToUse(const std::optional<G726Packing> &chosen);
