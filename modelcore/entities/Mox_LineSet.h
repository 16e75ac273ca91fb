#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_CurveEntity;
class Mox_File;
struct MoxSegmentHead;

enum MoxLineSetTypeEnum : std::int32_t {
    MoxLineSetCable = 1,
    MoxLineSetDefault = 2,
};

// A typed, named group of curves of a body, such as the wires of a cable.
class MODELCORE_API Mox_LineSet : public Mox_Entity {
public:
    explicit Mox_LineSet(Mox_ProtoType* proto);
    // Deletes its curves and withdraws its ID.
    ~Mox_LineSet() override;
    Mox_LineSet(const Mox_LineSet&) = delete;
    Mox_LineSet& operator=(const Mox_LineSet&) = delete;

    MOX_STATUS RegisterID(std::uint32_t id);
    std::uint32_t GetProtoTypeID() const;

    MOX_STATUS SetName(const std::wstring& name) {
        m_name = name;
        return MOX_SUCCESS;
    }
    std::wstring GetName() const { return m_name; }
    MOX_STATUS SetType(MoxLineSetTypeEnum type) {
        m_type = type;
        return MOX_SUCCESS;
    }
    MoxLineSetTypeEnum GetType() const { return m_type; }
    MOX_STATUS SetDispStat(bool shown) {
        m_display = shown;
        return MOX_SUCCESS;
    }
    bool GetDispStat() const { return m_display; }
    MOX_STATUS SetColor(const MOX_RGBA32& c) {
        m_color = c;
        return MOX_SUCCESS;
    }
    MOX_RGBA32 GetColor() const { return m_color; }
    // Takes ownership; null is ignored.
    MOX_STATUS AddLine(Mox_CurveEntity* curve);
    std::vector<Mox_CurveEntity*>& GetAllLines() { return m_lines; }
    const std::vector<Mox_CurveEntity*>& GetAllLines() const { return m_lines; }

    // One line-set segment (kind 13); a set without curves writes nothing.
    MOX_STATUS WriteLineSet(Mox_File* file);
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    std::wstring m_name;
    MoxLineSetTypeEnum m_type = MoxLineSetDefault;
    bool m_display = false;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    std::vector<Mox_CurveEntity*> m_lines;
};
