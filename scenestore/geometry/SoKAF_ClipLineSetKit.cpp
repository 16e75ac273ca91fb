#include "geometry/SoKAF_ClipLineSetKit.h"

#include <Inventor/nodes/SoGroup.h>

#include "geometry/SoKAF_ClipLineKit.h"
#include "geometry/SoKAF_CurveKit.h"

KAF_KIT_SOURCE(SoKAF_ClipLineSetKit);

void SoKAF_ClipLineSetKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ClipLineSetKit, SoKAF_EntityKit);
}

SoKAF_ClipLineSetKit::SoKAF_ClipLineSetKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit)
    : SoKAF_EntityKit(state, nodeKit, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ClipLineSetKit);
    KAF_KIT_ADD_CATALOG_ENTRY(clipLineSetList, SoGroup, TRUE, topSeparator, clipLineSet, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(clipLineSet, SoKAF_CurveKit, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    SoKAF_EntityKit::initData();
}

SoKAF_ClipLineSetKit::~SoKAF_ClipLineSetKit() = default;

int SoKAF_ClipLineSetKit::initData() {
    inherited::initData();
    return 1;
}

int SoKAF_ClipLineSetKit::serializeFromClipLine(const std::vector<SoKAF_ClipLineKit*>& kits, bool) {
    if (kits.empty()) return -1;
    SoGroup* group = new SoGroup(static_cast<int>(kits.size()));
    group->ref();
    for (SoKAF_ClipLineKit* kit : kits)
        if (kit) group->addChild(kit);
    if (group->getNumChildren() > 0) setAnyPart("clipLineSetList", group);
    group->unref();
    return 0;
}

int SoKAF_ClipLineSetKit::serializeFromMOX_Curve(std::vector<Mox_CurveEntity*>& curves, bool flag) {
    auto* kit = static_cast<SoKAF_CurveKit*>(getAnyPart("clipLineSet", FALSE, FALSE, FALSE));
    if (!kit) {
        kit = new SoKAF_CurveKit(getKAFState(), getNodeKit(), this);
        setAnyPart("clipLineSet", kit);
    }
    kit->wireType = 2;
    return kit->serializeFromMOX_Curve(curves, flag);
}
