#pragma once

#include <cstdint>
#include <vector>

#include "Mox_ComponentFeature.h"

// A pattern of child instances of the prototype (segment 28).
class MODELCORE_API Mox_PatternFeature : public Mox_ComponentFeature {
public:
    Mox_PatternFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType);
    ~Mox_PatternFeature() override;

    std::uint32_t GetChildInsNum() const { return static_cast<std::uint32_t>(m_childIns.size()); }
    // 0 for an index not below the count.
    std::uint32_t GetChildInsPlcIDByIndex(std::uint32_t index) const {
        return index < m_childIns.size() ? m_childIns[index] : 0;
    }
    MOX_STATUS AddChildInsPlcID(std::uint32_t placementId);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    friend class Mox_ComponentFeature;
    // ReadFile for a feature nested `depth` levels deep.
    MOX_STATUS ReadAt(Mox_File* file, MoxSegmentHead* head, int depth);

    std::vector<std::uint32_t> m_childIns;
};
