#include "geometry/SoKAF_ShellKit.h"

#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include <limits>

#include "Mox_CurveEntity.h"
#include "Mox_LineSet.h"
#include "geometry/KafMeshArrays.h"

class SoKAF_ShellKitP {
public:
    explicit SoKAF_ShellKitP(SoKAF_ShellKit* o) : owner(o) {}
    SoKAF_ShellKit* owner;
};

KAF_KIT_SOURCE(SoKAF_ShellKit);

void SoKAF_ShellKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ShellKit, SoKAF_EntityKit);
}

SoKAF_ShellKit::SoKAF_ShellKit() : SoKAF_EntityKit(nullptr, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ShellKit);
    KAF_KIT_ADD_CATALOG_ENTRY(wireSetList, SoGroup, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_ShellKitP(this);
    SoKAF_ShellKit::initData();
}

SoKAF_ShellKit::~SoKAF_ShellKit() {
    delete m_p;
}

int SoKAF_ShellKit::initData() {
    const int result = inherited::initData();
    set("information.hints", "vertexOrdering  COUNTERCLOCKWISE");
    return result;
}

int SoKAF_ShellKit::serializeFromMOX_SubLines(const std::vector<Mox_LineSet*>& lineSets, bool) {
    if (lineSets.empty()) return -1;
    SoGroup* group = new SoGroup;
    group->ref();
    for (const Mox_LineSet* set : lineSets) {
        if (!set || set->GetAllLines().empty()) continue;
        auto* lines = new SoLineSet;
        auto* vp = new SoVertexProperty;
        lines->vertexProperty = vp;
        lines->ref();
        for (const Mox_CurveEntity* curve : set->GetAllLines()) {
            std::vector<SbVec3f> points;
            if (!curve || !curve->GetCurveDispStat()) continue;
            if (KafMeshArrays::CurvePoints(curve, points, std::numeric_limits<float>::infinity()))
                KafMeshArrays::AppendPolyline(vp, lines->numVertices, points);
        }
        if (vp->vertex.getNum() > 0) group->addChild(lines);
        lines->unref();
    }
    const int children = group->getNumChildren();
    if (children > 0) {
        set("information.baseColor", "rgb 0.0 0.0 1.0");
        set("information.lightModel", "model BASE_COLOR");
        set("information.drawStyle", "lineWidth 1.0 linePattern 0xFFFF style FILLED");
        setAnyPart("wireSetList", group);
    }
    group->unref();
    return children > 0 ? 0 : -3;
}

int SoKAF_ShellKit::getNumWireSet() {
    auto* list = static_cast<SoGroup*>(getAnyPart("wireSetList", FALSE, FALSE, FALSE));
    return list ? list->getNumChildren() : 0;
}
