#include "doc/SoKAF_Layer.h"

#include <Inventor/nodes/SoSelection.h>

#include "Mox_Layer.h"
#include "core/SoKAF_EntityKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_NodeKit.h"

class SoKAF_LayerP {
public:
    SoKAF_LayerP(SoKAF_Layer* o, SoKAF_ComponentKit* c) : owner(o), component(c) {}
    SoKAF_Layer* owner;
    SoKAF_ComponentKit* component;  // not referenced
    bool visible = true;
    int layerID = -1;
    std::wstring name;
};

KAF_KIT_SOURCE(SoKAF_Layer);

void SoKAF_Layer::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_Layer, SoKAF_BaseKit);
}

SoKAF_Layer::SoKAF_Layer(SoKAF_State* state, SoKAF_ComponentKit* component) : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_Layer);
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_LayerP(this, component);
}

SoKAF_Layer::~SoKAF_Layer() {
    delete m_p;
}

int SoKAF_Layer::initData() {
    inherited::initData();
    return 0;
}

int SoKAF_Layer::serializeFromMoxLayer(Mox_Layer* layer) {
    if (!layer) return -1;
    m_p->layerID = layer->GetLayer();
    m_p->name = layer->GetLayerName();
    m_p->visible = layer->IsDisplay();
    return 0;
}

void SoKAF_Layer::setID(int id) {
    m_p->layerID = id;
}
int SoKAF_Layer::getID() const {
    return m_p->layerID;
}
const std::wstring& SoKAF_Layer::getLayerName() const {
    return m_p->name;
}
void SoKAF_Layer::setLayerName(const std::wstring& name) {
    m_p->name = name;
}
bool SoKAF_Layer::isVisible() const {
    return m_p->visible;
}

namespace {

// Calls visit for each leaf node kit on the layer, in order, going through group node kits,
// until it answers false; false then.
template <class Visit>
bool forEachLeaf(SoKAF_NodeKit* node, int layerID, Visit& visit) {
    if (!node) return true;
    if (node->typeEnum.getValue() == SoKAF_NodeKit::VirtualType) {
        for (int i = 0; i < node->getNumChildNodeKit(); ++i)
            if (!forEachLeaf(node->getChildNodeKit(i), layerID, visit)) return false;
        return true;
    }
    return node->getLayerID() != layerID || visit(node);
}

template <class Visit>
bool forEachLeaf(const SoKAF_LayerP& layer, Visit visit) {
    return forEachLeaf(layer.component ? layer.component->getRootNode() : nullptr, layer.layerID, visit);
}

}  // namespace

void SoKAF_Layer::setVisible(bool visible) {
    bool any = false;
    forEachLeaf(*m_p, [&](SoKAF_NodeKit* leaf) {
        leaf->setVisible(visible, true);
        any = true;
        return true;
    });
    if (any) m_p->visible = visible;
}

void SoKAF_Layer::setHighLight(SoSelection* selection) {
    if (!selection) return;
    selection->deselectAll();
    forEachLeaf(*m_p, [&](SoKAF_NodeKit* leaf) {
        if (SoKAF_EntityKit* entity = leaf->getNodeEnt()) selection->select(entity);
        return true;
    });
}

bool SoKAF_Layer::hasModes() {
    return !forEachLeaf(*m_p, [](SoKAF_NodeKit*) { return false; });
}

bool SoKAF_Layer::IsContainNodeKit(unsigned int id) {
    SoKAF_NodeKit* root = m_p->component ? m_p->component->getRootNode() : nullptr;
    SoKAF_NodeKit* node = root ? root->getChildNodeKitByID(id) : nullptr;
    return node && node->getLayerID() == m_p->layerID;
}
