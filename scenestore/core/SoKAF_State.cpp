#include "core/SoKAF_State.h"

#include <Inventor/SbColor4f.h>
#include <Inventor/SoFullPath.h>
#include <Inventor/lists/SoPathList.h>
#include <Inventor/nodes/SoMaterial.h>
#include <Inventor/nodes/SoTexture2.h>
#include <Inventor/nodes/SoTexture2Transform.h>

#include <cmath>
#include <cstring>
#include <map>

#include "Mox_InsAttribute.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_StateP.h"
#include "core/SoKAF_Value.h"

namespace {

// Appends the non-empty "|"-separated tokens of text to list.
void appendTokens(const std::string& text, std::vector<std::string>& list) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        if (bar > start) list.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
}

template <class T>
void unrefAll(std::map<std::uint32_t, T*>& cache) {
    for (auto& entry : cache) entry.second->unref();
    cache.clear();
}

// Stores obj under id, referencing it before the old object is released.
template <class T>
int replaceCached(std::map<std::uint32_t, T*>& cache, std::uint32_t id, T* obj) {
    if (obj) obj->ref();
    auto it = cache.find(id);
    if (it == cache.end()) {
        if (obj) cache.emplace(id, obj);
        return 0;
    }
    T* old = it->second;
    if (obj)
        it->second = obj;
    else
        cache.erase(it);
    old->unref();
    return 1;
}

template <class T>
T* findCached(const std::map<std::uint32_t, T*>& cache, std::uint32_t id) {
    auto it = cache.find(id);
    return it == cache.end() ? nullptr : it->second;
}

}  // namespace

KAF_NODE_SOURCE(SoKAF_State);

void SoKAF_State::initClass() {
    KAF_NODE_INIT_CLASS(SoKAF_State, SoNode);
}

SoKAF_State::SoKAF_State() {
    KAF_NODE_CONSTRUCTOR(SoKAF_State);
    SO_NODE_ADD_FIELD(renderModEm, (RM_FILLED));
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_FILLED);
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_FILLED_WITH_OUTLINE);
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_WIREFRAME);
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_MESH);
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_POINT);
    SO_NODE_DEFINE_ENUM_VALUE(RenderModEnum, RM_TRANSPARENCY);
    SO_NODE_SET_SF_ENUM_TYPE(renderModEm, RenderModEnum);
    m_p = new SoKAF_StateP(this);
    setSnappingFilterType("INS", "ALL", "ALL");
}

SoKAF_State::~SoKAF_State() {
    clearUserData();
    clearDelayedClipPlane();
    delete m_p;
}

void SoKAF_State::refreshPrototypes() {
    for (auto& entry : m_p->protoMap)
        if (entry.second) entry.second->startNotify();
}

void SoKAF_State::invokeNotifyCB(SoKAF_Value* value) {
    // A callback may remove itself; walk a copy.
    const std::vector<NotifyEntry> entries = m_p->callbacks;
    for (const NotifyEntry& e : entries) e.callback(e.userData, value);
}

// --- render mode and display switches ---

void SoKAF_State::setRenderMod(const RenderModEnum& mode) {
    if (renderModEm.getValue() == mode) return;
    renderModEm.setValue(mode);
    refreshPrototypes();
}

SoKAF_State::RenderModEnum SoKAF_State::getRenderMod() const {
    return static_cast<RenderModEnum>(renderModEm.getValue());
}

namespace {
// Stores a display switch; on a change the callbacks hear of it as a bool named after the setter.
bool storeSwitch(bool& member, bool on) {
    if (member == on) return false;
    member = on;
    return true;
}
}  // namespace

#define KAF_STATE_NOTIFY_SWITCH(NAME, on)                 \
    do {                                                  \
        SoKAF_Value changed(static_cast<bool>(on), NAME); \
        invokeNotifyCB(&changed);                         \
    } while (0)

void SoKAF_State::setDispPMI(bool on) {
    if (storeSwitch(m_p->dispPMI, on)) KAF_STATE_NOTIFY_SWITCH("setDispPMI", on);
    refreshPrototypes();
}
bool SoKAF_State::isDispPMI() const {
    return m_p->dispPMI;
}

void SoKAF_State::setDispSubPMI(bool on) {
    if (storeSwitch(m_p->dispSubPMI, on)) KAF_STATE_NOTIFY_SWITCH("setDispSubPMI", on);
    refreshPrototypes();
}
bool SoKAF_State::isDispSubPMI() const {
    return m_p->dispSubPMI;
}

void SoKAF_State::setDispWireSet(bool on) {
    if (storeSwitch(m_p->dispWireSet, on)) KAF_STATE_NOTIFY_SWITCH("setDispWireSet", on);
}
bool SoKAF_State::isDispWireSet() const {
    return m_p->dispWireSet;
}

void SoKAF_State::setDispSubWireSet(bool on) {
    if (storeSwitch(m_p->dispSubWireSet, on)) KAF_STATE_NOTIFY_SWITCH("setDispSubWireSet", on);
    refreshPrototypes();
}
bool SoKAF_State::isDispSubWireSet() const {
    return m_p->dispSubWireSet;
}
#undef KAF_STATE_NOTIFY_SWITCH

void SoKAF_State::setTopDsp(bool on) {
    m_p->topDsp = on;
}
bool SoKAF_State::isTopDsp() const {
    return m_p->topDsp;
}

// --- levels of detail and sizes ---

void SoKAF_State::setLODLevel(int count) {
    m_p->lodCount = count <= 0 ? 1 : (count > 2 ? 2 : count);
}
int SoKAF_State::getLODLevel() const {
    return m_p->lodCount;
}
void SoKAF_State::setCurLODIndex(int index) {
    m_p->curLodIndex = index == -1 ? m_p->lodCount - 1 : index;
}
int SoKAF_State::getCurLODIndex() const {
    return m_p->curLodIndex;
}
bool SoKAF_State::isLODIndexChanged() const {
    return m_p->lodIndexChanged;
}
void SoKAF_State::setUseLOD(bool on) {
    m_p->useLOD = on;
}
bool SoKAF_State::getUseLOD() const {
    return m_p->useLOD;
}
void SoKAF_State::setScreenArea(float area) {
    m_p->screenArea = area;
}
float SoKAF_State::getScreenArea() const {
    return m_p->screenArea;
}
void SoKAF_State::setEliminatePCT(float percent) {
    m_p->eliminate = percent / 100.0f;
}
float SoKAF_State::getEliminatePCT() const {
    return m_p->eliminate;
}
void SoKAF_State::setModBoxLength(float length) {
    if (length > 0.0f) m_p->modBoxLength = length;
}
float SoKAF_State::getModBoxLength() const {
    return m_p->modBoxLength;
}
void SoKAF_State::setComputerPMIBoxFlg(bool on) {
    m_p->computePMIBox = on;
}
bool SoKAF_State::getComputerPMIBoxFlg() const {
    return m_p->computePMIBox;
}

void SoKAF_State::setHighPerformanceFlg(bool useVbo, bool useDisplayList, bool useVolumeCull, bool useHide,
                                        bool useTsl, bool useAutoNorm) {
    const bool v[6] = {useVbo, useDisplayList, useVolumeCull, useHide, useTsl, useAutoNorm};
    std::memcpy(m_p->highPerf, v, sizeof v);
}

void SoKAF_State::getHighPerformanceFlg(bool& useVbo, bool& useDisplayList, bool& useVolumeCull,
                                        bool& useHide, bool& useTsl, bool& useAutoNorm) const {
    useVbo = m_p->highPerf[0];
    useDisplayList = m_p->highPerf[1];
    useVolumeCull = m_p->highPerf[2];
    useHide = m_p->highPerf[3];
    useTsl = m_p->highPerf[4];
    useAutoNorm = m_p->highPerf[5];
}
bool SoKAF_State::getUseVboFlg() const {
    return m_p->highPerf[0];
}
bool SoKAF_State::getUseTsl() const {
    return m_p->highPerf[4];
}

// --- picking and interaction ---

void SoKAF_State::setSelectionFilterType(int filter) {
    m_p->selectionFilter = filter;
}
int SoKAF_State::getSelectionFilterType() const {
    return m_p->selectionFilter;
}

int SoKAF_State::setSnappingFilterType(std::string first, std::string second, std::string third) {
    constexpr std::size_t kLimit = 1024;
    if (first.empty() || second.empty() || first.size() >= kLimit || second.size() >= kLimit) return -1;
    appendTokens(first, m_p->snapping1);
    appendTokens(second, m_p->snapping2);
    (void)third;  // the third list is carried but never filled
    return 0;
}

int SoKAF_State::getSnappingFilterType(std::vector<std::string>& first, std::vector<std::string>& second,
                                       std::vector<std::string>& third) const {
    first = m_p->snapping1;
    second = m_p->snapping2;
    third = m_p->snapping3;
    return 0;
}

int SoKAF_State::setPickData(PICKDATA& data) {
    m_p->pickData = data;
    m_p->pickData.bValid = true;
    return 0;
}
const PICKDATA& SoKAF_State::getPickData() const {
    return m_p->pickData;
}
int SoKAF_State::clearPickData() {
    m_p->pickData.bValid = false;
    m_p->pickData.path = nullptr;
    return 0;
}

void SoKAF_State::setFrameSelectionStatus(bool on) {
    m_p->frameSelection = on;
}
bool SoKAF_State::getFrameSelectionStatus() const {
    return m_p ? m_p->frameSelection : true;
}
void SoKAF_State::setDragging(bool on) {
    m_p->dragging = on;
}
bool SoKAF_State::getDragging() const {
    return m_p->dragging;
}
void SoKAF_State::setAnimationMovingFlg(bool on) {
    m_p->animationMoving = on;
}
bool SoKAF_State::getAnimationMovingFlg() const {
    return m_p->animationMoving;
}
void SoKAF_State::setMouseAction(MouseActionEnum action) {
    m_p->mouseAction = action;
}
MouseActionEnum SoKAF_State::getMouseAction() const {
    return m_p->mouseAction;
}
void SoKAF_State::setRenderingFlg(bool on) {
    m_p->rendering = on;
}
bool SoKAF_State::getRenderingFlg() const {
    return m_p->rendering;
}

// --- clipping ---

void SoKAF_State::setCappingFlg(bool on) {
    m_p->capping = on;
}
bool SoKAF_State::getCappingFlg() const {
    return m_p->capping;
}
void SoKAF_State::setClipPlanesNumber(unsigned int count) {
    m_p->clipPlaneCount = count;
}
unsigned int SoKAF_State::getClipPlanesNumber() const {
    return m_p->clipPlaneCount;
}
void SoKAF_State::setApplyToSelState(bool on) {
    m_p->clipToSelection = on;
}
bool SoKAF_State::getApplyToSelState() const {
    return m_p->clipToSelection;
}
void SoKAF_State::setClipUnionState(bool on) {
    m_p->clipUnion = on;
}
bool SoKAF_State::getClipUnionState() const {
    return m_p->clipUnion;
}
void SoKAF_State::setClipPlane(SoNode* plane) {
    m_p->clipPlane = plane;
}
SoNode* SoKAF_State::getClipPlane() const {
    return m_p->clipPlane;
}

// --- text ---

void SoKAF_State::setFontConfig(const _Config_Font& font) {
    m_p->font = font;
}
void SoKAF_State::setFontConfig(const std::string& face, double size, unsigned int colour, int reserved) {
    m_p->font = _Config_Font{face, size, colour, reserved};
}
_Config_Font& SoKAF_State::getFontConfig() {
    return m_p->font;
}
void SoKAF_State::setSuffixConfig(std::wstring suffix) {
    m_p->suffix = std::move(suffix);
}
std::wstring SoKAF_State::getSuffixConfig() const {
    return m_p->suffix;
}

// --- view and traversal ---

void SoKAF_State::setViewportRegion(const SbViewportRegion& region) {
    m_p->viewport = region;
}
const SbViewportRegion& SoKAF_State::getViewportRegion() const {
    return m_p->viewport;
}
void SoKAF_State::setCurAction(SoAction* action) {
    m_p->curAction = action;
}
SoAction* SoKAF_State::getCurAction() const {
    return m_p->curAction;
}
SoNode* SoKAF_State::getMainDoc() const {
    return m_p->mainDoc;
}
void SoKAF_State::setMainDoc(SoNode* doc) {
    m_p->mainDoc = doc;
}

// --- caches ---

SoMaterial* SoKAF_State::getMaterial(unsigned int packedRgba) {
    if (SoMaterial* cached = findCached(m_p->materials, packedRgba)) return cached;
    SbColor4f colour;
    colour.setPackedValue(packedRgba);
    SoMaterial* material = new SoMaterial;
    material->ref();
    material->diffuseColor.setValue(colour[0], colour[1], colour[2]);
    material->transparency.setValue(colour[3]);
    material->ambientColor.setValue(0.1f, 0.1f, 0.1f);
    material->specularColor.setValue(0.7f, 0.7f, 0.7f);
    material->emissiveColor.setValue(0.1f, 0.1f, 0.1f);
    material->shininess.setValue(0.1f);
    m_p->materials.emplace(packedRgba, material);
    return material;
}

int SoKAF_State::addTexture2(unsigned int id, SoTexture2* texture) {
    return replaceCached(m_p->textures, id, texture);
}
SoTexture2* SoKAF_State::getTexture2(unsigned int id) const {
    return findCached(m_p->textures, id);
}
int SoKAF_State::addTexture2Transf(unsigned int id, SoTexture2Transform* transform) {
    return replaceCached(m_p->textureTransforms, id, transform);
}
SoTexture2Transform* SoKAF_State::getTexture2Transf(unsigned int id) const {
    return findCached(m_p->textureTransforms, id);
}

void SoKAF_State::clearAllCache() {
    refreshPrototypes();
}

void SoKAF_State::clearUserData() {
    m_p->protoMap.clear();
    m_p->magneticLines = false;
    clearUserMat();
    for (VisibilityEntry& entry : m_p->visibility) entry.path->unref();
    m_p->visibility.clear();
    unrefAll(m_p->materials);
    unrefAll(m_p->textures);
    unrefAll(m_p->textureTransforms);
}

// --- prototype map ---

SoNode* SoKAF_State::findPrototype(unsigned int id) const {
    auto it = m_p->protoMap.find(id);
    return it == m_p->protoMap.end() ? nullptr : it->second;
}
void SoKAF_State::insertPrototype(unsigned int id, SoNode* kit) {
    m_p->protoMap.emplace(id, kit);
}
void SoKAF_State::removePrototype(unsigned int id) {
    m_p->protoMap.erase(id);
}
void SoKAF_State::clearProtoMap() {
    m_p->protoMap.clear();
}
void SoKAF_State::noteMagneticLine() {
    m_p->magneticLines = true;
}
bool SoKAF_State::hasMagneticLines() const {
    return m_p->magneticLines;
}

// --- user configuration ---

void SoKAF_State::setUserConfig(const std::string& name, const SoKAF_Value& value) {
    auto it = m_p->userConfig.find(name);
    if (it != m_p->userConfig.end())
        it->second = value;
    else
        m_p->userConfig.emplace(name, value);
}

int SoKAF_State::getUserConfig(const std::string& name, SoKAF_Value& value) const {
    auto it = m_p->userConfig.find(name);
    if (it == m_p->userConfig.end()) return -1;
    value = it->second;
    return 0;
}

// --- notify callbacks ---

void SoKAF_State::addNotifyCallback(KAF_NotifyCB* callback, void* userData) {
    if (callback) m_p->callbacks.push_back({callback, userData});
}

void SoKAF_State::removeNotifyCallback(KAF_NotifyCB* callback, void* userData) {
    auto& list = m_p->callbacks;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->callback == callback && it->userData == userData) {
            list.erase(it);
            return;
        }
    }
}
