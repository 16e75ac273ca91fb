#include "HAviWriter.h"

#include <cstdint>

#include "Mox_SafeFile.h"

#if defined(KOLTA_HAVE_FFMPEG)
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#endif

namespace NS_AnimEngine {

#if defined(KOLTA_HAVE_FFMPEG)

namespace {

AVCodecID CodecId(HAviWriter::Codec codec) {
    return codec == HAviWriter::kCinepak ? AV_CODEC_ID_CINEPAK : AV_CODEC_ID_RAWVIDEO;
}

// What the encoder takes: DIB frames are stored as BGR, Cinepak reads RGB.
AVPixelFormat PixelFormat(HAviWriter::Codec codec) {
    return codec == HAviWriter::kCinepak ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_BGR24;
}

int RoundUpTo4(int value) {
    return (value + 3) / 4 * 4;
}

}  // namespace

struct HAviWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;  // of the pictures handed in
    int lambda = 0;             // 0 leaves the encoder's own
    std::int64_t pts = 0;
    Mox_SafeFile file;  // written under its temporary name, renamed over the target when closed

    ~Impl() { Release(); }

    void Release() {
        if (scale) sws_freeContext(scale);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
        scale = nullptr;
        format = nullptr;
        stream = nullptr;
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
            if (w < 0) return false;
        }
    }

    Status OpenEncoder(const AVCodec* encoder, Codec kind, int fps, int quality) {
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

HAviWriter::HAviWriter() = default;
HAviWriter::~HAviWriter() {
    Abandon();
}

bool HAviWriter::IsAvailable(Codec codec) {
    return avcodec_find_encoder(CodecId(codec)) != nullptr;
}

bool HAviWriter::IsOpen() const {
    return m_impl != nullptr;
}

HAviWriter::Status HAviWriter::Open(const std::string& path, int width, int height, int fps, Codec codec,
                                    int quality) {
    Abandon();
    if (width < 2 || height < 2 || width > 16384 || height > 16384 || fps < 1 || fps > 240 || quality < 0 ||
        quality > 10000 || path.empty() || (codec != kRawVideo && codec != kCinepak))
        return kBadArgument;
    const AVCodec* encoder = avcodec_find_encoder(CodecId(codec));
    if (!encoder) return kNotAvailable;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    if (avformat_alloc_output_context2(&impl->format, nullptr, "avi", path.c_str()) < 0 || !impl->format)
        return kNotAvailable;
    if (const Status s = impl->OpenEncoder(encoder, codec, fps, quality); s != kOk) return s;
    // The frames go into a temporary file beside the target; Close renames it over.
    if (!impl->file.Open(path)) return kCannotWrite;
    if (avio_open(&impl->format->pb, impl->file.TempPath().c_str(), AVIO_FLAG_WRITE) < 0) return kCannotWrite;
    if (avformat_write_header(impl->format, nullptr) < 0) return kCannotWrite;
    m_impl = std::move(impl);
    m_frames = 0;
    return kOk;
}

HAviWriter::Status HAviWriter::AddFrame(const unsigned char* rgb, int stride) {
    if (!m_impl) return kBadArgument;
    if (!rgb || stride < m_impl->width * 3) return kBadArgument;
    if (av_frame_make_writable(m_impl->frame) < 0) return kEncodeFailed;
    const uint8_t* planes[1] = {rgb};
    const int strides[1] = {stride};
    sws_scale(m_impl->scale, planes, strides, 0, m_impl->height, m_impl->frame->data,
              m_impl->frame->linesize);
    m_impl->frame->pts = m_impl->pts++;
    if (m_impl->lambda > 0) m_impl->frame->quality = m_impl->lambda;
    if (!m_impl->Encode(m_impl->frame)) return kEncodeFailed;
    ++m_frames;
    return kOk;
}

HAviWriter::Status HAviWriter::Close() {
    if (!m_impl) return kOk;
    bool ok = m_impl->Encode(nullptr);
    ok = av_write_trailer(m_impl->format) == 0 && ok;
    ok = avio_closep(&m_impl->format->pb) == 0 && ok;
    ok = ok && m_impl->file.Commit();
    m_impl.reset();  // removes the temporary file when anything failed
    return ok ? kOk : kCannotWrite;
}

void HAviWriter::Abandon() {
    m_impl.reset();
}

#else

struct HAviWriter::Impl {};
HAviWriter::HAviWriter() = default;
HAviWriter::~HAviWriter() = default;
bool HAviWriter::IsAvailable(Codec) {
    return false;
}
bool HAviWriter::IsOpen() const {
    return false;
}
HAviWriter::Status HAviWriter::Open(const std::string&, int, int, int, Codec, int) {
    return kNotAvailable;
}
HAviWriter::Status HAviWriter::AddFrame(const unsigned char*, int) {
    return kNotAvailable;
}
HAviWriter::Status HAviWriter::Close() {
    return kOk;
}
void HAviWriter::Abandon() {}

#endif

}  // namespace NS_AnimEngine
