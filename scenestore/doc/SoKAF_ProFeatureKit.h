#pragma once

#include <Inventor/fields/SoMFUInt32.h>
#include <Inventor/fields/SoSFEnum.h>

#include <vector>

#include "doc/SoKAF_DocElementKit.h"

class Mox_ComponentFeature;
class SoKAF_ComponentKit;
class SoKAF_ProFeatureKitP;

// The scene kit of a group or pattern of a prototype's child instances: it names the feature,
// records the placement ids of its instances and holds their component kits (which stay children
// of their prototype's kit) and its nested features as element children. Kept in the prototype
// component's feature list, outside the scene graph.
class SCENESTORE_API SoKAF_ProFeatureKit : public SoKAF_DocElementKit {
    typedef SoKAF_DocElementKit inherited;
    KAF_KIT_HEADER(SoKAF_ProFeatureKit);

public:
    enum FeatTypeEnum { UNKNOWN = 0, GROUP_FEAT = 1, PATTERN_FEAT = 2 };

    SoSFEnum typeEnum;         // FeatTypeEnum; the build leaves it
    SoMFUInt32 childInsPLCID;  // placement id of the i-th child instance found, 0 for one not found

    static void initClass();
    // owner: the prototype component whose instances the feature groups.
    explicit SoKAF_ProFeatureKit(SoKAF_State* state = nullptr, SoKAF_ComponentKit* owner = nullptr);

    // 0 when the kit ends with an element child; -1 otherwise and for a null feature.
    virtual int serializeFromMOX_CompFeat(Mox_ComponentFeature* feature, bool flag);
    // Appends the grouped instance kits in order, those of nested features at their place when
    // recursive; the list's length afterwards.
    int getChildrenIns(std::vector<SoKAF_ComponentKit*>& list, bool recursive);

    SoKAF_ComponentKit* getOwnerComponent() const;

protected:
    ~SoKAF_ProFeatureKit() override;

private:
    void addChildInstances(const std::vector<std::uint32_t>& placementIds);

    SoKAF_ProFeatureKitP* m_p;
};
