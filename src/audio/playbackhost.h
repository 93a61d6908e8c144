#pragma once

#include <QString>

/// What playback needs of the main window and of its embedded player MediaPlayer1.
class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;

    virtual bool isPlayerPlaying() const = 0;
    virtual void stopPlayer() = 0;
    /// Gives the embedded player a file, which it opens and starts playing at once; a path that
    /// names no file makes it let go of the file it holds.
    virtual void setPlayerFileName(const QString &path) = 0;
    virtual void setWindowCaption(const QString &caption) = 0;
    /// Says in the embedded player's own line, not in a box, why it plays nothing; the detail
    /// goes into the line's tooltip.
    virtual void showPlayerNotice(const QString &text, const QString &detail) = 0;
    /// The total size field.
    virtual void setSizeText(const QString &text) = 0;
    /// The hourglass (true) or the normal pointer over the grid and the main window's frames.
    virtual void setBusyPointer(bool busy) = 0;
};
