/*
 * Writes RGB24 pictures to an MPEG program stream as MPEG-1 video. MovieEncoder::open builds the
 * whole chain and keeps it only once the header is written; addFrame then converts and encodes one
 * picture per call, and close drains the encoder and writes the trailer. Both send their input
 * through Impl::encode, so errors in writing packets surface in either result.
 */
#include "platform/movie_encoder.h"

#include "platform/ffmpeg_quiet.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace platform {

struct MovieEncoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    int frames = 0;
    bool headerWritten = false;

    ~Impl() { release(); }

    // Also runs on a half-built Impl when open gives up early; the FFmpeg free calls accept null.
    // The file must be closed before its format context, which does not close it.
    void release() {
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
        stream = nullptr;
        headerWritten = false;
    }

    // Sends one frame (or the flush, with null) and writes what comes out.
    bool encode(AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        for (;;) {
            int r = avcodec_receive_packet(codec, packet);
            // Neither is an error: the encoder wants another frame, or has been drained after the
            // null one.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // The encoder counts in frames, the stream in the muxer's own units: at 25 fps and a
            // 1/90000 time base, frame 3 becomes 10800.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            r = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (r < 0) return false;
        }
    }
};

MovieEncoder::MovieEncoder() = default;
MovieEncoder::~MovieEncoder() { close(); }

bool MovieEncoder::isOpen() const { return impl_ != nullptr; }
int MovieEncoder::frameCount() const { return impl_ ? impl_->frames : 0; }

bool MovieEncoder::open(const std::string& path, int width, int height, int fps) {
    close();
    quietMediaLibraryLog();
    // Sides must be even because each 4:2:0 chroma sample covers two by two pixels.
    if (width < 2 || height < 2 || width > 4094 || height > 4094 || width % 2 || height % 2) return false;
    // MPEG-1 has a fixed table of frame rates; these are its whole-number ones.
    if (fps != 24 && fps != 25 && fps != 30 && fps != 50 && fps != 60) return false;

    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    if (avformat_alloc_output_context2(&impl->format, nullptr, "mpeg", path.c_str()) < 0 || !impl->format)
        return false;
    impl->format->flags |= AVFMT_FLAG_BITEXACT;

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!codec) return false;
    impl->stream = avformat_new_stream(impl->format, nullptr);
    impl->codec = avcodec_alloc_context3(codec);
    if (!impl->stream || !impl->codec) return false;

    AVCodecContext* c = impl->codec;
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    // At most 12 frames from one key frame to the next, 0.48 seconds at 25 fps, which bounds what
    // a seek has to decode.
    c->gop_size = 12;
    // No B-frames: several small pictures share one program-stream packet
    // and its one time stamp, which only pictures in display order can share.
    c->max_b_frames = 0;
    // A fixed quantiser keeps flat colours close to their source values.
    c->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // This field is in lambda units, so quantiser 2 has to be scaled.
    c->global_quality = FF_QP2LAMBDA * 2;
    c->thread_count = 1;
    if (impl->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(impl->stream->codecpar, c) < 0) return false;
    // Only a hint: writing the header may replace it, hence the rescaling in encode.
    impl->stream->time_base = c->time_base;

    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->frame || !impl->packet) return false;
    impl->frame->format = c->pix_fmt;
    impl->frame->width = width;
    impl->frame->height = height;
    // Needs the format and size set above to know how much to allocate.
    if (av_frame_get_buffer(impl->frame, 0) < 0) return false;
    impl->scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                  SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!impl->scaler) return false;

    // Opening truncates an existing file, so it waits until the settings and the encoder have been
    // accepted.
    if (avio_open(&impl->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(impl->format, nullptr) < 0) return false;
    impl->headerWritten = true;
    impl_ = std::move(impl);
    return true;
}

// A stride of 0 means packed rows. At width 6 that is 18 bytes, so rows padded to 20 must pass 20.
bool MovieEncoder::addFrame(const uint8_t* rgb, int stride) {
    if (!impl_ || !rgb) return false;
    Impl& m = *impl_;
    if (stride == 0) stride = m.width * 3;
    // The encoder may still hold a reference to the last picture; this gives the frame its own
    // buffer before it is overwritten.
    if (av_frame_make_writable(m.frame) < 0) return false;
    const uint8_t* src[1] = {rgb};
    const int srcStride[1] = {stride};
    sws_scale(m.scaler, src, srcStride, 0, m.height, m.frame->data, m.frame->linesize);
    // Time in units of 1/fps: frame 50 at 25 fps starts at 2 seconds.
    m.frame->pts = m.frames;
    if (!m.encode(m.frame)) return false;
    ++m.frames;
    return true;
}

// False also when nothing was open. A failed step does not stop the later ones, so the file is
// closed and everything freed either way. Draining comes before the trailer, since it can still
// write packets.
bool MovieEncoder::close() {
    if (!impl_) return false;
    bool ok = impl_->encode(nullptr);
    if (impl_->headerWritten && av_write_trailer(impl_->format) < 0) ok = false;
    if (impl_->format->pb && avio_closep(&impl_->format->pb) < 0) ok = false;
    impl_.reset();
    return ok;
}

} // namespace platform
