#include "doc/SoKAF_ProFeatureKit.h"

#include "CStringTable.h"
#include "Mox_ComponentFeature.h"
#include "Mox_GroupFeature.h"
#include "Mox_PatternFeature.h"
#include "doc/SoKAF_ComponentKit.h"

class SoKAF_ProFeatureKitP {
public:
    SoKAF_ProFeatureKitP(SoKAF_ProFeatureKit* o, SoKAF_ComponentKit* c) : owner(o), component(c) {}
    SoKAF_ProFeatureKit* owner;
    SoKAF_ComponentKit* component;  // not referenced: it holds this kit
};

namespace {

// The feature's name with its kind, as the model tree shows it.
std::wstring featureName(const std::wstring& name, const wchar_t* kind) {
    std::wstring text = name + kind;
    if (text.size() > 511) text.resize(511);
    return text;
}

template <class Feature>
std::vector<std::uint32_t> childPlacementIds(const Feature& feature) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < feature.GetChildInsNum(); ++i)
        ids.push_back(feature.GetChildInsPlcIDByIndex(i));
    return ids;
}

}  // namespace

KAF_KIT_SOURCE(SoKAF_ProFeatureKit);

void SoKAF_ProFeatureKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_ProFeatureKit, SoKAF_DocElementKit);
}

SoKAF_ProFeatureKit::SoKAF_ProFeatureKit(SoKAF_State* state, SoKAF_ComponentKit* owner)
    : SoKAF_DocElementKit(state) {
    KAF_KIT_CONSTRUCTOR(SoKAF_ProFeatureKit);
    KAF_KIT_ADD_FIELD(typeEnum, (UNKNOWN));
    KAF_KIT_ADD_FIELD(childInsPLCID, (0));
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, UNKNOWN);
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, GROUP_FEAT);
    KAF_KIT_DEFINE_ENUM_VALUE(FeatTypeEnum, PATTERN_FEAT);
    SO_KIT_SET_SF_ENUM_TYPE(typeEnum, FeatTypeEnum);
    SO_KIT_INIT_INSTANCE();
    childInsPLCID.setNum(0);
    childInsPLCID.setDefault(TRUE);
    m_p = new SoKAF_ProFeatureKitP(this, owner);
}

SoKAF_ProFeatureKit::~SoKAF_ProFeatureKit() {
    delete m_p;
}

SoKAF_ComponentKit* SoKAF_ProFeatureKit::getOwnerComponent() const {
    return m_p->component;
}

int SoKAF_ProFeatureKit::serializeFromMOX_CompFeat(Mox_ComponentFeature* feature, bool flag) {
    if (!feature) return -1;
    getKAF_Info(true);
    setID(feature->GetID());
    setIndex(feature->GetNumber());
    if (feature->GetType() == MoxComponentFeatGroup) {
        setKAFName(featureName(feature->GetName(), kolta::platform::Text(L"(组)", L"(group)")));
        if (auto* group = dynamic_cast<Mox_GroupFeature*>(feature))
            addChildInstances(childPlacementIds(*group));
    } else if (feature->GetType() == MoxComponentFeatPattern) {
        setKAFName(featureName(feature->GetName(), kolta::platform::Text(L"(阵列)", L"(pattern)")));
        if (auto* pattern = dynamic_cast<Mox_PatternFeature*>(feature))
            addChildInstances(childPlacementIds(*pattern));
    } else {
        return getNumEleChildren() > 0 ? 0 : -1;
    }
    for (std::uint32_t i = 0; i < feature->GetChildFeatNum(); ++i) {
        auto* child = new SoKAF_ProFeatureKit(getKAFState(), m_p->component);
        child->ref();
        if (child->serializeFromMOX_CompFeat(feature->GetChildComponentFeatByIndex(i), flag) == 0)
            addEleChild(child);
        child->unref();
    }
    return getNumEleChildren() > 0 ? 0 : -1;
}

void SoKAF_ProFeatureKit::addChildInstances(const std::vector<std::uint32_t>& placementIds) {
    if (!m_p->component) return;
    for (std::size_t i = 0; i < placementIds.size(); ++i) {
        const std::uint32_t plcId = placementIds[i];
        if (plcId == 0) continue;
        SoKAF_ComponentKit* instance = m_p->component->getChildByPLCID(plcId);
        if (!instance) continue;
        instance->ulParentProFeatID = getID();
        // Indices of instances not found before this one hold 0.
        const int index = static_cast<int>(i);
        for (int gap = childInsPLCID.getNum(); gap < index; ++gap) childInsPLCID.set1Value(gap, 0);
        childInsPLCID.set1Value(index, plcId);
        addEleChild(instance);
    }
}

int SoKAF_ProFeatureKit::getChildrenIns(std::vector<SoKAF_ComponentKit*>& list, bool recursive) {
    for (int i = 0; i < getNumEleChildren(); ++i) {
        SoKAF_DocElementKit* child = getEleChild(i);
        if (!child) continue;
        if (child->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            list.push_back(static_cast<SoKAF_ComponentKit*>(child));
        else if (recursive && child->isOfType(getClassTypeId()))
            static_cast<SoKAF_ProFeatureKit*>(child)->getChildrenIns(list, true);
    }
    return static_cast<int>(list.size());
}
