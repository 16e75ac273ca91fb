#include "Mox_PatternFeature.h"

#include "Mox_Record.h"

Mox_PatternFeature::Mox_PatternFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType)
    : Mox_ComponentFeature(doc, protoType) {}

Mox_PatternFeature::~Mox_PatternFeature() = default;

MOX_STATUS Mox_PatternFeature::AddChildInsPlcID(std::uint32_t placementId) {
    m_childIns.push_back(placementId);
    return MOX_SUCCESS;
}

MOX_STATUS Mox_PatternFeature::WriteFile(Mox_File* file) const {
    return WriteInstanceFeature(file, MoxSegPatternFeature, m_childIns);
}

MOX_STATUS Mox_PatternFeature::ReadFile(Mox_File* file, MoxSegmentHead* head) {
    return ReadAt(file, head, 0);
}

MOX_STATUS Mox_PatternFeature::ReadAt(Mox_File* file, MoxSegmentHead* head, int depth) {
    return ReadInstanceFeature(file, head, m_childIns, depth);
}
