/*
 * Joins the grid and the frames into one list.
 */
#include "audio/ui/playbackwindowcontrols.h"

#include "records/ui/recordgridview.h"

QList<QWidget *> PlaybackWindowControls::busyWidgets() const
{
    return QList<QWidget *> { grid } + frames;
}
