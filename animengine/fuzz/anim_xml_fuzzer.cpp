// Reads arbitrary bytes as animation XML, as a model's stored animation or the animation file
// beside it. Any crash, leak, hang or undefined behaviour is a fault; so is a refusal that does
// not say why, and a read animation that the writer does not write back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CAnimEngineManager.h"
#include "HUtilityXMLGenerator.h"

namespace {

std::string Written(const NS_AnimEngine::CAnimEngineManager& manager) {
    NS_AnimEngine::HUtilityXMLGenerator generator;
    generator.Reset();
    manager.Serialize(&generator);
    return std::string(generator.GetBuffer(), generator.GetBufferSize());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using NS_AnimEngine::CAnimEngineManager;
    static const bool quiet = (CAnimEngineManager::SetLogSink([](const std::string&) {}), true);
    (void)quiet;
    CAnimEngineManager manager;
    if (!manager.ProcessXMLData(reinterpret_cast<const char*>(data), size)) {
        if (manager.GetLastError().empty() || manager.GetLastReadStatus() == CAnimEngineManager::kReadOk)
            std::abort();
        return 0;
    }
    const std::string written = Written(manager);
    CAnimEngineManager again;
    if (!again.ProcessXMLData(written.data(), written.size())) {
        std::fprintf(stderr, "the written animation does not read back: %s\n", again.GetLastError().c_str());
        std::abort();
    }
    if (again.GetAniqCount() != manager.GetAniqCount() || Written(again) != written) {
        std::fprintf(stderr, "the written animation reads back as another\n");
        std::abort();
    }
    return 0;
}
