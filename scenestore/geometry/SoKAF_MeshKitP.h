#pragma once

#include <Inventor/SbBox3f.h>
#include <Inventor/SbPlane.h>
#include <Inventor/elements/SoLazyElement.h>

#include <cstdint>
#include <vector>

class Mox_Mesh_Com;
class SoKAF_MeshKit;
class SoMaterial;

// The mesh kit's private state, shared by its model, STL and capping sources.
class SoKAF_MeshKitP {
public:
    explicit SoKAF_MeshKitP(SoKAF_MeshKit* o) : owner(o) {}
    SoKAF_MeshKit* owner;
    Mox_Mesh_Com* mesh = nullptr;  // not owned
    float diagonal = 0.0f;         // of the last bounding box; sizes the capping quad
    SbPlane capPlane{SbVec3f(0.0f, 0.0f, 1.0f), 0.0f};
    std::int32_t levels = 1;
    SoColorPacker packer;  // the see-through transparency of the transparency mode
    // STL meshes: drawn flat, one normal per vertex (see KafMeshArrays::BuildFlatCorners); the
    // vertices past level 0 copy copies[i], the box is that of the used vertices of vertexProp
    // boxOf.
    bool flat = false;
    std::vector<std::int32_t> copies;
    SbBox3f box;
    SbUniqueId boxOf = 0;
    bool capping = false;  // inside the capping pass's own traversal
    // Model meshes: the colour keys of the face group's runs, in run order.
    std::vector<std::uint32_t> colourKeys;
};

// A part colour as a material of its own; a transparency of 0 is left unset.
SoMaterial* kafMeshColourMaterial(float r, float g, float b, float transparency);
