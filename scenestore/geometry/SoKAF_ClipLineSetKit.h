#pragma once

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_CurveEntity;
class SoKAF_ClipLineKit;

// A group of clip line kits, or a list of model section curves shown through a curve kit drawn
// on top.
class SCENESTORE_API SoKAF_ClipLineSetKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_ClipLineSetKit);
    SO_KIT_CATALOG_ENTRY_HEADER(clipLineSetList);
    SO_KIT_CATALOG_ENTRY_HEADER(clipLineSet);

public:
    static void initClass();
    explicit SoKAF_ClipLineSetKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr);

    // 0 (null kits skipped), or -1 for an empty list.
    int serializeFromClipLine(const std::vector<SoKAF_ClipLineKit*>& kits, bool flag);
    // Copies of the curves in the clipLineSet curve kit (wire type 2); the curve kit's result.
    int serializeFromMOX_Curve(std::vector<Mox_CurveEntity*>& curves, bool flag);
    int initData() override;

protected:
    ~SoKAF_ClipLineSetKit() override;
};
