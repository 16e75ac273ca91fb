#include "AviEncoder.h"

#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "HAviWriter.h"

using Writer = NS_AnimEngine::HAviWriter;
constexpr int kOk = Writer::kOk, kCannotWrite = Writer::kCannotWrite, kNotAvailable = Writer::kNotAvailable,
              kEncodeFailed = Writer::kEncodeFailed;
constexpr int kCinepak = Writer::kCinepak;

namespace {

AVCodecID CodecId(int codec) {
    return codec == kCinepak ? AV_CODEC_ID_CINEPAK : AV_CODEC_ID_RAWVIDEO;
}

// What the encoder takes: DIB frames are stored as BGR, Cinepak reads RGB.
AVPixelFormat PixelFormat(int codec) {
    return codec == kCinepak ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24;
}

int RoundUpTo4(int value) {
    return (value + 3) / 4 * 4;
}

}  // namespace

struct AnimEngineAviEncoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;  // of the pictures handed in
    int lambda = 0;             // 0 leaves the encoder's own
    std::int64_t pts = 0;
    int error = 0;  // errno of the last failed write

    // Keeps the system's reason of an FFmpeg result, or of an error the file's writes met
    // (buffered writes fail later than the call that made them); false on either.
    bool Check(int result) {
        if (format && format->pb && format->pb->error < 0) result = format->pb->error;
        if (result >= 0) return true;
        // FFmpeg's own codes are tags far below the errno range.
        if (result > -4096) error = -result;
        return false;
    }

    ~AnimEngineAviEncoder() {
        if (scale) sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends a frame (or null to flush) and writes every packet that comes out.
    bool Encode(AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        while (true) {
            const int r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            const int w = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (!Check(w)) return false;
        }
    }

    int OpenEncoder(const AVCodec* encoder, int kind, int fps, int quality) {
        stream = avformat_new_stream(format, nullptr);
        codec = avcodec_alloc_context3(encoder);
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        if (!stream || !codec || !frame || !packet) return kEncodeFailed;
        AVCodecContext* c = codec;
        c->width = kind == kCinepak ? RoundUpTo4(width) : width;
        c->height = kind == kCinepak ? RoundUpTo4(height) : height;
        c->time_base = AVRational{1, fps};
        c->framerate = AVRational{fps, 1};
        c->pix_fmt = PixelFormat(kind);
        // Cinepak takes its rate-distortion weight from each frame's quality: quality 10000
        // asks for the smallest weight, 0 for ten times that.
        if (kind == kCinepak) lambda = (1 + (10000 - quality) * 9 / 10000) * FF_LAMBDA_SCALE;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(c, encoder, nullptr) < 0) return kEncodeFailed;
        if (avcodec_parameters_from_context(stream->codecpar, c) < 0) return kEncodeFailed;
        stream->time_base = c->time_base;
        frame->format = c->pix_fmt;
        frame->width = c->width;
        frame->height = c->height;
        if (av_frame_get_buffer(frame, 0) < 0) return kEncodeFailed;
        scale = sws_getContext(width, height, AV_PIX_FMT_RGB24, c->width, c->height, c->pix_fmt, SWS_BILINEAR,
                               nullptr, nullptr, nullptr);
        return scale ? kOk : kEncodeFailed;
    }
};

namespace {

bool IsAvailable(int codec) {
    return avcodec_find_encoder(CodecId(codec)) != nullptr;
}

AnimEngineAviEncoder* Create(int width, int height, int fps, int codec, int quality, int* status) {
    const AVCodec* encoder = avcodec_find_encoder(CodecId(codec));
    if (!encoder) {
        *status = kNotAvailable;
        return nullptr;
    }
    auto* e = new AnimEngineAviEncoder;
    e->width = width;
    e->height = height;
    // The file name is given later: the format is asked for by name.
    if (avformat_alloc_output_context2(&e->format, nullptr, "avi", nullptr) < 0 || !e->format) {
        delete e;
        *status = kNotAvailable;
        return nullptr;
    }
    *status = e->OpenEncoder(encoder, codec, fps, quality);
    if (*status != kOk) {
        delete e;
        return nullptr;
    }
    return e;
}

int Start(AnimEngineAviEncoder* e, const char* path) {
    if (!e->Check(avio_open(&e->format->pb, path, AVIO_FLAG_WRITE))) return kCannotWrite;
    if (!e->Check(avformat_write_header(e->format, nullptr))) return kCannotWrite;
    return kOk;
}

int AddFrame(AnimEngineAviEncoder* e, const unsigned char* rgb, int stride) {
    if (av_frame_make_writable(e->frame) < 0) return kEncodeFailed;
    const uint8_t* planes[1] = {rgb};
    const int strides[1] = {stride};
    sws_scale(e->scale, planes, strides, 0, e->height, e->frame->data, e->frame->linesize);
    e->frame->pts = e->pts++;
    if (e->lambda > 0) e->frame->quality = e->lambda;
    if (e->Encode(e->frame)) return kOk;
    return e->error ? kCannotWrite : kEncodeFailed;
}

int Finish(AnimEngineAviEncoder* e) {
    bool ok = e->Encode(nullptr);
    ok = e->Check(av_write_trailer(e->format)) && ok;
    // The last buffered bytes are written here: their failure is the file's.
    if (e->format->pb) avio_flush(e->format->pb);
    ok = e->Check(0) && ok;
    ok = e->Check(avio_closep(&e->format->pb)) && ok;
    return ok ? kOk : kCannotWrite;
}

void Destroy(AnimEngineAviEncoder* e) {
    delete e;
}

int LastError(AnimEngineAviEncoder* e) {
    return e->error;
}

const AnimEngineAviApi kApi = {IsAvailable, Create, Start, AddFrame, Finish, Destroy, LastError};

}  // namespace

extern "C" __attribute__((visibility("default"))) const AnimEngineAviApi* AnimEngineAviEncoderApi() {
    return &kApi;
}
