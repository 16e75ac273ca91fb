#include "geometry/SoKAF_EllipseKit.h"

#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <vector>

#include "CTessCircle.h"
#include "Mox_Ellipse.h"

class SoKAF_EllipseKitP {
public:
    explicit SoKAF_EllipseKitP(SoKAF_EllipseKit* o) : owner(o) {}
    SoKAF_EllipseKit* owner;
    Mox_Ellipse* ellipse = nullptr;  // the last built from; not owned
};

KAF_KIT_SOURCE(SoKAF_EllipseKit);

namespace {
SbVec3f Vec(const MOX_PNT32& p) {
    return SbVec3f(p.x, p.y, p.z);
}
SbVec3f Vec(const MOX_DIR32& d) {
    return SbVec3f(d.x, d.y, d.z);
}
}  // namespace

void SoKAF_EllipseKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EllipseKit, SoKAF_CurveKit);
}

SoKAF_EllipseKit::SoKAF_EllipseKit(SoKAF_State* state) : SoKAF_CurveKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EllipseKit);
    KAF_KIT_ADD_FIELD(fUMin, (0.0f));
    KAF_KIT_ADD_FIELD(fUMax, (1.0f));
    KAF_KIT_ADD_FIELD(pntCenter, (0.0f, 0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(dirX, (1.0f, 0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(dirY, (0.0f, 1.0f, 0.0f));
    KAF_KIT_ADD_FIELD(dirZ, (0.0f, 0.0f, 1.0f));
    KAF_KIT_ADD_FIELD(fMajorRadius, (0.0f));
    KAF_KIT_ADD_FIELD(fMinorRadius, (0.0f));
    KAF_KIT_ADD_FIELD(pntStart, (0.0f, 0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(pntEnd, (0.0f, 0.0f, 0.0f));
    KAF_KIT_ADD_FIELD(fStartPar, (0.0f));
    KAF_KIT_ADD_FIELD(fEndPar, (0.0f));
    KAF_KIT_ADD_FIELD(dirNormal, (0.0f, 0.0f, 1.0f));
    KAF_KIT_ADD_FIELD(dirOrigin, (0.0f, 0.0f, 0.0f));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_EllipseKitP(this);
}

SoKAF_EllipseKit::~SoKAF_EllipseKit() {
    delete m_p;
}

int SoKAF_EllipseKit::serializeFromMOX_Ellipse(Mox_Ellipse* ellipse, bool) {
    if (!ellipse) return -1;
    m_p->ellipse = ellipse;
    pntCenter = Vec(ellipse->GetCenterPoint());
    MOX_PNT32 start{}, end{};
    ellipse->GetCoordinatePnt(start, end);
    pntStart = Vec(start);
    pntEnd = Vec(end);
    float a = 0, b = 0;
    ellipse->GetDomain(a, b);
    fUMin = a;
    fUMax = b;
    dirNormal = Vec(ellipse->GetNormal());
    dirOrigin = Vec(ellipse->GetOriginDir());
    ellipse->GetParameter(a, b);
    fStartPar = a;
    fEndPar = b;
    ellipse->GetRadius(a, b);
    fMajorRadius = a;
    fMinorRadius = b;
    MOX_DIR32 x{}, y{}, z{};
    ellipse->GetXYZDir(x, y, z);
    dirX = Vec(x);
    dirY = Vec(y);
    dirZ = Vec(z);

    std::vector<MOX_PNT32> points;
    const int sense = dirNormal.getValue()[2] > 0.0f ? 1 : -1;
    CTessCircle::GetCircleDiscretization(ellipse, fStartPar.getValue(), fEndPar.getValue(), 0.0, sense,
                                         points);
    if (points.size() < 2) return -2;
    auto* lines = new SoLineSet;
    auto* vp = new SoVertexProperty;
    vp->normal.setValue(0.0f, 0.0f, -1.0f);
    vp->normalBinding = SoVertexProperty::OVERALL;
    for (std::size_t i = 0; i < points.size(); ++i)
        vp->vertex.set1Value(int(i), points[i].x, points[i].y, points[i].z);
    lines->numVertices.setValue(int(points.size()));
    lines->vertexProperty = vp;
    setAnyPart("geomsCurve", lines);
    return 0;
}
