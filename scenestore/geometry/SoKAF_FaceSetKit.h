#pragma once

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFUInt32.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFInt32.h>

#include <cstdint>
#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_GeometryAttribute;
class Mox_Mesh_Face;
class SoBrepFaceSet;
namespace KafMeshArrays {
struct FaceSetArrays;
}

// The faces of one model mesh that share a colour: one B-rep face set per loaded level under the
// faceLOD switch, over the vertex property of the mesh kit before it, and one pick detail per
// face and level, so that a pick on a triangle reports the model face.
class SCENESTORE_API SoKAF_FaceSetKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_FaceSetKit);
    SO_KIT_CATALOG_ENTRY_HEADER(faceLOD);

public:
    SoSFInt32 indexLOD;     // level whose details a pick looks at
    SoSFInt32 levelLOD;     // levels to build
    SoMFInt32 startIdxLOD;  // per level: offset of its vertices in the shared vertex property
    SoMFUInt32 trianCount;  // per level: triangles built
    SoSFBool hasColor;
    SoSFBool isTransparency;  // the group's material is transparent

    static void initClass();
    // The node kit and parent entity are not kept.
    explicit SoKAF_FaceSetKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                              SoKAF_EntityKit* parent = nullptr);

    // 0, or -1 for an empty list. Every index is checked against its level's vertex count
    // (vertCount, one entry per level; without entries nothing limits them).
    int serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces, bool flag);
    int serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces,
                                  const std::vector<std::int32_t>& vertCount, bool flag);
    // The levels and details of arrays built by KafMeshArrays::BuildFaceSet (levelLOD of them),
    // moved into the kit; 0.
    int serializeFromArrays(KafMeshArrays::FaceSetArrays& arrays);
    // One face set of the whole triangles of the list; -1 without one.
    int serializeFromSTLFace(const std::vector<int>& indices, bool flag);
    // Appends per detail of the level its vertex indices and geometry attribute (a kit without
    // details, an STL chunk, appends its whole level as one list without one); answers the
    // triangles appended.
    int getTrianIndex(std::vector<std::vector<int>>& lists, std::vector<Mox_GeometryAttribute*>& attributes,
                      int lod);
    int getNumFace() const { return 0; }
    SoNode* getFaceByIndex(int) const { return nullptr; }
    // The face set of a level, or null.
    SoBrepFaceSet* getLevelFaceSet(int level);

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void kafSearch(SoKAF_SearchAction* action) override;
    void kafCountInfo(SoCountInfoAction* action) override;

protected:
    ~SoKAF_FaceSetKit() override;
};
