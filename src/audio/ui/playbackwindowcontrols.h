#pragma once

#include <QList>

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

    QList<QWidget *> busyWidgets() const;
};
