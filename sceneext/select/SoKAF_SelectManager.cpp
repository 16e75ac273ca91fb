#include "SoKAF_SelectManager.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoHandleEventAction.h>

#include "PickPaths.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"

class SoKAF_SelectManagerP {
public:
    SoKAF_SelectManager* owner = nullptr;
    SoKAF_MainDoc* doc = nullptr;

    void bind(SoKAF_MainDoc* newDoc) {
        if (newDoc) newDoc->ref();
        if (doc) doc->unref();
        doc = newDoc;
    }
};

namespace {

// The nearest kit of a kind whose highlight flag goes on when it is selected.
SoPath* cutAtHighlighted(const SoPath* path, PickKitKind kind) {
    SoPath* cut = pickpaths::cutAtNearest(path, getPickKitType(kind));
    if (cut) setPickKitHighlight(kind, kafFullTail(cut), true);
    return cut;
}

}  // namespace

SoKAF_SelectManager::SoKAF_SelectManager(SoKAF_MainDoc* doc) : m_p(new SoKAF_SelectManagerP) {
    m_p->owner = this;
    m_p->bind(doc);
}

SoKAF_SelectManager::~SoKAF_SelectManager() {
    m_p->bind(nullptr);
    delete m_p;
}

SoKAF_SelectManager& SoKAF_SelectManager::operator=(const SoKAF_SelectManager& other) {
    if (this != &other) m_p->bind(other.m_p->doc);
    return *this;
}

SoPath* SoKAF_SelectManager::SelectionFilterCB(void* manager, SoHandleEventAction* action) {
    const SoPickedPoint* picked = action ? action->getPickedPoint() : nullptr;
    if (!manager || !picked) return nullptr;
    return static_cast<SoKAF_SelectManager*>(manager)->SelectionFilter(picked);
}

SoPath* SoKAF_SelectManager::SelectionFilter(const SoPickedPoint* picked) {
    SoKAF_State* state = m_p->doc ? m_p->doc->getKAFState() : nullptr;
    if (!picked || !state) return nullptr;
    const int filter = state->getSelectionFilterType();
    if (filter == 0) return nullptr;
    const SoPath* path = picked->getPath();
    using namespace pickpaths;
    SoPath* result = nullptr;
    if (filter & (FILTER_POINT | FILTER_RANDOM_POINT))
        result = cutAtOwner(path, SoKAF_PntMarkerKit::getClassTypeId(), SoKAF_BodyKit::getClassTypeId());
    if (!result && (filter & FILTER_MODEL_DISPLAY))
        result = cutAtHighlighted(path, PickKitKind::ModelDisplay);
    if (!result && (filter & FILTER_MAGNETIC_LINE))
        result = cutAtHighlighted(path, PickKitKind::MagneticLine);
    if (!result && (filter & FILTER_LINES))
        result = cutAtOwner(path, SoKAF_CurveKit::getClassTypeId(), SoKAF_BodyKit::getClassTypeId());
    if (!result && (filter & FILTER_PMI)) result = cutAtHighlighted(path, PickKitKind::Fdt);
    if (!result && (filter & FILTER_JOINT_MESH))
        result = cutAtNearest(path, SoKAF_MeshKit::getClassTypeId(), [](SoNode* node) {
            return static_cast<SoKAF_MeshKit*>(node)->typeEnum.getValue() == SoKAF_MeshKit::JointType;
        });
    if (!result && (filter & FILTER_NODE)) result = cutAtNearest(path, SoKAF_NodeKit::getClassTypeId());
    if (!result && (filter & FILTER_INSTANCE))
        result = cutAtNearest(path, SoKAF_ComponentKit::getClassTypeId(), [](SoNode* node) {
            // A top component (an STL mesh, a single part) is picked as a whole.
            auto* kit = static_cast<SoKAF_ComponentKit*>(node);
            return kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType ||
                   kit->isTop.getValue();
        });
    if (!result && (filter & FILTER_BODY)) result = cutAtNearest(path, SoKAF_BodyKit::getClassTypeId());
    return result;
}

void SoKAF_SelectManager::HighlightPathCB(void*, SoPath*) {}
void SoKAF_SelectManager::DeHighlightPathCB(void*, SoPath*) {}
void SoKAF_SelectManager::SelectionPathCB(void*, SoPath*) {}
void SoKAF_SelectManager::DeSelectionPathCB(void*, SoPath*) {}
