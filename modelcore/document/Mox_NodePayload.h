#pragma once

#include <cstdint>
#include <new>
#include <string>

#include "Mox_DocumentTypes.h"
#include "Mox_Types.h"

class Mox_Entity;
class Mox_File;
class Mox_Node;
class Mox_ProtoType;
struct MoxSegmentHead;

// How nodes read, write, attach, name and delete the payloads and features whose classes
// live with the entities. Each entity class registers one handler from its own .cpp:
//
//   static const bool registered = MoxNodePayloads::Register(MoxNodePayloadHandler{...});
//
// A payload is passed as the entity it is (a Mox_Body, Mox_View, ... as Mox_Entity*). A node
// meets segment kinds without a handler by passing over their records.
struct MODELCORE_API MoxNodePayloadHandler {
    // Node type that carries the payload; MoxNodeTypeNone for the node's feature.
    MoxNodeTypeEnum nodeType = MoxNodeTypeNone;
    // Segment kind that stores it (2 body, 3 mesh, 4 PMI, 5 view, 12 metadata, 15 layer-info
    // set, 17 feature); 0 when it is not stored (camera).
    std::uint32_t segmentKind = 0;
    // A new object of the prototype that reads the segment whose head has been read. On
    // failure it deletes what it made, sets the status and answers null.
    Mox_Entity* (*read)(Mox_ProtoType* protoType, Mox_File* file, MoxSegmentHead* head,
                        MOX_STATUS& status) = nullptr;
    // Writes the object's segments; 0 or a failure status.
    MOX_STATUS (*write)(Mox_Entity* object, Mox_File* file) = nullptr;
    // The object's SetNode; null when the object keeps no node.
    void (*attach)(Mox_Entity* object, Mox_Node* node) = nullptr;
    // The object's GetName and ChangeName; null when the node does not share its name.
    std::wstring (*getName)(Mox_Entity* object) = nullptr;
    void (*changeName)(Mox_Entity* object, const std::wstring& name) = nullptr;
    // Deletes the object.
    void (*destroy)(Mox_Entity* object) = nullptr;
};

namespace MoxNodePayloads {
// Registers or replaces the handler of its node type (or of the feature). Returns true,
// so that it can initialise a static.
MODELCORE_API bool Register(const MoxNodePayloadHandler& handler);
// The payload handler of a node type, null when none.
MODELCORE_API const MoxNodePayloadHandler* ForNodeType(MoxNodeTypeEnum nodeType);
// The payload or feature handler of a segment kind, null when none.
MODELCORE_API const MoxNodePayloadHandler* ForSegmentKind(std::uint32_t kind);
// The feature handler, null when none.
MODELCORE_API const MoxNodePayloadHandler* ForFeature();

// Handler pieces for a payload class T that reads itself with ReadFile(file, head), writes
// itself with WriteFile(file) and, where used, keeps its node (SetNode) and name.
template <typename T>
Mox_Entity* ReadAs(Mox_ProtoType* protoType, Mox_File* file, MoxSegmentHead* head, MOX_STATUS& status) {
    T* object = new (std::nothrow) T(protoType);
    if (!object) {
        status = MOX_ERR_NO_MEMORY;
        return nullptr;
    }
    status = object->ReadFile(file, head);
    if (status != MOX_SUCCESS) {
        delete object;
        return nullptr;
    }
    return object;
}
template <typename T>
MOX_STATUS WriteAs(Mox_Entity* object, Mox_File* file) {
    return static_cast<T*>(object)->WriteFile(file);
}
template <typename T>
void AttachAs(Mox_Entity* object, Mox_Node* node) {
    static_cast<T*>(object)->SetNode(node);
}
template <typename T>
std::wstring NameOf(Mox_Entity* object) {
    return static_cast<T*>(object)->GetName();
}
template <typename T>
void RenameAs(Mox_Entity* object, const std::wstring& name) {
    static_cast<T*>(object)->ChangeName(name);
}
template <typename T>
void DestroyAs(Mox_Entity* object) {
    delete static_cast<T*>(object);
}

// The handler of a stored payload of class T; attach and names are added by the caller.
template <typename T>
MoxNodePayloadHandler StoredHandler(MoxNodeTypeEnum nodeType, std::uint32_t segmentKind) {
    MoxNodePayloadHandler handler;
    handler.nodeType = nodeType;
    handler.segmentKind = segmentKind;
    handler.read = &ReadAs<T>;
    handler.write = &WriteAs<T>;
    handler.destroy = &DestroyAs<T>;
    return handler;
}
}  // namespace MoxNodePayloads
