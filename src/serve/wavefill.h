#pragma once

#include "serve/httpexchange.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

/// One recording's WAV in the audio cache: a file that its conversion may still be writing,
/// read as its bytes come, so an answer starts before the conversion ends. Shared by the
/// conversion and every answer that reads it; it owns the descriptor.
class WaveFill {
public:
    /// The WAV of length bytes on fd, written up to written; complete when written is length.
    WaveFill(int fd, qint64 length, qint64 written);
    ~WaveFill();
    WaveFill(const WaveFill &) = delete;
    WaveFill &operator=(const WaveFill &) = delete;

    qint64 length() const { return m_length; }
    int descriptor() const { return m_fd; }

    /// The conversion's side: the bytes before written are in the file.
    void advance(qint64 written);
    /// The conversion's end: every byte is in the file, or it failed and never will be.
    void finish(bool complete);

    /// Hands on the bytes from offset, at most length of them but at least one, once they are
    /// written; false when the conversion failed, made no progress for waitMs, or write refused.
    bool read(qint64 offset, qint64 length, const HttpBodyWriter &write, int waitMs) const;

private:
    // The bytes from offset that are written, at most length; 0 when none came in time.
    qint64 available(qint64 offset, qint64 length, int waitMs) const;

    const int m_fd;
    const qint64 m_length;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_progress;
    qint64 m_written = 0;
    bool m_failed = false;
};
