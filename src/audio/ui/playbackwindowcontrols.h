#pragma once

#include <QList>

class QLabel;
class QLineEdit;
class QWidget;
class RecordGridView;

/// The main window's controls that playback and the WAV export work on.
struct PlaybackWindowControls {
    QWidget *window = nullptr; // its caption names the clicked recording
    RecordGridView *grid = nullptr; // recordGrid
    QLineEdit *countBox = nullptr; // recordCountField
    QLineEdit *sizeBox = nullptr; // totalSizeField
    QList<QWidget *>
        frames; // commandFrame and bottomPanel: the hourglass goes over them and the grid
    QWidget *progressPanel = nullptr; // shown while Save as WAV runs
    QLabel *progressCaption = nullptr; // what the window is busy with
    QLabel *progressCount = nullptr; // rows ended of the rows selected
    QLabel *progressLine = nullptr; // the recording begun last

    QList<QWidget *> busyWidgets() const;
};
