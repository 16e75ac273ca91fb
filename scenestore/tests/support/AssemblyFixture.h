#pragma once

// An in-memory assembly for the scene-building tests: a top prototype (ModelCore's prototype
// fixture with its group root node) placing one part twice and a sub-assembly once; the
// sub-assembly places the same part under placement ID 0x1a. The top prototype's node tree holds
// metadata of every value type, a PMI and a view; the part's node tree one metadata node.

#include <cstdint>
#include <string>

#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "support/document_fixture.h"

namespace asmfx {

// A placement whose translation stands in elements 3, 7 and 11, as the model keeps it.
inline MOX_MTX32 Translation(float x, float y, float z) {
    MOX_MTX32 m{{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1}};
    return m;
}

inline Mox_ProtoType* MakeProto(Mox_DocumentManager& doc, std::uint32_t id, const std::wstring& name) {
    auto* proto = new Mox_ProtoType(L"", &doc);
    proto->RegisterID(id);
    proto->SetProtoName(name);
    proto->SetType(MoxProtoPart);
    return proto;
}

// Places proto in parent under the placement ID; the instance takes one reference of proto.
inline Mox_Instance* Place(Mox_ProtoType* parent, Mox_ProtoType* proto, std::uint32_t plcId,
                           const MOX_MTX32& placement, const std::wstring& name = L"") {
    auto* instance = new Mox_Instance(parent->GetDocumentManager());
    instance->RegisterID(0);
    instance->SetProtoID(proto->GetID());
    instance->SetPlacement(plcId, placement);
    if (!name.empty()) instance->SetInsName(name);
    proto->AddRef();
    parent->AddChild(plcId, instance);
    return instance;
}

// A new registered node of the type linked under parent (null: the prototype's new root).
inline Mox_Node* AddNode(Mox_ProtoType* proto, Mox_Node* parent, MoxNodeTypeEnum type,
                         const std::wstring& name = L"") {
    auto* node = new Mox_Node(proto->GetDocumentManager(), proto);
    node->RegisterID(0);
    node->SetNodeType(type);
    node->SetNodeName(name);
    if (parent) {
        std::uint32_t plc = 0;
        parent->AddChildNode(node->GetID(), plc);
    } else {
        node->AddRef();
        proto->SetTopNode(node);
        proto->SetNodeMode(true);
    }
    return node;
}

inline Mox_MetaData* MetaData(Mox_ProtoType* proto, const std::wstring& title, MoxMetaDataValueTypeEnum type,
                              const std::wstring& value, const std::wstring& units = L"") {
    auto* entry = new Mox_MetaData(proto);
    entry->SetTitle(title);
    entry->SetType(type);
    entry->SetValue(value);
    entry->SetUnits(units);
    return entry;
}

inline Mox_Node* AddMetaDataNode(Mox_ProtoType* proto, Mox_Node* parent, const std::wstring& title,
                                 MoxMetaDataValueTypeEnum type, const std::wstring& value,
                                 const std::wstring& units = L"") {
    Mox_Node* node = AddNode(proto, parent, MoxNodeTypeMetaData, title);
    node->SetMetaData(MetaData(proto, title, type, value, units));
    return node;
}

struct Assembly {
    static constexpr std::uint32_t kPartId = 11;
    static constexpr std::uint32_t kSubId = 12;

    docfx::ProtoWithRoot top;  // owns the document
    Mox_ProtoType* part = nullptr;
    Mox_ProtoType* sub = nullptr;
    Mox_Instance* first = nullptr;   // placement 1 of the part in the top
    Mox_Instance* second = nullptr;  // placement 2 of the part in the top
    Mox_Instance* subIns = nullptr;  // placement 3 of the sub-assembly in the top
    Mox_Instance* nested = nullptr;  // placement 0x1a of the part in the sub-assembly
    Mox_Node* pmiNode = nullptr;
    Mox_Node* viewNode = nullptr;

    Assembly() {
        Mox_DocumentManager& doc = top.doc;
        top.proto->RegisterID(10);
        top.proto->SetProtoName(L"Top");
        top.proto->SetNodeMode(true);
        top.root->SetNodeName(L"Root");
        part = MakeProto(doc, kPartId, L"Bolt");
        sub = MakeProto(doc, kSubId, L"Bracket");
        first = Place(top.proto, part, 1, Translation(10, 20, 30), L"BoltA");
        second = Place(top.proto, part, 2, Translation(-5, 0, 7), L"BoltB");
        subIns = Place(top.proto, sub, 3, Translation(0, 100, 0));
        nested = Place(sub, part, 0x1a, Translation(1, 2, 3));

        Mox_Node* notes = top.AddNode(top.root, MoxNodeTypeGroup, L"Notes");
        AddMetaDataNode(top.proto, notes, L"Count", MoxMetaDataInteger, L"42");
        AddMetaDataNode(top.proto, notes, L"Mass", MoxMetaDataReal, L"2.5", L"kg");
        AddMetaDataNode(top.proto, notes, L"Material", MoxMetaDataText, L"Steel");
        pmiNode = top.AddNode(top.root, MoxNodeTypePMI, L"Pmi");
        auto* pmi = new Mox_PMI(top.proto);
        pmi->SetOldVersion(true);
        pmiNode->SetPMI(pmi);
        viewNode = top.AddNode(top.root, MoxNodeTypeView, L"Front");
        viewNode->SetView(new Mox_View(top.proto));

        Mox_Node* partRoot = AddNode(part, nullptr, MoxNodeTypeGroup, L"BoltRoot");
        AddMetaDataNode(part, partRoot, L"Length", MoxMetaDataReal, L"40", L"mm");
        part->AddMetaData(MetaData(part, L"Supplier", MoxMetaDataText, L"ACME"));
        part->AddMetaData(MetaData(part, L"Grade", MoxMetaDataBool, L"1"));
    }
};

}  // namespace asmfx
