#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "HBhvBehaviorManager.h"
#include "HUtilityXMLGenerator.h"
#include "anim_fixture.h"

using namespace NS_AnimEngine;

namespace {

int g_editorUpdates = 0;
void CountUpdate(void* data) {
    ++*static_cast<int*>(data);
}

class Recorder : public ::testing::Test {
protected:
    void SetUp() override {
        api = CAnimationAPI::GetInstance();
        api->SetAEManager(&manager);
        api->m_bKeyFlag = false;
        api->m_iAutoKeyFrameLength = 10;
        api->m_bAutoSave = true;
        api->SetUpdateKeyEditorCB(&CountUpdate, &g_editorUpdates);
        g_editorUpdates = 0;
        bm = manager.AddAniq(0, 10, 0, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        api->SetAEManager(nullptr);
        api->SetUpdateKeyEditorCB(nullptr, nullptr);
    }

    CAnimationAPI* api = nullptr;
    CAnimEngineManager manager;
    HBhvBehaviorManager* bm = nullptr;
};

}  // namespace

TEST(RecorderPaths, ConvertBetweenSceneAndAnimationForms) {
    struct Case {
        const char* scene;
        int radix;
        const char* engine;  // null when refused
    } cases[] = {
        {"PATH|0|c|22", 16, "PLCID:12\\34"},
        {"c|22", 16, "PLCID:12\\34"},
        {"PATH|0", 16, "PLCID:0"},
        {"PATH|0|ffffffff", 16, "PLCID:4294967295"},
        {"PATH|0|12|34", 10, "PLCID:12\\34"},
        {"12|34", 10, "PLCID:12\\34"},
        {"PATH|0|zz", 16, nullptr},
        {"PATH|0|c", 8, nullptr},
    };
    for (const Case& c : cases) {
        char buffer[256] = "stale";
        EXPECT_EQ(CAnimationAPI::ConvertPlcPathToAEPlcPath(c.scene, buffer, c.radix), c.engine != nullptr)
            << c.scene;
        EXPECT_STREQ(buffer, c.engine ? c.engine : "") << c.scene;
    }
    char small[8];
    EXPECT_FALSE(CAnimationAPI::ConvertPlcPathToAEPlcPath("PATH|0|c|22", small, 16, sizeof small));
    EXPECT_STREQ(small, "");

    struct Back {
        const char* engine;
        const char* display;
    } back[] = {{"PLCID:12\\34", "PATH|0|c|22"},
                {"12\\3\\255", "PATH|0|c|3|ff"},
                {"0\\5", "PATH|0|5"},
                {"PLCID:0", "PATH|0"},
                {"PLCID:x", nullptr}};
    for (const Back& b : back) {
        std::string out;
        EXPECT_EQ(CAnimationAPI::ConvertAEPlcPathToDisPlcPath(b.engine, out), b.display != nullptr)
            << b.engine;
        EXPECT_EQ(out, b.display ? b.display : "") << b.engine;
    }
}

TEST_F(Recorder, PositionsAndRotationsBecomeKeysThatPlayBack) {
    const float s = std::sqrt(0.5f);
    ASSERT_TRUE(api->RecInsPosRot({"PLCID:12\\34"}, {"move"}, {HPoint(0, 0, 0)}, {HQuat(0, 0, 0, 1)},
                                  {HPoint(1, 0, 0)}, false, true, nullptr));
    bm->SetCurrentTick(10);
    ASSERT_TRUE(api->RecInsPosRot({"PLCID:12\\34"}, {"move"}, {HPoint(0, 0, 2)}, {HQuat(0, 0, s, s)},
                                  {HPoint(1, 0, 0)}, false, true, nullptr));
    EXPECT_EQ(g_editorUpdates, 2);
    HBhvAnimation* a = bm->FindAnimation("PLCID:12\\34", "Pos");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "move");
    EXPECT_EQ(a->GetTimeline().Ticks(), (std::vector<int>{0, 10}));
    ASSERT_TRUE(a->IsConsistent());
    // At the last key the part's origin is where the key math puts it.
    HKeyframe pivot, rotation, position;
    a->GetInterpolator("Pivot")->Evaluate(a->GetTimeline(), 10, pivot);
    a->GetInterpolator("QuatRot")->Evaluate(a->GetTimeline(), 10, rotation);
    a->GetInterpolator("Pos")->Evaluate(a->GetTimeline(), 10, position);
    const HPoint world = HBhvUtility::UniTanslationToMtxTanslation(
        HPoint(pivot.v[0], pivot.v[1], pivot.v[2]),
        HQuat(rotation.v[0], rotation.v[1], rotation.v[2], rotation.v[3]),
        HPoint(position.v[0], position.v[1], position.v[2]));
    EXPECT_NEAR(world.x, 1, 1e-5f);
    EXPECT_NEAR(world.y, -1, 1e-5f);
    EXPECT_NEAR(world.z, 2, 1e-5f);

    // With the key flag the next key goes one spacing after the last tick, into an
    // animation of its own for the visibility track.
    api->m_bKeyFlag = true;
    ASSERT_TRUE(api->RecVisible("PLCID:12\\34", "show", false, nullptr));
    EXPECT_FLOAT_EQ(bm->m_fCurrentTick, 20);
    HBhvAnimation* shown = bm->FindAnimation("PLCID:12\\34", "Visible");
    ASSERT_NE(shown, a);
    EXPECT_EQ(shown->GetTimeline().Ticks(), (std::vector<int>{20}));
}

TEST_F(Recorder, CameraClipPlanesColoursAndFades) {
    // Camera: rotation rows and the target point in row 3.
    const float camera[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 4, 5, 1};
    const float yz[2] = {4, 3};
    ASSERT_TRUE(api->RecCamera(camera, 2, yz, false));
    HBhvAnimation* cam = bm->FindAnimation("CAMERA:", "QuatRot");
    ASSERT_NE(cam, nullptr);
    HKeyframe key;
    cam->GetInterpolator("Pos")->Evaluate(cam->GetTimeline(), 0, key);
    EXPECT_EQ(key.v[0], 3);
    EXPECT_EQ(key.v[2], 5);
    cam->GetInterpolator("Scale")->Evaluate(cam->GetTimeline(), 0, key);
    EXPECT_EQ(key.v[1], 4);
    cam->GetInterpolator("QuatRot")->Evaluate(cam->GetTimeline(), 0, key);
    float back[16];
    HQuat(key.v[0], key.v[1], key.v[2], key.v[3]).ToMatrix(back);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(back[i], camera[i], 1e-5f) << i;
    // Zoom boxes: a numbered magnifier keeps its name as its target; the view's interactive box
    // (its name as the view gives it) plays back as magnifier 1 and keeps its name.
    const float zoomScale[3] = {1, 1, 1};
    const struct {
        const char* name;
        const char* target;  // null: refused
    } zooms[] = {{"ZOOM2", "CAMERA:ZOOM2"}, {"框选放大", "CAMERA:ZOOM1"}, {"main", nullptr}, {"", nullptr}};
    for (const auto& z : zooms) {
        SCOPED_TRACE(z.name);
        EXPECT_EQ(api->RecZoom(camera, zoomScale, "1", z.name, false, false), z.target != nullptr);
        if (!z.target) continue;
        HBhvAnimation* zoomed = bm->FindAnimation(z.target, "Pos");
        ASSERT_NE(zoomed, nullptr);
        EXPECT_EQ(zoomed->GetName(), z.name);
        EXPECT_EQ(bm->FindAnimationByName(z.name), zoomed);
    }
    EXPECT_EQ(bm->FindAnimation("CAMERA:main", "Pos"), nullptr);
    EXPECT_FALSE(api->RecZoom(camera, zoomScale, "1", nullptr, false, false));

    // Clip planes, one or several in one key.
    EXPECT_TRUE(api->RecClipPlane("CLIP:77", "A", HPoint(0, 0, 1), HPoint(0, 0, 1), true, 1));
    EXPECT_TRUE(api->RecClipPlane(std::vector<std::string>{"CLIP:77", "CLIP:78"},
                                  std::vector<std::string>{"A", "B"}, {HPoint(), HPoint()},
                                  {HPoint(1, 0, 0), HPoint(0, 1, 0)}, {true, false}, 1));
    EXPECT_NE(bm->FindAnimation("CLIP:78", "ClipPlane"), nullptr);
    using Names = std::vector<std::string>;
    EXPECT_FALSE(api->RecClipPlane(Names{"CLIP:77"}, Names{"A", "B"}, {HPoint()}, {HPoint()}, {true}, 1));
    EXPECT_FALSE(api->RecClipPlane("PLCID:1", "A", HPoint(), HPoint(0, 0, 1), true, 1));

    // Colour: two keys one spacing apart; no change is refused.
    EXPECT_FALSE(api->RecColor({"PLCID:5"}, {"c"}, {HPoint(1, 0, 0)}, HPoint(1, 0, 0)));
    EXPECT_TRUE(api->RecColor({"PLCID:5"}, {"c"}, {HPoint(1, 0, 0)}, HPoint(0, 0, 1)));
    EXPECT_EQ(bm->FindAnimation("PLCID:5", "Color")->GetTimeline().Ticks(), (std::vector<int>{0, 10}));

    // A fade in goes from clear to opaque over one spacing.
    bm->SetCurrentTick(0);
    ASSERT_TRUE(api->RecVisibleFade({"PLCID:6"}, {"f"}, 1, false, nullptr));
    HBhvAnimation* fade = bm->FindAnimation("PLCID:6", "Visible");
    fade->GetInterpolator("Visible")->Evaluate(fade->GetTimeline(), 5, key);
    EXPECT_EQ(key.v[0], 1);
    EXPECT_FLOAT_EQ(key.v[1], 0.5f);

    // Locked animations take no keys.
    fade->SetLockedStatus(true, false);
    EXPECT_FALSE(api->RecVisible("PLCID:6", "f", false, nullptr));
}

TEST_F(Recorder, ResourcesStayInTheResourceFolder) {
    const float position[2] = {1, 2};
    const float size[3] = {1, 1, 1};
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {{"beep.wav", true}, {"../beep.wav", false}, {"/etc/passwd", false}, {"C:\\x.wav", false},
                 {"", false},        {"a\\..\\b.wav", false}};
    for (const Case& c : cases) EXPECT_EQ(api->RecSound("", c.name, "/tmp/src.wav"), c.ok) << c.name;
    EXPECT_TRUE(api->RecSound("SOUND:gear_aeres\\beep.wav", "beep.wav", "/tmp/beep.wav"));
    EXPECT_FALSE(api->RecSound("SOUND:..\\beep.wav", "beep.wav", "/tmp/beep.wav"));
    EXPECT_TRUE(api->RecImageVisible("IMAGE:pics\\logo.png", "logo", position, size, true, nullptr));
    EXPECT_FALSE(api->RecImageVisible("IMAGE:..\\logo.png", "logo", position, size, true, nullptr));
    EXPECT_TRUE(api->RecImagePosScale("IMAGE:pics\\logo.png", HPoint(3, 4, 0), HPoint(2, 1, 1)));
    EXPECT_TRUE(api->RecImageVisible({"IMAGE:pics\\logo.png"}, {"logo.png"}, {HPoint()}, {HPoint(1, 1, 1)}));
    EXPECT_EQ(bm->FindAnimation("IMAGE:pics\\logo.png", "Pos")->GetTimeline().GetTimelineArrayLength(), 1);
}

TEST_F(Recorder, NothingToRecordIntoIsRefused) {
    api->SetAEManager(nullptr);
    EXPECT_EQ(api->GetCurBehaviorManager(), nullptr);
    EXPECT_FALSE(api->RecVisible("PLCID:1", "v", true, nullptr));
    EXPECT_FALSE(
        api->RecInsPosRot({"PLCID:1"}, {"m"}, {HPoint()}, {HQuat()}, {HPoint()}, false, true, nullptr));
    EXPECT_TRUE(api->AEFilePathNameIsEmpty());
    EXPECT_EQ(api->SaveAEFile(), -1);
    // Another manager passed in is recorded into.
    HBhvBehaviorManager preview;
    EXPECT_TRUE(
        api->RecInsPosRot({"PLCID:1"}, {"m"}, {HPoint()}, {HQuat()}, {HPoint()}, false, true, &preview));
    EXPECT_TRUE(preview.HasAnimations());
}

TEST_F(Recorder, SavesReportWriteFailures) {
    docmgr::TempDir dir;
    api->RecVisible("PLCID:1", "v", true, nullptr);
    EXPECT_EQ(api->SaveAEFile(), -1);  // no path yet
    EXPECT_EQ(api->AutoSaveAEFile(), 1);
    EXPECT_EQ(api->SaveAsAEFile(dir.WFile("none/AE.xml")), -3);
    EXPECT_TRUE(api->AEFilePathNameIsEmpty());
    ASSERT_EQ(api->SaveAsAEFile(dir.WFile("AE.xml")), 0);
    EXPECT_EQ(manager.GetAEFilePath(), dir.WFile("AE.xml"));
    EXPECT_EQ(api->SaveAEFile(), 0);
    EXPECT_EQ(api->AutoSaveAEFile(), 0);
    std::filesystem::remove(dir.File("AE.xml"));
    std::filesystem::create_directory(dir.File("AE.xml"));  // now a folder: cannot be written
    EXPECT_EQ(api->SaveAEFile(), -3);
    api->m_bAutoSave = false;
    EXPECT_EQ(api->AutoSaveAEFile(), 1);
}

TEST_F(Recorder, SavedFileLoadsAsTheSameAnimationsAndRefusedSavesSayWhy) {
    docmgr::TempDir dir;
    animfx::BuildSample(manager);
    ASSERT_EQ(api->SaveAsAEFile(dir.WFile("gearAE.xml")), 0);
    CAnimEngineManager loaded;
    ASSERT_TRUE(loaded.ReadFromFile(dir.WFile("gearAE.xml"))) << loaded.GetLastError();
    EXPECT_EQ(animfx::Describe(loaded), animfx::Describe(manager));

    // A parent that is a file, and a folder that refuses writes: -3, the path stays the saved one.
    std::ofstream(dir.File("plain")) << "not a folder";
    EXPECT_EQ(api->SaveAsAEFile(dir.WFile("plain/gearAE.xml")), -3);
    EXPECT_EQ(manager.GetAEFilePath(), dir.WFile("gearAE.xml"));
    animfx::UnwritableFolder locked(dir.File("locked"));
    if (locked.Made()) {
        EXPECT_EQ(api->SaveAsAEFile(dir.WFile("locked/gearAE.xml")), -3);
        EXPECT_FALSE(std::filesystem::exists(dir.File("locked/gearAE.xml")));
        EXPECT_EQ(manager.GetAEFilePath(), dir.WFile("gearAE.xml"));
    } else {
        std::printf("[  NOTE    ] no folder refusing writes can be made here; that case is left out\n");
    }
}

TEST_F(Recorder, MovesAlongTracksAndFlashes) {
    // Start and end in one call: two keys one spacing apart.
    ASSERT_TRUE(api->RecInsPosRot({"PLCID:1"}, {"m"}, {HPoint(0, 0, 0)}, {HPoint(4, 0, 0)}, {HQuat()},
                                  {HQuat()}, {HPoint()}, false, true, nullptr));
    HBhvAnimation* move = bm->FindAnimation("PLCID:1", "Pos");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetTimeline().Ticks(), (std::vector<int>{0, 10}));

    // Along a track: one key per point after the last tick; offsets turned into the parent's
    // frame (a parent turned a quarter about z sees a world x offset as its -y).
    const float s = std::sqrt(0.5f);
    ASSERT_TRUE(api->RecInsPosRotFollowPath({"PLCID:2"}, {"t"}, {HPoint(1, 1, 1)}, {HQuat()}, {HPoint()},
                                            {HPoint(0, 0, 0), HPoint(2, 0, 0), HPoint(2, 0, 3)}, {2},
                                            {HQuat(0, 0, s, s)}, nullptr));
    HBhvAnimation* track = bm->FindAnimation("PLCID:2", "Pos");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetTimeline().Ticks(), (std::vector<int>{20, 30, 40}));
    const HKeyframe& second = track->GetInterpolator("Pos")->GetArray()[1];
    EXPECT_NEAR(second.v[0], 1, 1e-5f);
    EXPECT_NEAR(second.v[1], -1, 1e-5f);
    EXPECT_NEAR(second.v[2], 1, 1e-5f);
    EXPECT_FALSE(api->RecInsPosRotFollowPath({"PLCID:2"}, {"t"}, {HPoint()}, {HQuat()}, {HPoint()},
                                             {HPoint(), HPoint()}, {5}, {HQuat()}, nullptr));

    // Flashing: at most one flash per two ticks; colours alternate and end on the start.
    EXPECT_EQ(api->RecColorWinkMaxTimes(10), 5);
    bm->SetCurrentTick(0);
    EXPECT_FALSE(api->RecColorWink({"PLCID:3"}, {"w"}, {HPoint(0, 0, 0)}, HPoint(1, 0, 0), 6, 10));
    ASSERT_TRUE(api->RecColorWink({"PLCID:3"}, {"w"}, {HPoint(0, 0, 0)}, HPoint(1, 0, 0), 2, 8));
    HBhvAnimation* wink = bm->FindAnimation("PLCID:3", "Color");
    EXPECT_EQ(wink->GetTimeline().Ticks(), (std::vector<int>{0, 2, 4, 6, 8}));
    std::string reds;
    for (const HKeyframe& k : wink->GetInterpolator("Color")->GetArray()) reds += k.v[0] > 0.5f ? 'R' : '-';
    EXPECT_EQ(reds, "R-R--");
}

TEST(AnimFolders, FolderHelpersAndSharedManagers) {
    HBhvBehaviorManager bm;
    HBhvAnimation* top = HBhvUtility::CreateAmimationFolder(&bm, nullptr, "top");
    HBhvAnimation* byType = HBhvUtility::CreateAmimationFolder(&bm, top, "parts");
    byType->GetTarget() = HBhvTargetObject("FOLDER", "@PLCID");
    HBhvAnimation* empty = HBhvUtility::CreateAmimationFolder(&bm, top, "empty");
    HBhvAnimation* part =
        byType->AddChildAnimation(std::make_unique<HBhvAnimation>("p", HBhvTargetObject("PLCID", "1")));
    EXPECT_TRUE(HBhvUtility::IsTargetObjectTypeFolder(byType));
    EXPECT_FALSE(HBhvUtility::IsTargetObjectTypeFolder(empty));
    EXPECT_EQ(HBhvUtility::GetTopAmimationFolder(part), top);
    std::vector<HBhvAnimation*> list;
    HBhvUtility::GetTailChildAnimationList(top, list);
    EXPECT_EQ(list, (std::vector<HBhvAnimation*>{part}));
    list.clear();
    HBhvUtility::GetTailChildAnimationList(top, list, true);
    EXPECT_EQ(list, (std::vector<HBhvAnimation*>{part, empty}));
    list.clear();
    HBhvUtility::GetAllAmimationFolder(&bm, list);
    EXPECT_EQ(list, (std::vector<HBhvAnimation*>{top, byType, empty}));
    EXPECT_TRUE(bm.DeleteAnimation(part));
    EXPECT_FALSE(bm.DeleteAnimation(nullptr));

    // A preview manager lives while referenced.
    auto* preview = new HBhvBehaviorManager(10);
    preview->Reference();
    preview->Reference();
    preview->Release();
    preview->AddAnimation(std::make_unique<HBhvAnimation>("x", HBhvTargetObject("PLCID", "1")));
    preview->Release();  // deleted here; the sanitizer build sees a leak or a double free
}

// Moving between folders keeps the animation (and what it holds); a folder never goes into itself
// or below itself, where it would leave the manager's tree.
TEST(AnimFolders, MovesBetweenFoldersAndRefusesCycles) {
    HBhvBehaviorManager bm;
    HBhvAnimation* outer = HBhvUtility::CreateAmimationFolder(&bm, nullptr, "outer");
    HBhvAnimation* inner = HBhvUtility::CreateAmimationFolder(&bm, outer, "inner");
    HBhvAnimation* part =
        bm.AddAnimation(std::make_unique<HBhvAnimation>("p", HBhvTargetObject("PLCID", "1")));
    HBhvBehaviorManager other;
    HBhvAnimation* foreign = HBhvUtility::CreateAmimationFolder(&other, nullptr, "foreign");

    ASSERT_TRUE(bm.MoveAnimation(part, inner));
    EXPECT_EQ(part->GetParent(), inner);
    EXPECT_EQ(bm.GetAnimationList().size(), 1u);
    EXPECT_FALSE(bm.MoveAnimation(outer, inner));
    EXPECT_FALSE(bm.MoveAnimation(outer, outer));
    EXPECT_FALSE(bm.MoveAnimation(part, foreign));
    EXPECT_FALSE(bm.MoveAnimation(inner, part));  // not a folder
    EXPECT_EQ(inner->GetParent(), outer);
    // To the top level, last; the folder it left keeps its other contents.
    ASSERT_TRUE(bm.MoveAnimation(inner, nullptr));
    EXPECT_EQ(inner->GetParent(), nullptr);
    ASSERT_EQ(bm.GetAnimationList().size(), 2u);
    EXPECT_EQ(bm.GetAnimationList().back().get(), inner);
    EXPECT_EQ(part->GetParent(), inner);
    EXPECT_TRUE(outer->GetChildren().empty());
}

TEST(AnimTargets, PmiTargetsSplitIntoInstanceAndId) {
    struct Case {
        const char* text;
        const char* instance;
        const char* id;
    } cases[] = {{"PMI:12\\34:100", "12\\34", "100"},
                 {"PMI:12\\34\\100", "12\\34", "100"},
                 {"PMI:0\\7", "0", "7"},
                 {"PMI:100", "", "100"},
                 {"PLCID:12\\34", "12\\34", ""}};
    for (const Case& c : cases) {
        HBhvTargetObject target;
        ASSERT_TRUE(HBhvTargetObject::FromText(c.text, target));
        std::string instance, id;
        target.GetInsPathAndPMIIdByResolvedPath(instance, id);
        EXPECT_EQ(instance, c.instance) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
    }
}

TEST_F(Recorder, RecordingFolderGoneAfterReloadIsNotUsed) {
    HBhvAnimation* folder = HBhvUtility::CreateAmimationFolder(bm, nullptr, "group");
    api->m_pCurRecFolder = folder;
    ASSERT_TRUE(api->RecVisible("PLCID:1", "a", true, nullptr));
    EXPECT_EQ(folder->GetChildren().size(), 1u);
    // Reading other animations deletes the folder; the next recording goes to the top level.
    CAnimEngineManager other;
    other.AddAniq(0, 10, 0, "other", nullptr, nullptr);
    HUtilityXMLGenerator text;
    other.Serialize(&text);
    ASSERT_TRUE(manager.ProcessXMLData(text.GetText()));
    ASSERT_TRUE(api->RecVisible("PLCID:2", "b", true, nullptr));
    ASSERT_EQ(manager.GetCurrentAE()->GetAnimationList().size(), 1u);
    EXPECT_EQ(manager.GetCurrentAE()->GetAnimationList()[0]->GetName(), "b");
}
