#include "doc/SoKAF_NodeConnector.h"

#include <Inventor/SoFullPath.h>

#include <vector>

#include "Mox_DocumentTypes.h"
#include "Mox_NodeConnector.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "core/KafPayloadKitHooks.h"
#include "core/KafProgramLog.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_GetMatrixAction.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_Layer.h"
#include "doc/SoKAF_NodeKit.h"
#include "geometry/SoKAF_BodyKit.h"

class SoKAF_NodeConnectorP {
public:
    SoKAF_NodeConnectorP(SoKAF_NodeConnector* o, SoKAF_ComponentKit* c, SoKAF_NodeKit* n)
        : owner(o), component(c), nodeKit(n) {}
    ~SoKAF_NodeConnectorP() {
        delete search;
        delete matrixAction;
    }

    SoKAF_NodeConnector* owner;
    SoKAF_ComponentKit* component;  // the holder's component, not referenced
    SoKAF_NodeKit* nodeKit;         // the holder, not referenced
    Mox_NodeConnector* connector = nullptr;
    std::uint32_t nodeID = 0;
    std::string plcPath;
    SoType pointing = SoType::badType();
    SoType pointed = SoType::badType();
    std::vector<SubEntity> subEntities;
    SoKAF_SearchAction* search = nullptr;
    SoKAF_GetMatrixAction* matrixAction = nullptr;
};

namespace {

// A counted path for the length of one look-up.
class TempPath {
public:
    TempPath() : m_path(new SoPath(8)) { m_path->ref(); }
    ~TempPath() { m_path->unref(); }
    TempPath(const TempPath&) = delete;
    TempPath& operator=(const TempPath&) = delete;
    SoFullPath& full() { return *kafAsFull(m_path); }
    SoPath* get() { return m_path; }

private:
    SoPath* m_path;
};

}  // namespace

KAF_KIT_SOURCE(SoKAF_NodeConnector);

void SoKAF_NodeConnector::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_NodeConnector, SoKAF_BaseKit);
    KafNodeConnectorHooks hooks;
    hooks.create = &SoKAF_NodeConnector::createForNode;
    kafSetNodeConnectorHooks(hooks);
}

SoKAF_BaseKit* SoKAF_NodeConnector::createForNode(SoKAF_State* state, SoKAF_NodeKit* nodeKit,
                                                  SoKAF_ComponentKit* component,
                                                  Mox_NodeConnector* connector) {
    auto* kit = new SoKAF_NodeConnector(state, nodeKit, component);
    kit->ref();
    if (kit->serializeFromMOX_NodeConnector(connector, false) != 0) {
        kit->unref();
        return nullptr;
    }
    kit->unrefNoDelete();
    return kit;
}

SoType SoKAF_NodeConnector::kitTypeOfEntityType(std::uint32_t entityType) {
    switch (entityType) {
        case MoxEntityTypeView:
            // Looked up by name: the model-view kit may be registered after this one.
            return SoType::fromName("KAF_ModelDisplay");
        case MoxEntityTypePMI:
            return SoType::fromName("KAF_FdtKit");
        case MoxEntityTypeBody:
            return SoKAF_BodyKit::getClassTypeId();
        case MoxEntityTypeLayer:
            return SoKAF_Layer::getClassTypeId();
        default:
            return SoType::badType();
    }
}

SoKAF_NodeConnector::SoKAF_NodeConnector(SoKAF_State* state, SoKAF_NodeKit* nodeKit,
                                         SoKAF_ComponentKit* component)
    : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_NodeConnector);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_NodeConnectorP(this, component, nodeKit);
}

SoKAF_NodeConnector::~SoKAF_NodeConnector() {
    delete m_p;
}

int SoKAF_NodeConnector::serializeFromMOX_NodeConnector(Mox_NodeConnector* connector, bool) {
    if (!connector) return -1;
    m_p->connector = connector;
    const std::wstring link = connector->GetLinkProto();
    // Text that is not valid UTF-16 keeps its replacement characters and so never resolves.
    if (!link.empty()) m_p->plcPath = Mox_Platform::WStringToString(link);
    m_p->nodeID = connector->GetLinkNode();
    MoxEntityTypeEnum pointing = MoxEntityTypeNone, pointed = MoxEntityTypeNone;
    connector->GetEntityType(pointing, pointed);
    const SoType pointingType = kitTypeOfEntityType(static_cast<std::uint32_t>(pointing));
    const SoType pointedType = kitTypeOfEntityType(static_cast<std::uint32_t>(pointed));
    if (!pointingType.isBad()) m_p->pointing = pointingType;
    if (!pointedType.isBad()) m_p->pointed = pointedType;
    const std::vector<SubEntity> entities = connector->GetSubEntity();
    m_p->subEntities.insert(m_p->subEntities.end(), entities.begin(), entities.end());
    return 0;
}

Mox_NodeConnector* SoKAF_NodeConnector::getMoxObjCache() const {
    return m_p->connector;
}
unsigned int SoKAF_NodeConnector::getAssocNodeID() const {
    return m_p->nodeID;
}
std::string SoKAF_NodeConnector::getPlcPath() const {
    return m_p->plcPath;
}
SoType SoKAF_NodeConnector::getPointingType() const {
    return m_p->pointing;
}
SoType SoKAF_NodeConnector::getPointedType() const {
    return m_p->pointed;
}
int SoKAF_NodeConnector::getNBSubEnt() const {
    return static_cast<int>(m_p->subEntities.size());
}

int SoKAF_NodeConnector::getComponentPath(SoFullPath& path) {
    if (m_p->plcPath == "Local") m_p->plcPath.clear();
    if (!m_p->plcPath.empty()) return ScnStoreTools::StrPathToSoPath(m_p->component, m_p->plcPath, path);
    if (!m_p->component) return -1;
    path.setHead(m_p->component);
    return 0;
}

SoKAF_NodeKit* SoKAF_NodeConnector::getAssocNode(SbMatrix& matrix) {
    matrix.makeIdentity();
    if (m_p->nodeID == 0) return nullptr;
    TempPath path;
    if (getComponentPath(path.full()) != 0) return nullptr;
    SoNode* tail = kafFullTail(path.get());
    if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId())) return nullptr;
    auto* component = static_cast<SoKAF_ComponentKit*>(tail);
    if (component->typeEnum.getValue() == SoKAF_ComponentKit::InstanceComponentType &&
        component->getPrototype())
        component = component->getPrototype();
    SoKAF_NodeKit* root = component->getRootNode();
    if (!root) {
        std::wstring name;
        component->getKAFName(name);
        kafLogMsg(0, L"Err:getAssocNode()在Proto %ls中无法根据关联信息查找到对应Node根节点", name.c_str());
        return nullptr;
    }
    SoKAF_NodeKit* node = root->getChildNodeKitByID(m_p->nodeID);
    const SbViewportRegion region = getKAFState() ? getKAFState()->getViewportRegion() : SbViewportRegion();
    if (!m_p->matrixAction)
        m_p->matrixAction = new SoKAF_GetMatrixAction(region);
    else
        m_p->matrixAction->setViewportRegion(region);
    m_p->matrixAction->apply(path.get());
    matrix = m_p->matrixAction->getMatrix();
    return node;
}

SoKAF_EntityDetail* SoKAF_NodeConnector::getSubEntDetail(int index, SbVec3f& first, SbVec3f& second,
                                                         SbMatrix& matrix) {
    matrix.makeIdentity();
    if (index < 0 || index >= getNBSubEnt()) return nullptr;
    const SubEntity& entity = m_p->subEntities[static_cast<std::size_t>(index)];
    first.setValue(entity.point.x, entity.point.y, entity.point.z);
    second.setValue(entity.normal.x, entity.normal.y, entity.normal.z);
    SoKAF_NodeKit* node = getAssocNode(matrix);
    SoKAF_EntityKit* payload = node ? node->getNodeEnt() : nullptr;
    if (!payload) return nullptr;
    if (!m_p->search) m_p->search = new SoKAF_SearchAction;
    m_p->search->setEntityID(entity.entityID, entity.entityType);
    m_p->search->apply(payload);
    SoKAF_EntityDetail* detail = m_p->search->getEntDetail();
    m_p->search->reset();
    m_p->search->setEntDetail(nullptr);
    return detail;
}
