#include "ClashMemory.h"

#include <unistd.h>

#include <cstdint>
#include <mutex>

#include "MemoryFigures.h"

namespace SceneExtMemory {
namespace {
std::mutex g_mutex;
std::function<double()> g_source;

double SystemFraction() {
    std::uint64_t available = 0;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0 || !KoltaMemory::SystemFreeMemory(available)) return 1.0;
    return static_cast<double>(available) / (static_cast<double>(pages) * static_cast<double>(pageSize));
}
}  // namespace

double AvailablePhysicalMemoryFraction() {
    std::function<double()> source;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        source = g_source;
    }
    return source ? source() : SystemFraction();
}

void SetMemoryFractionSource(std::function<double()> source) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_source = std::move(source);
}

}  // namespace SceneExtMemory
