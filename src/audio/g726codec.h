#pragma once

#include "audio/convertresult.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>

struct SpandspFunctions;
struct g726_state_s;

/// How G.726 code words share a byte.
enum class G726Packing {
    Rfc3551, // the first code word in the least significant bits (the default)
    Aal2, // the first code word in the most significant bits
    Unpacked // one code word in the low bits of each byte
};

/// spandsp's G.726 codec with A-law on the outside; one instance serves one stream in one
/// direction.
class G726Codec {
public:
    /// `bitsPerCode` is 4 (32 kbit/s) or 2 (16 kbit/s); any other value gives an invalid codec.
    G726Codec(int bitsPerCode, G726Packing packing);
    /// The same, with spandsp opened by libraryFile instead of the file the program was built with.
    G726Codec(int bitsPerCode, G726Packing packing, const QByteArray &libraryFile);
    ~G726Codec();
    G726Codec(const G726Codec &) = delete;
    G726Codec &operator=(const G726Codec &) = delete;

    bool isValid() const { return m_state != nullptr; }
    /// Why spandsp could not be loaded; a success when it was, or when the rate was invalid.
    const ConvertResult &libraryStatus() const { return m_libraryStatus; }
    int bitsPerCode() const { return m_bitsPerCode; }
    /// A-law samples that `bytes` bytes of G.726 data decode to.
    qint64 samplesFor(qint64 bytes) const;

    /// Decodes `size` bytes into one A-law byte per code word; returns the number of samples.
    int decodeToAlaw(const quint8 *data, int size, quint8 *alaw);
    /// Encodes linear samples through A-law, as a recorder on an A-law line does; returns the
    /// bytes written. A half-filled last byte stays inside until the next call.
    int encodeLinear(const qint16 *samples, int count, quint8 *data);

    static qint16 alawToLinear(quint8 alaw);
    /// Expands a block of A-law bytes through a table, as the one-pass conversion does per sample.
    static void alawToLinear(const quint8 *alaw, int count, qint16 *linear);
    static quint8 linearToAlaw(qint16 sample);

private:
    std::unique_ptr<const SpandspFunctions> m_spandsp;
    ConvertResult m_libraryStatus;
    g726_state_s *m_state = nullptr;
    int m_bitsPerCode = 0;
    G726Packing m_packing;
};
