#pragma once

#include <cstdint>
#include <string>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
struct MoxSegmentHead;

// Kind of a spatial point; the model library gives the values no meaning.
using MoxSpacialPointTypeEnum = std::int32_t;

// A marked reference point of a body. It keeps its own prototype and ID apart from the
// entity base (which stay null and 0); the ID is never registered.
class MODELCORE_API Mox_SpacialPointEntity : public Mox_Entity {
public:
    Mox_SpacialPointEntity() = default;
    explicit Mox_SpacialPointEntity(Mox_ProtoType* proto) : m_pointProto(proto) {}
    ~Mox_SpacialPointEntity() override;

    MOX_STATUS SetID(std::uint32_t id) {
        m_pointID = id;
        return MOX_SUCCESS;
    }
    std::uint32_t GetID() const { return m_pointID; }
    std::uint32_t GetProtoTypeID() const;
    Mox_ProtoType* GetProtoType() const { return m_pointProto; }
    MOX_STATUS SetName(const std::wstring& name) {
        m_name = name;
        return MOX_SUCCESS;
    }
    std::wstring GetName() const { return m_name; }
    MOX_STATUS SetType(MoxSpacialPointTypeEnum type) {
        m_type = type;
        return MOX_SUCCESS;
    }
    MoxSpacialPointTypeEnum GetType() const { return m_type; }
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
    MOX_STATUS SetPntPosition(const MOX_PNT32& p) {
        m_position = p;
        return MOX_SUCCESS;
    }
    MOX_PNT32 GetPntPosition() const { return m_position; }

    // One record 73 into the segment the caller has opened.
    MOX_STATUS WriteSpacialPoint(MoxSegmentHead* head, Mox_File* file) const;
    // Every record 73 of the kind-19 segment just read goes into this point; the last wins.
    MOX_STATUS ReadSpacialPoint(Mox_File* file, MoxSegmentHead* head);

    // Fills the point from one record 73 version 1: 0 taken, 1 another record or version,
    // -1009 for a record shorter than its name.
    MOX_STATUS TakeRecord(const struct MoxControl* record);

private:
    Mox_ProtoType* m_pointProto = nullptr;
    std::uint32_t m_pointID = 0;
    std::wstring m_name;
    bool m_display = false;
    MoxSpacialPointTypeEnum m_type = 0;
    MOX_RGBA32 m_color{-1.0f, -1.0f, -1.0f, -1.0f};
    MOX_PNT32 m_position{};
};
