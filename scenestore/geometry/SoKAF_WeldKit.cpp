#include "geometry/SoKAF_WeldKit.h"

#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

class SoKAF_WeldKitP {
public:
    explicit SoKAF_WeldKitP(SoKAF_WeldKit* o) : owner(o) {}
    SoKAF_WeldKit* owner;
    CHanOrders* orders = nullptr;  // not owned
};

KAF_KIT_SOURCE(SoKAF_WeldKit);

void SoKAF_WeldKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_WeldKit, SoKAF_EntityKit);
}

SoKAF_WeldKit::SoKAF_WeldKit(SoKAF_State* state) : SoKAF_EntityKit(state, nullptr, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_WeldKit);
    // The entity kit's information part already leads topSeparator, so the sphere and its
    // transform follow it there and take its light model and colour.
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, weldCylinder, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(weldCylinder, SoSphere, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(radius, (3.0f));
    KAF_KIT_ADD_FIELD(height, (0.6f));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_WeldKitP(this);
    SoKAF_WeldKit::initData();
}

SoKAF_WeldKit::~SoKAF_WeldKit() {
    delete m_p;
}

int SoKAF_WeldKit::initData() {
    inherited::initData();
    auto* light = static_cast<SoLightModel*>(getAnyPart("information.lightModel", TRUE, FALSE, FALSE));
    light->model = SoLightModel::BASE_COLOR;
    light->setOverride(TRUE);
    set("information.baseColor", "rgb 0.94 .96 1.0");
    static_cast<SoSphere*>(getAnyPart("weldCylinder", TRUE, FALSE, FALSE))->radius = radius.getValue();
    return 1;
}

int SoKAF_WeldKit::initData(CHanOrders* orders) {
    m_p->orders = orders;
    return 1;
}

CHanOrders* SoKAF_WeldKit::getAttchHandOrders() const {
    return m_p->orders;
}

void SoKAF_WeldKit::setCylinder(const SoSFFloat& r, const SoSFFloat& h) {
    radius = r.getValue();
    height = h.getValue();
    static_cast<SoSphere*>(getAnyPart("weldCylinder", TRUE, FALSE, FALSE))->radius = r.getValue();
}

SoTransform* SoKAF_WeldKit::getTransform() {
    return static_cast<SoTransform*>(getAnyPart("transMat", TRUE, FALSE, FALSE));
}
