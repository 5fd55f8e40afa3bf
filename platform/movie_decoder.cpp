#include "platform/movie_decoder.h"

#include "platform/ffmpeg_quiet.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace platform {
namespace {

// Packets read for one open or one seek at most: a damaged file that never
// yields a picture gives up instead of hanging the caller.
constexpr int kPacketBudget = 20000;
// A seek this far ahead of the shown frame decodes on instead of jumping.
constexpr double kForwardWindow = 2.0;
// Frame times closer than this count as equal (rounding of time bases).
constexpr double kTimeSlack = 1e-6;

bool isKeyFrame(const AVFrame* f) { return f->key_frame || f->pict_type == AV_PICTURE_TYPE_I; }

} // namespace

struct MovieDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* scratch = nullptr;   // the frame being decoded
    AVFrame* candidate = nullptr; // the latest frame at or before the target
    AVFrame* next = nullptr;      // decoded, but after the shown frame
    SwsContext* scaler = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t startPts = 0;
    double frameStep = 1.0 / 25;

    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;
    double duration = 0, position = 0;
    double shownTime = 0;
    bool shown = false;

    bool inputEnded = false;  // the demuxer ran dry and the decoder was told
    bool decoderDone = false; // the decoder gave its last frame
    bool haveNext = false;
    bool sawKey = false;      // frames before the first key frame after a jump are unusable
    double lastTime = -1;     // time of the last decoded frame, for frames without one
    bool inSync = true;       // the decoder stands just after the shown frame
    int budget = 0;

    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&scratch);
        av_frame_free(&candidate);
        av_frame_free(&next);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Containers guess the length from a few stamps near the end; reading
    // every packet's stamp (no decoding) gives it to the frame.
    bool measureDuration() {
        int64_t last = AV_NOPTS_VALUE, lastLength = 0;
        for (int n = 0; n < kPacketBudget; ++n) {
            int r = av_read_frame(format, packet);
            if (r == AVERROR_EOF) {
                if (last == AV_NOPTS_VALUE) return false;
                double length = lastLength > 0 ? double(lastLength) * av_q2d(timeBase) : frameStep;
                duration = double(last - startPts) * av_q2d(timeBase) + length;
                return true;
            }
            if (r < 0) return false;
            if (packet->stream_index == stream && packet->pts != AV_NOPTS_VALUE &&
                (last == AV_NOPTS_VALUE || packet->pts > last)) {
                last = packet->pts;
                lastLength = packet->duration;
            }
            av_packet_unref(packet);
        }
        return false;
    }

    double frameTimeOf(const AVFrame* f) {
        int64_t ts = f->best_effort_timestamp;
        double t;
        if (ts == AV_NOPTS_VALUE)
            t = lastTime < 0 ? 0 : lastTime + frameStep;
        else
            t = double(ts - startPts) * av_q2d(timeBase);
        lastTime = t;
        return t;
    }

    // Decodes the next usable frame into scratch: 1 got one, 0 the stream
    // ended, -1 the budget ran out or the decoder failed.
    int decodeNext(double& time) {
        for (;;) {
            if (decoderDone) return 0;
            int r = avcodec_receive_frame(codec, scratch);
            if (r == 0) {
                if (!sawKey && !isKeyFrame(scratch)) {
                    av_frame_unref(scratch);
                    continue;
                }
                sawKey = true;
                time = frameTimeOf(scratch);
                return 1;
            }
            if (r == AVERROR_EOF) {
                decoderDone = true;
                return 0;
            }
            if (r != AVERROR(EAGAIN)) return -1;
            if (inputEnded) { // nothing more will come
                decoderDone = true;
                return 0;
            }
            if (--budget < 0) return -1;
            r = av_read_frame(format, packet);
            if (r < 0) {
                inputEnded = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream) {
                // A damaged packet is skipped; the decoder carries on with the next one.
                avcodec_send_packet(codec, packet);
            }
            av_packet_unref(packet);
        }
    }

    // Back to the very first byte: a search by time stamp in a program
    // stream may land after the first picture.
    void rewind() {
        if (av_seek_frame(format, -1, 0, AVSEEK_FLAG_BYTE) < 0)
            avformat_seek_file(format, stream, INT64_MIN, startPts, startPts, 0);
    }

    // Goes back to a key frame at or before the time, with an empty decoder.
    void jumpTo(double seconds) {
        int64_t ts = startPts + int64_t(seconds / av_q2d(timeBase));
        if (seconds <= 0 || av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) < 0) rewind();
        avcodec_flush_buffers(codec);
        inputEnded = decoderDone = haveNext = sawKey = false;
        lastTime = -1;
        av_frame_unref(candidate);
        av_frame_unref(next);
    }

    // Decodes on from the current place until the frame after the target is
    // known: candidate gets the last frame at or before it (if any came by).
    // False when decoding failed before the target was passed.
    bool advanceTo(double target, double& candidateTime, bool& haveCandidate) {
        while (haveNext && nextTimeValue <= target + kTimeSlack) {
            av_frame_unref(candidate);
            av_frame_move_ref(candidate, next);
            candidateTime = nextTimeValue;
            haveCandidate = true;
            haveNext = false;
            double t;
            int r = decodeNext(t);
            if (r < 0) return false;
            if (r == 1) {
                av_frame_move_ref(next, scratch);
                nextTimeValue = t;
                haveNext = true;
            }
        }
        if (!haveNext && !decoderDone) {
            double t;
            for (;;) {
                int r = decodeNext(t);
                if (r < 0) return false;
                if (r == 0) break;
                if (t <= target + kTimeSlack) {
                    av_frame_unref(candidate);
                    av_frame_move_ref(candidate, scratch);
                    candidateTime = t;
                    haveCandidate = true;
                } else {
                    av_frame_move_ref(next, scratch);
                    nextTimeValue = t;
                    haveNext = true;
                    break;
                }
            }
        }
        return true;
    }
    double nextTimeValue = 0;

    bool show(AVFrame* f, double time) {
        if (f->width <= 0 || f->height <= 0 || f->width > kMaxMovieSide || f->height > kMaxMovieSide) return false;
        scaler = sws_getCachedContext(scaler, f->width, f->height, AVPixelFormat(f->format), width, height,
                                      AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                      nullptr, nullptr, nullptr);
        if (!scaler) return false;
        uint8_t* dst[1] = {pixels.data()};
        const int dstStride[1] = {stride};
        if (sws_scale(scaler, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return false;
        shownTime = time;
        shown = true;
        return true;
    }

    bool seek(double target) {
        budget = kPacketBudget;
        if (!(target > 0)) target = 0; // also NaN
        // Far beyond the end is the same as just beyond it.
        target = std::min(target, std::max(duration, 0.0) + 1.0);
        bool ok = seekWithin(target);
        if (!ok) inSync = false;
        return ok;
    }

    bool seekWithin(double target) {
        double candidateTime = 0;
        bool haveCandidate = false;

        if (inSync && shown && target >= shownTime - kTimeSlack) {
            if (decoderDone && !haveNext) return true; // already at the last frame
            if (target - shownTime <= kForwardWindow) {
                if (!advanceTo(target, candidateTime, haveCandidate)) return false;
                if (!haveCandidate) return true; // the shown frame is still the one
                bool ok = show(candidate, candidateTime);
                av_frame_unref(candidate);
                return ok;
            }
        }

        // Jump to a key frame before the target; when that lands after it,
        // jump further back, down to the start of the movie.
        double backoff = 0;
        for (;;) {
            double from = std::min(target, duration) - backoff;
            jumpTo(from);
            haveCandidate = false;
            if (!advanceTo(target, candidateTime, haveCandidate)) return false;
            if (haveCandidate) break;
            if (from <= 0) {
                // Nothing starts at or before the target: the first frame is the nearest.
                if (!haveNext) return false;
                av_frame_move_ref(candidate, next);
                candidateTime = nextTimeValue;
                haveNext = false;
                break;
            }
            backoff = backoff == 0 ? 1.0 : backoff * 2;
        }
        inSync = true;
        bool ok = show(candidate, candidateTime);
        av_frame_unref(candidate);
        return ok;
    }
};

MovieDecoder::MovieDecoder() = default;
MovieDecoder::~MovieDecoder() = default;

MovieOpenResult MovieDecoder::open(const std::string& path) {
    close();
    quietMediaLibraryLog();
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return MovieOpenResult::NotFound;
    if (!S_ISREG(info.st_mode)) return MovieOpenResult::CannotOpen;

    auto m = std::make_unique<Impl>();
    if (avformat_open_input(&m->format, path.c_str(), nullptr, nullptr) < 0) return MovieOpenResult::CannotOpen;
    // Program streams stamp only some pictures; every frame needs its time.
    m->format->flags |= AVFMT_FLAG_GENPTS;
    if (avformat_find_stream_info(m->format, nullptr) < 0) return MovieOpenResult::CannotOpen;

    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND) return MovieOpenResult::NoVideoStream;
    if (index < 0 || !decoder) return MovieOpenResult::NoFrames;
    AVStream* st = m->format->streams[index];
    for (unsigned i = 0; i < m->format->nb_streams; ++i)
        if (int(i) != index) m->format->streams[i]->discard = AVDISCARD_ALL;

    const AVCodecParameters* par = st->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxMovieSide || par->height > kMaxMovieSide)
        return MovieOpenResult::BadSize;

    m->codec = avcodec_alloc_context3(decoder);
    if (!m->codec || avcodec_parameters_to_context(m->codec, par) < 0) return MovieOpenResult::NoFrames;
    m->codec->thread_count = 1;
    m->codec->max_pixels = int64_t(kMaxMovieSide) * kMaxMovieSide;
    if (avcodec_open2(m->codec, decoder, nullptr) < 0) return MovieOpenResult::NoFrames;

    m->packet = av_packet_alloc();
    m->scratch = av_frame_alloc();
    m->candidate = av_frame_alloc();
    m->next = av_frame_alloc();
    if (!m->packet || !m->scratch || !m->candidate || !m->next) return MovieOpenResult::NoFrames;

    m->stream = index;
    m->timeBase = st->time_base;
    m->startPts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    AVRational rate = av_guess_frame_rate(m->format, st, nullptr);
    if (rate.num > 0 && rate.den > 0) m->frameStep = av_q2d(av_inv_q(rate));
    if (!m->measureDuration()) {
        if (m->format->duration > 0)
            m->duration = double(m->format->duration) / AV_TIME_BASE;
        else if (st->duration > 0)
            m->duration = double(st->duration) * av_q2d(st->time_base);
    }
    m->rewind();

    m->width = par->width;
    m->height = par->height;
    m->stride = (m->width * 3 + 3) & ~3;
    // Room past the last row: the scaler may write whole vectors.
    m->pixels.assign(size_t(m->stride) * m->height + 64, 0);

    // The first frame, read where the demuxer stands after probing.
    m->budget = kPacketBudget;
    double t;
    if (m->decodeNext(t) != 1) return MovieOpenResult::NoFrames;
    if (!m->show(m->scratch, t)) return MovieOpenResult::NoFrames;
    av_frame_unref(m->scratch);
    m->position = 0;
    impl_ = std::move(m);
    return MovieOpenResult::Ok;
}

void MovieDecoder::close() { impl_.reset(); }
bool MovieDecoder::isOpen() const { return impl_ != nullptr; }
int MovieDecoder::width() const { return impl_ ? impl_->width : 0; }
int MovieDecoder::height() const { return impl_ ? impl_->height : 0; }
double MovieDecoder::duration() const { return impl_ ? impl_->duration : 0; }
double MovieDecoder::position() const { return impl_ ? impl_->position : 0; }
const uint8_t* MovieDecoder::pixels() const { return impl_ ? impl_->pixels.data() : nullptr; }
int MovieDecoder::stride() const { return impl_ ? impl_->stride : 0; }
double MovieDecoder::frameTime() const { return impl_ ? impl_->shownTime : 0; }

bool MovieDecoder::seek(double seconds) {
    if (!impl_) return false;
    impl_->position = seconds;
    return impl_->seek(seconds);
}

} // namespace platform
