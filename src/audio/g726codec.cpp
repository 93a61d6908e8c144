/*
 * Wraps libavcodec's G.726 decoder and encoder, reached through function pointers loaded at run
 * time. The constructor opens both contexts, and the codec is valid only when both opened;
 * decode() and encode() then lend the caller's memory to one shared packet and frame, so an
 * instance must not be used from two threads at once. Encoding queues samples in m_waiting until a
 * frame is full, so finishEncoding() has to follow the last encode().
 */
#include "g726codec.h"

#include "audio/avcodecfunctions.h"

#include <cstring>

namespace {

constexpr int kSampleRate = 8000;

// Native order keeps the layout in a plain mask with nothing allocated, so it can be copied by
// assignment.
AVChannelLayout MonoLayout()
{
    AVChannelLayout layout {};
    layout.order = AV_CHANNEL_ORDER_NATIVE;
    layout.nb_channels = 1;
    layout.u.mask = AV_CH_LAYOUT_MONO;
    return layout;
}

// libavcodec's "g726le" reads a byte from its least significant bit, as RFC 3551 orders; its
// "g726" from the most significant one, as AAL2 does.
AVCodecID CodecFor(G726Packing packing)
{
    return packing == G726Packing::Aal2 ? AV_CODEC_ID_ADPCM_G726 : AV_CODEC_ID_ADPCM_G726LE;
}

} // namespace

G726Codec::G726Codec(int bitsPerCode, G726Packing packing)
    : G726Codec(bitsPerCode, packing, QByteArrayLiteral(MELKRADO_AVCODEC_LIBRARY))
{
}

G726Codec::G726Codec(int bitsPerCode, G726Packing packing, const QByteArray &libraryFile)
    : m_bitsPerCode(bitsPerCode)
{
    // Leaves m_libraryStatus a success, by which callers tell a bad rate from a library that
    // cannot be used.
    if (bitsPerCode != 2 && bitsPerCode != 4)
        return;
    auto avcodec = std::make_unique<const AvcodecFunctions>(libraryFile);
    if (!avcodec->library.isLoaded()) {
        m_libraryStatus = ConvertResult::failure(ConvertResult::LibraryUnavailable,
            QString::fromLocal8Bit(libraryFile), avcodec->library.failure());
        return;
    }
    m_avcodec = std::move(avcodec);
    m_packet = m_avcodec->av_packet_alloc();
    m_frame = m_avcodec->av_frame_alloc();
    if (m_packet != nullptr && m_frame != nullptr) {
        m_decoder = openContext(true, packing);
        m_encoder = openContext(false, packing);
    }
    if (!isValid())
        m_libraryStatus = ConvertResult::failure(ConvertResult::LibraryUnavailable,
            QString::fromLocal8Bit(libraryFile), QStringLiteral("it has no G.726 codec"));
}

// Runs before m_avcodec is destroyed, so the library's functions can still be called; each of them
// accepts a pointer that was never set.
G726Codec::~G726Codec()
{
    if (!m_avcodec)
        return;
    m_avcodec->avcodec_free_context(&m_decoder);
    m_avcodec->avcodec_free_context(&m_encoder);
    m_avcodec->av_packet_free(&m_packet);
    m_avcodec->av_frame_free(&m_frame);
}

AVCodecContext *G726Codec::openContext(bool decoding, G726Packing packing)
{
    const AVCodec *codec = decoding ? m_avcodec->avcodec_find_decoder(CodecFor(packing))
                                    : m_avcodec->avcodec_find_encoder(CodecFor(packing));
    AVCodecContext *context = codec ? m_avcodec->avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr)
        return nullptr;
    // Raw G.726 has no header to tell these, so they are set before opening; 4 bits at 8000
    // samples a second make 32000 bit/s.
    context->sample_rate = kSampleRate;
    context->ch_layout = MonoLayout();
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->bits_per_coded_sample = m_bitsPerCode;
    context->bit_rate = m_bitsPerCode * kSampleRate;
    // avcodec_free_context() also nulls context, so a failed open returns null.
    if (m_avcodec->avcodec_open2(context, codec, nullptr) < 0)
        m_avcodec->avcodec_free_context(&context);
    return context;
}

qint64 G726Codec::samplesFor(qint64 bytes) const
{
    return m_bitsPerCode == 0 ? 0 : bytes * 8 / m_bitsPerCode;
}

int G726Codec::decode(const quint8 *data, int size, qint16 *linear)
{
    if (!isValid() || size <= 0)
        return 0;
    // Without a buffer of its own the packet is copied, with the padding the decoder reads past
    // the end into.
    m_packet->data = const_cast<quint8 *>(data);
    m_packet->size = size;
    const int sent = m_avcodec->avcodec_send_packet(m_decoder, m_packet);
    // The pointer is the caller's, so the packet must not keep it past this call.
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0)
        return 0;
    const qint64 capacity = samplesFor(size);
    qint64 written = 0;
    while (m_avcodec->avcodec_receive_frame(m_decoder, m_frame) == 0) {
        // Capped at the room the caller has to provide, so a longer frame is cut rather than
        // written past it.
        const qint64 count = qMin<qint64>(m_frame->nb_samples, capacity - written);
        std::memcpy(linear + written, m_frame->data[0], size_t(count) * sizeof(qint16));
        written += count;
        m_avcodec->av_frame_unref(m_frame);
    }
    return int(written);
}

QByteArray G726Codec::encode(const qint16 *samples, int count)
{
    QByteArray out;
    if (!isValid() || count <= 0)
        return out;
    m_waiting.insert(m_waiting.end(), samples, samples + count);
    // An encoder without a frame size of its own takes any number of samples at once.
    const size_t frameSize
        = m_encoder->frame_size > 0 ? size_t(m_encoder->frame_size) : m_waiting.size();
    // With a frame size of 320, 1000 waiting samples go out as three frames and 40 stay; done
    // counts them so the vector is erased once. Without one, frameSize is the whole queue, never 0
    // here, as count is above 0.
    size_t done = 0;
    for (; m_waiting.size() - done >= frameSize; done += frameSize)
        encodeFrame(m_waiting.data() + done, int(frameSize), out);
    m_waiting.erase(m_waiting.begin(), m_waiting.begin() + qsizetype(done));
    return out;
}

QByteArray G726Codec::finishEncoding()
{
    QByteArray out;
    if (!isValid())
        return out;
    // libavcodec takes a short frame only as the last one.
    if (!m_waiting.empty())
        encodeFrame(m_waiting.data(), int(m_waiting.size()), out);
    m_waiting.clear();
    return out;
}

void G726Codec::encodeFrame(const qint16 *samples, int count, QByteArray &out)
{
    // The frame is filled anew each time because decode() unreferences the same one, which resets
    // its fields.
    m_frame->nb_samples = count;
    m_frame->format = AV_SAMPLE_FMT_S16;
    m_frame->sample_rate = kSampleRate;
    m_frame->ch_layout = MonoLayout();
    m_frame->data[0] = reinterpret_cast<uint8_t *>(const_cast<qint16 *>(samples));
    m_frame->linesize[0] = count * int(sizeof(qint16));
    const int sent = m_avcodec->avcodec_send_frame(m_encoder, m_frame);
    m_frame->data[0] = nullptr;
    if (sent < 0)
        return;
    while (m_avcodec->avcodec_receive_packet(m_encoder, m_packet) == 0) {
        out.append(reinterpret_cast<const char *>(m_packet->data), m_packet->size);
        m_avcodec->av_packet_unref(m_packet);
    }
}
