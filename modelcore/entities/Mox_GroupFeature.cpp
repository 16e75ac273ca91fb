#include "Mox_GroupFeature.h"

#include "Mox_Record.h"

Mox_GroupFeature::Mox_GroupFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType)
    : Mox_ComponentFeature(doc, protoType) {}

Mox_GroupFeature::~Mox_GroupFeature() = default;

MOX_STATUS Mox_GroupFeature::AddChildInsPlcID(std::uint32_t placementId) {
    m_childIns.push_back(placementId);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_GroupFeature::WriteFile(Mox_File* file) const {
    return WriteInstanceFeature(file, MoxSegGroupFeature, m_childIns);
}

MOX_STATUS Mox_GroupFeature::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    return ReadAt(file, head, 0);
}

MOX_STATUS Mox_GroupFeature::ReadAt(Mox_File* file, MoxSegmentHead* head, int depth) {
    return ReadInstanceFeature(file, head, m_childIns, depth);
}
