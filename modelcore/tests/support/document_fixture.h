#pragma once

// A document with one prototype and a group root node, for the document-class tests.

#include <string>

#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"

namespace docfx {

struct ProtoWithRoot {
    Mox_DocumentManager doc;
    Mox_ProtoType* proto = nullptr;
    Mox_Node* root = nullptr;

    // Without a root the prototype is empty, as before a read.
    explicit ProtoWithRoot(bool withRoot = true);
    ~ProtoWithRoot();
    ProtoWithRoot(const ProtoWithRoot&) = delete;
    ProtoWithRoot& operator=(const ProtoWithRoot&) = delete;

    // A new registered node of the type, linked under the parent.
    Mox_Node* AddNode(Mox_Node* parent, MoxNodeTypeEnum type, const std::wstring& name = L"");
    // True when a node is registered under the ID.
    bool Registered(std::uint32_t nodeID) const;
};

// Reads a root node the way the prototype reader does: the next head must be a node
// segment; its node is registered under the head's ID, referenced and read.
Mox_Node* ReadRoot(Mox_File* file, Mox_ProtoType* proto, MOX_STATUS& status);

}  // namespace docfx
