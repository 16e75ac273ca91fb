#pragma once

// Model documents for the tests that save and reopen a scene's model.

#include <string>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"

namespace docfix {

// A prototype in a block of its own with a root node, as a converter makes it; a top prototype
// is also the document's top.
inline Mox_ProtoType* NewPrototype(Mox_DocumentManager& doc, const std::wstring& name, MoxProtoTypeEnum type,
                                   bool top) {
    const std::wstring link = name + L"*ASM|NewProto";
    std::uint32_t linkID = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, &doc);
    proto->RegisterID(0);
    proto->SetProtoName(name);
    proto->SetType(type);
    proto->SetCADFileTop(true);
    auto* block = new Mox_File(&doc);
    block->SetCADFilePath(name + L".cad");
    block->SetTopFile(top);
    block->AddTopProtoType(proto);
    proto->SetFile(block);
    doc.AddFile(block);
    if (top) doc.AddTopProtoType(proto);
    auto* node = new Mox_Node(&doc, proto);
    node->RegisterID(0);
    node->SetNodeType(MoxNodeTypeGroup);
    node->AddRef();
    proto->SetTopNode(node);
    return proto;
}

}  // namespace docfix
