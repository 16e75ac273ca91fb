#include "doc/SoKAF_LayerInfosSet.h"

#include "Mox_LayerInfosSet.h"
#include "doc/SoKAF_Layer.h"

class SoKAF_LayerInfosSetP {
public:
    SoKAF_LayerInfosSetP(SoKAF_LayerInfosSet* o, SoKAF_ComponentKit* c) : owner(o), component(c) {}
    SoKAF_LayerInfosSet* owner;
    SoKAF_ComponentKit* component;  // not referenced
    int defaultLayer = -1;
    Mox_LayerInfosSet* set = nullptr;  // not owned
};

KAF_KIT_SOURCE(SoKAF_LayerInfosSet);

void SoKAF_LayerInfosSet::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_LayerInfosSet, SoKAF_BaseKit);
}

SoKAF_LayerInfosSet::SoKAF_LayerInfosSet(SoKAF_State* state, SoKAF_ComponentKit* component)
    : SoKAF_BaseKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_LayerInfosSet);
    KAF_KIT_ADD_FIELD(elementLayers, (nullptr));
    SO_KIT_INIT_INSTANCE();
    elementLayers.setNum(0);
    elementLayers.setDefault(TRUE);
    m_p = new SoKAF_LayerInfosSetP(this, component);
}

SoKAF_LayerInfosSet::~SoKAF_LayerInfosSet() {
    delete m_p;
}

int SoKAF_LayerInfosSet::initData() {
    inherited::initData();
    return 0;
}

int SoKAF_LayerInfosSet::serializeFromMoxLayerInfosSet(Mox_LayerInfosSet* set) {
    if (!set) return -1;
    m_p->defaultLayer = set->GetDefaultLayer();
    m_p->set = set;
    for (std::uint32_t i = 0; i < set->GetLayerNum(); ++i) {
        auto* layer = new SoKAF_Layer(getKAFState(), m_p->component);
        layer->ref();
        if (layer->serializeFromMoxLayer(set->GetLayerByIndex(i)) == 0)
            elementLayers.set1Value(elementLayers.getNum(), layer);
        layer->unref();
    }
    return 0;
}

int SoKAF_LayerInfosSet::getDefaultLayer() const {
    return m_p->defaultLayer;
}

void SoKAF_LayerInfosSet::setDefaultLayer(int layer) {
    m_p->defaultLayer = layer;
    if (m_p->set) m_p->set->SetDefaultLayer(layer);
}

Mox_LayerInfosSet* SoKAF_LayerInfosSet::getAttachMoxLayerInfosSet() const {
    return m_p->set;
}

int SoKAF_LayerInfosSet::getLayerNumber() const {
    return elementLayers.getNum();
}

SoKAF_Layer* SoKAF_LayerInfosSet::getLayerByIndex(int index) const {
    if (index < 0 || index >= elementLayers.getNum()) return nullptr;
    SoNode* node = elementLayers[index];
    return node && node->isOfType(SoKAF_Layer::getClassTypeId()) ? static_cast<SoKAF_Layer*>(node) : nullptr;
}

SoKAF_Layer* SoKAF_LayerInfosSet::getLayerById(int id) const {
    for (int i = 0; i < getLayerNumber(); ++i)
        if (SoKAF_Layer* layer = getLayerByIndex(i))
            if (layer->getID() == id) return layer;
    return nullptr;
}
