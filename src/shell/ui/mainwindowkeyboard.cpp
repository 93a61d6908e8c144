/*
 * Connects the keyboard to the same functions the mouse uses. Shortcuts go through runCommand(),
 * and Space on the grid reaches playOrPause(), which either toggles the loaded recording or acts
 * out a click and a double click on the row. The tab order is built from the player's current
 * children, so MediaPlayer1 must be in place first.
 */
#include "audio/ui/embeddedplayer.h"
#include "audio/ui/mainwindowplayback.h"
#include "desktop/ui/accessiblenames.h"
#include "records/recordgridmodel.h"
#include "records/ui/recordgridview.h"
#include "shell/ui/mainwindow.h"

#include <QLineEdit>
#include <QMediaPlayer>
#include <QPushButton>
#include <QShortcut>

// The keyboard's ways into the window: shortcuts, Space on the grid and the tab order.

void MainWindow::connectKeyboard()
{
    const std::pair<QKeySequence, void (MainWindow::*)()> shortcuts[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_F), &MainWindow::openQueryForm },
        { QKeySequence(Qt::Key_F1), &MainWindow::openAboutBox },
    };
    for (const auto &shortcut : shortcuts) {
        const auto action = shortcut.second;
        connect(new QShortcut(shortcut.first, this), &QShortcut::activated, this,
            [this, action] { runCommand(action); });
    }
    connect(recordGrid, &RecordGridView::playPauseRequested, this, &MainWindow::playOrPause);
    setReadingOrder();
}

// The grid, its totals, the player, then the command buttons row by row.
void MainWindow::setReadingOrder()
{
    QList<QWidget *> order { recordGrid, recordCountField, totalDurationField, totalSizeField };
    // The focus chain is a ring, so the walk ends on coming back to MediaPlayer1. Other widgets of
    // the window are on it too, hence the test for descendants that accept Tab.
    for (QWidget *widget = MediaPlayer1->nextInFocusChain(); widget != MediaPlayer1;
         widget = widget->nextInFocusChain()) {
        if (MediaPlayer1->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus))
            order.append(widget);
    }
    order << queryButton << loginButton << exportButton << exitButton << settingsButton
          << aboutButton;
    SetReadingOrder(order);
}

void MainWindow::playOrPause(int row)
{
    if (isListBusy())
        return;
    auto *player = qobject_cast<EmbeddedPlayer *>(MediaPlayer1);
    const QString recording = gridModel().recordPath(row);
    // The cast gives null when MediaPlayer1 is some other widget, and the row is then opened
    // afresh.
    const bool holdsRow = player && !player->fileName().isEmpty() && m_playedRecording == recording;
    if (holdsRow) {
        QMediaPlayer *media = player->mediaPlayer();
        if (media->playbackState() == QMediaPlayer::PlayingState)
            media->pause();
        else
            media->play();
        return;
    }
    // The click comes first, as it would with the mouse.
    onRecordClicked(row);
    onRecordDoubleClicked(row);
}
