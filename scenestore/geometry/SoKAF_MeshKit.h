#pragma once

#include <Inventor/SbColor4f.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFUInt32.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFEnum.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFUInt32.h>

#include "core/SoKAF_EntityKit.h"
#include "geometry/MeshTools.h"

class KafInstanceBatch;
class Mox_Mesh_Com;
class SoSeparator;
class SoVertexProperty;
class SoKAF_MeshKitP;
class SoKAF_MeshFaceGroup;
class SoPickedPoint;
class SoDetail;
class Mox_GeometryAttribute;
class SbPlane;
struct MeshLODInfo;

// One tessellated model mesh: the vertices and normals of its loaded levels in one shared vertex
// property, its faces as one face-set kit per colour, its edges as one edge-set kit, its colour
// and transparency, the always-on-top display, and for joint meshes a thick line drawing.
class SCENESTORE_API SoKAF_MeshKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_MeshKit);
    SO_KIT_CATALOG_ENTRY_HEADER(polygonOffset);
    SO_KIT_CATALOG_ENTRY_HEADER(vertexProp);
    SO_KIT_CATALOG_ENTRY_HEADER(extendLine);
    SO_KIT_CATALOG_ENTRY_HEADER(faceSet);
    SO_KIT_CATALOG_ENTRY_HEADER(edgeSet);

public:
    enum MeshKitTypeEnum { NormalType = 0, JointType = 1 };

    SoSFEnum typeEnum;
    SoSFInt32 indexLOD;     // the state's level index when the mesh was built
    SoMFInt32 startIdxLOD;  // per level: its first vertex in vertexProp
    SoMFInt32 vertContLOD;  // per level: its vertex count
    SoSFUInt32 faceCount;
    SoMFUInt32 trianCount;  // left at 0; the face-set kits count triangles
    SoSFBool meshIsClosed;
    SoSFBool meshIsAlwaysTop;
    SoSFBool hasColor;

    static void initClass();
    explicit SoKAF_MeshKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                           SoKAF_EntityKit* parent = nullptr);

    // 0; -1 for a null mesh, a missing level 0 or a level that cannot be filled; -2 without faces.
    int serializeFromMOX_MeshCom(Mox_Mesh_Com* mesh, bool flag);
    // A welded STL mesh as face sets of up to 500 triangles; triangles naming a missing vertex
    // are left out. 0, or -1 when no face set was built (then the kit has no vertexProp). The
    // facets are drawn flat from one normal per vertex: vertexProp holds the welded vertices
    // (level 0) and after them copies where a triangle needs a vertex of its own. The face-set
    // kits are made when something first asks for them, or from the delay queue after the first
    // picture; a plain render draws without them.
    int serializeFromSTL_Mesh(const _stlMesh& mesh);
    // Makes the face-set kits of every mesh kit below root now, on the calling thread (the
    // thread that owns the scene), before another thread traverses it.
    static void makeFaceSetsBelow(SoNode* root);
    // Whether the face-set kits are there yet; asks without making them.
    bool hasFaceSets() const;
    // Reads an STL file (UTF-8 path) and builds the kit from it: ReadSTL's failure code, or the
    // build's result.
    int serializeFromSTL_File(const char* path);
    // Adds the enclosed volume of level 0 of a closed mesh (0 when negative).
    void kafGetVolume(SoComputeVolumeAction* action) override;
    // Hands level 0, face by face, to the action's section computation.
    void kafGenClipLine(SoCreateClipLineAction* action) override;
    // The plane the capping pass covers, in the kit's coordinates; it has to be the plane of the
    // clip plane 0 in force.
    void setCappingPlane(const SbPlane& plane);
    // Inside a render traversal under clip plane 0: marks through the stencil buffer where the
    // cut geometry of node has an odd number of layers, and there draws a quad on the capping
    // plane over the cut. Called by whoever draws capped sections (a callback after the model).
    void cappingCap(SoGLRenderAction* action, SoNode* node);
    // After the kit is drawn: with the scene state's capping switch on, a closed mesh under a clip
    // plane gets its cap on the first plane in force.
    void capCut(SoGLRenderAction* action);
    int initData() override;
    void setMeshColor(const SbColor4f& color);
    void setMeshIsAlwaysShowFront(int onTop);
    bool setVisible(bool visible) override;
    SoVertexProperty* getMeshVertex();
    int getNumFace() const;
    // The faces live in face-set kits below faceSet, not in one separator, and a mesh has no
    // markers: these are kept for callers that look for them, and always find nothing.
    SoSeparator* getMeshFace() const { return nullptr; }
    SoNode* getMarkerSet() const { return nullptr; }
    SoSeparator* getMeshFaceByIndex(int) const { return nullptr; }
    // The mesh kit nearest above `node` on the path, or null.
    static SoKAF_MeshKit* findAbove(const SoPath* path, const SoNode* node);
    // For a face or edge kit after its parts were picked: the mesh kit above it on the path of the
    // first picked point, when the state's selection filter has the bit; point and the shape's own
    // detail go to the out arguments. Null otherwise.
    static SoKAF_MeshKit* pickedMesh(SoRayPickAction* action, const SoNode* kit, SoKAF_State* state,
                                     int filterBit, SoPickedPoint*& point, const SoDetail*& hit);
    // Loaded levels (1, or 2 with level 1).
    int getLevelCount() const;

    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void kafSearch(SoKAF_SearchAction* action) override;
    void kafCountInfo(SoCountInfoAction* action) override;

protected:
    ~SoKAF_MeshKit() override;
    // Faces are added as face-set kits by the builds; this separator form adds nothing.
    void addMeshFace(SoSeparator*) {}

private:
    // In a batch of instances: the kit drawn for every instance of the batch; false when it
    // cannot (then nothing is drawn).
    bool drawBatch(SoGLRenderAction* action, KafInstanceBatch& batch);
    // The polygon offset part that draws the faces behind their edges.
    void setPolygonOffset();
    // The level-0 triangle lists and attributes of the faces, in face-set and detail order.
    void collectLevel0(std::vector<std::vector<int>>& lists, std::vector<Mox_GeometryAttribute*>& attributes);
    int fillLevel(int level, const MeshLODInfo& info);
    void buildColourGroups(Mox_Mesh_Com* mesh);
    void makeColourGroups(SoKAF_MeshFaceGroup& group);
    void buildEdges(Mox_Mesh_Com* mesh, bool flag);
    SoKAF_MeshKitP* m_p;
};
