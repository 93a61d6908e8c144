/*
 * Wraps spandsp's G.726 coder, loaded at run time, so that callers see A-law or linear samples.
 * The constructor loads the library and creates the coder state; without a state, decoding and
 * encoding do nothing and return 0. That state carries over from call to call, so the blocks of a
 * stream must arrive in order. The A-law conversions are static and need no loaded library.
 */
#include "g726codec.h"

#include "audio/spandspfunctions.h"

#include <array>
#include <cstdint>

namespace {

int spandspPacking(G726Packing packing)
{
    // spandsp's "right" packing fills a byte from its least significant bit, as RFC 3551 orders.
    switch (packing) {
    case G726Packing::Rfc3551:
        return G726_PACKING_RIGHT;
    case G726Packing::Aal2:
        return G726_PACKING_LEFT;
    case G726Packing::Unpacked:
        break;
    }
    return G726_PACKING_NONE;
}

constexpr int kEncodeChunk = 1024;

} // namespace

G726Codec::G726Codec(int bitsPerCode, G726Packing packing)
    : G726Codec(bitsPerCode, packing, QByteArrayLiteral(MELKRADO_SPANDSP_LIBRARY))
{
}

G726Codec::G726Codec(int bitsPerCode, G726Packing packing, const QByteArray &libraryFile)
    : m_bitsPerCode(bitsPerCode)
    , m_packing(packing)
{
    // A wrong width returns before any loading, leaving the state null and the library status a
    // success.
    if (bitsPerCode != 2 && bitsPerCode != 4)
        return;
    auto spandsp = std::make_unique<const SpandspFunctions>(libraryFile);
    if (!spandsp->library.isLoaded()) {
        m_libraryStatus = ConvertResult::failure(ConvertResult::LibraryUnavailable,
            QString::fromLocal8Bit(libraryFile), spandsp->library.failure());
        return;
    }
    m_spandsp = std::move(spandsp);
    // The bit rate is the code width times 8000 samples a second: 4 gives 32000 and 2 gives 16000.
    // The null pointer makes spandsp allocate the state.
    m_state = m_spandsp->g726_init(
        nullptr, bitsPerCode * 8000, G726_ENCODING_ALAW, spandspPacking(packing));
}

G726Codec::~G726Codec()
{
    // The state is freed through the loaded library, which is still held here because members are
    // destroyed after this body.
    if (m_state)
        m_spandsp->g726_free(m_state);
}

qint64 G726Codec::samplesFor(qint64 bytes) const
{
    if (m_packing == G726Packing::Unpacked || m_bitsPerCode == 0)
        return bytes;
    // At 2 bits per code, 100 bytes give 400 samples; at 4 bits, 200.
    return bytes * 8 / m_bitsPerCode;
}

int G726Codec::decodeToAlaw(const quint8 *data, int size, quint8 *alaw)
{
    if (!m_state)
        return 0;
    // With A-law outside, spandsp stores one byte per sample through its int16_t pointer.
    return m_spandsp->g726_decode(m_state, reinterpret_cast<int16_t *>(alaw), data, size);
}

int G726Codec::encodeLinear(const qint16 *samples, int count, quint8 *data)
{
    if (!m_state)
        return 0;
    // The A-law encoder likewise reads its input as one byte per sample.
    alignas(int16_t) uint8_t alaw[kEncodeChunk];
    int written = 0;
    // 2500 samples go in as 1024, 1024 and 452, with each chunk's output placed after the bytes
    // already written.
    for (int done = 0; done < count; done += kEncodeChunk) {
        const int chunk = qMin(kEncodeChunk, count - done);
        for (int i = 0; i < chunk; ++i)
            alaw[i] = linear_to_alaw(samples[done + i]);
        written += m_spandsp->g726_encode(
            m_state, data + written, reinterpret_cast<const int16_t *>(alaw), chunk);
    }
    return written;
}

qint16 G726Codec::alawToLinear(quint8 alaw)
{
    return alaw_to_linear(alaw);
}

void G726Codec::alawToLinear(const quint8 *alaw, int count, qint16 *linear)
{
    // Built once, on the first call; 256 entries cover each value a byte can hold, so the lookup
    // needs no range check.
    static const auto table = [] {
        std::array<qint16, 256> values {};
        for (int code = 0; code < 256; ++code)
            values[code] = alaw_to_linear(uint8_t(code));
        return values;
    }();
    for (int i = 0; i < count; ++i)
        linear[i] = table[alaw[i]];
}

quint8 G726Codec::linearToAlaw(qint16 sample)
{
    return linear_to_alaw(sample);
}
