#include "core/SoKAF_BaseKit.h"

#include <Inventor/nodekits/SoNodekitCatalog.h>
#include <Inventor/nodes/SoSeparator.h>

#include "core/SoComputeVolumeAction.h"
#include "core/SoCountInfoAction.h"
#include "core/SoCreateClipLineAction.h"
#include "core/SoKAF_SearchAction.h"
#include "core/SoKAF_State.h"
#include "core/SoSerializeAction.h"

class SoKAF_BaseKitP {
public:
    explicit SoKAF_BaseKitP(SoKAF_BaseKit* o) : owner(o) {}
    ~SoKAF_BaseKitP() {
        if (state) state->unref();
    }
    SoKAF_BaseKit* owner;
    SoKAF_State* state = nullptr;  // one reference held while set
    Mox_Object* moxObj = nullptr;  // not owned
};

KAF_KIT_SOURCE(SoKAF_BaseKit);

void SoKAF_BaseKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_BaseKit, SoBaseKit);
    SoKAF_SearchAction::addMethod(getClassTypeId(), kafSearchS);
    SoCountInfoAction::addMethod(getClassTypeId(), kafCountInfoS);
    SoSerializeAction::addMethod(getClassTypeId(), kafSerializeS);
    SoCreateClipLineAction::addMethod(getClassTypeId(), kafGenClipLineS);
    SoComputeVolumeAction::addMethod(getClassTypeId(), kafGetVolumeS);
}

SoKAF_BaseKit::SoKAF_BaseKit(SoKAF_State* state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_BaseKit);
    KAF_KIT_ADD_CATALOG_ENTRY(topSeparator, SoSeparator, TRUE, this, "", FALSE);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_BaseKitP(this);
    setKAFState(state);
    SoBaseKit::setSearchingChildren(TRUE);
    SoKAF_BaseKit::initData();
}

SoKAF_BaseKit::~SoKAF_BaseKit() {
    delete m_p;
}

SoNode* SoKAF_BaseKit::getPart(const SbName& partName, SbBool makeIfNeeded) {
    return inherited::getPart(partName, makeIfNeeded);
}

SbBool SoKAF_BaseKit::setPart(const SbName& partName, SoNode* from) {
    return inherited::setPart(partName, from);
}

SbBool SoKAF_BaseKit::setAnyPart(const SbName& partName, SoNode* from, SbBool anyPart) {
    const SoNodekitCatalog* catalog = getNodekitCatalog();
    const int number = catalog->getPartNumber(partName);
    if (number <= 0 || catalog->isList(number) || (!anyPart && !catalog->isPublic(number)))
        return inherited::setAnyPart(partName, from, anyPart);
    if (from) from->ref();
    const SbBool placed = SoBaseKit::setPart(number, from);
    if (from) from->unrefNoDelete();
    return placed;
}

void SoKAF_BaseKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated()) SoBaseKit::doAction(action);
}
void SoKAF_BaseKit::kafCountInfo(SoCountInfoAction* action) {
    SoBaseKit::doAction(action);
}
void SoKAF_BaseKit::kafSerialize(SoSerializeAction* action) {
    SoBaseKit::doAction(action);
}
void SoKAF_BaseKit::kafGenClipLine(SoCreateClipLineAction* action) {
    SoBaseKit::doAction(action);
}
void SoKAF_BaseKit::kafGetVolume(SoComputeVolumeAction* action) {
    SoBaseKit::doAction(action);
}
int SoKAF_BaseKit::clearData() {
    return 0;
}

int SoKAF_BaseKit::initData() {
    static const SbName name("topSeparator");
    if (SoNode* made = topSeparator.getValue()) {
        auto* top = static_cast<SoSeparator*>(made);
        top->renderCaching.setValue(SoSeparator::OFF);
        top->boundingBoxCaching.setValue(SoSeparator::OFF);
        return 0;
    }
    // Set up before it goes in: nothing above it hears of the settings.
    auto* top = new SoSeparator;
    top->renderCaching.setValue(SoSeparator::OFF);
    top->boundingBoxCaching.setValue(SoSeparator::OFF);
    placePart(name, top);
    return 0;
}

SoNode* SoKAF_BaseKit::ownPart(const SoSFNode& field, const SbName& name, bool create) {
    if (SoNode* node = field.getValue()) return node;
    if (!create) return nullptr;
    const SoNodekitCatalog* catalog = getNodekitCatalog();
    const int number = catalog->getPartNumber(name);
    if (number <= 0 || catalog->isList(number)) return getAnyPart(name, TRUE, FALSE, FALSE);
    auto* made = static_cast<SoNode*>(catalog->getDefaultType(number).createInstance());
    if (!made) return getAnyPart(name, TRUE, FALSE, FALSE);  // an abstract default type
    placePart(name, made);
    return field.getValue();
}

bool SoKAF_BaseKit::placePart(const SbName& name, SoNode* node) {
    const SoNodekitCatalog* catalog = getNodekitCatalog();
    const int number = catalog->getPartNumber(name);
    if (number <= 0 || catalog->isList(number)) return setAnyPart(name, node, TRUE) != FALSE;
    if (!node) return SoBaseKit::setPart(number, nullptr) != FALSE;
    // A node the catalog refuses goes again.
    node->ref();
    const bool placed = SoBaseKit::setPart(number, node) != FALSE;
    node->unref();
    return placed;
}

bool SoKAF_BaseKit::needsMoxObj() const {
    return false;
}

SoKAF_State* SoKAF_BaseKit::getKAFState() const {
    return m_p->state;
}
Mox_Object* SoKAF_BaseKit::getMoxObjCache() const {
    return m_p->moxObj;
}

void SoKAF_BaseKit::setKAFState(SoKAF_State* state) {
    if (state) state->ref();
    if (m_p->state) m_p->state->unref();
    m_p->state = state;
}

void SoKAF_BaseKit::attachMoxObj(Mox_Object* object) {
    m_p->moxObj = object;
}

SoSeparator* SoKAF_BaseKit::topSeparatorPart() {
    return static_cast<SoSeparator*>(getAnyPart("topSeparator", FALSE, FALSE, FALSE));
}

void SoKAF_BaseKit::setRenderCaching(KAF_CacheEnabled mode) {
    if (SoSeparator* top = topSeparatorPart()) top->renderCaching.setValue(mode);
}
void SoKAF_BaseKit::setBoundingBoxCaching(KAF_CacheEnabled mode) {
    if (SoSeparator* top = topSeparatorPart()) top->boundingBoxCaching.setValue(mode);
}
void SoKAF_BaseKit::setRenderCulling(KAF_CacheEnabled mode) {
    if (SoSeparator* top = topSeparatorPart()) top->renderCulling.setValue(mode);
}

namespace {
// The kit the action may visit, or null: not a scene kit, or a kit still waiting for its model object.
SoKAF_BaseKit* visitable(SoNode* node) {
    if (!node || !node->isOfType(SoKAF_BaseKit::getClassTypeId())) return nullptr;
    SoKAF_BaseKit* kit = static_cast<SoKAF_BaseKit*>(node);
    if (kit->needsMoxObj() && !kit->getMoxObjCache()) return nullptr;
    return kit;
}
}  // namespace

void SoKAF_BaseKit::kafSearchS(SoAction* action, SoNode* node) {
    if (SoKAF_BaseKit* kit = visitable(node)) kit->kafSearch(static_cast<SoKAF_SearchAction*>(action));
}
void SoKAF_BaseKit::kafCountInfoS(SoAction* action, SoNode* node) {
    if (SoKAF_BaseKit* kit = visitable(node)) kit->kafCountInfo(static_cast<SoCountInfoAction*>(action));
}
void SoKAF_BaseKit::kafSerializeS(SoAction* action, SoNode* node) {
    if (SoKAF_BaseKit* kit = visitable(node)) kit->kafSerialize(static_cast<SoSerializeAction*>(action));
}
void SoKAF_BaseKit::kafGenClipLineS(SoAction* action, SoNode* node) {
    if (SoKAF_BaseKit* kit = visitable(node))
        kit->kafGenClipLine(static_cast<SoCreateClipLineAction*>(action));
}
void SoKAF_BaseKit::kafGetVolumeS(SoAction* action, SoNode* node) {
    if (SoKAF_BaseKit* kit = visitable(node)) kit->kafGetVolume(static_cast<SoComputeVolumeAction*>(action));
}
