#pragma once

#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFVec3f.h>

#include "geometry/SoKAF_CurveKit.h"

class Mox_Ellipse;
class SoKAF_EllipseKitP;

// A curve kit keeping the parameters of one model ellipse in fields; its arc is tessellated in
// the arc's own plane coordinates.
class SCENESTORE_API SoKAF_EllipseKit : public SoKAF_CurveKit {
    typedef SoKAF_CurveKit inherited;
    KAF_KIT_HEADER(SoKAF_EllipseKit);

public:
    SoSFFloat fUMin;
    SoSFFloat fUMax;
    SoSFVec3f pntCenter;
    SoSFVec3f dirX;
    SoSFVec3f dirY;
    SoSFVec3f dirZ;
    SoSFFloat fMajorRadius;
    SoSFFloat fMinorRadius;
    SoSFVec3f pntStart;
    SoSFVec3f pntEnd;
    SoSFFloat fStartPar;
    SoSFFloat fEndPar;
    SoSFVec3f dirNormal;
    SoSFVec3f dirOrigin;

    static void initClass();
    explicit SoKAF_EllipseKit(SoKAF_State* state = nullptr);

    // 0; -1 for null; -2 when the arc gives fewer than two points.
    int serializeFromMOX_Ellipse(Mox_Ellipse* ellipse, bool flag);

protected:
    ~SoKAF_EllipseKit() override;

private:
    SoKAF_EllipseKitP* m_p;
};
