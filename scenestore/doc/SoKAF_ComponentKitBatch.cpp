// Instances of one prototype drawn together. In the view's ordinary pass, the plain instances
// among the children of an assembly that is not moved itself (visible, no look of their own, no
// per-path override, a transform that does not scale) are grouped by prototype. The first of a
// group is traversed as ever, and its prototype kit, shared by the group, is then traversed once
// more for each further instance under that instance's placement: the GL model-view is loaded
// with the viewing matrix the camera loaded and multiplied by the instance's transform, as the
// instance's own separator and transform would have done, so every GL call, its order and the
// picture stay those of the instance-by-instance traversal, without the instance kits' own work
// (their caches, path look-ups, separators and transforms). The other instances of the group are
// then passed over. Picking, boxes, searches and every other action still go instance by
// instance, as do the highlight passes and the delayed ones; a prototype whose content depends
// on where Coin believes it is (levels of detail, culling, screen-aligned shapes, see-through
// parts drawn later, cameras) is drawn instance by instance.

#include <Inventor/SoFullPath.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoShapeStyleElement.h>
#include <Inventor/elements/SoViewingMatrixElement.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoIndexedMarkerSet.h>
#include <Inventor/nodes/SoIndexedShape.h>
#include <Inventor/nodes/SoLOD.h>
#include <Inventor/nodes/SoLevelOfDetail.h>
#include <Inventor/nodes/SoLight.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoNonIndexedShape.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoShape.h>
#include <Inventor/nodes/SoSwitch.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoTransformation.h>

#include <algorithm>
#include <vector>

#include "core/KafInstanceBatch.h"
#include "core/KafPathAccess.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_InfoKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_ComponentKitP.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_EdgeSetKit.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_MeshFaceGroup.h"
#include "geometry/SoKAF_MeshKit.h"

namespace {

// What a batch is planned for: the children of one group on one path, in one pass.
struct GroupPlan {
    const SoNode* group = nullptr;
    std::vector<const SoNode*> children;  // as planned: a plan of another group at this address differs
    int pathLength = 0;
    int lastVisited = -1;
    enum Role : char { ALONE = 0, LEADS = 1, DRAWN = 2 };
    std::vector<char> roles;                               // per child
    std::vector<std::vector<SoKAF_ComponentKit*>> others;  // per child that leads a batch
};
thread_local std::vector<GroupPlan> t_plans;

// The batch whose first instance is being traversed: its prototype kit draws the others.
struct Batch {
    const SoKAF_ComponentKit* prototype = nullptr;
    SbMatrix view;  // the viewing matrix, as the camera loaded it
    std::vector<SbMatrix> others;
};
thread_local Batch* t_batch = nullptr;

bool isInstanceKit(const SoNode* node) {
    return node && node->isOfType(SoKAF_ComponentKit::getClassTypeId()) &&
           static_cast<const SoKAF_ComponentKit*>(node)->typeEnum.getValue() ==
               SoKAF_ComponentKit::InstanceComponentType;
}

// The pass draws batches: the view's ordinary pass in a shaded mode, nothing cut or capped, nothing
// see-through from above.
bool batchPass(SoGLRenderAction* action, SoKAF_State* kafState) {
    if (!action->isOfType(SoFilledHighlightRenderAction::getClassTypeId())) return false;
    auto* view = static_cast<SoFilledHighlightRenderAction*>(action);
    if (view->isHeightlighting() || view->isRenderingVariableEntPaths() || action->isRenderingDelayedPaths())
        return false;
    const SoAction::PathCode code = action->getCurPathCode();
    if (code != SoAction::NO_PATH && code != SoAction::BELOW_PATH) return false;
    const SoKAF_State::RenderModEnum mode = kafState->getRenderMod();
    if (mode != SoKAF_State::RM_FILLED && mode != SoKAF_State::RM_FILLED_WITH_OUTLINE) return false;
    if (kafState->getCappingFlg()) return false;
    SoState* state = action->getState();
    if (SoClipPlaneElement::getInstance(state)->getNum() > 0) return false;
    // The further instances are placed from the viewing matrix: the assembly itself is not moved.
    SbBool identity = FALSE;
    SoModelMatrixElement::get(state, identity);
    if (!identity) return false;
    return !(SoShapeStyleElement::get(state)->getFlags() &
             (SoShapeStyleElement::TRANSP_MATERIAL | SoShapeStyleElement::TRANSP_TEXTURE));
}

// No part of the info kit that the shapes below would see: only a name, an id, an index, a pick
// style or attributes.
bool plainInfo(SoKAF_InfoKit* info) {
    if (!info) return true;
    static const char* const looks[] = {"hints",          "shapehints",    "baseColor", "materialBinding",
                                        "lightModel",     "drawStyle",     "material",  "texture2",
                                        "textureBinding", "texture2Transf"};
    for (const char* part : looks)
        if (info->getPart(part, FALSE)) return false;
    return true;
}

bool seeThrough(const SoMaterial* material) {
    for (int i = 0; material && !material->transparency.isIgnored() && i < material->transparency.getNum();
         ++i)
        if (material->transparency[i] > 0.0f) return true;
    return false;
}

// Nodes below a prototype that draw the same whatever Coin's model matrix: the kits of bodies,
// meshes, faces and edges and plain shapes, groups and properties. Not levels of detail,
// separators that may cull or cache, screen-aligned shapes, cameras, callbacks, other kits, or
// anything see-through (drawn later by its one path).
bool batchableBelow(SoNode* node) {
    if (!node) return true;
    if (node->isOfType(SoKAF_MeshFaceGroup::getClassTypeId())) {
        for (const SoKAF_MeshFaceGroup::Run& run : static_cast<SoKAF_MeshFaceGroup*>(node)->getRuns())
            if (seeThrough(run.material)) return false;
        // Its face-set kits are looked at only once made: asking for them would make them.
        if (!static_cast<SoKAF_MeshFaceGroup*>(node)->isMade()) return true;
    } else if (node->isOfType(SoBaseKit::getClassTypeId())) {
        static const SoType kits[] = {SoKAF_NodeKit::getClassTypeId(),     SoKAF_BodyKit::getClassTypeId(),
                                      SoKAF_MeshKit::getClassTypeId(),     SoKAF_EdgeSetKit::getClassTypeId(),
                                      SoKAF_FaceSetKit::getClassTypeId(),  SoKAF_InfoKit::getClassTypeId(),
                                      SoKAF_ComponentKit::getClassTypeId()};
        if (std::none_of(std::begin(kits), std::end(kits), [&](SoType t) { return node->getTypeId() == t; }))
            return false;
        if (node->isOfType(SoKAF_FaceSetKit::getClassTypeId()) &&
            static_cast<SoKAF_FaceSetKit*>(node)->isTransparency.getValue())
            return false;
    } else if (node->isOfType(SoSeparator::getClassTypeId())) {
        auto* separator = static_cast<SoSeparator*>(node);
        if (separator->renderCaching.getValue() != SoSeparator::OFF ||
            (separator->renderCulling.getValue() != SoSeparator::OFF &&
             separator->boundingBoxCaching.getValue() != SoSeparator::OFF))
            return false;
    } else if (node->isOfType(SoMaterial::getClassTypeId())) {
        return !seeThrough(static_cast<SoMaterial*>(node));
    } else if (node->isOfType(SoShape::getClassTypeId())) {
        return (node->isOfType(SoIndexedShape::getClassTypeId()) ||
                node->isOfType(SoNonIndexedShape::getClassTypeId())) &&
               !node->isOfType(SoMarkerSet::getClassTypeId()) &&
               !node->isOfType(SoIndexedMarkerSet::getClassTypeId());
    } else if (node->isOfType(SoLOD::getClassTypeId()) || node->isOfType(SoLevelOfDetail::getClassTypeId()) ||
               node->isOfType(SoCamera::getClassTypeId()) || node->isOfType(SoCallback::getClassTypeId()) ||
               node->isOfType(SoEventCallback::getClassTypeId())) {
        return false;
    } else if (!node->isOfType(SoGroup::getClassTypeId()) &&
               !node->isOfType(SoNodeKitListPart::getClassTypeId())) {
        return true;  // a property or a transform: traversed for each instance
    }
    SoChildList* children = node->getChildren();
    for (int i = 0; children && i < children->getLength(); ++i)
        if (!batchableBelow((*children)[i])) return false;
    return true;
}

// The kits and shapes below a prototype that draw: one mesh kit and nothing else lets the mesh
// draw the instances of a batch.
void countDrawers(SoNode* node, int& meshes, int& others) {
    if (!node) return;
    if (node->isOfType(SoKAF_MeshKit::getClassTypeId())) {
        ++meshes;
        return;
    }
    if (node->isOfType(SoKAF_MeshFaceGroup::getClassTypeId()) || node->isOfType(SoShape::getClassTypeId())) {
        ++others;
        return;
    }
    if (!node->isOfType(SoGroup::getClassTypeId()) && !node->isOfType(SoNodeKitListPart::getClassTypeId()) &&
        !node->isOfType(SoBaseKit::getClassTypeId()))
        return;
    SoChildList* children = node->getChildren();
    for (int i = 0; children && i < children->getLength(); ++i) countDrawers((*children)[i], meshes, others);
}

// A plain instance of a batchable prototype: its prototype, else null.
SoKAF_ComponentKit* plainInstance(SoNode* node) {
    if (!isInstanceKit(node)) return nullptr;
    auto* kit = static_cast<SoKAF_ComponentKit*>(node);
    if (!kit->getVisibleFlg() || !plainInfo(kit->madeInfo()) || kit->getNumEleChildren() != 1 ||
        kit->getPart("units", FALSE) || kit->getPart("rootNode", FALSE))
        return nullptr;
    if (auto* temporary = kit->getPart("tmpEntities", FALSE);
        temporary && temporary->getChildren() && temporary->getChildren()->getLength() > 0)
        return nullptr;
    SoTransform* transform = kit->getTrans(false);
    // A scale would switch normalizing on for the instance alone.
    if (!transform || transform->scaleFactor.getValue() != SbVec3f(1.0f, 1.0f, 1.0f)) return nullptr;
    return kit->getPrototype();
}

// Children named by a per-path override below the group: drawn alone.
void markOverridden(const SoNode* group, SoKAF_State* state, std::vector<char>& roles) {
    SoPathList paths;
    for (auto kind :
         {SoKAF_State::UD_ELEMENT_VISIBLE, SoKAF_State::UD_USER_MATRIX, SoKAF_State::UD_DELAYED_CLIP_PLANE})
        state->getUserPath(kind, paths);
    for (int p = 0; p < paths.getLength(); ++p) {
        const SoPath* path = paths[p];
        for (int i = 0; i + 1 < kafFullLength(path); ++i)
            if (path->getNode(i) == group) {
                const int child = path->getIndex(i + 1);
                if (child >= 0 && std::size_t(child) < roles.size()) roles[std::size_t(child)] = -1;
            }
    }
}

void buildPlan(GroupPlan& plan, SoNode* group, int pathLength, int from, SoKAF_State* state) {
    plan.group = group;
    plan.pathLength = pathLength;
    plan.lastVisited = -1;
    SoChildList* children = group->getChildren();
    const int count = children ? children->getLength() : 0;
    plan.children.assign(std::size_t(count), nullptr);
    for (int i = 0; i < count; ++i) plan.children[std::size_t(i)] = (*children)[i];
    plan.roles.assign(std::size_t(count), GroupPlan::ALONE);
    plan.others.assign(std::size_t(count), {});
    markOverridden(group, state, plan.roles);
    // Each prototype's plain instances, in order; the first leads.
    std::vector<std::pair<SoKAF_ComponentKit*, int>> leads;
    for (int i = std::max(0, from); i < count; ++i) {
        if (plan.roles[std::size_t(i)] != GroupPlan::ALONE) {
            plan.roles[std::size_t(i)] = GroupPlan::ALONE;  // overridden
            continue;
        }
        SoNode* child = (*children)[i];
        SoKAF_ComponentKit* prototype = plainInstance(child);
        if (!prototype) continue;
        auto lead =
            std::find_if(leads.begin(), leads.end(), [&](const auto& e) { return e.first == prototype; });
        if (lead == leads.end()) {
            leads.emplace_back(prototype, i);
            continue;
        }
        plan.others[std::size_t(lead->second)].push_back(static_cast<SoKAF_ComponentKit*>(child));
        plan.roles[std::size_t(i)] = GroupPlan::DRAWN;
    }
    for (const auto& lead : leads) {
        if (!plan.others[std::size_t(lead.second)].empty() && lead.first->batchablePrototype()) {
            plan.roles[std::size_t(lead.second)] = GroupPlan::LEADS;
            continue;
        }
        // A prototype that cannot batch: its instances draw alone.
        for (SoKAF_ComponentKit* other : plan.others[std::size_t(lead.second)]) {
            const int index = children->find(other);
            if (index >= 0) plan.roles[std::size_t(index)] = GroupPlan::ALONE;
        }
        plan.others[std::size_t(lead.second)].clear();
    }
}

}  // namespace

void SoKAF_ComponentKit::notify(SoNotList* list) {
    if (m_p) m_p->batchable = -1;
    inherited::notify(list);
}

bool SoKAF_ComponentKit::batchablePrototype() {
    if (typeEnum.getValue() != PrototypeComponentType) return false;
    if (m_p->batchable < 0) {
        m_p->batchable = getNumEleChildren() == 0 && getVisibleFlg() && batchableBelow(this) ? 1 : 0;
        int meshes = 0, others = 0;
        if (m_p->batchable) countDrawers(this, meshes, others);
        m_p->meshBatch = meshes == 1 && others == 0;
    }
    return m_p->batchable == 1;
}

bool SoKAF_ComponentKit::drawnInBatch(SoGLRenderAction* action, SoKAF_State* state) {
    const SoPath* path = action->getCurPath();
    const int length = kafFullLength(path);
    if (length < 2 || kafFullTail(path) != this || !batchPass(action, state)) return false;
    SoNode* group = path->getNode(length - 2);
    const int index = path->getIndex(length - 1);
    if (!group->isOfType(SoGroup::getClassTypeId())) return false;
    auto plan = std::find_if(t_plans.begin(), t_plans.end(),
                             [&](const GroupPlan& p) { return p.group == group && p.pathLength == length; });
    if (plan == t_plans.end()) plan = t_plans.insert(t_plans.end(), GroupPlan());
    // A new pass starts again from the first child; a changed group has other children.
    if (plan->group != group || index <= plan->lastVisited || std::size_t(index) >= plan->roles.size() ||
        plan->children[std::size_t(index)] != this ||
        plan->children.size() != std::size_t(static_cast<SoGroup*>(group)->getNumChildren()))
        buildPlan(*plan, group, length, index, state);
    plan->lastVisited = index;
    switch (plan->roles[std::size_t(index)]) {
        case GroupPlan::DRAWN:
            return true;
        case GroupPlan::LEADS: {
            // Copied: the batch's traversal may plan other groups.
            const std::vector<SoKAF_ComponentKit*> others = plan->others[std::size_t(index)];
            if (!drawBatch(action, others)) {
                // The batch failed: the others draw themselves when the group reaches them.
                auto again = std::find_if(t_plans.begin(), t_plans.end(), [&](const GroupPlan& p) {
                    return p.group == group && p.pathLength == length;
                });
                if (again != t_plans.end())
                    for (SoKAF_ComponentKit* other : others) {
                        const int at = group->getChildren()->find(other);
                        if (at >= 0 && std::size_t(at) < again->roles.size())
                            again->roles[std::size_t(at)] = GroupPlan::ALONE;
                    }
            }
            return true;
        }
        default:
            return false;
    }
}

bool SoKAF_ComponentKit::drawBatch(SoGLRenderAction* action, const std::vector<SoKAF_ComponentKit*>& others) {
    SoState* state = action->getState();
    SoKAF_ComponentKit* proto = getPrototype();
    // No cache may keep the further instances: none of them would tell it of a change.
    if (state->isCacheOpen()) SoCacheElement::invalidate(state);
    Batch batch;
    batch.prototype = proto;
    batch.view = SoViewingMatrixElement::get(state);
    batch.others.reserve(others.size());
    for (SoKAF_ComponentKit* other : others) {
        SoTransform* transform = other->getTrans(false);
        SbMatrix matrix;
        matrix.setTransform(transform->translation.getValue(), transform->rotation.getValue(),
                            transform->scaleFactor.getValue(), transform->scaleOrientation.getValue(),
                            transform->center.getValue());
        batch.others.push_back(matrix);
    }
    Batch* outer = t_batch;
    t_batch = &batch;
    const bool protoVisible = proto->getVisibleFlg();
    proto->SoKAF_DocElementKit::setVisible(true, false);
    GLRenderUncached(action);
    proto->SoKAF_DocElementKit::setVisible(protoVisible, false);
    t_batch = outer;
    // Drawn unless the prototype kit was not reached (then the others draw themselves).
    return batch.prototype == nullptr;
}

bool SoKAF_ComponentKit::drawsBatch(SoGLRenderAction* action) {
    Batch* batch = t_batch;
    if (!batch || batch->prototype != this) return false;
    batch->prototype = nullptr;  // reached; the traversals below draw one instance each
    t_batch = nullptr;
    if (m_p->meshBatch) {
        // Its one mesh draws all instances, each right after the one before.
        const KafInstanceBatch meshes(this, batch->view, SoModelMatrixElement::get(action->getState()),
                                      batch->others);
        inherited::GLRender(action);
        if (meshes.drawn()) {
            t_batch = batch;
            return true;
        }
    } else {
        inherited::GLRender(action);
    }
    for (const SbMatrix& matrix : batch->others) {
        KafInstanceBatch::place(action->getState(), this, batch->view, matrix);
        inherited::GLRender(action);
        KafInstanceBatch::unplace(action->getState());
    }
    t_batch = batch;
    return true;
}
