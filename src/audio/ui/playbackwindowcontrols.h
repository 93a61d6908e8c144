#pragma once

#include <QList>

class QLineEdit;
class QWidget;
class RecordGridView;

/// The main window's controls that playback and the WAV export work on.
struct PlaybackWindowControls {
    QWidget *window = nullptr; // its caption names the clicked recording
    RecordGridView *grid = nullptr; // MSHFlexGrid1
    QLineEdit *countBox = nullptr; // Text2(0), the record count
    QLineEdit *sizeBox = nullptr; // Text2(2), the size box
    QList<QWidget *> frames; // Frame1(0) and Frame2: the hourglass goes over them and the grid

    QList<QWidget *> busyWidgets() const;
};
