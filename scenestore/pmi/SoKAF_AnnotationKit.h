#pragma once

#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFVec3f.h>

#include <vector>

#include "Mox_Types.h"
#include "pmi/SoKAF_2dEntityKit.h"

class SoGroup;
class SoKAF_LeaderKit;
class SoKAF_AnnotationKitP;

// A PMI's content with leaders: one leader kit per model leader in the part leaders, and the side,
// stub and anchor of the leaders that its texts take over. Base of the symbol and image kits.
class SCENESTORE_API SoKAF_AnnotationKit : public SoKAF_2dEntityKit {
    typedef SoKAF_2dEntityKit inherited;
    KAF_KIT_HEADER(SoKAF_AnnotationKit);
    SO_KIT_CATALOG_ENTRY_HEADER(leaders);

public:
    SoSFInt32 iDir;       // 1 when the last segment of a leader points away from +x
    SoSFBool bStub;       // a model leader has a stub
    SoSFVec3f anchorpnt;  // the last point of a leader, where text and stub attach

    static void initClass();
    explicit SoKAF_AnnotationKit(SoKAF_State* state = nullptr, SoKAF_NodeKit* nodeKit = nullptr,
                                 SoKAF_EntityKit* parent = nullptr);

    // Clears as the base does; the leaders stay. 0.
    int initData() override;
    // Appends one leader kit per model leader, then builds the base; 1.
    int initData(Mox_PMI* pmi) override;

    // An empty leader kit appended to leaders; it never writes this kit's fields.
    void createLeader(SoKAF_LeaderKit*& leader, int& index);
    int getLeaderNum();
    SoKAF_LeaderKit* getLeaderByIndex(int index);
    void removeLeader(int index);
    void removeLeader(SoKAF_LeaderKit* leader);
    void removeAllLeader();
    // The last vertex of each leader kit's line among the group's children (the leaders part
    // when group is null).
    void getLeadDspData(SoGroup* group, std::vector<MOX_PNT32>& points);

protected:
    ~SoKAF_AnnotationKit() override;

private:
    SoGroup* leaderGroup(bool make);
    SoKAF_AnnotationKitP* m_p;
};
