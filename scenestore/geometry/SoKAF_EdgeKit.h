#pragma once

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFUInt32.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_Mesh_Edge;
class SoColorPacker;
class SoVertexProperty;

// The older kit of mesh edges: a line set per analytic edge carrying its geometry attribute as
// user data, and one line set of all other edges. The line sets are kept in meshEdgeList, which
// the kit's traversals do not visit.
class SCENESTORE_API SoKAF_EdgeKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_EdgeKit);
    SO_KIT_CATALOG_ENTRY_HEADER(polygonOffset);

public:
    SoSFNode meshEdge;
    SoMFNode meshEdgeList;
    SoSFInt32 indexLOD;
    SoSFUInt32 edgeCount;

    static void initClass();
    explicit SoKAF_EdgeKit(SoKAF_State* state = nullptr);

    int initData() override;
    // 0 when a line set was made; -1 for no edges; -3 for none made. vp and flag are not used.
    int serializeFromMOX_MeshEdge(const std::vector<Mox_Mesh_Edge*>& edges, SoVertexProperty* vp, bool flag);

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void kafSearch(SoKAF_SearchAction* action) override;

protected:
    ~SoKAF_EdgeKit() override;

private:
    SoColorPacker* m_packer;  // the black of the lines while they render
};
