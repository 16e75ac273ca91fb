#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_DocumentManager;
class Mox_File;
class Mox_ProtoType;
struct MoxControl;
struct MoxSegmentHead;

enum MoxComponentFeatureEnum : std::int32_t {
    MoxComponentFeatNone = 0,
    MoxComponentFeatGroup = 1,
    MoxComponentFeatPattern = 2,
    MoxComponentFeatAssembly = 3,
};

// An assembly-level feature of a prototype: groups and patterns gather child instances and
// nest further component features; assembly features name nodes and carry a placement path.
class MODELCORE_API Mox_ComponentFeature : public Mox_Object {
public:
    Mox_ComponentFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType);
    virtual ~Mox_ComponentFeature();
    Mox_ComponentFeature(const Mox_ComponentFeature&) = delete;
    Mox_ComponentFeature& operator=(const Mox_ComponentFeature&) = delete;

    Mox_DocumentManager* GetDocumentManager() const { return m_doc; }
    Mox_ProtoType* GetProtoType() const { return m_protoType; }
    std::wstring GetName() const { return m_name; }
    MOX_STATUS SetName(const std::wstring& name);
    std::int32_t GetNumber() const { return m_number; }
    MOX_STATUS SetNumber(std::int32_t number);
    MoxComponentFeatureEnum GetType() const { return m_type; }
    MOX_STATUS SetType(MoxComponentFeatureEnum type);
    std::uint32_t GetID() const { return m_id; }
    // Registers with the prototype's ID manager (0 asks for a new ID); -1 when refused.
    MOX_STATUS RegisterID(std::uint32_t id);

    std::uint32_t GetChildFeatNum() const { return static_cast<std::uint32_t>(m_children.size()); }
    Mox_ComponentFeature* GetChildComponentFeatByIndex(std::uint32_t index) const;
    MOX_STATUS AddChildComponentFeat(Mox_ComponentFeature* child);

protected:
    // Record 108 version 2 into the open segment, counting `childCount` children.
    MOX_STATUS WriteHeadRecord(Mox_File* file, MoxSegmentHead& head, std::uint32_t childCount) const;
    // Record 108 versions 1 and 2: 1 when read, 0 for any other record, -1 for a record
    // shorter than its layout. childCount is set from version 2 only (0 for version 1).
    int ReadHeadRecord(const MoxControl* record, std::uint32_t& childCount);
    // Children that write a segment of their own: those whose type names their class.
    std::uint32_t WrittenChildNum() const;
    MOX_STATUS WriteChildren(Mox_File* file) const;
    // Reads `count` segments after the feature's own as its children.
    MOX_STATUS ReadChildren(Mox_File* file, std::uint32_t count, int depth);

    // The shared segment of groups and patterns: record 108, record 109 with the child
    // instance placement IDs, then the child features.
    MOX_STATUS WriteInstanceFeature(Mox_File* file, std::uint32_t kind,
                                    const std::vector<std::uint32_t>& instances) const;
    MOX_STATUS ReadInstanceFeature(Mox_File* file, MoxSegmentHead* head,
                                   std::vector<std::uint32_t>& instances, int depth);

private:
    Mox_DocumentManager* m_doc;
    Mox_ProtoType* m_protoType;
    std::wstring m_name;
    std::uint32_t m_id = 0;
    std::int32_t m_number = 0;
    MoxComponentFeatureEnum m_type = MoxComponentFeatNone;
    std::vector<Mox_ComponentFeature*> m_children;
};

// Writes a component feature with the writer of its type (1 group, 2 pattern, 3 assembly);
// a feature whose type does not name its class writes nothing and answers 0.
MODELCORE_API MOX_STATUS MoxWriteComponentFeature(const Mox_ComponentFeature* feature, Mox_File* file);
// Builds and reads the component feature of a segment of kind 28, 29 or 30 whose head was
// just read. On failure nothing is handed out and the reader's code is returned; -1 for
// another kind.
MODELCORE_API MOX_STATUS MoxReadComponentFeature(Mox_DocumentManager* doc, Mox_ProtoType* protoType,
                                                 Mox_File* file, MoxSegmentHead* head,
                                                 Mox_ComponentFeature*& feature);
