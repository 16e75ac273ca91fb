#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxControl;
struct MoxSegmentHead;

// A named, described map from layer number to shown (true) or hidden under this filter.
class MODELCORE_API Mox_LayerFilter : public Mox_Entity {
public:
    Mox_LayerFilter();
    Mox_LayerFilter(const Mox_LayerFilter& other);
    Mox_LayerFilter& operator=(const Mox_LayerFilter& other);
    ~Mox_LayerFilter() override;

    std::wstring GetLayerFilterName() const { return m_name; }
    MOX_STATUS SetLayerFilterName(const std::wstring& name);
    std::wstring GetDescription() const { return m_description; }
    MOX_STATUS SetDescription(const std::wstring& description);
    // Inserts the pair unless the layer number is present; the first state stays.
    MOX_STATUS AddMapLayerState(std::int32_t layer, bool shown);
    const std::map<std::int32_t, bool>& GetAllMapLayerStates() const { return m_states; }

    // Record 67 into the segment the caller has opened.
    MOX_STATUS WriteLayerFilter(MoxSegmentHead* head, Mox_File* file) const;
    // Fills a new filter from a record 67 version 1: 0, or -1009 when its counts reach past
    // the payload.
    MOX_STATUS ReadLayerFilter(const MoxControl* record);

private:
    std::wstring m_name;
    std::wstring m_description;
    std::map<std::int32_t, bool> m_states;
};
