#pragma once

#include <Inventor/fields/SoSFUInt32.h>

#include <cstdint>
#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_Mesh_Edge;
class SoKAF_EdgeSetKitP;
class SoKAF_MeshKit;

// All edges of one model mesh as one black indexed line set over the mesh kit's vertices, drawn
// in the outline and wireframe modes only; a pick on a line reports the model edge.
class SCENESTORE_API SoKAF_EdgeSetKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_EdgeSetKit);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeSet);

public:
    SoSFUInt32 edgeCount;  // edges handed to the build

    static void initClass();
    explicit SoKAF_EdgeSetKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                              SoKAF_EntityKit* parent = nullptr);

    int initData() override;
    // 0; -1 for an empty list; -2 at the first edge that is null, has no level-0 indices or one
    // at or beyond vertexCount (the edges before it stay drawn and detailed).
    int serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges, bool flag);
    int serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges, std::int32_t vertexCount,
                                  bool flag);

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void kafSearch(SoKAF_SearchAction* action) override;
    void kafCountInfo(SoCountInfoAction* action) override;

protected:
    ~SoKAF_EdgeSetKit() override;

private:
    // Takes the pick from the face of the mesh held in front of the ray when one of these lines
    // lies close enough behind it (the face's slope considered).
    void takeOverSteepFace(SoRayPickAction* action, SoKAF_MeshKit* mesh);

    SoKAF_EdgeSetKitP* m_p;
};
