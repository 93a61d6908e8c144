#pragma once

#include "audio/convertresult.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <vector>

struct AvcodecFunctions;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

/// How G.726 code words share a byte.
enum class G726Packing {
    Rfc3551, // the first code word in the least significant bits (the default)
    Aal2 // the first code word in the most significant bits
};

/// libavcodec's G.726 codec with 16-bit linear samples on the outside; one instance serves one
/// stream, decoding or encoding, with the state of that stream carried from call to call.
class G726Codec {
public:
    /// `bitsPerCode` is 4 (32 kbit/s) or 2 (16 kbit/s); any other value gives an invalid codec.
    G726Codec(int bitsPerCode, G726Packing packing);
    /// The same, with libavcodec opened by libraryFile instead of the file the program was built
    /// with.
    G726Codec(int bitsPerCode, G726Packing packing, const QByteArray &libraryFile);
    ~G726Codec();
    G726Codec(const G726Codec &) = delete;
    G726Codec &operator=(const G726Codec &) = delete;

    bool isValid() const { return m_decoder != nullptr && m_encoder != nullptr; }
    /// Why libavcodec could not be used; a success when it was, or when the rate was invalid.
    const ConvertResult &libraryStatus() const { return m_libraryStatus; }
    int bitsPerCode() const { return m_bitsPerCode; }
    /// Samples that `bytes` bytes of G.726 data decode to.
    qint64 samplesFor(qint64 bytes) const;

    /// Decodes `size` bytes into samplesFor(size) linear samples; returns how many it wrote.
    int decode(const quint8 *data, int size, qint16 *linear);
    /// Encodes linear samples, as a recorder does; the encoder works in frames of its own, so
    /// samples that do not fill one wait for the next call or for finishEncoding().
    QByteArray encode(const qint16 *samples, int count);
    /// Encodes the samples still waiting, padded to a whole byte.
    QByteArray finishEncoding();

private:
    AVCodecContext *openContext(bool decoding, G726Packing packing);
    void encodeFrame(const qint16 *samples, int count, QByteArray &out);

    std::unique_ptr<const AvcodecFunctions> m_avcodec;
    ConvertResult m_libraryStatus;
    AVCodecContext *m_decoder = nullptr;
    AVCodecContext *m_encoder = nullptr;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    std::vector<qint16> m_waiting; // samples of an encoder frame not yet full
    int m_bitsPerCode = 0;
};
