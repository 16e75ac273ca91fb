#pragma once

#include <memory>
#include <string>

#include "AnimEngineExport.h"

namespace NS_AnimEngine {

// Writes RGB frames into an AVI file through FFmpeg, uncompressed (24-bit 'DIB ' frames) or
// Cinepak ('cvid') where FFmpeg has that encoder. FFmpeg is reached through the encoder module
// beside the library, loaded by the first video asked for; without it (a build without FFmpeg)
// every Open answers kNotAvailable.
//
// The file is written under a temporary name beside the target and renamed over it by a
// successful Close, so a failed or abandoned video leaves an older file of that name whole.
class ANIMENGINE_API HAviWriter {
public:
    enum Status { kOk = 0, kCannotWrite = -1, kNotAvailable = -2, kBadArgument = -3, kEncodeFailed = -4 };
    enum Codec { kRawVideo = 0, kCinepak = 1 };

    HAviWriter();
    ~HAviWriter();
    HAviWriter(const HAviWriter&) = delete;
    HAviWriter& operator=(const HAviWriter&) = delete;

    static bool IsAvailable(Codec codec = kRawVideo);

    // Sizes 2 to 16384, fps 1 to 240. Cinepak codes blocks of four pixels: a size that is no
    // multiple of four is stored as the next one up, each frame scaled to it. quality 0 to
    // 10000 (best) steers the Cinepak encoder only.
    Status Open(const std::string& path, int width, int height, int fps, Codec codec = kRawVideo,
                int quality = 7500);
    // One frame of width x height RGB bytes, rows top down (stride bytes a row, at least
    // width * 3).
    Status AddFrame(const unsigned char* rgb, int stride);
    // Finishes the file and renames it over the target; Close without a successful Open
    // does nothing.
    Status Close();
    // Drops the file being written; the target stays as it was.
    void Abandon();
    bool IsOpen() const;
    int FrameCount() const { return m_frames; }
    // Why the last Open, AddFrame or Close that answered kCannotWrite failed: the system's
    // errno (ENOSPC, EACCES, ENOENT, EISDIR, ...; ESPIPE for a target that is a named pipe, a
    // device or a socket, which is refused before anything is written), 0 when not known.
    int LastError() const { return m_error; }

private:
    Status CannotWrite(int error);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_frames = 0;
    int m_error = 0;
};

}  // namespace NS_AnimEngine
