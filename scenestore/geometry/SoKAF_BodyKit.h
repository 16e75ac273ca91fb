#pragma once

#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFBool.h>

#include "core/SoKAF_EntityKit.h"

class Mox_Body;
class Mox_Mesh_Com;
class SoKAF_CurveKit;
class SoKAF_MeshKit;

// One model body: a mesh kit per mesh, a curve kit per line set and one spatial-point kit, all
// in the bodyEntities list.
class SCENESTORE_API SoKAF_BodyKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_BodyKit);
    SO_KIT_CATALOG_ENTRY_HEADER(bodyEntities);

public:
    SoMFNode wireSetList;
    SoMFNode pointList;
    SoMFNode bodyMeshList;
    SoSFBool isPipeNode;

    static void initClass();
    explicit SoKAF_BodyKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr);

    // 0 when a mesh, curve or spatial-point kit was built; -1 otherwise.
    int serializeFromMOX_Body(Mox_Body* body, bool flag);
    int addMesh(SoKAF_MeshKit* kit);
    int addMesh(Mox_Mesh_Com* mesh);
    int getNumMesh() const { return bodyMeshList.getNum(); }
    SoKAF_MeshKit* getMeshByIndex(int index) const;
    SoKAF_MeshKit* getMeshByID(unsigned int id) const;
    void removeMesh(SoKAF_MeshKit* kit, bool deleteModel);
    void removeMesh(int index);
    void removeMeshByID(unsigned int id);
    int getNumWireSet() const { return wireSetList.getNum(); }
    SoKAF_CurveKit* getWireSetByIndex(int index) const;
    SoKAF_CurveKit* getWireSetByID(unsigned int id) const;
    void removeWireSet(SoKAF_CurveKit* kit);
    void removeWireSet(int index);
    int getNumPnt() const { return pointList.getNum(); }

    int getAllEntChildren(SbList<SoKAF_EntityKit*>& list) override;
    void kafSearch(SoKAF_SearchAction* action) override;

protected:
    ~SoKAF_BodyKit() override;

private:
    void addEntity(SoKAF_EntityKit* kit, SoMFNode& list);
    void removeEntity(SoNode* kit, SoMFNode& list);
};
