/*
 * Settles the G.726 packing for a command: --packing is removed from the arguments and parsed, and
 * the stored setting is read only when no option was given.
 */
#include "packingoption.h"

#include "app/cli/toolsettings.h"
#include "audio/playbacksettings.h"
#include "core/appfolder.h"

#include <QCoreApplication>

namespace {

const QString kOption = QStringLiteral("--packing");
const QString kOptionWithValue = QStringLiteral("--packing=");

} // namespace

QString TakePackingOption(QStringList &arguments, std::optional<G726Packing> &packing)
{
    for (int i = 0; i < arguments.size() && arguments.at(i) != QLatin1String("--"); ++i) {
        QString value;
        if (arguments.at(i) == kOption && i + 1 < arguments.size())
            value = arguments.takeAt(i + 1);
        else if (arguments.at(i).startsWith(kOptionWithValue))
            value = arguments.at(i).mid(kOptionWithValue.size());
        else if (arguments.at(i) == kOption)
            return QStringLiteral("--packing needs a value");
        else
            continue;
        // A separate value is already gone, so one removal is left; i steps back because the next
        // argument slides into this place.
        arguments.removeAt(i--);
        packing = ParsePacking(value);
        // ParsePacking's empty result marks a bad value, so the first bad one ends the scan even
        // if a good one follows.
        if (!packing)
            return QStringLiteral("--packing takes rfc3551 or aal2, not '%1'").arg(value);
    }
    return QString();
}

G726Packing PackingToUse(const std::optional<G726Packing> &chosen)
{
    if (chosen)
        return *chosen;
    return PlaybackSettings(ToolSettings()).packing();
}
