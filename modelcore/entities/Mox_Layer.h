#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_NodeConnector;
class Mox_ProtoType;
struct MoxSegmentHead;

// A numbered layer of a prototype; its node connectors name its members. Carries no
// registered ID.
class MODELCORE_API Mox_Layer : public Mox_Entity {
public:
    explicit Mox_Layer(Mox_ProtoType* protoType);
    ~Mox_Layer() override;
    Mox_Layer(const Mox_Layer&) = delete;
    Mox_Layer& operator=(const Mox_Layer&) = delete;

    std::int32_t GetLayer() const { return m_layer; }
    MOX_STATUS SetLayer(std::int32_t layer);
    std::wstring GetLayerName() const { return m_name; }
    MOX_STATUS SetLayerName(const std::wstring& name);
    bool IsDisplay() const { return m_display; }
    MOX_STATUS SetDisplay(bool display);

    // Takes ownership; null is ignored.
    MOX_STATUS AddNodeConnector(Mox_NodeConnector* connector);
    std::uint32_t GetNodeConnectorNum() const { return static_cast<std::uint32_t>(m_connectors.size()); }
    Mox_NodeConnector* GetNodeConnectorByIndex(std::uint32_t index) const;

    // Segment 21, the connectors' segments, END 1009.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the group whose kind-21 head was just read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    std::int32_t m_layer = -1;
    std::wstring m_name;
    bool m_display = true;
    std::vector<Mox_NodeConnector*> m_connectors;
};
