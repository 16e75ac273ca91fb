// The component kit's traversals: one prototype kit is shared by every instance of it, so an
// instance decides its visibility, its user matrix and its delayed clip planes from the path by
// which it is reached. Also the visibility operation, the clip-plane groups of saved views and
// the notes XML.

#include <Inventor/SbBox3f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/elements/SoClipPlaneElement.h>
#include <Inventor/elements/SoCullElement.h>
#include <Inventor/elements/SoModelMatrixElement.h>
#include <Inventor/elements/SoOverrideElement.h>
#include <Inventor/elements/SoPickStyleElement.h>
#include <Inventor/elements/SoShapeHintsElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoClipPlane.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTransform.h>
#include <tinyxml.h>

#include <string>

#include "Mox_File.h"
#include "Mox_Instance.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "core/KafPathAccess.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_StateElement.h"
#include "core/SoMoxMCSerializeAction.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_ComponentKitP.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/UserNoteGroup.h"

namespace {

bool isInstance(const SoKAF_ComponentKit* kit) {
    return kit->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType;
}

// The scene state of the traversal, or the kit's own when the traversal carries none.
SoKAF_State* traversalState(SoAction* action, SoKAF_BaseKit* kit) {
    SoKAF_State* state = SoKAF_StateElement::get(action->getState());
    return state ? state : kit->getKAFState();
}

SoFullPath* currentPath(SoAction* action) {
    return kafAsFull(const_cast<SoPath*>(action->getCurPath()));
}

// -1 no setting, 0 hidden, 1 shown.
int pathVisibility(SoAction* action, SoKAF_BaseKit* kit) {
    SoKAF_State* state = traversalState(action, kit);
    return state ? state->getDocEleVisible(currentPath(action)) : -1;
}

// Runs the traversal with the path's user matrix multiplied onto the left of the kit's transform.
// The transform's fields are put back exactly afterwards, without a notification, so nothing
// drifts and no cache is thrown away.
template <class Traverse>
void withUserMatrix(SoKAF_ComponentKit* kit, SoAction* action, Traverse traverse) {
    SoKAF_State* state = traversalState(action, kit);
    SbMatrix user;
    SoTransform* transform = kit->getTrans(false);
    if (!state || !transform || !state->getUserMatrix(currentPath(action), user)) {
        traverse();
        return;
    }
    const SbVec3f translation = transform->translation.getValue();
    const SbRotation rotation = transform->rotation.getValue();
    const SbVec3f scale = transform->scaleFactor.getValue();
    const SbRotation scaleOrientation = transform->scaleOrientation.getValue();
    const SbVec3f center = transform->center.getValue();
    const SbBool kitNotify = kit->enableNotify(FALSE);
    const SbBool transformNotify = transform->enableNotify(FALSE);
    SbMatrix moved;
    moved.setTransform(translation, rotation, scale, scaleOrientation, center);
    moved.multLeft(user);
    transform->setMatrix(moved);
    traverse();
    transform->translation.setValue(translation);
    transform->rotation.setValue(rotation);
    transform->scaleFactor.setValue(scale);
    transform->scaleOrientation.setValue(scaleOrientation);
    transform->center.setValue(center);
    transform->enableNotify(transformNotify);
    kit->enableNotify(kitNotify);
}

class StatePush {
public:
    explicit StatePush(SoAction* action) : m_state(action->getState()) { m_state->push(); }
    ~StatePush() { m_state->pop(); }
    StatePush(const StatePush&) = delete;
    StatePush& operator=(const StatePush&) = delete;

private:
    SoState* m_state;
};

}  // namespace

// --- visibility ---

bool SoKAF_ComponentKit::setVisible(bool visible, bool writeToModel) {
    const bool previous = getVisibleFlg();
    inherited::setVisible(visible, false);
    if (!writeToModel) return previous;
    if (isInstance(this)) {
        if (Mox_Instance* instance = getMoxInstance())
            instance->SetDisplayState(visible ? MoxDisplayShow : MoxDisplayHide);
    } else if (Mox_ProtoType* proto = getMoxProto()) {
        if (getRootNode()) proto->SetDisplayState(visible);
    }
    startNotify();
    return previous;
}

void SoKAF_ComponentKit::startNotify() {
    if (typeEnum.getValue() == PrototypeComponentType)
        if (SoKAF_NodeKit* root = getRootNode()) root->startNotify();
    inherited::startNotify();
}

// --- traversals ---

void SoKAF_ComponentKit::GLRender(SoGLRenderAction* action) {
    StatePush push(action);
    if (!isInstance(this)) {
        if (!drawsBatch(action)) inherited::GLRender(action);
        return;
    }
    SoState* state = action->getState();
    SoKAF_State* kafState = traversalState(action, this);
    SoFullPath* path = currentPath(action);
    const bool delayedPass = action->isRenderingDelayedPaths();
    // The selection tint and the pre-highlight are cut as the part is.
    const bool highlightPass = action->isOfType(SoFilledHighlightRenderAction::getClassTypeId()) &&
                               static_cast<SoFilledHighlightRenderAction*>(action)->isHeightlighting() > 0;
    if (kafState) {
        std::vector<SbPlane> planes;
        // A path that is cut by clip planes is drawn in the delayed pass only.
        if (action->getCurPathCode() != SoAction::IN_PATH && !delayedPass && !highlightPass &&
            kafState->getDelayedClipPlane(path, planes) == 0)
            return;
        planes.clear();
        if ((delayedPass || highlightPass) && kafState->getDelayedClipPlane(path, planes) == 0 &&
            !planes.empty()) {
            const SbMatrix toObject = SoModelMatrixElement::get(state).inverse();
            for (SbPlane plane : planes) {
                plane.transform(toObject);
                SoCullElement::addPlane(state, plane);
                SoClipPlaneElement::add(state, this, plane);
            }
            // Cut solids show their inner faces.
            SoShapeHintsElement::set(state, this, SoShapeHintsElement::COUNTERCLOCKWISE,
                                     SoShapeHintsElement::UNKNOWN_SHAPE_TYPE,
                                     SoShapeHintsElement::FACE_TYPE_AS_IS);
            SoOverrideElement::setShapeHintsOverride(state, this, TRUE);
        }
        if (kafState->getDocEleVisible(path) == 0) return;
        if (!delayedPass && drawnInBatch(action, kafState)) return;
    }
    // The shared prototype kit is shown or hidden as this instance is, for this render only.
    SoKAF_ComponentKit* proto = getPrototype();
    const bool protoVisible = proto ? proto->getVisibleFlg() : true;
    if (proto) proto->SoKAF_DocElementKit::setVisible(getVisibleFlg(), false);
    withUserMatrix(this, action, [&] { inherited::GLRender(action); });
    if (proto) proto->SoKAF_DocElementKit::setVisible(protoVisible, false);
}

void SoKAF_ComponentKit::rayPick(SoRayPickAction* action) {
    if (!isInstance(this)) {
        inherited::rayPick(action);
        return;
    }
    const int visibility = pathVisibility(action, this);
    if (visibility == 0) return;
    StatePush push(action);
    if (visibility == 1) {
        // Explicitly shown: pickable whatever an enclosing node set.
        SoPickStyleElement::set(action->getState(), this, SoPickStyleElement::SHAPE);
        SoOverrideElement::setPickStyleOverride(action->getState(), this, TRUE);
    }
    withUserMatrix(this, action, [&] { inherited::rayPick(action); });
}

void SoKAF_ComponentKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (!isInstance(this)) {
        inherited::getBoundingBox(action);
        return;
    }
    // A path-hidden instance still counts.
    withUserMatrix(this, action, [&] { inherited::getBoundingBox(action); });
}

bool SoKAF_ComponentKit::plainInstance() {
    if (!isInstance(this) || transMatAfter.getValue() || units.getValue() || rootNode.getValue() ||
        callbackList.getValue())
        return false;
    if (SoNode* list = tmpEntities.getValue())
        if (static_cast<SoNodeKitListPart*>(list)->getNumChildren() > 0) return false;
    if (getNumEleChildren() != 1) return false;
    SoKAF_ComponentKit* proto = getPrototype();
    return proto && proto->typeEnum.getValue() == PrototypeComponentType && proto->getNumEleChildren() == 0;
}

SoBoundingBoxCache* SoKAF_ComponentKit::answeringBoxCache(SoState* state, SbMatrix& placement) {
    if (!plainInstance()) return inherited::answeringBoxCache(state, placement);
    placement = SbMatrix::identity();
    if (SoTransform* transform = getTrans(false))
        placement.setTransform(transform->translation.getValue(), transform->rotation.getValue(),
                               transform->scaleFactor.getValue(), transform->scaleOrientation.getValue(),
                               transform->center.getValue());
    // (A path's user matrix is in the transform already: the traversals put it there.)
    // The prototype's cache is checked in the state its traversal would see.
    state->push();
    SoModelMatrixElement::mult(state, this, placement);
    SbMatrix own;
    SoBoundingBoxCache* cache = getPrototype()->SoKAF_DocElementKit::answeringBoxCache(state, own);
    state->pop();
    return cache;
}

bool SoKAF_ComponentKit::keepsBoxCache() {
    return !plainInstance();
}

bool SoKAF_ComponentKit::sharesBoxCache() {
    return typeEnum.getValue() == PrototypeComponentType && getNumEleChildren() == 0;
}

void SoKAF_ComponentKit::getMatrix(SoGetMatrixAction* action) {
    if (!isInstance(this)) {
        SoBaseKit::getMatrix(action);
        return;
    }
    if (pathVisibility(action, this) == 0) return;
    auto contribute = [&] {
        if (action->getCurPathCode() == SoAction::BELOW_PATH) {
            if (SoTransform* transform = getTrans(false)) transform->getMatrix(action);
        } else {
            SoBaseKit::getMatrix(action);
        }
    };
    const bool withUser = !action->isOfType(SoKAF_GetMatrixAction::getClassTypeId()) ||
                          static_cast<SoKAF_GetMatrixAction*>(action)->isWithUserMatrixFlg() != 0;
    if (withUser)
        withUserMatrix(this, action, contribute);
    else
        contribute();
}

void SoKAF_ComponentKit::callback(SoCallbackAction* action) {
    if (!isInstance(this)) {
        SoBaseKit::callback(action);
        return;
    }
    if (pathVisibility(action, this) == 0) return;
    withUserMatrix(this, action, [&] { SoBaseKit::callback(action); });
}

void SoKAF_ComponentKit::handleEvent(SoHandleEventAction* action) {
    // A shared prototype kit is reached through its instances only.
    if (!isInstance(this) && !isTop.getValue()) return;
    StatePush push(action);
    inherited::handleEvent(action);
}

void SoKAF_ComponentKit::addWriteReference(SoOutput* out, SbBool isFromField) {
    getKAF_Info(false);
    if (m_p->placed) getAnyPart("transMatAfter", TRUE, FALSE, FALSE);
    inherited::addWriteReference(out, isFromField);
}

// --- kit operations ---

void SoKAF_ComponentKit::kafCountInfo(SoCountInfoAction* action) {
    if (isInstance(this) || isActive.getValue()) action->increaseIns(1);
    inherited::kafCountInfo(action);
}

void SoKAF_ComponentKit::kafSerialize(SoSerializeAction* action) {
    if (!action->isOfType(SoMoxMCSerializeAction::getClassTypeId())) return;
    Mox_ProtoType* target = SoMoxMCSerializeAction::getWriteTarget(action);
    if (isActive.getValue() && target)
        if (SoKAF_State* state = traversalState(action, this)) state->writeState(target);
    inherited::kafSerialize(action);
}

void SoKAF_ComponentKit::kafGenClipLine(SoCreateClipLineAction* action) {
    if (!isInstance(this)) {
        inherited::kafGenClipLine(action);
        return;
    }
    if (pathVisibility(action, this) == 0) return;
    StatePush push(action);
    SoKAF_State* state = traversalState(action, this);
    SbMatrix user;
    if (state && state->getUserMatrix(currentPath(action), user))
        SoModelMatrixElement::mult(action->getState(), this, user);
    inherited::kafGenClipLine(action);
}

// --- clip planes of saved views ---

void SoKAF_ComponentKit::genClipPlane() {
    SoKAF_NodeKit* root = getRootNode();
    if (!root) return;
    // The assembly's box is measured for the first clip-plane view only: most models have none.
    SbBox3f box;
    bool measured = false;
    for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
        SoKAF_NodeKit* child = root->getChildNodeKit(i);
        SoKAF_EntityKit* entity = child ? child->getNodeEnt() : nullptr;
        if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) continue;
        auto* display = static_cast<SoKAF_ModelDisplay*>(entity);
        if (display->viewTypeEm.getValue() != SoKAF_ModelDisplay::VIEW_USAGE_USER_CLIPPLANE ||
            !display->getMoxView())
            continue;
        if (!measured) {
            SoGetBoundingBoxAction measure{SbViewportRegion()};
            measure.apply(this);
            box = measure.getBoundingBox();
            measured = true;
        }
        display->createClipPlaneFromMoxView(box);
    }
}

void SoKAF_ComponentKit::getClipViews(Mox_Node* node, std::vector<Mox_Node*>& list) {
    if (!node) return;
    if (node->GetNodeType() == MoxNodeTypeView) {
        if (Mox_View* view = node->GetView(); view && !view->GetAllClippingPlan().empty())
            list.push_back(node);
        return;
    }
    if (node->GetNodeType() != MoxNodeTypeGroup) return;
    for (std::uint64_t i = 0; i < node->GetChildNodeNum(); ++i) {
        std::uint32_t placement = 0;
        getClipViews(node->GetChildNode(i, placement), list);
    }
}

namespace {
// Builds the clip-plane group of each view not done yet; section lines are not kept.
void buildClipGroups(SoKAF_ComponentKit* kit, SoKAF_ComponentKitP* p, const std::vector<Mox_Node*>& views) {
    for (Mox_Node* node : views) {
        Mox_View* view = node ? node->GetView() : nullptr;
        if (!view || view->GetAllClippingPlan().empty() || p->clipGroups().lines.count(node->GetID()))
            continue;
        auto* lines = new SoGroup;
        auto* planes = new SoGroup;
        lines->ref();
        planes->ref();
        for (Mox_SurfaceEntity* surface : view->GetAllClippingPlan()) {
            if (!surface || surface->GetType() != MoxSurfacePlane) continue;
            const auto* plane = static_cast<Mox_PlaneSurface*>(surface);
            const MOX_DIR32 n = plane->GetNormal();
            const MOX_PNT32 o = plane->GetOrigin();
            auto* clip = new SoClipPlane;
            clip->plane.setValue(SbPlane(SbVec3f(-n.x, -n.y, -n.z), SbVec3f(o.x, o.y, o.z)));
            planes->addChild(clip);
            auto* cut = new SoSeparator;
            cut->ref();
            cut->addChild(clip);
            cut->addChild(kit);
            SoCreateClipLineAction action;
            action.apply(cut);
            cut->unref();
        }
        if (lines->getNumChildren() > 0) {
            p->clipGroups().lines[node->GetID()] = lines;
        } else {
            lines->unref();
        }
        if (planes->getNumChildren() > 0) {
            p->clipGroups().planes[node->GetID()] = planes;
        } else {
            planes->unref();
        }
    }
}
}  // namespace

int SoKAF_ComponentKit::genClipLine() {
    if (typeEnum.getValue() == PrototypeComponentType) {
        Mox_ProtoType* proto = getMoxProto();
        if (!proto) return 0;
        std::vector<Mox_Node*> views;
        getClipViews(proto->GetTopNode(), views);
        buildClipGroups(this, m_p, views);
    } else if (isInstance(this) && getMoxInstance()) {
        if (SoKAF_ComponentKit* prototype = getPrototype()) prototype->genClipLine();
    }
    return 0;
}

int SoKAF_ComponentKit::createCliplineByMoxView(Mox_Node* viewNode) {
    if (!viewNode) return -1;
    buildClipGroups(this, m_p, {viewNode});
    const unsigned int id = viewNode->GetID();
    const SoKAF_ComponentKitP::ClipGroups* groups = m_p->clips.get();
    return groups && groups->lines.count(id) && groups->planes.count(id) ? 0 : -1;
}

void SoKAF_ComponentKit::removeClipLineByViewID(unsigned int viewNodeID) {
    if (!m_p->clips) return;
    auto& lines = m_p->clips->lines;
    auto found = lines.find(viewNodeID);
    if (found == lines.end()) return;
    found->second->unref();
    lines.erase(found);
}

void SoKAF_ComponentKit::setClipVisible(unsigned int, bool) {}
void SoKAF_ComponentKit::removeAllClipLineSet(bool) {}
void SoKAF_ComponentKit::removeClipLineSet(int) {}
void SoKAF_ComponentKit::removeClipLineSet(SoNode*) {}
SoNode* SoKAF_ComponentKit::getClipLineSet(int) {
    return nullptr;
}
SoNode* SoKAF_ComponentKit::createClipLineSet() {
    return nullptr;
}
int SoKAF_ComponentKit::getNumClipLineSet() {
    return 0;
}

// --- notes XML ---

namespace {
// The Model element of the prototype with the users element as its first child; null without a
// prototype.
TiXmlElement* modelElement(Mox_ProtoType* proto, TiXmlElement* users) {
    if (!proto) return nullptr;
    auto* model = new TiXmlElement("Model");
    if (users) model->InsertEndChild(*users);
    model->SetAttribute("ID", std::to_string(static_cast<int>(proto->GetID())).c_str());
    model->SetAttribute("Type", proto->GetChildInsNum() > 0 ? "Assembly" : "Part");
    const std::wstring uri = proto->GetFile() ? proto->GetFile()->GetKAFPath() : std::wstring();
    model->SetAttribute("Uri", Mox_Platform::WStringToString(uri).c_str());
    return model;
}

bool finishModel(TiXmlElement* parent, TiXmlElement* model, TiXmlElement& notes) {
    model->InsertEndChild(notes);
    if (parent) parent->InsertEndChild(*model);
    delete model;
    return true;
}

Mox_ProtoType* modelPrototype(SoKAF_ComponentKit* kit) {
    if (Mox_ProtoType* proto = kit->getMoxProto()) return proto;
    Mox_Instance* instance = kit->getMoxInstance();
    return instance ? instance->GetProtoType() : nullptr;
}
}  // namespace

bool SoKAF_ComponentKit::WriteToXml(TiXmlElement* parent, TiXmlElement* users) {
    TiXmlElement* model = modelElement(modelPrototype(this), users);
    if (!model) return false;
    TiXmlElement notes("Notes");
    if (SoKAF_NodeKit* root = getRootNode())
        for (int i = 0; i < root->getNumChildNodeKit(); ++i)
            if (SoKAF_NodeKit* child = root->getChildNodeKit(i)) child->WriteToXml(&notes);
    return finishModel(parent, model, notes);
}

bool SoKAF_ComponentKit::WriteToXmlByUserNoteGroup(TiXmlElement* parent, TiXmlElement* users,
                                                   const std::map<unsigned int, SoKAF_NodeKit*>& notesByID) {
    TiXmlElement* model = modelElement(modelPrototype(this), users);
    if (!model) return false;
    TiXmlElement notes("Notes");
    for (const auto& entry : notesByID)
        if (entry.second) entry.second->WriteToXml(&notes);
    return finishModel(parent, model, notes);
}

bool SoKAF_ComponentKit::WriteToXmlByUserNoteGroup(TiXmlElement* parent, TiXmlElement* users,
                                                   const UserNoteGroup* group) {
    TiXmlElement* model = modelElement(modelPrototype(this), users);
    if (!model) return false;
    TiXmlElement notes("Notes");
    if (group)
        for (const auto& entry : group->GetPMIList())
            if (entry.second) entry.second->WriteToXml(&notes);
    return finishModel(parent, model, notes);
}
