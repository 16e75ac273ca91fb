#include "Mox_NodePayload.h"

#include <map>

namespace {

struct Registry {
    std::map<std::int32_t, MoxNodePayloadHandler> byNodeType;
    MoxNodePayloadHandler feature;
    bool hasFeature = false;
};

// Built on first use, so that registrations from static initialisers of any file work.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

bool MoxNodePayloads::Register(const MoxNodePayloadHandler& handler) {
    Registry& registry = TheRegistry();
    if (handler.nodeType == MoxNodeTypeNone) {
        registry.feature = handler;
        registry.hasFeature = true;
    } else {
        registry.byNodeType[handler.nodeType] = handler;
    }
    return true;
}

const MoxNodePayloadHandler* MoxNodePayloads::ForNodeType(MoxNodeTypeEnum nodeType) {
    Registry& registry = TheRegistry();
    auto it = registry.byNodeType.find(nodeType);
    return it == registry.byNodeType.end() ? nullptr : &it->second;
}

const MoxNodePayloadHandler* MoxNodePayloads::ForSegmentKind(std::uint32_t kind) {
    Registry& registry = TheRegistry();
    if (kind == 0) return nullptr;
    for (auto& entry : registry.byNodeType)
        if (entry.second.segmentKind == kind) return &entry.second;
    if (registry.hasFeature && registry.feature.segmentKind == kind) return &registry.feature;
    return nullptr;
}

const MoxNodePayloadHandler* MoxNodePayloads::ForFeature() {
    Registry& registry = TheRegistry();
    return registry.hasFeature ? &registry.feature : nullptr;
}
