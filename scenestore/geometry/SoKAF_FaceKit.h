#pragma once

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFUInt32.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_Mesh_Face;
class SoColorPacker;
class SoMaterial;
class SoVertexProperty;
struct FaceLODInfo;

// The older kit of mesh faces: one face set per model face (level 0) or one for all faces
// (other levels), with per-face material indices.
class SCENESTORE_API SoKAF_FaceKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_FaceKit);
    SO_KIT_CATALOG_ENTRY_HEADER(meshFaceStrip);
    SO_KIT_CATALOG_ENTRY_HEADER(meshFace);
    SO_KIT_CATALOG_ENTRY_HEADER(meshFaceList);

public:
    SoSFInt32 indexLOD;
    SoSFUInt32 trianCount;
    SoSFBool meshIsClosed;

    static void initClass();
    explicit SoKAF_FaceKit(SoKAF_State* state = nullptr);

    // -1 for no faces or no vertex property; -5 when no face set could be made; else 0.
    int serializeFromMOX_MeshFace(const std::vector<Mox_Mesh_Face*>& faces, SoVertexProperty* vp,
                                  SoMaterial* material, bool closed, bool flag);
    int serializeFromMOX_MeshFace(const std::vector<FaceLODInfo*>& infos, SoVertexProperty* vp, bool useColor,
                                  unsigned int packedColor, bool closed, bool flag);
    int serializeFromSTL_MeshFace(const std::vector<int>& indices, SoVertexProperty* vp, SoMaterial* material,
                                  bool, bool);
    int getNumFace() const { return 0; }
    SoNode* getFaceByIndex(int) const { return nullptr; }

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_FaceKit() override;

private:
    void setHints(bool solid);
    SoColorPacker* m_packer;  // the see-through transparency of the transparency mode
};
