#pragma once

#include <cstdint>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_Layer;
class Mox_LayerFilter;
class Mox_Node;
class Mox_ProtoType;
struct MoxSegmentHead;

// The layer information of a prototype: default layer, layers and layer filters. The
// payload of a node of type 9.
class MODELCORE_API Mox_LayerInfosSet : public Mox_Entity {
public:
    Mox_LayerInfosSet();
    explicit Mox_LayerInfosSet(Mox_ProtoType* protoType);
    // Deletes layers and filters, and the node that carries the set.
    ~Mox_LayerInfosSet() override;
    Mox_LayerInfosSet(const Mox_LayerInfosSet&) = delete;
    Mox_LayerInfosSet& operator=(const Mox_LayerInfosSet&) = delete;

    Mox_Node* GetNode() const { return m_node; }
    MOX_STATUS SetNode(Mox_Node* node);

    std::int32_t GetDefaultLayer() const { return m_defaultLayer; }
    MOX_STATUS SetDefaultLayer(std::int32_t layer);
    // Index into the filters; negative: none.
    MOX_STATUS SetDefaultFilter(std::int32_t index);
    // The filter at the default index; null when there is none.
    Mox_LayerFilter* GetDefaultFilter() const;

    // Take ownership. AddLayer ignores null; AddLayerFilter refuses it (-1).
    MOX_STATUS AddLayer(Mox_Layer* layer);
    std::uint32_t GetLayerNum() const { return static_cast<std::uint32_t>(m_layers.size()); }
    Mox_Layer* GetLayerByIndex(std::uint32_t index) const;
    MOX_STATUS AddLayerFilter(Mox_LayerFilter* filter);
    Mox_LayerFilter* GetLayerFilterByIndex(std::uint32_t index) const;
    std::vector<Mox_LayerFilter*> GetAllLayerFilters() const { return m_filters; }

    // Segment 15, the layers' groups, END 1010.
    MOX_STATUS WriteFile(Mox_File* file) const;
    // Reads the group whose kind-15 head was just read.
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    Mox_Node* m_node = nullptr;
    std::int32_t m_defaultLayer = -1;
    std::vector<Mox_Layer*> m_layers;
    std::int32_t m_defaultFilter = -1;
    std::vector<Mox_LayerFilter*> m_filters;
};
