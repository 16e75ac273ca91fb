#pragma once

#include <cstdint>
#include <functional>

// The converter engine's three entry points, as the console loads them by name from
// libkaTrelon.so. The engine converts one task file (a ConvertConfig message) per
// executeEx call.

#if defined(KATRELON_BUILDING)
#define KATRELON_API extern "C" __attribute__((visibility("default")))
#else
#define KATRELON_API extern "C"
#endif

// Progress reports during executeEx: (kind, value, text). Kind 0 carries a percentage
// from 1 to 100; the engine sends no other kind.
using KaTrelonProgress = std::function<void(int kind, int value, const wchar_t* text)>;

// Result codes of executeEx. 0 is success; every failure is negative.
enum KaTrelonResult : int {
    kKaTrelonOk = 0,
    kKaTrelonNotStarted = -2000,         // executeEx before initDtkAPI
    kKaTrelonBadTask = -2001,            // the task file cannot be read or names no input
    kKaTrelonUnsupportedFormat = -2002,  // the input is neither STEP nor IGES
    kKaTrelonInputMissing = -2003,       // the input file cannot be opened
    kKaTrelonReadFailed = -2004,         // the CAD reader refused the file
    kKaTrelonNoGeometry = -2005,         // the file holds no shape
    kKaTrelonInternalError = -2006,      // the CAD kernel failed while converting
    kKaTrelonWorkerFailed = -2007,       // the conversion process ended without a result
    kKaTrelonWriteFailed = -2013,        // the KAF file cannot be written
};

// Starts the engine; a non-zero handle, or 0 when it cannot start (its conversion program
// kaTrelonWorker is not beside the library).
KATRELON_API std::uint64_t initDtkAPI();
// Runs the whole conversion the task file describes, then returns its result code. The
// conversion runs in a process of its own, so that a file the CAD kernel fails on cannot take
// the caller down. The two leading arguments are reserved (0).
KATRELON_API int executeEx(int reserved1, int reserved2, const wchar_t* taskFile, KaTrelonProgress progress);
// Shuts the engine down; the arguments are reserved (0).
KATRELON_API void closeAPI(int reserved1, int reserved2);

using InitDtkAPIFn = std::uint64_t (*)();
using ExecuteExFn = int (*)(int, int, const wchar_t*, KaTrelonProgress);
using CloseAPIFn = void (*)(int, int);
