#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_ComponentFeature.h"

// An assembly feature: nodes named by ID and a placement path (segment 30).
class MODELCORE_API Mox_AssemblyFeature : public Mox_ComponentFeature {
public:
    Mox_AssemblyFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType);
    ~Mox_AssemblyFeature() override;

    std::uint32_t GetNodeNum() const { return static_cast<std::uint32_t>(m_nodeIds.size()); }
    // 0 for an index not below the count.
    std::uint32_t GetNodeIDByIndex(std::uint32_t index) const {
        return index < m_nodeIds.size() ? m_nodeIds[index] : 0;
    }
    MOX_STATUS AddNodeID(std::uint32_t nodeId);
    std::wstring GetPlcPath() const { return m_plcPath; }
    MOX_STATUS SetPlcPath(const std::wstring& path);

    MOX_STATUS WriteFile(Mox_File* file) const;
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    std::vector<std::uint32_t> m_nodeIds;
    std::wstring m_plcPath;
};
