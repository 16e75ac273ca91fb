#pragma once

#include <Inventor/fields/SoSFEnum.h>

#include "core/SoKAF_EntityKit.h"

class Mox_Feat;
class SoKAF_MagneticLineKit;
class SoKAF_FeatureKitP;

// One model feature in the scene: a pipe becomes a curve kit, a magnetic line a magnetic line
// kit; an assembly feature is only recognised, other kinds are not drawn.
class SCENESTORE_API SoKAF_FeatureKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_FeatureKit);
    SO_KIT_CATALOG_ENTRY_HEADER(magneticLine);
    SO_KIT_CATALOG_ENTRY_HEADER(pipeFeat);

public:
    enum FeatTypeEnum { UNKNOWN = 0, ASSEMBLE = 1, PIPE = 2, MAGNETICLINE = 3 };
    SoSFEnum typeEnum;

    // Also registers the node kit's builders of feature kits.
    static void initClass();
    explicit SoKAF_FeatureKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                              SoKAF_EntityKit* parent = nullptr);

    // Builds the kit from the feature; 0 on success, -1 for a null feature or a payload that fails.
    virtual int serializeFromMOX_Feat(Mox_Feat* feature, bool flag);
    // Shows or hides the part of the feature's kind.
    void enableFeature(bool on);
    // The magneticLine part, made empty when missing.
    SoKAF_MagneticLineKit* getMagneticLineKit();

    void GLRender(SoGLRenderAction* action) override;
    void getBoundingBox(SoGetBoundingBoxAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_FeatureKit() override;

private:
    SoKAF_FeatureKitP* m_p;
};
