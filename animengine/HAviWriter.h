#pragma once

#include <memory>
#include <string>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// Writes RGB frames into an AVI file as Motion-JPEG through FFmpeg. Without FFmpeg in the
// build every Open answers kNotAvailable.
class ANIMENGINE_API HAviWriter {
public:
    enum Status { kOk = 0, kCannotWrite = -1, kNotAvailable = -2, kBadArgument = -3, kEncodeFailed = -4 };

    HAviWriter();
    ~HAviWriter();
    HAviWriter(const HAviWriter&) = delete;
    HAviWriter& operator=(const HAviWriter&) = delete;

    static bool IsAvailable();

    // Even sizes from 2 to 16384; fps 1 to 240; quality 1 (worst) to 100 (best).
    Status Open(const std::string& path, int width, int height, int fps, int quality);
    // One frame of width x height RGB bytes (stride bytes a row, at least width * 3).
    Status AddFrame(const unsigned char* rgb, int stride);
    // Finishes the file; Close without a successful Open does nothing.
    Status Close();
    bool IsOpen() const;
    int FrameCount() const { return m_frames; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_frames = 0;
};

}  // namespace NS_AnimEngine
