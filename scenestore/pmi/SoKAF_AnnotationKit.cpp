#include "pmi/SoKAF_AnnotationKit.h"

#include <Inventor/SbBox3f.h>
#include <Inventor/nodes/SoGroup.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoVertexProperty.h>

#include "Mox_PMI.h"
#include "pmi/SoKAF_LeaderKit.h"

class SoKAF_AnnotationKitP {
public:
    explicit SoKAF_AnnotationKitP(SoKAF_AnnotationKit* k) : kit(k) {}
    SoKAF_AnnotationKit* kit;
};

KAF_KIT_SOURCE(SoKAF_AnnotationKit);

void SoKAF_AnnotationKit::initClass() {
    KAF_KIT_INIT_CLASS(SoKAF_AnnotationKit, SoKAF_2dEntityKit);
}

SoKAF_AnnotationKit::SoKAF_AnnotationKit(SoKAF_State* state, SoKAF_NodeKit* nodeKit, SoKAF_EntityKit* parent)
    : SoKAF_2dEntityKit(state, nodeKit, parent) {
    KAF_KIT_CONSTRUCTOR(SoKAF_AnnotationKit);
    KAF_KIT_ADD_CATALOG_ENTRY(leaders, SoGroup, TRUE, topSeparator, "", TRUE);
    KAF_KIT_ADD_FIELD(iDir, (0));
    KAF_KIT_ADD_FIELD(bStub, (FALSE));
    // No leader has set an anchor yet: the origin of the annotation plane.
    KAF_KIT_ADD_FIELD(anchorpnt, (0, 0, 0));
    SO_KIT_INIT_INSTANCE();
    m_p = new SoKAF_AnnotationKitP(this);
}

SoKAF_AnnotationKit::~SoKAF_AnnotationKit() {
    delete m_p;
}

SoGroup* SoKAF_AnnotationKit::leaderGroup(bool make) {
    static const SbName name("leaders");
    return static_cast<SoGroup*>(ownPart(leaders, name, make));
}

int SoKAF_AnnotationKit::initData() {
    inherited::initData();
    return 0;
}

int SoKAF_AnnotationKit::initData(Mox_PMI* pmi) {
    initData();
    SoGroup* group = leaderGroup(true);
    if (pmi) {
        for (Mox_Leader* leader : pmi->GetLeaders()) {
            auto* kit = new SoKAF_LeaderKit(getKAFState(), this);
            kit->ref();
            kit->initData(leader, pmi);
            group->addChild(kit);
            kit->unref();
        }
    }
    inherited::initData(pmi);
    return 1;
}

void SoKAF_AnnotationKit::createLeader(SoKAF_LeaderKit*& leader, int& index) {
    SoGroup* group = leaderGroup(true);
    leader = new SoKAF_LeaderKit(getKAFState(), nullptr);
    group->addChild(leader);
    index = group->getNumChildren() - 1;
}

int SoKAF_AnnotationKit::getLeaderNum() {
    SoGroup* group = leaderGroup(false);
    return group ? group->getNumChildren() : 0;
}

SoKAF_LeaderKit* SoKAF_AnnotationKit::getLeaderByIndex(int index) {
    SoGroup* group = leaderGroup(false);
    if (!group || index < 0 || index >= group->getNumChildren()) return nullptr;
    SoNode* child = group->getChild(index);
    return child->isOfType(SoKAF_LeaderKit::getClassTypeId()) ? static_cast<SoKAF_LeaderKit*>(child)
                                                              : nullptr;
}

void SoKAF_AnnotationKit::removeLeader(int index) {
    SoGroup* group = leaderGroup(false);
    if (group && index >= 0 && index < group->getNumChildren()) group->removeChild(index);
}

void SoKAF_AnnotationKit::removeLeader(SoKAF_LeaderKit* leader) {
    SoGroup* group = leaderGroup(false);
    if (group && leader && group->findChild(leader) >= 0) group->removeChild(leader);
}

void SoKAF_AnnotationKit::removeAllLeader() {
    if (SoGroup* group = leaderGroup(false)) group->removeAllChildren();
}

void SoKAF_AnnotationKit::getLeadDspData(SoGroup* group, std::vector<MOX_PNT32>& points) {
    if (!group) group = leaderGroup(false);
    if (!group) return;
    for (int i = 0; i < group->getNumChildren(); ++i) {
        SoNode* child = group->getChild(i);
        if (!child->isOfType(SoKAF_LeaderKit::getClassTypeId())) continue;
        auto* line =
            static_cast<SoLineSet*>(static_cast<SoKAF_LeaderKit*>(child)->getPart("geomsPolyline", FALSE));
        SoNode* vp = line ? line->vertexProperty.getValue() : nullptr;
        if (!vp || !vp->isOfType(SoVertexProperty::getClassTypeId())) continue;
        const SoMFVec3f& v = static_cast<SoVertexProperty*>(vp)->vertex;
        if (v.getNum() == 0) continue;
        const SbVec3f& last = v[v.getNum() - 1];
        points.push_back(MOX_PNT32{last[0], last[1], last[2]});
    }
}
