#include "doc/SoKAF_DocElementKit.h"

#include <Inventor/C/threads/storage.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetMatrixAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/annex/Profiler/SbProfilingData.h>
#include <Inventor/annex/Profiler/elements/SoProfilerElement.h>
#include <Inventor/caches/SoBoundingBoxCache.h>
#include <Inventor/caches/SoGLCacheList.h>
#include <Inventor/elements/SoCacheElement.h>
#include <Inventor/elements/SoCullElement.h>
#include <Inventor/elements/SoLocalBBoxMatrixElement.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoCallback.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoTransform.h>

#include <cmath>
#include <mutex>

#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_InfoKit.h"

namespace {

// A thread's render cache list lives in its storage slot.
void constructCacheSlot(void* slot) {
    *static_cast<SoGLCacheList**>(slot) = nullptr;
}
void destructCacheSlot(void* slot) {
    delete *static_cast<SoGLCacheList**>(slot);
}
void invalidateCacheSlot(void* slot, void*) {
    if (SoGLCacheList* list = *static_cast<SoGLCacheList**>(slot)) list->invalidateAll();
}

// Fills a transform whose centre is the origin from a placement that only moves, as setMatrix
// would: the decomposition of the identity, made once, beside the placement's translation.
// False for any other matrix.
bool setTranslationOnly(SoTransform& transform, const SbMatrix& matrix) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            if (matrix[i][j] != (i == j ? 1.0f : 0.0f)) return false;
    if (matrix[3][3] != 1.0f) return false;
    // setMatrix gives the identity a translation of negative zeros, and keeps a negative zero.
    bool moves = false;
    for (int j = 0; j < 3; ++j) {
        if (matrix[3][j] == 0.0f && std::signbit(matrix[3][j])) return false;
        moves = moves || matrix[3][j] != 0.0f;
    }
    if (!moves) return false;
    struct Identity {
        SbVec3f translation, scale;
        SbRotation rotation, scaleOrientation;
        Identity() { SbMatrix::identity().getTransform(translation, rotation, scale, scaleOrientation); }
    };
    static const Identity identity;
    transform.translation.setValue(matrix[3][0], matrix[3][1], matrix[3][2]);
    transform.rotation = identity.rotation;
    transform.scaleFactor = identity.scale;
    transform.scaleOrientation = identity.scaleOrientation;
    return true;
}

// A cache's box under a placement, projected to an axis-aligned box.
SbBox3f projectedBox(SoBoundingBoxCache* cache, const SbMatrix& placement) {
    if (placement == SbMatrix::identity()) return cache->getProjectedBox();
    SbXfBox3f box = cache->getBox();
    box.transform(placement);
    return box.project();
}

// AUTO gives up box caching for an element rebuilt this often for so few uses.
constexpr std::uint32_t kMaxRebuildsBeforeJudging = 10;
constexpr double kMinUsesPerRebuild = 5.0;

}  // namespace

class SoKAF_DocElementKitP {
public:
    explicit SoKAF_DocElementKitP(SoKAF_DocElementKit* o) : owner(o) {}
    ~SoKAF_DocElementKitP() {
        if (bboxCache) bboxCache->unref();
        if (glCaches) cc_storage_destruct(glCaches);
    }

    // This thread's cache list, made on first use; call under the mutex.
    SoGLCacheList* threadCacheList() {
        if (!glCaches)
            glCaches =
                cc_storage_construct_etc(sizeof(SoGLCacheList*), constructCacheSlot, destructCacheSlot);
        auto* slot = static_cast<SoGLCacheList**>(cc_storage_get(glCaches));
        if (!*slot) *slot = new SoGLCacheList(SoKAF_DocElementKit::numrendercaches);
        return *slot;
    }

    SoKAF_DocElementKit* owner;
    // The name and index held until the info part is made: most instances never need one.
    std::wstring name;
    int index = 0;
    bool hasName = false;
    bool hasIndex = false;
    bool visible = true;
    bool pickable = true;
    SoBoundingBoxCache* bboxCache = nullptr;  // one reference held
    std::uint32_t cacheUses = 0;
    std::uint32_t cacheRebuilds = 0;
    bool renderedOnce = false;       // under the mutex
    std::mutex mutex;                // made without an allocation: one per element of a large assembly
    cc_storage* glCaches = nullptr;  // made with the first cache list
};

const int SoKAF_DocElementKit::numrendercaches = 20;

KAF_KIT_SOURCE(SoKAF_DocElementKit);

void SoKAF_DocElementKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_DocElementKit, SoKAF_BaseKit);
}

SoKAF_DocElementKit::SoKAF_DocElementKit(SoKAF_State* state) : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_DocElementKit);
    KAF_KIT_ADD_CATALOG_ENTRY(information, SoKAF_InfoKit, TRUE, topSeparator, transMat, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(transMat, SoTransform, TRUE, topSeparator, transMatAfter, TRUE);
    KAF_KIT_ADD_CATALOG_ENTRY(transMatAfter, SoCallback, TRUE, topSeparator, elementChildren, FALSE);
    KAF_KIT_ADD_CATALOG_ENTRY(elementChildren, SoGroup, TRUE, topSeparator, "", TRUE);

    KAF_KIT_ADD_FIELD(renderCaching, (OFF));
    KAF_KIT_ADD_FIELD(boundingBoxCaching, (OFF));
    KAF_KIT_ADD_FIELD(renderCulling, (OFF));
    KAF_KIT_ADD_FIELD(pickCulling, (OFF));
    KAF_KIT_DEFINE_ENUM_VALUE(CacheEnabled, OFF);
    KAF_KIT_DEFINE_ENUM_VALUE(CacheEnabled, ON);
    KAF_KIT_DEFINE_ENUM_VALUE(CacheEnabled, AUTO);
    KAF_KIT_SHARE_SF_ENUM_TYPE(renderCaching, CacheEnabled);
    KAF_KIT_SHARE_SF_ENUM_TYPE(boundingBoxCaching, CacheEnabled);
    KAF_KIT_SHARE_SF_ENUM_TYPE(renderCulling, CacheEnabled);
    KAF_KIT_SHARE_SF_ENUM_TYPE(pickCulling, CacheEnabled);
    SO_KIT_INIT_INSTANCE();

    m_p = new SoKAF_DocElementKitP(this);
}

SoKAF_DocElementKit::~SoKAF_DocElementKit() {
    delete m_p;
}

int SoKAF_DocElementKit::clearData() {
    return 0;
}
int SoKAF_DocElementKit::initData() {
    return 0;
}

// --- parts and children ---

SoKAF_InfoKit* SoKAF_DocElementKit::getKAF_Info(bool create) {
    if (SoNode* made = information.getValue()) return static_cast<SoKAF_InfoKit*>(made);
    if (!create && !m_p->hasName && !m_p->hasIndex) return nullptr;
    static const SbName name("information");
    auto* info = static_cast<SoKAF_InfoKit*>(ownPart(information, name, true));
    if (!info) return nullptr;
    if (m_p->hasName) info->setKAFName(m_p->name);
    if (m_p->hasIndex) info->setIndex(m_p->index);
    m_p->name.clear();
    m_p->hasName = m_p->hasIndex = false;
    return info;
}

SoKAF_InfoKit* SoKAF_DocElementKit::madeInfo() const {
    return static_cast<SoKAF_InfoKit*>(information.getValue());
}

SoTransform* SoKAF_DocElementKit::getTrans(bool create) {
    static const SbName name("transMat");
    return static_cast<SoTransform*>(ownPart(transMat, name, create));
}

void SoKAF_DocElementKit::setTrans(const SbMatrix& matrix) {
    if (SoTransform* made = getTrans(false)) {
        made->setMatrix(matrix);
        return;
    }
    // A new transform is filled before it goes in: nothing above it hears of the fields.
    static const SbName name("transMat");
    auto* transform = new SoTransform;
    if (!setTranslationOnly(*transform, matrix)) transform->setMatrix(matrix);
    placePart(name, transform);
}

SoGroup* SoKAF_DocElementKit::eleChildren(bool create) {
    static const SbName name("elementChildren");
    return static_cast<SoGroup*>(ownPart(elementChildren, name, create));
}

void SoKAF_DocElementKit::addEleChild(SoKAF_DocElementKit* child, bool) {
    if (!child) return;
    eleChildren(true)->addChild(child);
}

void SoKAF_DocElementKit::insertEleChild(SoKAF_DocElementKit* child, int index) {
    if (!child) return;
    SoGroup* group = eleChildren(true);
    if (index < 0 || index > group->getNumChildren()) index = group->getNumChildren();
    group->insertChild(child, index);
}

int SoKAF_DocElementKit::getNumEleChildren() {
    SoGroup* group = eleChildren(false);
    return group ? group->getNumChildren() : 0;
}

SoKAF_DocElementKit* SoKAF_DocElementKit::getEleChild(int index) {
    SoGroup* group = eleChildren(false);
    if (!group || index < 0 || index >= group->getNumChildren()) return nullptr;
    SoNode* child = group->getChild(index);
    return child->isOfType(getClassTypeId()) ? static_cast<SoKAF_DocElementKit*>(child) : nullptr;
}

void SoKAF_DocElementKit::removeEleChild(SoKAF_DocElementKit* child) {
    SoGroup* group = eleChildren(false);
    if (!group || !child) return;
    const int index = group->findChild(child);
    if (index >= 0) group->removeChild(index);
}

void SoKAF_DocElementKit::removeEleChild(int index) {
    SoGroup* group = eleChildren(false);
    if (group && index >= 0 && index < group->getNumChildren()) group->removeChild(index);
}

// --- flags ---

bool SoKAF_DocElementKit::setVisible(bool visible, bool notify) {
    const bool previous = m_p->visible;
    m_p->visible = visible;
    if (notify) startNotify();
    return previous;
}
bool SoKAF_DocElementKit::getVisibleFlg() const {
    return m_p->visible;
}
bool SoKAF_DocElementKit::enablePick(bool pickable) {
    const bool previous = m_p->pickable;
    m_p->pickable = pickable;
    return previous;
}
bool SoKAF_DocElementKit::getEnablePickFlg() const {
    return m_p->pickable;
}

// --- display attributes through the info part ---

unsigned int SoKAF_DocElementKit::getID() {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getID() : 0;
}
void SoKAF_DocElementKit::setID(unsigned int id) {
    getKAF_Info(true)->setID(id);
}
void SoKAF_DocElementKit::getKAFName(std::wstring& name) {
    if (SoKAF_InfoKit* info = madeInfo())
        info->getKAFName(name);
    else if (m_p->hasName)
        name = m_p->name;
}
void SoKAF_DocElementKit::setKAFName(const std::wstring& name) {
    if (SoKAF_InfoKit* info = madeInfo()) {
        info->setKAFName(name);
        return;
    }
    m_p->name = name;
    m_p->hasName = true;
}
int SoKAF_DocElementKit::getIndex() {
    if (SoKAF_InfoKit* info = madeInfo()) return info->getIndex();
    return m_p->hasIndex ? m_p->index : 0;
}
void SoKAF_DocElementKit::setIndex(int index) {
    if (SoKAF_InfoKit* info = madeInfo()) {
        info->setIndex(index);
        return;
    }
    m_p->index = index;
    m_p->hasIndex = true;
}
SoBaseColor* SoKAF_DocElementKit::getBaseColor() {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getBaseColor() : nullptr;
}
bool SoKAF_DocElementKit::getBaseColor(SbColor& colour) {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getBaseColor(colour) : false;
}
void SoKAF_DocElementKit::setBaseColor(const SbColor& colour) {
    getKAF_Info(true)->setBaseColor(colour);
}
SoMaterial* SoKAF_DocElementKit::getMaterial() {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getMaterial() : nullptr;
}
void SoKAF_DocElementKit::setMaterial(SoMaterial* material) {
    getKAF_Info(true)->setMaterial(material);
}
SoMaterialBinding* SoKAF_DocElementKit::getMaterialBinding() {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getMaterialBinding() : nullptr;
}
void SoKAF_DocElementKit::setMaterialBinding(SoMaterialBinding* binding) {
    getKAF_Info(true)->setMaterialBinding(binding);
}
SoDrawStyle* SoKAF_DocElementKit::getDrawStyle() {
    SoKAF_InfoKit* info = madeInfo();
    return info ? info->getDrawStyle() : nullptr;
}
void SoKAF_DocElementKit::setDrawStyle(SoDrawStyle* style) {
    getKAF_Info(true)->setDrawStyle(style);
}

std::uint32_t SoKAF_DocElementKit::getBBoxCacheUses() const {
    return m_p->cacheUses;
}
std::uint32_t SoKAF_DocElementKit::getBBoxCacheRebuilds() const {
    return m_p->cacheRebuilds;
}

// --- traversal ---

void SoKAF_DocElementKit::notify(SoNotList* list) {
    inherited::notify(list);
    const std::lock_guard<std::mutex> lock(m_p->mutex);
    if (m_p->bboxCache) m_p->bboxCache->invalidate();
    if (m_p->glCaches) cc_storage_apply_to_all(m_p->glCaches, invalidateCacheSlot, nullptr);
}

SbBool SoKAF_DocElementKit::affectsState() const {
    return FALSE;
}

int SoKAF_DocElementKit::cullTest(SoState* state) {
    if (renderCulling.getValue() == OFF) return 0;
    if (SoCullElement::completelyInside(state)) return 0;
    SbMatrix placement;
    if (SoBoundingBoxCache* cache = answeringBoxCache(state, placement)) {
        const SbBox3f box = projectedBox(cache, placement);
        if (!box.isEmpty()) return SoCullElement::cullBox(state, box, TRUE) ? 1 : 0;
    }
    return 0;
}

SoBoundingBoxCache* SoKAF_DocElementKit::answeringBoxCache(SoState* state, SbMatrix& placement) {
    placement = SbMatrix::identity();
    SoBoundingBoxCache* cache = m_p->bboxCache;
    return cache && cache->isValid(state) ? cache : nullptr;
}

bool SoKAF_DocElementKit::keepsBoxCache() {
    return true;
}

bool SoKAF_DocElementKit::sharesBoxCache() {
    return false;
}

void SoKAF_DocElementKit::GLRender(SoGLRenderAction* action) {
    if (!m_p->visible) return;
    int numIndices = 0;
    const int* indices = nullptr;
    switch (action->getPathCode(numIndices, indices)) {
        case SoAction::OFF_PATH:
            return;
        case SoAction::IN_PATH:
            inherited::GLRender(action);
            return;
        case SoAction::NO_PATH:
        case SoAction::BELOW_PATH:
            break;
    }

    SoState* state = action->getState();
    state->push();
    SoGLCacheList* recording = nullptr;
    const bool tryCache = renderCaching.getValue() != OFF && numrendercaches > 0 &&
                          action->isOfType(SoFilledHighlightRenderAction::getClassTypeId()) &&
                          static_cast<SoFilledHighlightRenderAction*>(action)->isHeightlighting() == 0;
    if (tryCache) {
        if (!state->isCacheOpen() && cullTest(state)) {
            state->pop();
            return;
        }
        // Automatic caching records nothing in an element's first frame, so its cache list is
        // made from the second frame on: a first frame of many elements makes none.
        SoGLCacheList* list = nullptr;
        {
            const std::lock_guard<std::mutex> lock(m_p->mutex);
            const bool firstAuto = renderCaching.getValue() == AUTO && !m_p->renderedOnce;
            m_p->renderedOnce = true;
            if (!firstAuto) list = m_p->threadCacheList();
        }
        if (list && list->call(action)) {
            state->pop();
            if (state->isElementEnabled(SoProfilerElement::getClassStackIndex())) {
                if (SoProfilerElement* profile = SoProfilerElement::get(state))
                    profile->getProfilingData().setNodeFlag(action->getCurPath(),
                                                            SbProfilingData::GL_CACHED_FLAG, TRUE);
            }
            return;
        }
        if (list && !SoCacheElement::anyOpen(state)) {
            recording = list;
            recording->open(action, renderCaching.getValue() == AUTO);
        }
    }
    inherited::GLRender(action);
    if (action->hasTerminated()) SoCacheElement::invalidate(state);
    state->pop();
    if (recording) recording->close(action);
}

void SoKAF_DocElementKit::GLRenderUncached(SoGLRenderAction* action) {
    SoState* state = action->getState();
    state->push();
    inherited::GLRender(action);
    if (action->hasTerminated()) SoCacheElement::invalidate(state);
    state->pop();
}

void SoKAF_DocElementKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (!m_p->visible && !m_p->pickable) return;

    bool caching = boundingBoxCaching.getValue() != OFF || sharesBoxCache();
    if (SoFiltPinBoundingBoxAction::isFiltPin(action)) caching = false;
    int numIndices = 0;
    const int* indices = nullptr;
    switch (action->getPathCode(numIndices, indices)) {
        case SoAction::OFF_PATH:
            return;
        case SoAction::IN_PATH:
            caching = false;
            break;
        case SoAction::NO_PATH:
        case SoAction::BELOW_PATH:
            if (action->isInCameraSpace() || action->isResetPath()) caching = false;
            break;
    }

    SoState* state = action->getState();
    SbXfBox3f box;
    SbBool centerSet = FALSE;
    SbVec3f center;
    SbMatrix placement;
    SoBoundingBoxCache* cache = caching ? answeringBoxCache(state, placement) : nullptr;
    if (cache) {
        SoCacheElement::addCacheDependency(state, cache);
        box = cache->getBox();
        centerSet = cache->isCenterSet();
        center = cache->getCenter();
        if (placement != SbMatrix::identity()) {
            box.transform(placement);
            placement.multVecMatrix(cache->getCenter(), center);
        }
        ++m_p->cacheUses;
        if (cache->hasLinesOrPoints()) SoBoundingBoxCache::setHasLinesOrPoints(state);
    } else {
        const SbXfBox3f saved = action->getXfBoundingBox();
        if (!keepsBoxCache()) caching = false;
        if (caching && m_p->cacheRebuilds > kMaxRebuildsBeforeJudging &&
            boundingBoxCaching.getValue() == AUTO &&
            double(m_p->cacheUses) / double(m_p->cacheRebuilds) < kMinUsesPerRebuild)
            caching = false;
        SbBool storedInvalid = FALSE;
        if (caching) storedInvalid = SoCacheElement::setInvalid(FALSE);
        state->push();
        if (caching) {
            {
                const std::lock_guard<std::mutex> lock(m_p->mutex);
                if (m_p->bboxCache) {
                    ++m_p->cacheRebuilds;
                    m_p->bboxCache->unref();
                }
                m_p->bboxCache = new SoBoundingBoxCache(state);
                m_p->bboxCache->ref();
            }
            SoCacheElement::set(state, m_p->bboxCache);
        }
        SoLocalBBoxMatrixElement::makeIdentity(state);
        action->getXfBoundingBox().makeEmpty();
        inherited::getBoundingBox(action);
        box = action->getXfBoundingBox();
        centerSet = action->isCenterSet();
        if (centerSet) center = action->getCenter();
        action->getXfBoundingBox() = saved;
        if (caching) m_p->bboxCache->set(box, centerSet, center);
        state->pop();
        if (caching) SoCacheElement::setInvalid(storedInvalid);
    }

    if (!box.isEmpty()) {
        action->extendBy(box);
        if (centerSet) {
            action->resetCenter();
            action->setCenter(center, TRUE);
        }
    }
}

void SoKAF_DocElementKit::getMatrix(SoGetMatrixAction* action) {
    inherited::getMatrix(action);
}

void SoKAF_DocElementKit::rayPick(SoRayPickAction* action) {
    if (!m_p->pickable) return;
    SoState* state = action->getState();
    SbMatrix placement;
    SoBoundingBoxCache* cache = pickCulling.getValue() != OFF && action->hasWorldSpaceRay()
                                    ? answeringBoxCache(state, placement)
                                    : nullptr;
    if (cache) {
        const SbBox3f box = projectedBox(cache, placement);
        if (box.isEmpty()) return;
        state->push();
        action->setObjectSpace();
        const bool hit = action->intersect(box, TRUE);
        state->pop();
        if (!hit) return;
    }
    inherited::rayPick(action);
}

void SoKAF_DocElementKit::kafGenClipLine(SoCreateClipLineAction* action) {
    SoState* state = action->getState();
    state->push();
    SoBaseKit::doAction(action);
    state->pop();
}

void SoKAF_DocElementKit::copyContents(const SoFieldContainer* from, SbBool copyConnections) {
    inherited::copyContents(from, copyConnections);
    if (from && from->isOfType(getClassTypeId())) {
        const auto* source = static_cast<const SoKAF_DocElementKit*>(from);
        m_p->visible = source->m_p->visible;
        m_p->pickable = source->m_p->pickable;
        if (!madeInfo()) {
            m_p->name = source->m_p->name;
            m_p->hasName = source->m_p->hasName;
            m_p->index = source->m_p->index;
            m_p->hasIndex = source->m_p->hasIndex;
        }
    }
}
