/*
 * Fills the codec's table of libavcodec entry points by name at run time, so G726Codec calls
 * through these pointers once it has seen that the library is loaded.
 */
#include "audio/avcodecfunctions.h"

AvcodecFunctions::AvcodecFunctions(const QByteArray &fileName)
    : library(fileName)
{
    // library is declared first, so it is constructed before the pointers get their nullptr, and
    // this body then fills them in.
    library.resolve(avcodec_find_decoder, "avcodec_find_decoder");
    library.resolve(avcodec_find_encoder, "avcodec_find_encoder");
    library.resolve(avcodec_alloc_context3, "avcodec_alloc_context3");
    library.resolve(avcodec_open2, "avcodec_open2");
    library.resolve(avcodec_free_context, "avcodec_free_context");
    library.resolve(avcodec_send_packet, "avcodec_send_packet");
    library.resolve(avcodec_receive_frame, "avcodec_receive_frame");
    library.resolve(avcodec_send_frame, "avcodec_send_frame");
    library.resolve(avcodec_receive_packet, "avcodec_receive_packet");
    library.resolve(av_packet_alloc, "av_packet_alloc");
    library.resolve(av_packet_free, "av_packet_free");
    library.resolve(av_packet_unref, "av_packet_unref");
    library.resolve(av_frame_alloc, "av_frame_alloc");
    library.resolve(av_frame_free, "av_frame_free");
    library.resolve(av_frame_unref, "av_frame_unref");
}
