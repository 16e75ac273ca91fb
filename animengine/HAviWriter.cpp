#include "HAviWriter.h"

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

struct HAviWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scale = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0, height = 0;
    std::int64_t pts = 0;
    bool headerWritten = false;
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
};

HAviWriter::HAviWriter() = default;
HAviWriter::~HAviWriter() {
    Close();
}

bool HAviWriter::IsAvailable() {
    return avcodec_find_encoder(AV_CODEC_ID_MJPEG) != nullptr;
}

bool HAviWriter::IsOpen() const {
    return m_impl != nullptr;
}

HAviWriter::Status HAviWriter::Open(const std::string& path, int width, int height, int fps, int quality) {
    Close();
    if (width < 2 || height < 2 || width > 16384 || height > 16384 || (width % 2) || (height % 2) ||
        fps < 1 || fps > 240 || quality < 1 || quality > 100 || path.empty())
        return kBadArgument;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!encoder) return kNotAvailable;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    if (avformat_alloc_output_context2(&impl->format, nullptr, "avi", path.c_str()) < 0 || !impl->format)
        return kNotAvailable;
    impl->stream = avformat_new_stream(impl->format, nullptr);
    impl->codec = avcodec_alloc_context3(encoder);
    impl->frame = av_frame_alloc();
    impl->packet = av_packet_alloc();
    if (!impl->stream || !impl->codec || !impl->frame || !impl->packet) return kEncodeFailed;
    AVCodecContext* c = impl->codec;
    c->width = width;
    c->height = height;
    c->time_base = AVRational{1, fps};
    c->framerate = AVRational{fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUVJ420P;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    // Quality 100 maps to the finest quantiser (2), 1 to the coarsest (31).
    const int q = 31 - (quality - 1) * 29 / 99;
    c->global_quality = FF_QP2LAMBDA * q;
    c->qmin = c->qmax = q;
    if (impl->format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, encoder, nullptr) < 0) return kEncodeFailed;
    if (avcodec_parameters_from_context(impl->stream->codecpar, c) < 0) return kEncodeFailed;
    impl->stream->time_base = c->time_base;
    impl->frame->format = c->pix_fmt;
    impl->frame->width = width;
    impl->frame->height = height;
    if (av_frame_get_buffer(impl->frame, 0) < 0) return kEncodeFailed;
    // JPEG's full-range YUV has the layout of plain 4:2:0; ask the scaler for that with
    // full range instead of the deprecated J format.
    impl->scale = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!impl->scale) return kEncodeFailed;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    sws_setColorspaceDetails(impl->scale, coefficients, 1, coefficients, 1, 0, 1 << 16, 1 << 16);
    // The frames go into a temporary file beside the target; Close renames it over.
    if (!impl->file.Open(path)) return kCannotWrite;
    if (avio_open(&impl->format->pb, impl->file.TempPath().c_str(), AVIO_FLAG_WRITE) < 0) return kCannotWrite;
    if (avformat_write_header(impl->format, nullptr) < 0) return kCannotWrite;
    impl->headerWritten = true;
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

#else

struct HAviWriter::Impl {};
HAviWriter::HAviWriter() = default;
HAviWriter::~HAviWriter() = default;
bool HAviWriter::IsAvailable() {
    return false;
}
bool HAviWriter::IsOpen() const {
    return false;
}
HAviWriter::Status HAviWriter::Open(const std::string&, int, int, int, int) {
    return kNotAvailable;
}
HAviWriter::Status HAviWriter::AddFrame(const unsigned char*, int) {
    return kNotAvailable;
}
HAviWriter::Status HAviWriter::Close() {
    return kOk;
}

#endif

}  // namespace NS_AnimEngine
