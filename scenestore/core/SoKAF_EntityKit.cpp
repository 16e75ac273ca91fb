#include "core/SoKAF_EntityKit.h"

#include <Inventor/SoPath.h>
#include <Inventor/lists/SoDetailList.h>
#include <Inventor/nodes/SoDrawStyle.h>
#include <Inventor/nodes/SoPickStyle.h>

#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_InfoKit.h"

class SoKAF_EntityKitP {
public:
    SoKAF_EntityKitP(SoKAF_EntityKit* o, SoKAF_NodeKit* n, SoKAF_EntityKit* p)
        : owner(o), nodeKit(n), parent(p) {}
    SoKAF_EntityKit* owner;
    SoKAF_NodeKit* nodeKit;   // not owned
    SoKAF_EntityKit* parent;  // not owned
    SoDetailList details;     // owns its details
    bool visible = true;
    bool pickable = true;
};

KAF_KIT_SOURCE(SoKAF_EntityKit);

void SoKAF_EntityKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_EntityKit, SoKAF_BaseKit);
}

SoKAF_EntityKit::SoKAF_EntityKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parentEntity)
    : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_EntityKit);
    KAF_KIT_ADD_CATALOG_ENTRY(information, SoKAF_InfoKit, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(subID, (-1));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_EntityKitP(this, nodeKit, parentEntity);
}

SoKAF_EntityKit::~SoKAF_EntityKit() {
    delete m_p;
}

SoKAF_NodeKit* SoKAF_EntityKit::getNodeKit() const {
    return m_p->nodeKit;
}
void SoKAF_EntityKit::setAssocNodeKit(SoKAF_NodeKit* nodeKit) {
    m_p->nodeKit = nodeKit;
}
SoKAF_EntityKit* SoKAF_EntityKit::getParentEnt() const {
    return m_p->parent;
}
void SoKAF_EntityKit::setParentEnt(SoKAF_EntityKit* parent) {
    m_p->parent = parent;
}

// --- flags and identity ---

bool SoKAF_EntityKit::setVisible(bool visible) {
    const bool previous = m_p->visible;
    m_p->visible = visible;
    startNotify();
    return previous;
}
bool SoKAF_EntityKit::getVisibleFlg() const {
    return m_p->visible;
}
void SoKAF_EntityKit::setVisbile(bool visible) {
    auto* style = static_cast<SoDrawStyle*>(getAnyPart("information.drawStyle", FALSE, FALSE, FALSE));
    if (visible) {
        // Only the hiding is taken back: the kit's own line width and pattern stay.
        if (style) {
            style->style = SoDrawStyle::FILLED;
            style->setOverride(FALSE);
        }
        return;
    }
    set("information.drawStyle", "style INVISIBLE");
    // Kits below with draw styles of their own (the curves of a clip line set) are hidden too.
    style = static_cast<SoDrawStyle*>(getAnyPart("information.drawStyle", FALSE, FALSE, FALSE));
    if (style) style->setOverride(TRUE);
}
bool SoKAF_EntityKit::enablePick(bool pickable) {
    const bool previous = m_p->pickable;
    m_p->pickable = pickable;
    return previous;
}
bool SoKAF_EntityKit::getEnablePickFlg() const {
    return m_p->pickable;
}
unsigned int SoKAF_EntityKit::getID() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getID() : 0;
}
void SoKAF_EntityKit::setID(unsigned int id) {
    getKAF_Info(true)->setID(id);
}
void SoKAF_EntityKit::getKAFName(std::wstring& name) {
    if (SoKAF_InfoKit* info = getKAF_Info(false)) info->getKAFName(name);
}
void SoKAF_EntityKit::setKAFName(const std::wstring& name) {
    getKAF_Info(true)->setKAFName(name);
}
int SoKAF_EntityKit::getAllEntChildren(SbList<SoKAF_EntityKit*>&) {
    return -1;
}

// --- info part ---

SoKAF_InfoKit* SoKAF_EntityKit::getKAF_Info(bool create) {
    static const SbName name("information");
    return static_cast<SoKAF_InfoKit*>(ownPart(information, name, create));
}
void SoKAF_EntityKit::setKAF_Info(SoKAF_InfoKit* info) {
    setAnyPart("information", info);
}

void SoKAF_EntityKit::setBaseColor(const SbColor& colour) {
    getKAF_Info(true)->setBaseColor(colour);
}
bool SoKAF_EntityKit::getBaseColor(SbColor& colour) {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getBaseColor(colour) : false;
}
void SoKAF_EntityKit::setMaterial(SoMaterial* material) {
    getKAF_Info(true)->setMaterial(material);
}
SoMaterial* SoKAF_EntityKit::getMaterial() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getMaterial() : nullptr;
}
void SoKAF_EntityKit::setMaterialBinding(SoMaterialBinding* binding) {
    getKAF_Info(true)->setMaterialBinding(binding);
}
SoMaterialBinding* SoKAF_EntityKit::getMaterialBinding() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getMaterialBinding() : nullptr;
}
void SoKAF_EntityKit::setDrawStyle(SoDrawStyle* style) {
    getKAF_Info(true)->setDrawStyle(style);
}
SoDrawStyle* SoKAF_EntityKit::getDrawStyle() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getDrawStyle() : nullptr;
}
void SoKAF_EntityKit::setTexture2(SoTexture2* texture) {
    getKAF_Info(true)->setTexture2(texture);
}
SoTexture2* SoKAF_EntityKit::getTexture2() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    return info ? info->getTexture2() : nullptr;
}

void SoKAF_EntityKit::setPickStyle(const SoPickStyle::Style& style) {
    SoKAF_InfoKit* info = getKAF_Info(true);
    SoPickStyle* pick = info->getPickStyle();
    if (!pick) {
        pick = new SoPickStyle;
        info->setPickStyle(pick);
    }
    pick->style = style;
}

SoPickStyle::Style SoKAF_EntityKit::getPickStyle() {
    SoKAF_InfoKit* info = getKAF_Info(false);
    SoPickStyle* pick = info ? info->getPickStyle() : nullptr;
    return pick ? static_cast<SoPickStyle::Style>(pick->style.getValue()) : SoPickStyle::SHAPE;
}

// --- pick details ---

void SoKAF_EntityKit::appendDetail(SoKAF_EntityDetail* detail) {
    if (detail) m_p->details.append(detail);
}
int SoKAF_EntityKit::getDetailLength() const {
    return m_p->details.getLength();
}
SoKAF_EntityDetail* SoKAF_EntityKit::getEntDetail(int index) const {
    if (index < 0 || index >= m_p->details.getLength()) return nullptr;
    return static_cast<SoKAF_EntityDetail*>(m_p->details[index]);
}
SoKAF_EntityDetail* SoKAF_EntityKit::getEntDetailByID(unsigned int id, const type_global& type) const {
    for (int i = 0; i < m_p->details.getLength(); ++i) {
        auto* detail = static_cast<SoKAF_EntityDetail*>(m_p->details[i]);
        if (detail->getEntityID() == id && detail->getEntityType() == type) return detail;
    }
    return nullptr;
}
void SoKAF_EntityKit::truncateDetail(int length, int fit) {
    if (length < 0) length = 0;
    if (length < m_p->details.getLength()) m_p->details.truncate(length, fit);
}
void SoKAF_EntityKit::removeDetail(int index) {
    if (index >= 0 && index < m_p->details.getLength()) m_p->details.remove(index);
}
void SoKAF_EntityKit::removeDetail(SoKAF_EntityDetail* detail) {
    const int index = m_p->details.find(detail);
    if (index >= 0) m_p->details.remove(index);
}

// --- kit protocol ---

void SoKAF_EntityKit::kafSearch(SoKAF_SearchAction* action) {
    if (!action->hasTerminated() && action->getFind() == SoKAF_SearchAction::FIND_ENTITY)
        SoBaseKit::doAction(action);
}

void SoKAF_EntityKit::kafSearchDetail(SoKAF_SearchAction* action) {
    if (action->getFind() != SoKAF_SearchAction::FIND_ENTITY || m_p->details.getLength() == 0) return;
    SoKAF_EntityDetail* detail = getEntDetailByID(action->getEntityID(), action->getEntityType());
    if (!detail) return;
    action->addPath(action->getCurPath()->copy());
    action->setEntDetail(detail);
    action->setFound();
}

int SoKAF_EntityKit::initData() {
    if (getKAF_Info(false)) setKAF_Info(nullptr);
    m_p->details.truncate(0);
    return 0;
}

// --- traversal ---

SbBool SoKAF_EntityKit::affectsState() const {
    return FALSE;
}

void SoKAF_EntityKit::GLRender(SoGLRenderAction* action) {
    if (m_p->visible) inherited::GLRender(action);
}

void SoKAF_EntityKit::getBoundingBox(SoGetBoundingBoxAction* action) {
    if (m_p->visible || m_p->pickable) inherited::getBoundingBox(action);
}

void SoKAF_EntityKit::rayPick(SoRayPickAction* action) {
    if (m_p->pickable) inherited::rayPick(action);
}

void SoKAF_EntityKit::copyContents(const SoFieldContainer* from, SbBool copyConnections) {
    inherited::copyContents(from, copyConnections);
    if (from && from->isOfType(getClassTypeId())) {
        const auto* source = static_cast<const SoKAF_EntityKit*>(from);
        m_p->visible = source->m_p->visible;
        m_p->pickable = source->m_p->pickable;
        m_p->details.copy(source->m_p->details);
    }
}
