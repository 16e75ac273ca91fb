#include "core/SoKAF_InfoKit.h"

#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoPickStyle.h>
#include <Inventor/nodes/SoShapeHints.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTexture2Transform.h>
#include <Inventor/nodes/SoTextureCoordinateBinding.h>

#include <map>

namespace {
const char* const kName = "KAF_NAME";
const char* const kID = "KAF_ID";
const char* const kLayerID = "KAF_LAYERID";
const char* const kIndex = "KAF_INDEX";
const char* const kColor = "KAF_COLOR";
}  // namespace

class SoKAF_InfoKitP {
public:
    explicit SoKAF_InfoKitP(SoKAF_InfoKit* o) : owner(o) {}
    SoKAF_InfoKit* owner;
    std::map<std::string, SoKAF_Value> attributes;  // byte-wise key order

    void store(const std::string& key, const SoKAF_Value& value) {
        auto found = attributes.find(key);
        if (found == attributes.end())
            attributes.emplace(key, value);
        else
            found->second = value;
    }
    const SoKAF_Value* find(const std::string& key) const {
        auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    }
};

KAF_KIT_SOURCE(SoKAF_InfoKit);

void SoKAF_InfoKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_InfoKit, SoKAF_BaseKit);
}

void SoKAF_InfoKit::construct() {
    KAF_KIT_CONSTRUCTOR(SoKAF_InfoKit);
    KAF_KIT_ADD_CATALOG_ENTRY(hints, SoShapeHints, TRUE, this, pickStyle, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(pickStyle, SoPickStyle, TRUE, this, shapehints, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(shapehints, SoShapeHints, TRUE, this, baseColor, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(baseColor, SoBaseColor, TRUE, this, materialBinding, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(materialBinding, SoMaterialBinding, TRUE, this, lightModel, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(lightModel, SoLightModel, TRUE, this, drawStyle, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(drawStyle, SoDrawStyle, TRUE, this, material, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(material, SoMaterial, TRUE, this, texture2, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(texture2, SoTexture2, TRUE, this, textureBinding, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(textureBinding, SoTextureCoordinateBinding, TRUE, this, texture2Transf, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(texture2Transf, SoTexture2Transform, TRUE, this, "", TRUE);
    KAF_KIT_ADD_FIELD(blankedStatus, (0));
    SO_KIT_INIT_INSTANCE();
}

SoKAF_InfoKit::SoKAF_InfoKit() : SoKAF_BaseKit(nullptr) {
    construct();
    m_p = new SoKAF_InfoKitP(this);
}

SoKAF_InfoKit::SoKAF_InfoKit(const SoKAF_InfoKit& other) : SoKAF_BaseKit(nullptr) {
    construct();
    m_p = new SoKAF_InfoKitP(this);
    m_p->attributes = other.m_p->attributes;
}

SoKAF_InfoKit::~SoKAF_InfoKit() {
    delete m_p;
}

SoNode* SoKAF_InfoKit::copy(int copyConnections) const {
    SoNode* node = SoNode::copy(copyConnections);
    if (node && node->isOfType(getClassTypeId()))
        static_cast<SoKAF_InfoKit*>(node)->m_p->attributes = m_p->attributes;
    return node;
}

// Copies made as parts of a copied kit keep the attributes too.
void SoKAF_InfoKit::copyContents(const SoFieldContainer* from, SbBool copyConnections) {
    inherited::copyContents(from, copyConnections);
    if (from && from->isOfType(getClassTypeId()))
        m_p->attributes = static_cast<const SoKAF_InfoKit*>(from)->m_p->attributes;
}

// --- standard attributes ---

void SoKAF_InfoKit::setKAFName(const std::wstring& name) {
    m_p->store(kName, SoKAF_Value(name, ""));
}
int SoKAF_InfoKit::getKAFName(std::wstring& name) const {
    const SoKAF_Value* value = m_p->find(kName);
    return value ? value->getValue(name) : -1;
}
void SoKAF_InfoKit::setID(unsigned int id) {
    m_p->store(kID, SoKAF_Value(id, ""));
}
unsigned int SoKAF_InfoKit::getID() const {
    unsigned int id = 0;
    const SoKAF_Value* value = m_p->find(kID);
    return value && value->getValue(id) == 0 ? id : 0;
}
void SoKAF_InfoKit::setLayerID(int layer) {
    m_p->store(kLayerID, SoKAF_Value(layer, ""));
}
int SoKAF_InfoKit::getLayerID() const {
    int layer = -1;
    const SoKAF_Value* value = m_p->find(kLayerID);
    return value && value->getValue(layer) == 0 ? layer : -1;
}
void SoKAF_InfoKit::setIndex(int index) {
    m_p->store(kIndex, SoKAF_Value(index, ""));
}
int SoKAF_InfoKit::getIndex() const {
    int index = -1;
    const SoKAF_Value* value = m_p->find(kIndex);
    return value && value->getValue(index) == 0 ? index : -1;
}

// --- display parts ---

SoDrawStyle* SoKAF_InfoKit::getDrawStyle() {
    return SO_CHECK_ANY_PART(this, "drawStyle", SoDrawStyle);
}
void SoKAF_InfoKit::setDrawStyle(SoDrawStyle* style) {
    setAnyPart("drawStyle", style);
}
SoPickStyle* SoKAF_InfoKit::getPickStyle() {
    // The catalog takes nothing but a pick style into this part.
    return static_cast<SoPickStyle*>(pickStyle.getValue());
}
void SoKAF_InfoKit::setPickStyle(SoPickStyle* style) {
    static const SbName name("pickStyle");
    placePart(name, style);
}
SoMaterialBinding* SoKAF_InfoKit::getMaterialBinding() {
    return SO_CHECK_ANY_PART(this, "materialBinding", SoMaterialBinding);
}
void SoKAF_InfoKit::setMaterialBinding(SoMaterialBinding* binding) {
    setAnyPart("materialBinding", binding);
}
SoTexture2* SoKAF_InfoKit::getTexture2() {
    return SO_CHECK_ANY_PART(this, "texture2", SoTexture2);
}
void SoKAF_InfoKit::setTexture2(SoTexture2* texture) {
    setAnyPart("texture2", texture);
}
SoBaseColor* SoKAF_InfoKit::getBaseColor() {
    return SO_CHECK_ANY_PART(this, "baseColor", SoBaseColor);
}
SoMaterial* SoKAF_InfoKit::getMaterial() {
    return SO_CHECK_ANY_PART(this, "material", SoMaterial);
}

// Parts are placed as they are made: the catalog's way of setting a part would first make its
// default node (a material only to take it out again) and tell everything above of both.
void SoKAF_InfoKit::setBaseColor(const SbColor& colour) {
    static const SbName materialName("material"), bindingName("materialBinding"), lightName("lightModel"),
        baseName("baseColor");
    if (material.getValue()) placePart(materialName, nullptr);
    if (materialBinding.getValue()) placePart(bindingName, nullptr);
    if (auto* light = static_cast<SoLightModel*>(lightModel.getValue())) {
        light->model = SoLightModel::BASE_COLOR;
    } else {
        light = new SoLightModel;
        light->model = SoLightModel::BASE_COLOR;
        placePart(lightName, light);
    }
    auto* base = new SoBaseColor;
    base->rgb = colour;
    placePart(baseName, base);
    m_p->store(kColor, SoKAF_Value(SbVec3f(colour.getValue()), ""));
}

bool SoKAF_InfoKit::getBaseColor(SbColor& colour) {
    SoBaseColor* base = getBaseColor();
    if (!base || base->rgb.getNum() == 0) return false;
    colour = base->rgb[0];
    return true;
}

void SoKAF_InfoKit::setMaterial(SoMaterial* material) {
    if (getBaseColor()) setAnyPart("baseColor", nullptr);
    setAnyPart("material", material);
    if (!material) {
        m_p->attributes.erase(kColor);
        return;
    }
    const SbColor diffuse =
        material->diffuseColor.getNum() > 0 ? material->diffuseColor[0] : SbColor(0.8f, 0.8f, 0.8f);
    m_p->store(kColor, SoKAF_Value(SbVec3f(diffuse.getValue()), ""));
}

// --- general attributes ---

int SoKAF_InfoKit::addAttribute(const std::string& key, int value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, float value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, double value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, const std::string& value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, const std::wstring& value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, const SbVec3f& value) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, const SoKAF_Value& value) {
    m_p->attributes.emplace(key, value);
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, unsigned int value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, long long value, KAF_value_unit unit) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key, unit));
    return 0;
}
int SoKAF_InfoKit::addAttribute(const std::string& key, const SbColor4f& value) {
    m_p->attributes.emplace(key, SoKAF_Value(value, key));
    return 0;
}

template <class T>
int SoKAF_InfoKit::findTyped(const std::string& key, T& value) const {
    const SoKAF_Value* stored = m_p->find(key);
    return stored ? stored->getValue(value) : -1;
}

int SoKAF_InfoKit::findAttribute(const std::string& key, int& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, float& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, double& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, std::string& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, SbVec3f& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, SoKAF_Value& value) const {
    const SoKAF_Value* stored = m_p->find(key);
    if (!stored) return -1;
    value = *stored;
    return 0;
}
int SoKAF_InfoKit::findAttribute(const std::string& key, unsigned int& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, std::wstring& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, long long& value) const {
    return findTyped(key, value);
}
int SoKAF_InfoKit::findAttribute(const std::string& key, SbColor4f& value) const {
    return findTyped(key, value);
}

int SoKAF_InfoKit::removeAttribute(const std::string& key) {
    return m_p->attributes.erase(key) ? 0 : -1;
}

int SoKAF_InfoKit::listAttributes(const std::string& part, std::vector<std::string>& keys) const {
    for (const auto& entry : m_p->attributes)
        if (entry.first.find(part) != std::string::npos) keys.push_back(entry.first);
    return keys.empty() ? -1 : 0;
}

int SoKAF_InfoKit::listAllAttributes(std::vector<std::string>& keys) const {
    for (const auto& entry : m_p->attributes) keys.push_back(entry.first);
    return keys.empty() ? -1 : 0;
}

int SoKAF_InfoKit::listAllAttributesWithVal(AttributeList& values) const {
    for (const auto& entry : m_p->attributes) values.emplace_back(entry.first, entry.second);
    return values.empty() ? -1 : 0;
}
