#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "KoltaCommonExport.h"

// Where CHelper gets the machine's figures from. Tests put their own sources in place.
namespace KoltaMemory {

// Free physical memory in bytes; false when it cannot be read.
using FreeMemorySource = std::function<bool(std::uint64_t& bytes)>;
// Dedicated video memory in bytes, one figure per display adapter found.
using VideoMemorySource = std::function<std::vector<std::uint64_t>()>;

// Replaces the sources; an empty function puts the system's source back.
KOLTACOMMON_API void SetSources(FreeMemorySource freeMemory, VideoMemorySource videoMemory);

// The system's sources.
KOLTACOMMON_API bool SystemFreeMemory(std::uint64_t& bytes);
KOLTACOMMON_API std::vector<std::uint64_t> SystemVideoMemory();

// MemAvailable of a /proc/meminfo text, in bytes.
KOLTACOMMON_API bool ParseMemAvailable(const std::string& meminfo, std::uint64_t& bytes);
// The dedicated memory that the kernel's DRM drivers publish for each card under
// drmFolder (normally /sys/class/drm).
KOLTACOMMON_API std::vector<std::uint64_t> ReadDrmVideoMemory(const std::string& drmFolder);
// The dedicated memory of the renderer of the GL context current on this thread;
// false without a current context or when the renderer tells nothing usable.
KOLTACOMMON_API bool CurrentContextVideoMemory(std::uint64_t& bytes);

}  // namespace KoltaMemory
