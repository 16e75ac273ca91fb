#pragma once

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_SpacialPointEntity;
class SoCoordinate3;
class SoMarkerSet;
class SoKAF_PntMarkerKitP;

// The spatial points of a model body as one marker set drawn over the model; all points share
// the marker and colour of the last point.
class SCENESTORE_API SoKAF_PntMarkerKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_PntMarkerKit);
    SO_KIT_CATALOG_ENTRY_HEADER(pointMarkerSet);

public:
    static void initClass();
    explicit SoKAF_PntMarkerKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                                SoKAF_EntityKit* parent = nullptr);

    int initData() override;
    // -1 for no points, else 0.
    int serializeFromMOX_SpacialPnt(const std::vector<Mox_SpacialPointEntity*>& points, bool flag);
    SoMarkerSet* getMarkerSet();
    SoCoordinate3* getCoordinate() const { return nullptr; }

    void GLRender(SoGLRenderAction* action) override;
    void rayPick(SoRayPickAction* action) override;

protected:
    ~SoKAF_PntMarkerKit() override;

private:
    SoKAF_PntMarkerKitP* m_p;
};
