#include "pmi/SoKAF_2dEntityKit.h"

#include <Inventor/nodes/SoGroup.h>

#include <vector>

#include "Mox_PMI.h"
#include "Mox_SpecialLine.h"
#include "geometry/SoKAF_CurveKit.h"

KAF_KIT_SOURCE(SoKAF_2dEntityKit);

void SoKAF_2dEntityKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_2dEntityKit, SoKAF_EntityKit);
}

SoKAF_2dEntityKit::SoKAF_2dEntityKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_2dEntityKit);
    KAF_KIT_ADD_CATALOG_ENTRY(additionnalGeoList, SoGroup, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
}

SoKAF_2dEntityKit::~SoKAF_2dEntityKit() = default;

int SoKAF_2dEntityKit::initData() {
    inherited::initData();
    if (auto* list = static_cast<SoGroup*>(additionnalGeoList.getValue())) list->removeAllChildren();
    return 0;
}

int SoKAF_2dEntityKit::initData(Mox_PMI* pmi) {
    initData();
    if (!pmi) return 0;
    attachMoxObj(pmi);
    const std::vector<Mox_SpecialLine*>& lines = pmi->GetSpecialLines();
    if (lines.empty()) return 0;
    std::vector<Mox_CurveEntity*> curves;
    for (const Mox_SpecialLine* line : lines) {
        if (!line) continue;
        for (Mox_CurveEntity* curve : line->GetCurves())
            if (curve) curves.push_back(curve);
    }
    auto* group = new SoGroup(static_cast<int>(lines.size()));
    group->ref();
    auto* curveKit = new SoKAF_CurveKit(getKAFState());
    curveKit->ref();
    if (curveKit->serializeFromMOX_Curve(curves, false) == 0) group->addChild(curveKit);
    curveKit->unref();
    int result = 0;
    if (group->getNumChildren() > 0) {
        setPart("additionnalGeoList", group);
        result = 1;
    }
    group->unref();
    return result;
}

int SoKAF_2dEntityKit::addAdditionnalGeo(Mox_CurveEntity* curve) {
    if (!curve) return -1;
    auto* curveKit = new SoKAF_CurveKit(getKAFState());
    curveKit->ref();
    int result = -1;
    if (curveKit->serializeFromMOX_Curve(curve, false) == 0) {
        static_cast<SoGroup*>(getPart("additionnalGeoList", TRUE))->addChild(curveKit);
        result = 0;
    }
    curveKit->unref();
    return result;
}
