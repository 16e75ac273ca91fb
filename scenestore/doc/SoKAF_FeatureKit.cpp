#include "doc/SoKAF_FeatureKit.h"

#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>

#include <vector>

#include "Mox_Feat.h"
#include "Mox_FeatPipe.h"
#include "core/KafPayloadKitHooks.h"
#include "core/SoKAF_State.h"
#include "geometry/SoKAF_CurveKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

class SoKAF_FeatureKitP {
public:
    explicit SoKAF_FeatureKitP(SoKAF_FeatureKit* o) : owner(o) {}
    SoKAF_FeatureKit* owner;
};

namespace {

constexpr int kAssemblyFeature = 31;

SoKAF_EntityKit* createFeatureKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit) {
    return new SoKAF_FeatureKit(state, nodeKit, nullptr);
}

int buildFeatureKit(SoKAF_EntityKit* kit, Mox_Feat* feature) {
    if (!kit || !kit->isOfType(SoKAF_FeatureKit::getClassTypeId())) return -1;
    return static_cast<SoKAF_FeatureKit*>(kit)->serializeFromMOX_Feat(feature, false);
}

void enableFeatureKit(SoKAF_EntityKit* kit, bool on) {
    if (kit && kit->isOfType(SoKAF_FeatureKit::getClassTypeId()))
        static_cast<SoKAF_FeatureKit*>(kit)->enableFeature(on);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_FeatureKit);

void SoKAF_FeatureKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_FeatureKit, SoKAF_EntityKit);
    KafFeatureKitHooks hooks;
    hooks.create = &createFeatureKit;
    hooks.build = &buildFeatureKit;
    hooks.enable = &enableFeatureKit;
    kafSetFeatureKitHooks(hooks);
}

SoKAF_FeatureKit::SoKAF_FeatureKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_EntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_FeatureKit);
    KAF_KIT_ADD_CATALOG_ENTRY(magneticLine, SoKAF_MagneticLineKit, TRUE, topSeparator, pipeFeat, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pipeFeat, SoKAF_CurveKit, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(typeEnum, (UNKNOWN));
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, UNKNOWN);
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, ASSEMBLE);
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, PIPE);
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, MAGNETICLINE);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, FeatTypeEnum);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_FeatureKitP(this);
}

SoKAF_FeatureKit::~SoKAF_FeatureKit() {
    delete m_p;
}

int SoKAF_FeatureKit::serializeFromMOX_Feat(Mox_Feat* feature, bool) {
    if (!feature) return -1;
    switch (static_cast<int>(feature->GetFeatType())) {
        case kAssemblyFeature:
            if (!feature->GetFeatName().empty()) typeEnum = ASSEMBLE;
            return 0;
        case MoxFeatTypePipe: {
            typeEnum = PIPE;
            Mox_Feat_Pipe* pipe = feature->GetFeatPipe();
            if (!pipe) return -1;
            std::vector<Mox_CurveEntity*> curves;
            for (std::uint32_t i = 0; i < pipe->GetPipeFiberNum(); ++i)
                if (Mox_Pipe_Fiber_Segment* fiber = pipe->GetPipeFiber(i))
                    if (fiber->GetCurve()) curves.push_back(fiber->GetCurve());
            auto* curve = new SoKAF_CurveKit(getKAFState(), getNodeKit(), this);
            curve->ref();
            int result = -1;
            if (curve->serializeFromMOX_Curve(curves, false) == 0) {
                curve->setKAFName(L"Circuitry");
                curve->wireType = SoKAF_CurveKit::WIRE_TYPE_PIPE;
                setPart("pipeFeat", curve);
                result = 0;
            }
            curve->unref();
            return result;
        }
        case MoxFeatTypeMagneticLine: {
            Mox_Feat_MagneticLine* line = feature->GetMagneticLine();
            if (!line) return -1;
            auto* kit = new SoKAF_MagneticLineKit(getKAFState(), this);
            kit->ref();
            const int result = kit->serializeFromMoxMagneticLine(line);
            if (result == 0) {
                setPart("magneticLine", kit);
                typeEnum = MAGNETICLINE;
                if (SoKAF_State* state = getKAFState()) state->noteMagneticLine();
            }
            kit->unref();
            return result;
        }
        default:
            return 0;
    }
}

void SoKAF_FeatureKit::enableFeature(bool on) {
    switch (typeEnum.getValue()) {
        case PIPE:
            static_cast<SoKAF_EntityKit*>(getAnyPart("pipeFeat", TRUE, FALSE, FALSE))->setVisible(on);
            break;
        case MAGNETICLINE:
            getMagneticLineKit()->setVisible(on);
            break;
        default:
            break;
    }
}

SoKAF_MagneticLineKit* SoKAF_FeatureKit::getMagneticLineKit() {
    return static_cast<SoKAF_MagneticLineKit*>(getAnyPart("magneticLine", TRUE, FALSE, FALSE));
}

void SoKAF_FeatureKit::GLRender(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::GLRender(action);
    state->pop();
}

void SoKAF_FeatureKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::getBoundingBox(action);
    state->pop();
}

void SoKAF_FeatureKit::rayPick(SoRayPickAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::rayPick(action);
    state->pop();
}
