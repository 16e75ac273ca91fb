#pragma once

#include <cstdint>
#include <string>

#include "Mox_DocumentTypes.h"
#include "Mox_Object.h"
#include "Mox_Types.h"

class Mox_File;
class Mox_Node;
class Mox_ProtoType;
struct MoxSegmentHead;

// A named property (title, value type, value text, units text). Owned by a prototype's
// or an instance's list, or by a node as its payload.
class MODELCORE_API Mox_MetaData : public Mox_Entity {
public:
    explicit Mox_MetaData(Mox_ProtoType* protoType);
    // An entry carried by a node takes the node with it.
    ~Mox_MetaData() override;

    std::wstring GetTitle() const { return m_title; }
    MOX_STATUS SetTitle(const std::wstring& title);
    MoxMetaDataValueTypeEnum GetType() const { return m_valueType; }
    MOX_STATUS SetType(MoxMetaDataValueTypeEnum type);
    std::wstring GetValue() const { return m_value; }
    MOX_STATUS SetValue(const std::wstring& value);
    std::wstring GetUnits() const { return m_units; }
    MOX_STATUS SetUnits(const std::wstring& units);
    Mox_Node* GetNode() const { return m_node; }
    MOX_STATUS SetNode(Mox_Node* node);

    // One record 57 into the open segment.
    MOX_STATUS WriteMetaData(MoxSegmentHead* head, Mox_File* file);
    // The records 57 of a segment whose head has been read; the last one wins.
    MOX_STATUS ReadMetaData(Mox_File* file, MoxSegmentHead* head);
    // Fills the entry from one record 57 version 1 (the whole record, head included, of
    // `recordBytes` bytes). Texts are taken within the record only; -1 for a record that is
    // too short for its stated counts.
    MOX_STATUS ReadRecord(const unsigned char* record, std::uint64_t recordBytes);

private:
    Mox_Node* m_node = nullptr;
    std::wstring m_title;
    MoxMetaDataValueTypeEnum m_valueType = MoxMetaDataNotSet;
    std::wstring m_value;
    std::wstring m_units;
};
