// What an animation recording keeps of a clip plane (its key, name, plane and visibility), and
// the frame's recording of clip planes through it; the frame's look at a selected PMI.
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodekits/SoBaseKit.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CGraphOperation.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CMainFrame.h"
#include "ClipPlaneDescription.h"
#include "HBhvBehaviorManager.h"
#include "MessageIds.h"
#include "Mox_PMI.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvBehaviorManager;
namespace fs = std::filesystem;

namespace {

struct SampleRun {
    explicit SampleRun(const char* name) : running(name, {"Kolta"}) {
        const fs::path copy = running.process.home.path() / "clips.kaf";
        fs::copy_file(KOLTA_SAMPLES "/bracket-assembly.kaf", copy);
        opened = running.status == 0 && running.app.OpenDocumentFile(copy);
    }
    SoKAF_MainDoc* scene() const { return running.doc()->GetSceneDocument(); }
    // The clip-plane nodes of the model.
    std::vector<SoKAF_NodeKit*> ClipPlanes() const {
        std::vector<SoKAF_NodeKit*> kits;
        CGraphOperation::GetAllClipPlaneKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
        return kits;
    }
    static SoKAF_ModelDisplay* Display(SoKAF_NodeKit* kit) {
        SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
        return entity && entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())
                   ? static_cast<SoKAF_ModelDisplay*>(static_cast<SoNode*>(entity))
                   : nullptr;
    }
    RunningViewer running;
    bool opened = false;
};

// Outputs filled with leftovers, to see that they are cleared.
struct Description {
    std::string key = "old", name = "old";
    bool visible = true;
    float point[3] = {9, 9, 9}, normal[3] = {9, 9, 9};
    int Of(SoKAF_ModelDisplay* plane) { return DescribeClipPlane(key, visible, point, normal, plane, name); }
};

}  // namespace

TEST(ClipPlaneDescription, KeyNamePlaneAndVisibilityOfAClipPlane) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SampleRun run("clip_description");
    ASSERT_TRUE(run.opened);
    // The sample's clip plane: its old clip view became one.
    const std::vector<SoKAF_NodeKit*> planes = run.ClipPlanes();
    ASSERT_FALSE(planes.empty());
    SoKAF_NodeKit* planeKit = planes.front();
    SoKAF_ModelDisplay* plane = SampleRun::Display(planeKit);
    SbVec3f point, normal;
    float distance = 0;
    ASSERT_TRUE(plane->getPlaneData(point, normal, distance));
    std::wstring wide;
    plane->getKAFName(wide);

    for (bool shown : {true, false}) {
        planeKit->setVisible(shown, true);
        Description d;
        ASSERT_EQ(d.Of(plane), 1);
        EXPECT_EQ(d.key, "CLIP:" + std::to_string(planeKit->getID()));
        EXPECT_EQ(d.name, QString::fromStdWString(wide).toStdString());
        EXPECT_FALSE(d.name.empty());
        EXPECT_EQ(d.visible, shown);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.point[i], point[i]);
            EXPECT_EQ(d.normal[i], normal[i]);
        }
    }
    // No plane, or one outside a node: nothing.
    auto* loose = new SoKAF_ModelDisplay(run.scene()->getKAFState());
    loose->ref();
    for (SoKAF_ModelDisplay* none : {static_cast<SoKAF_ModelDisplay*>(nullptr), loose}) {
        Description d;
        EXPECT_EQ(d.Of(none), 0);
        EXPECT_TRUE(d.key.empty() && d.name.empty());
        EXPECT_FALSE(d.visible);
        EXPECT_EQ(d.normal[2], 0.0f);
    }
    loose->unref();
}

// While recording, the frame records every visible plane on "Begin" and a changed plane with
// the visibility it has now (a plane switched off is recorded hidden); not recording, nothing.
TEST(ClipPlaneDescription, TheRecordingTakesThePlanesVisibility) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SampleRun run("clip_recording");
    ASSERT_TRUE(run.opened);
    const std::vector<SoKAF_NodeKit*> planes = run.ClipPlanes();
    ASSERT_FALSE(planes.empty());
    SoKAF_NodeKit* planeKit = planes.front();
    for (SoKAF_NodeKit* other : planes) other->setVisible(other == planeKit, true);
    CKoltaDoc* doc = run.running.doc();
    HBhvBehaviorManager* animation = doc->GetCurrentAnimation();
    ASSERT_NE(animation, nullptr);
    CAnimationAPI* recorder = CAnimationAPI::GetInstance();
    recorder->SetAEManager(doc->GetDocData()->GetAnimationManager());
    CMessageTarget& frame = run.running.frame()->GetTarget();
    const std::string key = "CLIP:" + std::to_string(planeKit->getID());
    const auto recorded = [&]() -> std::vector<float> {
        std::vector<float> flags;
        if (NS_AnimEngine::HBhvAnimation* a = animation->FindAnimation(key, "ClipPlane"))
            if (NS_AnimEngine::HBhvInterpolator* keys = a->GetInterpolator("ClipPlane"))
                for (const NS_AnimEngine::HKeyframe& k : keys->GetArray()) flags.push_back(k.v[6]);
        return flags;
    };

    planeKit->setVisible(true, true);
    recorder->m_bEnableRec = false;
    EXPECT_EQ(frame.SendMessage(WM_FRAME_RECORD_CLIP_PLANES, 0, reinterpret_cast<LPARAM>(L"Begin")), 0);
    EXPECT_TRUE(recorded().empty());
    recorder->m_bEnableRec = true;
    EXPECT_EQ(frame.SendMessage(WM_FRAME_RECORD_CLIP_PLANES, 0, reinterpret_cast<LPARAM>(L"begin")), 1);
    EXPECT_EQ(recorded(), std::vector<float>{1.0f});
    planeKit->setVisible(false, true);
    EXPECT_EQ(frame.SendMessage(WM_FRAME_RECORD_CLIP_PLANES, reinterpret_cast<WPARAM>(planeKit), 0), 1);
    ASSERT_FALSE(recorded().empty());
    EXPECT_EQ(recorded().back(), 0.0f);
    recorder->m_bEnableRec = false;
}

// The frame's look at a selected path's PMI: whether it lies parallel to the screen.
TEST(ClipPlaneDescription, APmiParallelToTheScreenIsToldByItsPath) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    SampleRun run("pmi_parallel");
    ASSERT_TRUE(run.opened);
    const SbBool searching = SoBaseKit::isSearchingChildren();
    SoBaseKit::setSearchingChildren(TRUE);
    SoSearchAction search;
    search.setType(SoKAF_FdtKit::getClassTypeId());
    search.apply(run.scene());
    SoBaseKit::setSearchingChildren(searching);
    ASSERT_NE(search.getPath(), nullptr);
    SoPath* note = search.getPath()->copy();
    note->ref();
    Mox_PMI* pmi = static_cast<SoKAF_FdtKit*>(kafFullTail(note))->getAttchMoxPMI();
    ASSERT_NE(pmi, nullptr);
    SoPath* part = new SoPath(run.scene());
    part->ref();
    struct Case {
        bool parallel;
        SoPath* path;
        bool told;
    };
    for (const Case& c : {Case{false, note, false}, Case{true, note, true}, Case{true, part, false},
                          Case{true, nullptr, false}}) {
        pmi->SetParallelScreen(c.parallel);
        EXPECT_EQ(CMainFrame::IsPmiParallelScreen(c.path), c.told);
    }
    part->unref();
    note->unref();
}
