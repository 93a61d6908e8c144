/*
 * Lets readers follow a WAV file while it is still being written. The writer reports through
 * advance() and ends with finish(); read() waits in available() until its offset is covered, then
 * passes one piece to the caller's writer. One mutex guards the written count and the failure
 * flag, and file reading happens outside it.
 */
#include "serve/wavefill.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace {

// Bytes read and handed on at a time: what one answer holds in memory.
constexpr qint64 kPieceBytes = 64 * 1024;

} // namespace

WaveFill::WaveFill(int fd, qint64 length, qint64 written)
    : m_fd(fd)
    , m_length(length)
    , m_written(written)
{
}

WaveFill::~WaveFill()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void WaveFill::advance(qint64 written)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_written = written;
    }
    m_progress.notify_all();
}

void WaveFill::finish(bool complete)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // A failure also ends reads of bytes already written, since available() then returns 0.
        m_failed = !complete;
        if (complete)
            m_written = m_length;
    }
    m_progress.notify_all();
}

qint64 WaveFill::available(qint64 offset, qint64 length, int waitMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each piece of progress starts the wait afresh: a slow conversion is waited for, a stuck
    // one is not.
    qint64 before = -1;
    while (!m_failed && m_written <= offset && m_written != before) {
        before = m_written;
        m_progress.wait_for(lock, std::chrono::milliseconds(waitMs),
            [&] { return m_failed || m_written != before; });
    }
    if (m_failed || m_written <= offset)
        return 0;
    return std::min(m_written - offset, length);
}

bool WaveFill::read(qint64 offset, qint64 length, const HttpBodyWriter &write, int waitMs) const
{
    if (offset < 0 || offset >= m_length)
        return false;
    // With offset 100000, length 200000 and 300000 bytes written, available() gives 200000 and the
    // cap makes it 65536.
    const qint64 count = std::min(available(offset, length, waitMs), kPieceBytes);
    if (count <= 0)
        return false;
    std::vector<char> piece(size_t(count), '\0');
    qint64 done = 0;
    while (done < count) {
        // pread leaves the descriptor's own position alone, so several answers can read through it
        // at once.
        const ssize_t got = ::pread(m_fd, piece.data() + done, size_t(count - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return write(piece.data(), count);
}
