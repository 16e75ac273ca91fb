#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_ProtoType;
struct MoxSegmentHead;

// A picked sub-entity: 32 bytes in the file.
struct SubEntity {
    std::uint32_t entityID = 0;
    std::uint32_t entityType = 0;  // a MoxEntityTypeEnum value
    MOX_PNT32 point{0.0f, 0.0f, 0.0f};
    MOX_DIR32 normal{0.0f, 0.0f, 0.0f};
};

// What an annotation or another owner points at: a prototype by link text, a node of it
// by ID and picked sub-entities, typed by an owner and a target entity type.
class MODELCORE_API Mox_NodeConnector {
public:
    explicit Mox_NodeConnector(Mox_ProtoType* protoType);

    MOX_STATUS SetLinkProto(const std::wstring& link);
    std::wstring GetLinkProto() const { return m_linkProto; }
    bool IsLinkProto() const { return m_linksProto; }
    MOX_STATUS SetLinkNode(std::uint32_t nodeID);
    std::uint32_t GetLinkNode() const { return m_linkNode; }
    bool IsLinkNode() const { return m_linksNode; }
    MOX_STATUS SetEntityType(MoxEntityTypeEnum ownerType, MoxEntityTypeEnum targetType);
    MOX_STATUS GetEntityType(MoxEntityTypeEnum& ownerType, MoxEntityTypeEnum& targetType) const;
    MOX_STATUS AddSubEntity(SubEntity entity);
    std::vector<SubEntity> GetSubEntity() const { return m_subEntities; }
    bool IsLinkEntities() const { return m_linksEntities; }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }

    // The connector segment (kind 6).
    MOX_STATUS WriteFile(Mox_File* file);
    MOX_STATUS ReadFile(Mox_File* file, MoxSegmentHead* head);

private:
    Mox_ProtoType* m_protoType = nullptr;
    MoxEntityTypeEnum m_ownerType = MoxEntityTypeNone;
    MoxEntityTypeEnum m_targetType = MoxEntityTypeNone;
    bool m_linksProto = false;
    std::wstring m_linkProto;
    bool m_linksNode = false;
    std::uint32_t m_linkNode = 0;
    bool m_linksEntities = false;
    std::vector<SubEntity> m_subEntities;
};
