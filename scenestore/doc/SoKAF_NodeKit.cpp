#include "doc/SoKAF_NodeKit.h"

#include <Inventor/nodes/SoGroup.h>

#include "Mox_Body.h"
#include "Mox_Information.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "core/KafMetaDataAttribute.h"
#include "core/KafNodeKitHooks.h"
#include "core/KafPayloadKitHooks.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_LayerInfosSet.h"
#include "geometry/SoKAF_BodyKit.h"
#include "geometry/SoKAF_MeshKit.h"

class SoKAF_NodeKitP {
public:
    explicit SoKAF_NodeKitP(SoKAF_NodeKit* o) : owner(o) {}
    SoKAF_NodeKit* owner;
    SoKAF_NodeKit* parent = nullptr;         // cleared by a parent that goes
    SoKAF_ComponentKit* rootComp = nullptr;  // not referenced
    Mox_Node* node = nullptr;                // not owned
};

namespace {

// The kind in a feature kit's "typeEnum" field; -1 without one.
int featureKind(SoNode* kit) {
    SoField* field = kit ? kit->getField("typeEnum") : nullptr;
    if (!field || !field->isOfType(SoSFEnum::getClassTypeId())) return -1;
    return static_cast<SoSFEnum*>(field)->getValue();
}

constexpr int kFeaturePipe = 2;
constexpr int kFeatureMagneticLine = 3;

// The feature part's type: the feature kit once it is registered, any entity kit until then.
SoType featurePartType() {
    const SoType type = SoType::fromName("KAF_FeatureKit");
    return !type.isBad() && type.isDerivedFrom(SoKAF_EntityKit::getClassTypeId())
               ? type
               : SoKAF_EntityKit::getClassTypeId();
}

bool isOfTypeNamed(const SoNode* node, const char* name) {
    const SoType type = SoType::fromName(name);
    return !type.isBad() && node->isOfType(type);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_NodeKit);

void SoKAF_NodeKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_NodeKit, SoKAF_DocElementKit);
    // What the body and curve kits of the geometry layer ask of their node kit.
    KafNodeKitHooks& hooks = kafNodeKitHooks();
    hooks.setVisible = [](SoKAF_NodeKit* node, bool visible, bool notify) {
        node->setVisible(visible, notify);
    };
    hooks.isClipLine = [](SoKAF_NodeKit* node) { return node->subTypeEnum.getValue() == KAF_TYPE_CLIPLINE; };
    hooks.rootActive = [](SoKAF_NodeKit* node) {
        SoKAF_ComponentKit* root = node->getRootComp();
        return root ? (root->isActive.getValue() ? 1 : 0) : -1;
    };
}

SoKAF_NodeKit::SoKAF_NodeKit() : SoKAF_DocElementKit(nullptr) {
    construct(nullptr, nullptr, nullptr);
}

SoKAF_NodeKit::SoKAF_NodeKit(SoKAF_State* state, SoKAF_NodeKit* parent, SoKAF_ComponentKit* rootComp)
    : SoKAF_DocElementKit(state) {
    construct(state, parent, rootComp);
}

void SoKAF_NodeKit::construct(SoKAF_State*, SoKAF_NodeKit* parent, SoKAF_ComponentKit* rootComp) {
    KAF_KIT_CONSTRUCTOR(SoKAF_NodeKit);
    KAF_KIT_ADD_CATALOG_ABSTRACT_ENTRY(kaf_Entity, SoKAF_EntityKit, SoKAF_BodyKit, TRUE, topSeparator,
                                       kaf_Feat, TRUE);
    const SoType featType = featurePartType();
    classcatalog->addEntry("kaf_Feat", featType, featType, TRUE, "topSeparator", "", FALSE, SoType::badType(),
                           SoType::badType(), TRUE);
    KAF_KIT_ADD_FIELD(kaf_Feat, (nullptr));

    KAF_KIT_ADD_FIELD(kaf_LayerSet, (nullptr));
    KAF_KIT_ADD_FIELD(kaf_NodeConnector, (nullptr));
    KAF_KIT_ADD_FIELD(typeEnum, (NullType));
    KAF_KIT_ADD_FIELD(subTypeEnum, (KAF_TYPE_NO_SUBTYPE));
    KAF_KIT_ADD_FIELD(isRoot, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, NullType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, BodyType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, MeshType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, AnnotationSetType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, FdtType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, DrawingType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, KinematicsType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, AxisSystemType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, LayerInfosSetType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, MetaDataType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, ModelDisplayType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, CameraType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, VirtualType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, MaxNodeDataType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, UserNoteType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, JointsSetType);
    KAF_KIT_DEFINE_ENUM_VALUE(NodeDataTypeEnum, AssemblyJoint);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, NodeDataTypeEnum);
    KAF_KIT_DEFINE_ENUM_VALUE(type_global, KAF_TYPE_NO_SUBTYPE);
    KAF_KIT_DEFINE_ENUM_VALUE(type_global, KAF_TYPE_CLIPLINE);
    SO_KIT_SET_SF_ENUM_TYPE(subTypeEnum, type_global);
    SO_KIT_INIT_INSTANCE();
    kaf_NodeConnector.setNum(0);
    kaf_NodeConnector.setDefault(TRUE);

    m_p = new SoKAF_NodeKitP(this);
    m_p->parent = parent;
    m_p->rootComp = rootComp;
}

SoKAF_NodeKit::~SoKAF_NodeKit() {
    if (SoKAF_EntityKit* entity = getNodeEnt()) entity->setAssocNodeKit(nullptr);
    for (int i = 0; i < getNumChildNodeKit(); ++i)
        if (SoKAF_NodeKit* child = getChildNodeKit(i))
            if (child->m_p->parent == this) child->m_p->parent = nullptr;
    delete m_p;
}

// --- types ---

SoKAF_NodeKit::NodeDataTypeEnum SoKAF_NodeKit::convertType(const MoxNodeTypeEnum& type) {
    switch (static_cast<int>(type)) {
        case 1:
            return VirtualType;
        case 2:
            return BodyType;
        case 3:
            return MeshType;
        case 4:
            return FdtType;
        case 5:
            return ModelDisplayType;
        case 6:
            return CameraType;
        case 7:
            return MetaDataType;
        case 9:
            return LayerInfosSetType;
        case 10:
            return JointsSetType;
        case 11:
            return AssemblyJoint;
        default:
            return NullType;
    }
}

MoxNodeTypeEnum SoKAF_NodeKit::convertType(const NodeDataTypeEnum& type) {
    switch (type) {
        case VirtualType:
            return static_cast<MoxNodeTypeEnum>(1);
        case BodyType:
            return static_cast<MoxNodeTypeEnum>(2);
        case MeshType:
            return static_cast<MoxNodeTypeEnum>(3);
        case FdtType:
            return static_cast<MoxNodeTypeEnum>(4);
        case ModelDisplayType:
            return static_cast<MoxNodeTypeEnum>(5);
        case CameraType:
            return static_cast<MoxNodeTypeEnum>(6);
        case MetaDataType:
            return static_cast<MoxNodeTypeEnum>(7);
        case LayerInfosSetType:
            return static_cast<MoxNodeTypeEnum>(9);
        case JointsSetType:
            return static_cast<MoxNodeTypeEnum>(10);
        case AssemblyJoint:
            return static_cast<MoxNodeTypeEnum>(11);
        default:
            return static_cast<MoxNodeTypeEnum>(0);
    }
}

bool SoKAF_NodeKit::matchType(const NodeDataTypeEnum& type, const MoxNodeTypeEnum& moxType) {
    return convertType(moxType) == type;
}

// --- building ---

int SoKAF_NodeKit::serializeFromMOX_Node(Mox_Node* node, bool flag) {
    initData();
    if (!node) return -1;
    const NodeDataTypeEnum current = static_cast<NodeDataTypeEnum>(typeEnum.getValue());
    if (current != NullType && !matchType(current, node->GetNodeType())) return -2;
    // A node tree that leads back to a node above on the same branch would build forever.
    for (SoKAF_NodeKit* above = m_p->parent; above; above = above->m_p->parent) {
        if (above->m_p->node != node) continue;
        kafLogErr(L"Err:Node(%d %ls)在当前分支上重复出现, 跳过循环节点树", static_cast<int>(node->GetID()),
                  node->GetNodeName().c_str());
        return -1;
    }
    if (current == NullType) typeEnum = convertType(node->GetNodeType());

    boundingBoxCaching = AUTO;
    renderCulling = AUTO;
    pickCulling = AUTO;
    m_p->node = node;

    getKAF_Info(true);
    setKAFName(node->GetNodeName());
    setID(node->GetID());

    if (static_cast<int>(node->GetNodeSubType()) == 3) {
        subTypeEnum = KAF_TYPE_CLIPLINE;
        if (typeEnum.getValue() == VirtualType)
            kafLogMsg(0, L"Warning:Node(%d %ls)类型问题， 虚节点子类型为NODE_SUB_TYPE_CLIPLINE",
                      static_cast<int>(node->GetID()), node->GetNodeName().c_str());
    }
    if (!node->GetDispStat()) setVisible(false, true);

    for (std::uint64_t i = 0; i < node->GetInfoNum(); ++i) {
        Mox_Information* info = node->GetInfoByIndex(i);
        if (info && info->GetLayer() != -1) getKAF_Info(true)->setLayerID(info->GetLayer());
    }

    int result = buildPayload(node);
    if (buildFeature(node) == 0) result = 0;

    for (std::uint64_t i = 0; i < node->GetChildNodeNum(); ++i) {
        std::uint32_t placementID = 0;
        Mox_Node* childNode = node->GetChildNode(i, placementID);
        if (!childNode) continue;
        auto* child = new SoKAF_NodeKit(getKAFState(), this, m_p->rootComp);
        child->ref();
        if (child->serializeFromMOX_Node(childNode, flag) == 0) {
            addEleChild(child);
            result = 0;
        }
        child->unref();
    }
    return result;
}

int SoKAF_NodeKit::buildPayload(Mox_Node* node) {
    switch (typeEnum.getValue()) {
        case BodyType: {
            Mox_Body* body = node->GetBody();
            if (!body) return 0;
            auto* kit = static_cast<SoKAF_BodyKit*>(createEntity(true));
            Mox_ProtoType* proto = node->GetProtoType();
            if (proto && proto->IsPipe()) kit->isPipeNode = TRUE;
            if (kit->serializeFromMOX_Body(body, false) != 0) setPart("kaf_Entity", nullptr);
            return 0;
        }
        case MeshType: {
            Mox_Mesh_Com* mesh = node->GetMesh();
            if (!mesh) return -1;
            return static_cast<SoKAF_MeshKit*>(createEntity(true))->serializeFromMOX_MeshCom(mesh, false);
        }
        case FdtType: {
            int result = -1;
            Mox_PMI* pmi = node->GetPMI();
            const KafPmiKitHooks& hooks = kafPmiKitHooks();
            if (pmi && pmi->IsOldVersion()) {
                SoKAF_EntityKit* kit = createEntity(true);
                if (kit && hooks.build && hooks.build(kit, pmi) != 0) result = 0;
            }
            buildConnectors(node);
            if (SoKAF_EntityKit* kit = getNodeEnt())
                if (hooks.makeMarkers) hooks.makeMarkers(kit);
            return result;
        }
        case MetaDataType:
            buildMetaData(node->GetMetaData());
            return 0;
        case ModelDisplayType: {
            Mox_View* view = node->GetView();
            if (!view) return -1;
            SoKAF_EntityKit* kit = createEntity(true);
            const KafViewKitHooks& hooks = kafViewKitHooks();
            const int result = kit && hooks.build ? hooks.build(kit, view) : -1;
            for (Mox_NodeConnector* connector : view->GetNodeConnector()) createNodeConnector(connector);
            return result;
        }
        default:
            return -1;
    }
}

int SoKAF_NodeKit::buildFeature(Mox_Node* node) {
    Mox_Feat* feature = node->GetFeat();
    const KafFeatureKitHooks& hooks = kafFeatureKitHooks();
    if (!feature || !hooks.create || !hooks.build) return -1;
    SoKAF_EntityKit* kit = hooks.create(getKAFState(), this);
    if (!kit) return -1;
    kit->ref();
    int result = -1;
    if (hooks.build(kit, feature) == 0 && setPart("kaf_Feat", kit)) {
        if (hooks.enable) hooks.enable(kit, true);
        if (featureKind(kit) == kFeatureMagneticLine) {
            boundingBoxCaching = OFF;
            renderCulling = OFF;
            pickCulling = OFF;
        }
        result = 0;
    }
    kit->unref();
    return result;
}

void SoKAF_NodeKit::buildMetaData(Mox_MetaData* entry) {
    if (!entry) {
        kafLogErr(L"Err:Node Mox_MetaData 数据为空");
        return;
    }
    kafAddMetaDataAttribute(getKAF_Info(true), *entry);
}

void SoKAF_NodeKit::buildConnectors(Mox_Node* node) {
    for (std::uint64_t i = 0; i < node->GetNodeConnectorNum(); ++i)
        if (Mox_NodeConnector* connector = node->GetNodeConnectorByIndex(i)) createNodeConnector(connector);
}

// --- factory and payload ---

SoKAF_NodeKit* SoKAF_NodeKit::createNode(NodeDataTypeEnum type, SoKAF_NodeKit* parent, Mox_Node* node,
                                         type_global subType) {
    if (!parent) return nullptr;
    auto* kit = new SoKAF_NodeKit(parent->getKAFState(), parent, parent->getRootComp());
    kit->ref();
    // Built out of the scene with its notification held: the parent hears of it once, as it
    // goes in.
    kit->enableNotify(FALSE);
    kit->typeEnum = type;
    kit->subTypeEnum = static_cast<int>(subType);
    const bool built =
        node ? kit->serializeFromMOX_Node(node, false) == 0 : kit->createEntity(true) != nullptr;
    kit->enableNotify(TRUE);
    if (!built) {
        kit->unref();
        return nullptr;
    }
    parent->addEleChild(kit);
    kit->unrefNoDelete();
    return kit;
}

SoKAF_EntityKit* SoKAF_NodeKit::createEntity(bool attach) {
    SoKAF_EntityKit* kit = nullptr;
    switch (typeEnum.getValue()) {
        case BodyType:
            kit = new SoKAF_BodyKit(getKAFState(), this);
            break;
        case MeshType:
            kit = new SoKAF_MeshKit(getKAFState(), this, nullptr);
            break;
        case FdtType:
            if (kafPmiKitHooks().create) kit = kafPmiKitHooks().create(getKAFState(), this);
            break;
        case ModelDisplayType:
            if (kafViewKitHooks().create) kit = kafViewKitHooks().create(getKAFState(), this);
            break;
        default:
            break;
    }
    if (attach) {
        // Placed as it is: setting the part by name would make a body kit first.
        static const SbName name("kaf_Entity");
        if (kit) kit->ref();
        placePart(name, kit);
        if (kit) kit->unrefNoDelete();
    }
    return kit;
}

void SoKAF_NodeKit::addEntity(SoKAF_EntityKit* entity) {
    setPart("kaf_Entity", entity);
    if (!entity) return;
    if (entity->isOfType(SoKAF_BodyKit::getClassTypeId()))
        typeEnum = BodyType;
    else if (isOfTypeNamed(entity, "KAF_FdtKit"))
        typeEnum = FdtType;
    else if (isOfTypeNamed(entity, "KAF_ModelDisplay"))
        typeEnum = ModelDisplayType;
    else if (entity->isOfType(SoKAF_MeshKit::getClassTypeId()))
        typeEnum = MeshType;
}

// --- accessors ---

Mox_Node* SoKAF_NodeKit::getAttchMoxNode() const {
    return m_p->node;
}
SoKAF_ComponentKit* SoKAF_NodeKit::getRootComp() const {
    return m_p->rootComp;
}
void SoKAF_NodeKit::setRootComp(SoKAF_ComponentKit* comp) {
    m_p->rootComp = comp;
}
SoKAF_NodeKit* SoKAF_NodeKit::getParentNodeKit() const {
    return m_p->parent;
}
void SoKAF_NodeKit::setParentNode(SoKAF_NodeKit* parent) {
    m_p->parent = parent;
}

SoKAF_EntityKit* SoKAF_NodeKit::getNodeEnt() {
    return static_cast<SoKAF_EntityKit*>(kaf_Entity.getValue());
}
SoKAF_EntityKit* SoKAF_NodeKit::getNodeFeat() {
    return static_cast<SoKAF_EntityKit*>(kaf_Feat.getValue());
}
SoKAF_LayerInfosSet* SoKAF_NodeKit::getLayerInfosSet() const {
    SoNode* node = kaf_LayerSet.getValue();
    return node && node->isOfType(SoKAF_LayerInfosSet::getClassTypeId())
               ? static_cast<SoKAF_LayerInfosSet*>(node)
               : nullptr;
}

int SoKAF_NodeKit::getLayerID() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getLayerID() : -1;
}

bool SoKAF_NodeKit::isPipe() {
    return featureKind(getNodeFeat()) == kFeaturePipe;
}

// --- child node kits ---

int SoKAF_NodeKit::getNumChildNodeKit() {
    return getNumEleChildren();
}

SoKAF_NodeKit* SoKAF_NodeKit::getChildNodeKit(int index) {
    SoKAF_DocElementKit* child = getEleChild(index);
    return child && child->isOfType(getClassTypeId()) ? static_cast<SoKAF_NodeKit*>(child) : nullptr;
}

SoKAF_NodeKit* SoKAF_NodeKit::getChildNodeKitByID(unsigned int id) {
    if (typeEnum.getValue() != VirtualType) return getID() == id ? this : nullptr;
    for (int i = 0; i < getNumChildNodeKit(); ++i)
        if (SoKAF_NodeKit* child = getChildNodeKit(i))
            if (SoKAF_NodeKit* hit = child->getChildNodeKitByID(id)) return hit;
    return nullptr;
}

void SoKAF_NodeKit::removeChildNodeKit(SoKAF_NodeKit* child, bool alsoModel) {
    if (!child) return;
    if (m_p->node && alsoModel) {
        m_p->node->DeleteChildNodeByID(child->getID());
        // The model node may be gone now; the kit must not reach it any more.
        child->m_p->node = nullptr;
    }
    removeEleChild(child);
}

void SoKAF_NodeKit::removeChildNodeKit(int index, bool alsoModel) {
    if (SoKAF_NodeKit* child = getChildNodeKit(index)) removeChildNodeKit(child, alsoModel);
}

void SoKAF_NodeKit::removeChildNodeKitByID(unsigned int id, bool alsoModel) {
    SoKAF_NodeKit* kit = getChildNodeKitByID(id);
    if (kit && kit->getParentNodeKit()) kit->getParentNodeKit()->removeChildNodeKit(kit, alsoModel);
}

// --- node connectors ---

SoKAF_BaseKit* SoKAF_NodeKit::createNodeConnector(Mox_NodeConnector* connector) {
    const KafNodeConnectorHooks& hooks = kafNodeConnectorHooks();
    if (!connector || !hooks.create) return nullptr;
    SoKAF_BaseKit* kit = hooks.create(getKAFState(), this, m_p->rootComp, connector);
    if (kit) kaf_NodeConnector.set1Value(kaf_NodeConnector.getNum(), kit);
    return kit;
}

int SoKAF_NodeKit::getNumNodeConnector() const {
    return kaf_NodeConnector.getNum();
}

SoKAF_BaseKit* SoKAF_NodeKit::getNodeConnector(int index) const {
    if (index < 0 || index >= kaf_NodeConnector.getNum()) return nullptr;
    return static_cast<SoKAF_BaseKit*>(kaf_NodeConnector[index]);
}

void SoKAF_NodeKit::removeNodeConnector(int index) {
    if (index >= 0 && index < kaf_NodeConnector.getNum()) kaf_NodeConnector.deleteValues(index, 1);
}

void SoKAF_NodeKit::removeNodeConnector(SoKAF_BaseKit* connector) {
    if (connector) removeNodeConnector(kaf_NodeConnector.find(connector));
}

// --- visibility, notification, sub-type, XML ---

bool SoKAF_NodeKit::setVisible(bool visible, bool notify) {
    if (SoKAF_EntityKit* feature = getNodeFeat())
        if (kafFeatureKitHooks().enable) kafFeatureKitHooks().enable(feature, visible);
    enablePick(visible);
    if (m_p->node && notify) m_p->node->SetDispStat(visible);
    return inherited::setVisible(visible, notify);
}

void SoKAF_NodeKit::startNotify() {
    const SbBool was = enableNotify(FALSE);
    for (int i = 0; i < getNumEleChildren(); ++i)
        if (SoKAF_DocElementKit* child = getEleChild(i)) child->startNotify();
    enableNotify(was);
    inherited::startNotify();
}

SoType SoKAF_NodeKit::getSubTypeId() {
    SoKAF_EntityKit* kit = getNodeEnt();
    const KafPmiKitHooks& hooks = kafPmiKitHooks();
    if (typeEnum.getValue() != FdtType || !kit || !hooks.subEntityType) return SoType::badType();
    return hooks.subEntityType(kit);
}

bool SoKAF_NodeKit::WriteToXml(TiXmlElement* parent) {
    SoKAF_EntityKit* kit = getNodeEnt();
    const KafPmiKitHooks& hooks = kafPmiKitHooks();
    if (typeEnum.getValue() != FdtType || !kit || !hooks.writeXml) return true;
    return hooks.writeXml(kit, parent);
}
