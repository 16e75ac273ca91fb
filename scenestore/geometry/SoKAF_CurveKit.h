#pragma once

#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFEnum.h>

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_CurveEntity;
class SoLineSet;
class SoVertexProperty;
class SoKAF_CurveKitP;

// Model curves (polylines, lines, elliptic arcs) as one line set with one polyline and one pick
// detail per curve. The wire type decides special drawing and whether the kit is picked.
class SCENESTORE_API SoKAF_CurveKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_CurveKit);
    SO_KIT_CATALOG_ENTRY_HEADER(depthBuf);
    SO_KIT_CATALOG_ENTRY_HEADER(geomsCurve);

public:
    // 2 (no name) draws and picks on top.
    enum WireType {
        WIRE_TYPE_UNKNOWN = 0,
        WIRE_TYPE_PIPE = 1,
        WIRE_TYPE_OTHERLINE = 3,
        WIRE_TYPE_DRAWING = 10
    };
    SoSFEnum wireType;

    static void initClass();
    explicit SoKAF_CurveKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                            SoKAF_EntityKit* parent = nullptr);

    // Clears the kit, then draws a copy of the curve; -1 for null or a curve that cannot be drawn.
    int serializeFromMOX_Curve(const Mox_CurveEntity* curve, bool flag);
    // readBack false: appends copies of the curves (0 when one was added); true: hands out the
    // first two curves the kit holds and answers -1.
    int serializeFromMOX_Curve(std::vector<Mox_CurveEntity*>& curves, bool readBack);
    int appendPoints(const SoMFVec3f& points);
    void setLineStyle(float width, unsigned short pattern);
    const SoVertexProperty* getVertexProp();
    const SoLineSet* getGeomsCurve();
    int clearData() override;
    int initData() override;

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;
    void kafSearch(SoKAF_SearchAction* action) override;

protected:
    ~SoKAF_CurveKit() override;

private:
    friend class SoKAF_CurveKitP;
    void construct();
    void applyStyle(const Mox_CurveEntity& curve);
    SoKAF_CurveKitP* m_p;
};
