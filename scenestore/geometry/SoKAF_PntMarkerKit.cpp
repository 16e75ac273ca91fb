#include "geometry/SoKAF_PntMarkerKit.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoDepthBufferElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_SpacialPointEntity.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "geometry/KafMeshArrays.h"

class SoKAF_PntMarkerKitP {
public:
    explicit SoKAF_PntMarkerKitP(SoKAF_PntMarkerKit* o) : owner(o) {}
    SoKAF_PntMarkerKit* owner;
};

KAF_KIT_SOURCE(SoKAF_PntMarkerKit);

void SoKAF_PntMarkerKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_PntMarkerKit, SoKAF_EntityKit);
}

SoKAF_PntMarkerKit::SoKAF_PntMarkerKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_PntMarkerKit);
    KAF_KIT_ADD_CATALOG_ENTRY(pointMarkerSet, SoMarkerSet, TRUE, topSeparator, "", TRUE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_PntMarkerKitP(this);
    SoKAF_PntMarkerKit::initData();
}

SoKAF_PntMarkerKit::~SoKAF_PntMarkerKit() {
    delete m_p;
}

int SoKAF_PntMarkerKit::initData() {
    // As set("information.lightModel", "model BASE_COLOR") and set("information.baseColor",
    // "rgb 1.0 .0 .0") would set them, without reading text.
    SoKAF_InfoKit* info = getKAF_Info(true);
    SO_GET_PART(info, "lightModel", SoLightModel)->model = SoLightModel::BASE_COLOR;
    SO_GET_PART(info, "baseColor", SoBaseColor)->rgb.setValue(1.0f, 0.0f, 0.0f);
    auto* hints = new SoShapeHints;
    hints->vertexOrdering = SoShapeHints::COUNTERCLOCKWISE;
    SoKAF_State* state = getKAFState();
    hints->shapeType = state && state->getUseTsl() ? SoShapeHints::UNKNOWN_SHAPE_TYPE : SoShapeHints::SOLID;
    setAnyPart("information.shapehints", hints);
    if (SoKAF_EntityKit* parent = getParentEnt()) {
        std::wstring name;
        parent->getKAFName(name);
        setKAFName(name);
    }
    return 0;
}

int SoKAF_PntMarkerKit::serializeFromMOX_SpacialPnt(const std::vector<Mox_SpacialPointEntity*>& points,
                                                    bool) {
    std::vector<const Mox_SpacialPointEntity*> given;
    for (const Mox_SpacialPointEntity* p : points)
        if (p) given.push_back(p);
    if (given.empty()) return -1;
    auto* markers = new SoMarkerSet;
    auto* vp = new SoVertexProperty;
    markers->vertexProperty = vp;
    vp->vertex.setNum(int(given.size()));
    for (std::size_t i = 0; i < given.size(); ++i) {
        const MOX_PNT32 p = given[i]->GetPntPosition();
        vp->vertex.set1Value(int(i), p.x, p.y, p.z);
    }
    const Mox_SpacialPointEntity* last = given.back();
    setID(last->GetID());
    getKAF_Info(true)->addAttribute("Pos", vp->vertex[0]);
    const MOX_RGBA32 c = last->GetColor();
    getKAF_Info(true)->setBaseColor(SbColor(c.r, c.g, c.b));
    markers->markerIndex.setValue(KafMeshArrays::MarkerIndexOfPointType(last->GetType()));
    setAnyPart("pointMarkerSet", markers);
    return 0;
}

SoMarkerSet* SoKAF_PntMarkerKit::getMarkerSet() {
    return static_cast<SoMarkerSet*>(getAnyPart("pointMarkerSet", TRUE, FALSE, FALSE));
}

void SoKAF_PntMarkerKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    if (action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) {
        auto* viewer = static_cast<SoFilledHighlightRenderAction*>(action);
        if (!viewer->isRenderingVariableEntPaths() && !viewer->isHeightlighting()) {
            // Drawn later, in the action's pass for kits that show over the model.
            viewer->addVariableEntPath(action->getCurPath());
            state->pop();
            return;
        }
    }
    SoDepthBufferElement::set(state, TRUE, TRUE, SoDepthBufferElement::ALWAYS, SbVec2f(0.0f, 0.0f));
    if (getVisibleFlg()) inherited::GLRender(action);
    state->pop();
}

void SoKAF_PntMarkerKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    SoPickStyleElement::set(state, SoPickStyleElement::Style(3));
    inherited::rayPick(action);
    state->pop();
}
