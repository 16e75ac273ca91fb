#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbPlane.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/actions/SoAction.h>

#include <vector>

#include "Mox_Types.h"
#include "SceneStoreExport.h"
#include "core/SoKAF_Macros.h"

class Mox_CurveEntity;
class Mox_GeometryAttribute;
class SoCreateClipLineActionP;
struct _vtx;  // a mesh point of the mesh tools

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

    // The analytic curve of one section chain (point numbers into points) on a face: a line from
    // the first to the last point on a plane, and on a cylinder or cone cut along its axis; a
    // circle on a sphere, and on a surface of revolution cut across its axis (through points a
    // third and two thirds along a closed chain). Null for a face of another kind, an axis neither
    // along nor across the normal, collinear circle points, or a chain naming no point. The
    // caller owns the curve.
    static Mox_CurveEntity* AnalyticSectionCurve(const std::vector<_vtx>& points,
                                                 const std::vector<int>& chain,
                                                 const Mox_GeometryAttribute* attribute,
                                                 const SbVec3f& normal);

protected:
    void beginTraversal(SoNode* node) override;

private:
    SoCreateClipLineActionP* m_p;
};
