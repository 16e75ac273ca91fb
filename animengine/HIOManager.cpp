#include "HIOManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "HAviWriter.h"

namespace NS_AnimEngine {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (!text.empty() && text[0] == '.') text.erase(0, 1);
    return text;
}

}  // namespace

void HIOUtilityAVI::SetGetViewImageCB(GetViewImageCB callback, void* data) {
    m_getImage = callback;
    m_getImageData = data;
}

void HIOUtilityAVI::SetOutPutFinishCB(OutputFinishCB callback, void* data) {
    m_finish = callback;
    m_finishData = data;
}

int HIOUtilityAVI::StartOutput(const std::string& path, const HOutputHandlerOptions& options, bool) {
    if (m_bRunning) return -1;
    int result = 0;
    m_error = 0;
    m_frames = 0;
    HAviWriter writer;
    const HOutputRange range = options.m_pRange ? *options.m_pRange : HOutputRange();
    const int fps = static_cast<int>(std::lround(range.fps));
    const HAviWriter::Codec codec =
        options.m_Codec.fourcc == kFourCCCinepak ? HAviWriter::kCinepak : HAviWriter::kRawVideo;
    const int quality = std::clamp(options.m_Codec.quality, 0, 10000);
    if (!HAviWriter::IsAvailable(codec)) {
        result = -2;
    } else if (!m_getImage || range.last < range.first || options.m_iTicksPerSecond <= 0) {
        result = -1;
    } else if (writer.Open(path, options.m_Width, options.m_Height, fps, codec, quality) != HAviWriter::kOk) {
        result = -1;
        m_error = writer.LastError();
    } else {
        m_bRunning = true;
        m_stop = false;
        const std::size_t bytes = std::size_t(options.m_Width) * std::size_t(options.m_Height) * 3;
        std::vector<unsigned char> rgb(bytes);
        const double ticksPerFrame = double(options.m_iTicksPerSecond) / fps;
        for (long frame = 0; !m_stop && result == 0; ++frame) {
            const double tick = range.first + frame * ticksPerFrame;
            if (tick > range.last + 1e-6) break;
            // A host that cannot give a picture, or a frame that cannot be written, fails the
            // whole video: the target keeps what it held. A host stopped while its picture was
            // asked for ends the video before that frame.
            if (!m_getImage ||
                !m_getImage(m_getImageData, float(tick), rgb.data(), options.m_Width, options.m_Height)) {
                if (!m_stop) result = -1;
            } else if (writer.AddFrame(rgb.data(), options.m_Width * 3) != HAviWriter::kOk) {
                result = -1;
                m_error = writer.LastError();
            }
        }
        // Stopped before its first frame: nothing to keep.
        if (result != 0 || writer.FrameCount() == 0) {
            writer.Abandon();
        } else if (writer.Close() != HAviWriter::kOk) {
            result = -1;
            m_error = writer.LastError();
        } else {
            m_frames = writer.FrameCount();
        }
        m_bRunning = false;
    }
    if (m_finish) m_finish(m_finishData, result);
    return result;
}

HIOManager::HIOManager() {
    RegisterOutputHandler(std::make_unique<HIOUtilityAVI>());
}

HIOManager* HIOManager::GetCurrentHIOManager() {
    static HIOManager manager;
    return &manager;
}

HOutputHandler* HIOManager::GetOutputHandler(const std::string& extension) const {
    const auto it = m_handlers.find(Lower(extension));
    return it == m_handlers.end() ? nullptr : it->second.get();
}

void HIOManager::RegisterOutputHandler(std::unique_ptr<HOutputHandler> handler) {
    if (!handler) return;
    const std::string key = Lower(handler->GetExtension());
    m_handlers[key] = std::move(handler);
}

}  // namespace NS_AnimEngine
