#pragma once

#include <vector>

#include "core/SoKAF_EntityKit.h"

class Mox_LineSet;
class SoKAF_ShellKitP;

// The shown curves of a list of model line sets as plain blue lines, one line set node per model
// line set, without pick details.
class SCENESTORE_API SoKAF_ShellKit : public SoKAF_EntityKit {
    typedef SoKAF_EntityKit inherited;
    KAF_KIT_HEADER(SoKAF_ShellKit);
    SO_KIT_CATALOG_ENTRY_HEADER(wireSetList);

public:
    static void initClass();
    SoKAF_ShellKit();

    int initData() override;
    // 0; -1 for an empty list, -3 when no shown curve gave a vertex (then nothing changes).
    int serializeFromMOX_SubLines(const std::vector<Mox_LineSet*>& lineSets, bool flag);
    // Children of wireSetList; 0 without the part (it is not made).
    int getNumWireSet();

protected:
    ~SoKAF_ShellKit() override;

private:
    SoKAF_ShellKitP* m_p;
};
