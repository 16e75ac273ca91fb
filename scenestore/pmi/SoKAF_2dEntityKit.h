#pragma once

#include "core/SoKAF_EntityKit.h"

class Mox_CurveEntity;
class Mox_PMI;

// Base of the kits that draw the content of one model PMI in its annotation plane. It holds the
// PMI's loose curves (those of its special lines) in additionnalGeoList and attaches the PMI, so
// that getMoxObjCache answers it.
class SCENESTORE_API SoKAF_2dEntityKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_2dEntityKit);
    SO_KIT_CATALOG_ENTRY_HEADER(additionnalGeoList);

public:
    static void initClass();
    explicit SoKAF_2dEntityKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                               SoKAF_EntityKit* parent = nullptr);

    // Clears the entity and empties additionnalGeoList (without making it); 0.
    int initData() override;
    // Clears through the virtual initData, attaches the PMI and draws the curves of its special
    // lines as one curve kit; 1 when additionnalGeoList got it, else 0.
    virtual int initData(Mox_PMI* pmi);
    // One more loose curve as a curve kit of its own; -1 for a null curve or one the curve kit
    // refuses, 0 when it was added.
    int addAdditionnalGeo(Mox_CurveEntity* curve);

protected:
    ~SoKAF_2dEntityKit() override;
};
