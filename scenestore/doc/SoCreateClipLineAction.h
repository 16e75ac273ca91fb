#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/actions/SoAction.h>

#include <vector>

#include "Mox_Types.h"
#include "SceneStoreExport.h"
#include "SoKAF_Macros.h"

class Mox_CurveEntity;
class Mox_GeometryAttribute;
class SoCreateClipLineActionP;

// Cuts the meshes of a scene with one plane; the section curves are model curves (lines, arcs,
// polylines) in world coordinates, owned by the action until it is destroyed.
class SCENESTORE_API SoCreateClipLineAction : public SoAction {
    typedef SoAction inherited;
    KAF_ACTION_HEADER(SoCreateClipLineAction);

public:
    static void initClass();
    SoCreateClipLineAction();
    ~SoCreateClipLineAction() override;

    void setClipPlane(const SbPlane& plane);  // world coordinates
    void setClipLColor(const MOX_RGBA32& colour);
    int getNumClipLine() const;
    Mox_CurveEntity* getClipLine(int index) const;  // null outside 0 .. count - 1
    std::vector<Mox_CurveEntity*>& getClipLines();

    // Cuts one mesh (coordinates in its own space, placed by modelMatrix), face by face; each face's
    // attribute (may be null) chooses the kind of curve. Always 0.
    int genClipline(const SbVec3f* coords, int count, std::vector<std::vector<int>> faceTriangles,
                    std::vector<Mox_GeometryAttribute*> faceAttributes, const SbMatrix& modelMatrix);

protected:
    void beginTraversal(SoNode* node) override;

private:
    SoCreateClipLineActionP* m_p;
};
