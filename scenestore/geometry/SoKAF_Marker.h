#pragma once

#include <Inventor/SbMatrix.h>
#include <Inventor/SbVec3f.h>
#include <Inventor/fields/SoSFEnum.h>

#include "core/SoKAF_EntityKit.h"

class Mox_CurveEntity;
class SoKAF_CurveKit;
class SoKAF_EntityDetail;
class SoKAF_MarkerP;

// The temporary highlight of what the user picks while measuring: the picked curves, edges and
// faces in red over the model, picked points as large yellow or red dots. It keeps copies of the
// pick details it shows.
class SCENESTORE_API SoKAF_Marker : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_Marker);
    SO_KIT_CATALOG_ENTRY_HEADER(transMat);
    SO_KIT_CATALOG_ENTRY_HEADER(pointMarker);
    SO_KIT_CATALOG_ENTRY_HEADER(geoCurves);
    SO_KIT_CATALOG_ENTRY_HEADER(pointSep);
    SO_KIT_CATALOG_ENTRY_HEADER(pointColor);
    SO_KIT_CATALOG_ENTRY_HEADER(pointSet);
    SO_KIT_CATALOG_ENTRY_HEADER(faceSet);
    SO_KIT_CATALOG_ENTRY_HEADER(lineSet);
    SO_KIT_CATALOG_ENTRY_HEADER(meshFace);
    SO_KIT_CATALOG_ENTRY_HEADER(meshLine);

public:
    // Kind of the last detail shown; a curve detail stores 3.
    enum MarkerTypeEnum { NullType = 0, Detail_MeshEdge = 1, Detail_MeshFace = 2 };
    SoSFEnum typeEnum;

    static void initClass();
    explicit SoKAF_Marker(SoKAF_State* state = nullptr);

    // Red lines of width 3, yellow points, not pickable; 0.
    int initData() override;
    // Points red (true) or yellow (false).
    void setColor(bool red);
    void setTransMat(const SbMatrix& matrix);
    int appendPoint(const SbVec3f& point);
    // A copy of the curve as a curve kit; a line's ends become points when endPoints is set. -1
    // for a null curve, else the curve kit's build result.
    int appendCurve(const Mox_CurveEntity* curve, bool endPoints);
    int appendCurve(SoKAF_CurveKit* curve);
    // A square of half size around the point in the plane of the normal, and the point.
    int appendPlane(const SbVec3f& point, const SbVec3f& normal, double size);
    // Shows a mesh edge, mesh face or curve detail and keeps a copy of it (of any detail); -1
    // for a null detail or another entity type.
    int appendFromEntityDetail(const SoKAF_EntityDetail* detail);
    int serializeFromEntityDetail(const SoKAF_EntityDetail* detail, bool flag);
    // Removes what was added (point colour stays) when something was; the notification is off
    // for that time when notify is false.
    void clearMarker(bool notify);
    bool containsEntID(unsigned int entityID) const;
    // Whether something was added since the last clearing.
    bool hasContent() const;

    void GLRender(SoGLRenderAction* action) override;

protected:
    ~SoKAF_Marker() override;
    void copyContents(const SoFieldContainer* from, SbBool copyConnections) override;

private:
    int appendMeshFace(const SoKAF_EntityDetail* detail);
    SoKAF_MarkerP* m_p;
};
