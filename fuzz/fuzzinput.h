#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

/// Takes a fuzz input apart into numbers and NUL-terminated fields, front to back. The fuzz
/// targets and the tests that replay their findings read inputs the same way through it.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(qsizetype(size))
    {
    }

    /// The next byte, 0 once the input is used up.
    quint8 byte() { return m_at < m_size ? quint8(m_data[m_at++]) : 0; }

    /// The next eight bytes as a little-endian number; missing bytes count as zero.
    quint64 number()
    {
        quint64 value = 0;
        for (int i = 0; i < 8; ++i)
            value |= quint64(byte()) << (8 * i);
        return value;
    }

    /// The bytes up to the next NUL (which is passed over), or the rest when there is none.
    QByteArray field()
    {
        const void *nul = std::memchr(m_data + m_at, 0, size_t(m_size - m_at));
        const qsizetype end = nul ? static_cast<const char *>(nul) - m_data : m_size;
        const QByteArray text(m_data + m_at, end - m_at);
        m_at = qMin(end + 1, m_size);
        return text;
    }

    QByteArray rest()
    {
        const QByteArray bytes(m_data + m_at, m_size - m_at);
        m_at = m_size;
        return bytes;
    }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
};

/// Ends a fuzz run at a broken invariant, so that libFuzzer keeps the input that broke it.
inline void AbortIfBroken(const char *broken)
{
    if (broken == nullptr)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", broken);
    std::abort();
}
