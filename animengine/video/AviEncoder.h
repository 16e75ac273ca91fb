#pragma once

// The video encoder of HAviWriter through FFmpeg, in a module of its own
// (libAnimEngineVideo.so beside libAnimEngine.so) that AnimEngine loads when a video is first
// asked for: loading the animation library then loads none of FFmpeg's libraries.
//
// A C table of functions; statuses are HAviWriter::Status values.

extern "C" {

struct AnimEngineAviEncoder;

struct AnimEngineAviApi {
    // True when FFmpeg has the encoder (0 uncompressed, 1 Cinepak).
    bool (*isAvailable)(int codec);
    // An encoder of width x height RGB frames at fps; null with status when it cannot be made.
    AnimEngineAviEncoder* (*create)(int width, int height, int fps, int codec, int quality, int* status);
    // Opens the AVI file at path and writes its header.
    int (*start)(AnimEngineAviEncoder* encoder, const char* path);
    // One frame, rows top down, stride bytes a row.
    int (*addFrame)(AnimEngineAviEncoder* encoder, const unsigned char* rgb, int stride);
    // Flushes the encoder, writes the index and closes the file.
    int (*finish)(AnimEngineAviEncoder* encoder);
    void (*destroy)(AnimEngineAviEncoder* encoder);
    // The system's reason (an errno) of the last write that failed, 0 when none is known.
    int (*lastError)(AnimEngineAviEncoder* encoder);
};

typedef const AnimEngineAviApi* (*AnimEngineAviEncoderApiFn)();
}

constexpr const char* kAviEncoderModule = "libAnimEngineVideo.so";
constexpr const char* kAviEncoderExport = "AnimEngineAviEncoderApi";
