#include "geometry/SoKAF_BodyKit.h"

#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoGroup.h>

#include "Mox_Body.h"
#include "Mox_LineSet.h"
#include "Mox_Mesh_Com.h"
#include "Mox_SpacialPointEntity.h"
#include "core/KafNodeKitHooks.h"
#include "core/SoKAF_EntityDetail.h"
#include "geometry/SoKAF_CurveKit.h"
#include "geometry/SoKAF_MeshKit.h"
#include "geometry/SoKAF_PntMarkerKit.h"

KAF_KIT_SOURCE(SoKAF_BodyKit);

void SoKAF_BodyKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_BodyKit, SoKAF_EntityKit);
}

SoKAF_BodyKit::SoKAF_BodyKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit)
    : SoKAF_EntityKit(state, nodeKit, nullptr) {
    KAF_KIT_CONSTRUCTOR(SoKAF_BodyKit);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(bodyEntities, SoGroup, TRUE, topSeparator, "", SoKAF_EntityKit, TRUE);
    KAF_KIT_ADD_FIELD(wireSetList, (nullptr));
    KAF_KIT_ADD_FIELD(pointList, (nullptr));
    KAF_KIT_ADD_FIELD(bodyMeshList, (nullptr));
    KAF_KIT_ADD_FIELD(isPipeNode, (FALSE));
    SO_KIT_INIT_INSTANCE();
    wireSetList.setNum(0);
    pointList.setNum(0);
    bodyMeshList.setNum(0);
    SoKAF_EntityKit::initData();
}

SoKAF_BodyKit::~SoKAF_BodyKit() = default;

void SoKAF_BodyKit::addEntity(SoKAF_EntityKit* kit, SoMFNode& list) {
    auto* entities = static_cast<SoNodeKitListPart*>(getAnyPart("bodyEntities", TRUE, FALSE, FALSE));
    entities->addChild(kit);
    list.set1Value(list.getNum(), kit);
}

void SoKAF_BodyKit::removeEntity(SoNode* kit, SoMFNode& list) {
    if (!kit) return;
    kit->ref();
    if (auto* entities = static_cast<SoNodeKitListPart*>(getAnyPart("bodyEntities", FALSE, FALSE, FALSE))) {
        const int at = entities->findChild(kit);
        if (at >= 0) entities->removeChild(at);
    }
    const int index = list.find(kit);
    if (index >= 0) list.deleteValues(index, 1);
    kit->unref();
}

int SoKAF_BodyKit::serializeFromMOX_Body(Mox_Body* body, bool) {
    if (!body) return -1;
    int result = -1;
    getKAF_Info(true);
    setID(body->GetID());
    setKAFName(body->GetName());
    attachMoxObj(body);
    SoKAF_NodeKit* node = getNodeKit();
    const KafNodeKitHooks& nodeHooks = kafNodeKitHooks();
    // A hidden body hides its node kit for this scene only; the model node keeps its state.
    if (!body->GetDisplayState() && node && nodeHooks.setVisible) nodeHooks.setVisible(node, false, false);
    getAnyPart("bodyEntities", TRUE, FALSE, FALSE);

    for (std::uint32_t i = 0; i < body->GetMeshComNum(); ++i)
        if (addMesh(body->GetMeshCom(i)) == 0) result = 0;

    // Section lines of a clip-line node draw on top; other line sets are drawings, shown while
    // their component is active.
    const bool clipLine = node && nodeHooks.isClipLine && nodeHooks.isClipLine(node);
    bool lineSetBuilt = false, lastShown = true;
    for (Mox_LineSet* lineSet : body->GetAllLineSets()) {
        if (!lineSet) continue;
        auto* kit = new SoKAF_CurveKit(getKAFState(), node, this);
        kit->ref();
        if (kit->serializeFromMOX_Curve(lineSet->GetAllLines(), false) == 0) {
            kit->setKAFName(clipLine ? L"ClipLine" : L"LineSet");
            kit->wireType = clipLine ? 2 : SoKAF_CurveKit::WIRE_TYPE_DRAWING;
            lastShown = kit->getVisibleFlg();
            kit->setVisible(true);
            addEntity(kit, wireSetList);
            lineSetBuilt = true;
            result = 0;
        }
        kit->unref();
    }
    // A node of hidden line sets only is hidden itself, in the model too.
    if (lineSetBuilt && body->GetMeshComNum() == 0 && !lastShown && node && nodeHooks.setVisible)
        nodeHooks.setVisible(node, false, true);

    std::vector<Mox_SpacialPointEntity*> points;
    for (std::uint32_t i = 0; i < body->GetSpacialPointNum(); ++i)
        if (Mox_SpacialPointEntity* point = body->GetSpacialPointByIndex(i)) points.push_back(point);
    // A body without points gets no marker kit: one made for none would be left out anyway.
    if (points.empty()) return result;
    auto* pointKit = new SoKAF_PntMarkerKit(getKAFState(), getNodeKit(), this);
    pointKit->ref();
    if (pointKit->serializeFromMOX_SpacialPnt(points, false) == 0) {
        addEntity(pointKit, pointList);
        result = 0;
    }
    pointKit->unref();
    return result;
}

int SoKAF_BodyKit::addMesh(SoKAF_MeshKit* kit) {
    if (!kit) return -1;
    kit->subID = bodyMeshList.getNum();
    addEntity(kit, bodyMeshList);
    return 0;
}

int SoKAF_BodyKit::addMesh(Mox_Mesh_Com* mesh) {
    if (!mesh) return -1;
    auto* kit = new SoKAF_MeshKit(getKAFState(), getNodeKit(), this);
    kit->ref();
    kit->subID = bodyMeshList.getNum();
    const int result = kit->serializeFromMOX_MeshCom(mesh, false) == 0 ? addMesh(kit) : -1;
    kit->unref();
    return result;
}

SoKAF_MeshKit* SoKAF_BodyKit::getMeshByIndex(int index) const {
    return index >= 0 && index < bodyMeshList.getNum() ? static_cast<SoKAF_MeshKit*>(bodyMeshList[index])
                                                       : nullptr;
}

SoKAF_MeshKit* SoKAF_BodyKit::getMeshByID(unsigned int id) const {
    for (int i = 0; i < bodyMeshList.getNum(); ++i)
        if (auto* kit = static_cast<SoKAF_MeshKit*>(bodyMeshList[i]); kit && kit->getID() == id) return kit;
    return nullptr;
}

void SoKAF_BodyKit::removeMesh(SoKAF_MeshKit* kit, bool deleteModel) {
    if (!kit) return;
    const unsigned int id = kit->getID();
    // Whoever still holds the kit finds its face sets made while the model mesh is there.
    if (deleteModel) SoKAF_MeshKit::makeFaceSetsBelow(kit);
    removeEntity(kit, bodyMeshList);
    if (deleteModel)
        if (auto* body = static_cast<Mox_Body*>(getMoxObjCache())) body->DeleteMeshComByID(id);
}

void SoKAF_BodyKit::removeMesh(int index) {
    removeMesh(getMeshByIndex(index), true);
}

void SoKAF_BodyKit::removeMeshByID(unsigned int id) {
    removeMesh(getMeshByID(id), true);
}

SoKAF_CurveKit* SoKAF_BodyKit::getWireSetByIndex(int index) const {
    return index >= 0 && index < wireSetList.getNum() ? static_cast<SoKAF_CurveKit*>(wireSetList[index])
                                                      : nullptr;
}

SoKAF_CurveKit* SoKAF_BodyKit::getWireSetByID(unsigned int id) const {
    for (int i = 0; i < wireSetList.getNum(); ++i)
        if (auto* kit = static_cast<SoKAF_CurveKit*>(wireSetList[i]); kit && kit->getID() == id) return kit;
    return nullptr;
}

void SoKAF_BodyKit::removeWireSet(SoKAF_CurveKit* kit) {
    removeEntity(kit, wireSetList);
}

void SoKAF_BodyKit::removeWireSet(int index) {
    removeWireSet(getWireSetByIndex(index));
}

int SoKAF_BodyKit::getAllEntChildren(SbList<SoKAF_EntityKit*>& list) {
    auto* entities = static_cast<SoNodeKitListPart*>(getAnyPart("bodyEntities", FALSE, FALSE, FALSE));
    if (!entities) return -1;
    for (int i = 0; i < entities->getNumChildren(); ++i)
        list.append(static_cast<SoKAF_EntityKit*>(entities->getChild(i)));
    return entities->getNumChildren();
}

void SoKAF_BodyKit::kafSearch(SoKAF_SearchAction* action) {
    if (action->hasTerminated()) return;
    switch (action->getEntityType()) {
        case KAF_ENTITY_BODY:
            if (action->getEntityID() == getID()) {
                action->setNode(this);
                action->addPath(action->getCurPath()->copy());
                action->setFound();
            }
            break;
        case KAF_ENTITY_CURVE:
        case KAF_ENTITY_MESH:
        case KAF_ENTITY_MESH_FACE:
        case KAF_ENTITY_LINESET_CURVE:
        case KAF_ENTITY_MESH_EDGE:
            if (action->getFind() == SoKAF_SearchAction::FIND_ENTITY) SoBaseKit::doAction(action);
            break;
        default:
            break;
    }
}
