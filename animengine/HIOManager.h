#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// What to write: the frame size, the tick range with the frame rate, and the codec.
struct ANIMENGINE_API HOutputRange {
    int first = 0;
    int last = 0;
    float fps = 25;
};
// A four-character code as AVI files store it, first character in the lowest byte.
constexpr unsigned int HFourCC(char a, char b, char c, char d) {
    return unsigned(static_cast<unsigned char>(a)) | unsigned(static_cast<unsigned char>(b)) << 8 |
           unsigned(static_cast<unsigned char>(c)) << 16 | unsigned(static_cast<unsigned char>(d)) << 24;
}
constexpr unsigned int kFourCCUncompressed = HFourCC('D', 'I', 'B', ' ');
constexpr unsigned int kFourCCCinepak = HFourCC('c', 'v', 'i', 'd');

struct ANIMENGINE_API HOutputCodec {
    unsigned int fourcc = 0;  // kFourCCCinepak, or anything else for uncompressed frames
    int quality = 0;          // 0 to 10000 (best); used by Cinepak
    int flags = 0;            // kept for the callers; nothing reads it
};
struct ANIMENGINE_API HOutputHandlerOptions {
    int m_Width = 0;
    int m_Height = 0;
    HOutputRange* m_pRange = nullptr;
    HOutputCodec m_Codec;
    int m_iTicksPerSecond = 10;  // of the animation being written
};

// Writes output of one kind (file extension).
class ANIMENGINE_API HOutputHandler {
public:
    virtual ~HOutputHandler() = default;
    virtual const char* GetExtension() const = 0;
    bool IsRunning() const { return m_bRunning; }
    bool m_bRunning = false;
};

// The "avi" handler: asks the host for one RGB picture per frame and writes them.
class ANIMENGINE_API HIOUtilityAVI : public HOutputHandler {
public:
    // Fills rgb (width * height * 3 bytes, rows top down) with the view at the tick; false
    // fails the output (-1), and the file it would have replaced stays as it was, unless the
    // output was stopped meanwhile (it then ends before that frame).
    using GetViewImageCB = bool (*)(void* data, float tick, unsigned char* rgb, int width, int height);
    // 0 the file was written, -1 it could not be written, -2 the codec is not available.
    using OutputFinishCB = void (*)(void* data, int result);

    const char* GetExtension() const override { return "avi"; }
    void SetGetViewImageCB(GetViewImageCB callback, void* data);
    void SetOutPutFinishCB(OutputFinishCB callback, void* data);
    // Writes every frame of the range, synchronously: frame k shows the tick first + k x ticks
    // per second / fps, up to and including the last tick. The result is the one handed to the
    // finish callback. The sound flag is accepted and ignored: videos have no sound track.
    int StartOutput(const std::string& path, const HOutputHandlerOptions& options, bool sound);
    // Ends a running output after the current frame (callable from the image callback); the
    // frames written so far make the file, and the result is 0. Stopped before its first
    // frame, the output leaves no file (a file it would have replaced stays as it was).
    void StopOutput() { m_stop = true; }
    // Why the last output could not be written (result -1): the system's errno, 0 when not
    // known (a host that gave no picture, a frame the encoder refused).
    int GetLastError() const { return m_error; }
    // The frames the last output put into its file (0 when it wrote no file).
    int GetFramesWritten() const { return m_frames; }

private:
    GetViewImageCB m_getImage = nullptr;
    void* m_getImageData = nullptr;
    OutputFinishCB m_finish = nullptr;
    void* m_finishData = nullptr;
    bool m_stop = false;
    int m_error = 0;
    int m_frames = 0;
};

// Output handlers by file extension (compared without case).
class ANIMENGINE_API HIOManager {
public:
    static HIOManager* GetCurrentHIOManager();
    HOutputHandler* GetOutputHandler(const std::string& extension) const;
    // Replaces the handler of its extension.
    void RegisterOutputHandler(std::unique_ptr<HOutputHandler> handler);

private:
    HIOManager();
    std::map<std::string, std::unique_ptr<HOutputHandler>> m_handlers;
};

}  // namespace NS_AnimEngine
