#include "doc/SoKAF_ComponentKit.h"

#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoNodeKitListPart.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoTransform.h>
#include <Inventor/nodes/SoUnits.h>

#include <cmath>
#include <cstring>
#include <set>

#include "Mox_Instance.h"
#include "Mox_ProtoType.h"
#include "core/KafProgramLog.h"
#include "core/SoKAF_EntityKit.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKitP.h"
#include "doc/SoKAF_NodeKit.h"
#include "doc/SoKAF_ProFeatureKit.h"

namespace {

const char* const kTypeNames[] = {"InstanceComponentType", "PrototypeComponentType", "CatalogComponentType",
                                  "VirtualComponentType"};

bool isFinite(const SbMatrix& m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m[i][j])) return false;
    return true;
}

// Display values of an instance material.
void setInsMaterialDefaults(SoMaterial* material) {
    material->ambientColor.setValue(0.1f, 0.1f, 0.1f);
    material->specularColor.setValue(0.7f, 0.7f, 0.7f);
    material->emissiveColor.setValue(0.1f, 0.1f, 0.1f);
    material->shininess.setValue(0.1f);
}

// A search for a camera ends at a component: its kits hold none (a saved view keeps its camera
// in a field), and the viewer looks for one through the whole assembly whenever its scene is set.
void componentSearch(SoAction* action, SoNode* node) {
    auto* search = static_cast<SoSearchAction*>(action);
    SbBool derived = FALSE;
    if ((search->getFind() & SoSearchAction::TYPE) &&
        search->getType(derived).isDerivedFrom(SoCamera::getClassTypeId()))
        return;
    SoNode::searchS(action, node);
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_ComponentKit);

void SoKAF_ComponentKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ComponentKit, SoKAF_DocElementKit);
    SoSearchAction::addMethod(getClassTypeId(), componentSearch);
}

SoKAF_ComponentKit::SoKAF_ComponentKit(SoKAF_State* state) : SoKAF_DocElementKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ComponentKit);
    KAF_KIT_ADD_CATALOG_ENTRY(units, SoUnits, TRUE, topSeparator, rootNode, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(rootNode, SoKAF_NodeKit, TRUE, topSeparator, tmpEntities, TRUE);
    KAF_KIT_ADD_CATALOG_LIST_ENTRY(tmpEntities, SoGroup, TRUE, topSeparator, "", SoKAF_EntityKit, TRUE);

    KAF_KIT_ADD_FIELD(kaf_ProFeatList, (nullptr));
    KAF_KIT_ADD_FIELD(typeEnum, (PrototypeComponentType));
    KAF_KIT_ADD_FIELD(orgMatrix, (SbMatrix::identity()));
    KAF_KIT_ADD_FIELD(orgDrawStyle, (nullptr));
    KAF_KIT_ADD_FIELD(ulParentProFeatID, (0));
    KAF_KIT_ADD_FIELD(ulInsPlcID, (0));
    KAF_KIT_ADD_FIELD(indexLOD, (0));
    KAF_KIT_ADD_FIELD(isActive, (FALSE));
    KAF_KIT_ADD_FIELD(isTop, (FALSE));
    KAF_KIT_DEFINE_ENUM_VALUE(ComponentKitTypeEnum, InstanceComponentType);
    KAF_KIT_DEFINE_ENUM_VALUE(ComponentKitTypeEnum, PrototypeComponentType);
    KAF_KIT_DEFINE_ENUM_VALUE(ComponentKitTypeEnum, CatalogComponentType);
    KAF_KIT_DEFINE_ENUM_VALUE(ComponentKitTypeEnum, VirtualComponentType);
    KAF_KIT_SHARE_SF_ENUM_TYPE(typeEnum, ComponentKitTypeEnum);
    SO_KIT_INIT_INSTANCE();
    kaf_ProFeatList.setNum(0);
    kaf_ProFeatList.setDefault(TRUE);
    auto* style = new SoDrawStyle;
    style->style = SoDrawStyle::FILLED;
    orgDrawStyle.setValue(style);
    orgDrawStyle.setDefault(TRUE);

    m_p = new SoKAF_ComponentKitP(this);
}

SoKAF_ComponentKit::~SoKAF_ComponentKit() {
    // Only this kit's own entry goes: a kit whose build failed was taken out of the map already.
    SoKAF_State* state = getKAFState();
    if (typeEnum.getValue() == PrototypeComponentType && state) {
        const unsigned int id = getID();
        if (state->findPrototype(id) == this) state->removePrototype(id);
    }
    delete m_p;
}

const char* SoKAF_ComponentKit::ComponentKitTypeEnumToString(int type) {
    return type >= 0 && type <= 3 ? kTypeNames[type] : "Unknown";
}

int SoKAF_ComponentKit::ComponentKitTypeStringToInt(const char* text) {
    if (!text || !*text) return -1;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(text, kTypeNames[i]) == 0) return i;
    return -1;
}

int SoKAF_ComponentKit::initData() {
    return 0;
}
int SoKAF_ComponentKit::clearData() {
    return 0;
}
SbBool SoKAF_ComponentKit::affectsState() const {
    return FALSE;
}

// --- structure ---

SoKAF_NodeKit* SoKAF_ComponentKit::getRootNode() {
    return static_cast<SoKAF_NodeKit*>(rootNode.getValue());
}

SoKAF_ComponentKit* SoKAF_ComponentKit::getPrototype() {
    if (typeEnum.getValue() != InstanceComponentType || getNumEleChildren() == 0) return nullptr;
    SoKAF_DocElementKit* first = getEleChild(0);
    return first && first->isOfType(getClassTypeId()) ? static_cast<SoKAF_ComponentKit*>(first) : nullptr;
}

Mox_ProtoType* SoKAF_ComponentKit::getMoxProto() {
    if (typeEnum.getValue() != PrototypeComponentType) return nullptr;
    return static_cast<Mox_ProtoType*>(getMoxObjCache());
}

Mox_Instance* SoKAF_ComponentKit::getMoxInstance() {
    if (typeEnum.getValue() != InstanceComponentType) return nullptr;
    return static_cast<Mox_Instance*>(getMoxObjCache());
}

unsigned int SoKAF_ComponentKit::getPLCID() const {
    return ulInsPlcID.getValue();
}

SoKAF_ComponentKit* SoKAF_ComponentKit::getChildByPLCID(unsigned int plcId) {
    if (typeEnum.getValue() != PrototypeComponentType) return nullptr;
    for (int i = 0; i < getNumEleChildren(); ++i) {
        SoKAF_DocElementKit* child = getEleChild(i);
        if (child && child->isOfType(getClassTypeId()) &&
            static_cast<SoKAF_ComponentKit*>(child)->ulInsPlcID.getValue() == plcId)
            return static_cast<SoKAF_ComponentKit*>(child);
    }
    return nullptr;
}

void SoKAF_ComponentKit::addInsChild(SoKAF_ComponentKit* component) {
    addEleChild(component);
}

int SoKAF_ComponentKit::removeInsChildViaPLCID(unsigned int plcId) {
    for (int i = 0; i < getNumEleChildren(); ++i) {
        SoKAF_DocElementKit* child = getEleChild(i);
        if (child && child->isOfType(getClassTypeId()) &&
            static_cast<SoKAF_ComponentKit*>(child)->ulInsPlcID.getValue() == plcId) {
            removeEleChild(i);
            return 0;
        }
    }
    return -1;
}

std::vector<SoKAF_ComponentKit*> SoKAF_ComponentKit::getParentComp() const {
    return m_p->parentComponents;
}

int SoKAF_ComponentKit::getStyleState() {
    SoDrawStyle* style = getDrawStyle();
    return style ? style->style.getValue() : 0;
}

// --- placement ---

int SoKAF_ComponentKit::setMatrix(const SbMatrix& matrix, bool setOrgMatrix) {
    if (typeEnum.getValue() != InstanceComponentType || !isFinite(matrix)) return -1;
    setTrans(matrix);
    if (setOrgMatrix) orgMatrix = matrix;
    std::wstring name;
    getKAFName(name);
    const SbMatrix& m = matrix;
    kafLogMsg(
        2, L"Msg:设置当前实例%ls(%d)Matrix:\n%f, %f, %f, %f\n%f, %f, %f, %f\n%f, %f, %f, %f\n%f, %f, %f, %f",
        name.c_str(), static_cast<int>(getID()), m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1],
        m[1][2], m[1][3], m[2][0], m[2][1], m[2][2], m[2][3], m[3][0], m[3][1], m[3][2], m[3][3]);
    if (Mox_Instance* instance = getMoxInstance()) {
        // The model keeps the transpose: its translation in elements 3, 7 and 11.
        MOX_MTX32 placement;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) placement.m[4 * j + i] = matrix[i][j];
        instance->SetPlacement(instance->GetPlcID(), placement);
    }
    refreshPrototypes();
    return 0;
}

int SoKAF_ComponentKit::setMatrixToOrgMatrix(bool recursive) {
    const int result =
        typeEnum.getValue() == InstanceComponentType ? setMatrix(orgMatrix.getValue(), false) : 0;
    if (!recursive) return result;
    // A shared prototype kit is reached once per instance; its instances need resetting once.
    std::set<SoKAF_ComponentKit*> done{this};
    std::vector<SoKAF_ComponentKit*> pending{this};
    while (!pending.empty()) {
        SoKAF_ComponentKit* kit = pending.back();
        pending.pop_back();
        for (int i = 0; i < kit->getNumEleChildren(); ++i) {
            SoKAF_DocElementKit* child = kit->getEleChild(i);
            if (!child || !child->isOfType(getClassTypeId())) continue;
            auto* component = static_cast<SoKAF_ComponentKit*>(child);
            if (!done.insert(component).second) continue;
            if (component->typeEnum.getValue() == InstanceComponentType)
                component->setMatrix(component->orgMatrix.getValue(), false);
            pending.push_back(component);
        }
    }
    return result;
}

// --- colour ---

SoMaterial* SoKAF_ComponentKit::applyInsMaterial(SoMaterial* material) {
    material->setOverride(TRUE);
    setMaterial(material);
    auto* binding = new SoMaterialBinding;
    binding->value = SoMaterialBinding::OVERALL;
    binding->setOverride(TRUE);
    setMaterialBinding(binding);
    return material;
}

void SoKAF_ComponentKit::setInsColor(const SbColor4f& c, bool writeToModel) {
    if (typeEnum.getValue() != InstanceComponentType) return;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(c[i])) return;
    SoMaterial* material = getMaterial();
    if (!material) material = new SoMaterial;
    material->diffuseColor.setValue(c[0], c[1], c[2]);
    material->diffuseColor.setIgnored(FALSE);
    setInsMaterialDefaults(material);
    if (c[3] > 0) {
        material->transparency.setValue(c[3]);
        material->transparency.setIgnored(FALSE);
    } else {
        material->transparency.setIgnored(TRUE);
    }
    applyInsMaterial(material);
    if (Mox_Instance* instance = getMoxInstance(); instance && writeToModel)
        instance->SetColor(c[0], c[1], c[2], c[3]);
    refreshPrototypes();
}

void SoKAF_ComponentKit::setInsColor(const SbColor& colour, bool writeToModel) {
    if (typeEnum.getValue() != InstanceComponentType) return;
    SoMaterial* material = getMaterial();
    const float alpha = material && !material->transparency.isIgnored() && material->transparency.getNum() > 0
                            ? material->transparency[0]
                            : -1.0f;
    setInsColor(SbColor4f(colour, alpha), writeToModel);
}

void SoKAF_ComponentKit::setInsTransparency(float transparency) {
    if (typeEnum.getValue() != InstanceComponentType || !std::isfinite(transparency)) return;
    SbColor remembered(-1.0f, -1.0f, -1.0f);
    SoMaterial* material = getMaterial();
    if (material) {
        if (!material->diffuseColor.isIgnored() && material->diffuseColor.getNum() > 0)
            remembered = material->diffuseColor[0];
    } else {
        material = new SoMaterial;
        material->diffuseColor.setValue(0.8f, 0.8f, 0.8f);
        material->diffuseColor.setIgnored(TRUE);
        setInsMaterialDefaults(material);
    }
    material->transparency.setValue(transparency);
    material->transparency.setIgnored(FALSE);
    applyInsMaterial(material);
    if (Mox_Instance* instance = getMoxInstance())
        instance->SetColor(remembered[0], remembered[1], remembered[2], transparency);
    refreshPrototypes();
}

void SoKAF_ComponentKit::removeColor() {
    SoMaterial* material = getMaterial();
    if (!material) return;
    if (material->transparency.getNum() > 0 && material->transparency[0] == 0.0f) {
        setMaterial(nullptr);
        setMaterialBinding(nullptr);
    } else {
        material->diffuseColor.setValue(0.8f, 0.8f, 0.8f);
    }
}

bool SoKAF_ComponentKit::getInsColor(SbColor& colour) {
    SoMaterial* material = getMaterial();
    if (!material || material->diffuseColor.isIgnored() || material->diffuseColor.getNum() == 0) return false;
    colour = material->diffuseColor[0];
    return true;
}

bool SoKAF_ComponentKit::getInsColor(SbColor4f& colour) {
    SbColor rgb;
    if (!getInsColor(rgb)) return false;
    colour = SbColor4f(rgb, getTransparency());
    return true;
}

float SoKAF_ComponentKit::getTransparency() {
    SoMaterial* material = getMaterial();
    return material && material->transparency.getNum() > 0 ? material->transparency[0] : -1.0f;
}

void SoKAF_ComponentKit::refreshPrototypes() {
    if (m_p->quietRefresh) return;
    if (SoKAF_State* state = getKAFState()) state->clearAllCache();
}

// --- temporary entities ---

int SoKAF_ComponentKit::addTmpChild(SoNode* node) {
    if (!node) return -1;
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("tmpEntities", TRUE, FALSE, FALSE));
    if (!list->isTypePermitted(node->getTypeId())) return -1;
    list->addChild(node);
    return list->getNumChildren() - 1;
}

SoNode* SoKAF_ComponentKit::getTmpChildByIndex(int index) {
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("tmpEntities", FALSE, FALSE, FALSE));
    if (!list || index < 0 || index >= list->getNumChildren()) return nullptr;
    return list->getChild(index);
}

void SoKAF_ComponentKit::removeTempChild(int index) {
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("tmpEntities", FALSE, FALSE, FALSE));
    if (list && index >= 0 && index < list->getNumChildren()) list->removeChild(index);
}

void SoKAF_ComponentKit::removeTempChild(SoNode* node) {
    auto* list = static_cast<SoNodeKitListPart*>(getAnyPart("tmpEntities", FALSE, FALSE, FALSE));
    if (!list || !node) return;
    const int index = list->findChild(node);
    if (index >= 0) list->removeChild(index);
}

int SoKAF_ComponentKit::getNumTempChildren() {
    return static_cast<SoNodeKitListPart*>(getAnyPart("tmpEntities", TRUE, FALSE, FALSE))->getNumChildren();
}

// --- product features ---

int SoKAF_ComponentKit::getNBProFeat() const {
    return kaf_ProFeatList.getNum();
}

SoKAF_ProFeatureKit* SoKAF_ComponentKit::getProFeat(int index) const {
    if (index < 0 || index >= kaf_ProFeatList.getNum()) return nullptr;
    SoNode* node = kaf_ProFeatList[index];
    return node && node->isOfType(SoKAF_ProFeatureKit::getClassTypeId())
               ? static_cast<SoKAF_ProFeatureKit*>(node)
               : nullptr;
}

SoKAF_ProFeatureKit* SoKAF_ComponentKit::getProFeatByID(unsigned int id) const {
    // Depth first through the features; the instance kits they group are not features.
    std::vector<SoKAF_ProFeatureKit*> stack;
    for (int i = 0; i < kaf_ProFeatList.getNum(); ++i)
        if (SoKAF_ProFeatureKit* feature = getProFeat(i)) stack.push_back(feature);
    while (!stack.empty()) {
        SoKAF_ProFeatureKit* feature = stack.back();
        stack.pop_back();
        if (feature->getID() == id) return feature;
        for (int i = 0; i < feature->getNumEleChildren(); ++i) {
            SoKAF_DocElementKit* child = feature->getEleChild(i);
            if (child && child->isOfType(SoKAF_ProFeatureKit::getClassTypeId()))
                stack.push_back(static_cast<SoKAF_ProFeatureKit*>(child));
        }
    }
    return nullptr;
}

unsigned int SoKAF_ComponentKit::getParentProFeatID() const {
    return ulParentProFeatID.getValue();
}

SoKAF_ProFeatureKit* SoKAF_ComponentKit::getParentProFeat() {
    const unsigned int id = ulParentProFeatID.getValue();
    if (id == 0 || typeEnum.getValue() != InstanceComponentType || m_p->parentComponents.empty())
        return nullptr;
    return m_p->parentComponents.front()->getProFeatByID(id);
}

// --- weld kits ---

int SoKAF_ComponentKit::addWeldChild(SoNode*) {
    return -1;
}
void SoKAF_ComponentKit::removeWeldChild(int) {}
void SoKAF_ComponentKit::removeWeldChild(SoNode*) {}
int SoKAF_ComponentKit::getNumWeld() const {
    return 0;
}
SoNode* SoKAF_ComponentKit::getWeldByIndex(int) const {
    return nullptr;
}
SoNode* SoKAF_ComponentKit::getWeldByID(unsigned int) const {
    return nullptr;
}
