// The camera, capture, sound and picture recordings in the running viewer: what lands in the
// current animation, in which order, and what the model's resource folder receives.
#include <Inventor/nodes/SoCamera.h>
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <iterator>
#include <sstream>

#include "AssemblyViewerFixture.h"
#include "CRecCameraCmd.h"
#include "CRecImageCmd.h"
#include "HBhvAnimation.h"
#include "HBhvInterpolator.h"
#include "View3DInventorViewer.h"
#include "doc/SoKAF_NodeKit.h"

using namespace assemblytest;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::HBhvAnimation;
namespace fs = std::filesystem;

namespace {

constexpr UINT kCapture = 0x6104, kCamera = 0x6108, kSound = 0x6109, kPicture = 0x610C;
constexpr UINT kClipPlaneXY = 24961;

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class SceneRecording : public AssemblyViewer {
protected:
    std::vector<std::string> TargetsInOrder() const {
        std::vector<std::string> out;
        for (const auto& a : Animation()->GetAnimationList()) out.push_back(a->GetTarget().GetTargetText());
        return out;
    }
    int Keys(const std::string& target, const char* interpolator) const {
        HBhvAnimation* a = Animation()->FindAnimation(target, interpolator);
        return a ? a->GetTimeline().GetTimelineArrayLength() : 0;
    }
    fs::path Resources() const { return m_home.path() / "assembly_aeres"; }
    // Runs a command that asks for a file, answering with the path.
    template <class Command>
    Command* StartWithFile(UINT id, const fs::path& file) {
        viewer_test::FileDialogAnswer answer(file);
        Command* cmd = Start<Command>(id);
        EXPECT_EQ(answer.answers, 1);
        EXPECT_FALSE(answer.stuck);
        return cmd;
    }
};

TEST_F(SceneRecording, CaptureAllRecordsInstancesThenCameraThenClipPlanes) {
    ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(kClipPlaneXY), 1);
    viewer_test::WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    std::vector<SoKAF_NodeKit*> planes;
    CGraphOperation::GetAllVisibleClipP(Scene(), planes);
    ASSERT_EQ(planes.size(), 1u);
    Animation()->DeleteAllAnimations();
    Select({m_ids.redLeft, m_ids.green});
    Animation()->m_iCaptureKind = 4;
    Start<CBaseCmdObj>(kCapture);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);

    const std::vector<std::string> targets = TargetsInOrder();
    const std::string left = EngineTarget(m_ids.redLeft), green = EngineTarget(m_ids.green);
    const std::string clip = "CLIP:" + std::to_string(planes[0]->getID());
    auto at = [&](const std::string& target) {
        return std::find(targets.begin(), targets.end(), target) - targets.begin();
    };
    ASSERT_LT(at(left), std::ptrdiff_t(targets.size()));
    ASSERT_LT(at("CAMERA:"), std::ptrdiff_t(targets.size()));
    ASSERT_LT(at(clip), std::ptrdiff_t(targets.size()));
    EXPECT_LT(at(left), at(green));
    EXPECT_LT(at(green), at("CAMERA:"));
    EXPECT_LT(at("CAMERA:"), at(clip));
    // Each instance: its visibility and its placement, with the last one's origin as pivot.
    EXPECT_EQ(Keys(left, "Visible"), 1);
    HBhvAnimation* placed = Animation()->FindAnimation(left, "Pos");
    ASSERT_NE(placed, nullptr);
    const auto& position = placed->GetInterpolator("Pos")->GetArray()[0];
    EXPECT_FLOAT_EQ(position.v[0], -3.0f);
    const auto& pivot = placed->GetInterpolator("Pivot")->GetArray()[0];
    EXPECT_FLOAT_EQ(pivot.v[0], 3.0f);
    EXPECT_FLOAT_EQ(pivot.v[1], 3.0f);
    EXPECT_EQ(Keys(clip, "ClipPlane"), 1);
    // The key flag is back as it was.
    EXPECT_FALSE(CAnimationAPI::GetInstance()->m_bKeyFlag);
}

TEST_F(SceneRecording, CaptureKindsRecordOnlyTheirOwnPart) {
    struct Case {
        int kind;
        bool instances, camera;
    };
    const Case cases[] = {{0, true, false}, {3, false, true}, {1, false, false}, {5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Animation()->DeleteAllAnimations();
        Select({m_ids.redRight});
        Animation()->m_iCaptureKind = c.kind;
        Start<CBaseCmdObj>(kCapture);
        EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
        EXPECT_EQ(Keys(EngineTarget(m_ids.redRight), "Pos") == 1, c.instances);
        EXPECT_EQ(Keys("CAMERA:", "Pos") == 1, c.camera);
        EXPECT_EQ(Animation()->GetAnimationList().size(), std::size_t(c.instances ? 2 : c.camera ? 1 : 0));
    }
    // Nothing selected: no instance keys.
    Animation()->DeleteAllAnimations();
    Scene()->deselectAll(1);
    Animation()->m_iCaptureKind = 0;
    Start<CBaseCmdObj>(kCapture);
    EXPECT_FALSE(Animation()->HasAnimations());
}

// With the key flag clear, as the viewer leaves it, too: each key comes after the one before.
TEST_F(SceneRecording, CameraMoveRecordsItsStartAndItsEnd) {
    CAnimationAPI* api = CAnimationAPI::GetInstance();
    for (bool keyFlag : {true, false}) {
        SCOPED_TRACE(keyFlag);
        Animation()->DeleteAllAnimations();
        api->m_bKeyFlag = keyFlag;
        auto* cmd = Start<CRecCameraCmd>(kCamera);
        ASSERT_NE(cmd, nullptr);
        EXPECT_TRUE(api->m_bRecCamera);
        SoCamera* camera = Viewer()->getCamera();
        const SbVec3f before = camera->position.getValue();
        cmd->OnModeChanged(View3DInventorViewer::MODE_ROTATING);
        EXPECT_EQ(Keys("CAMERA:", "Pos"), 1);
        camera->position = before + SbVec3f(5, 0, 0);
        cmd->OnModeChanged(View3DInventorViewer::MODE_ROTATING);
        cmd->OnModeChanged(View3DInventorViewer::MODE_IDLE);
        EXPECT_EQ(Keys("CAMERA:", "Pos"), 2);
        // A later move adds its end only; an idle without a move records nothing.
        cmd->OnModeChanged(View3DInventorViewer::MODE_PANNING);
        cmd->OnModeChanged(View3DInventorViewer::MODE_IDLE);
        cmd->OnModeChanged(View3DInventorViewer::MODE_IDLE);
        EXPECT_EQ(Keys("CAMERA:", "Pos"), 3);
        HBhvAnimation* animation = Animation()->FindAnimation("CAMERA:", "Pos");
        ASSERT_NE(animation, nullptr);
        const std::vector<int>& ticks = animation->GetTimeline().Ticks();
        ASSERT_EQ(ticks.size(), 3u);
        EXPECT_LT(ticks[0], ticks[1]);
        EXPECT_LT(ticks[1], ticks[2]);
        api->m_bKeyFlag = false;
        Manager()->TerminateAllCommand();
        EXPECT_FALSE(api->m_bRecCamera);
    }
}

TEST_F(SceneRecording, SoundIsCopiedBesideTheModelWithoutReplacingAnotherOne) {
    const fs::path first = m_home.path() / "in" / "beep.wav", second = m_home.path() / "other" / "beep.wav";
    Write(first, "RIFF one");
    Write(second, "RIFF two");
    StartWithFile<CBaseCmdObj>(kSound, first);
    EXPECT_TRUE(Prompts().empty());
    EXPECT_EQ(Read(Resources() / "beep.wav"), "RIFF one");
    EXPECT_EQ(Keys("SOUND:assembly_aeres\\beep.wav", "Sound"), 1);

    // Another file of the same name keeps the first one whole.
    StartWithFile<CBaseCmdObj>(kSound, second);
    EXPECT_EQ(Read(Resources() / "beep.wav"), "RIFF one");
    EXPECT_EQ(Read(Resources() / "beep(2).wav"), "RIFF two");
    EXPECT_EQ(Keys("SOUND:assembly_aeres\\beep(2).wav", "Sound"), 1);

    // A file of the folder itself is used where it is.
    StartWithFile<CBaseCmdObj>(kSound, Resources() / "beep.wav");
    EXPECT_FALSE(fs::exists(Resources() / "beep(3).wav"));
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(SceneRecording, PictureIsPlacedOverTheDraggedRectangleOnce) {
    const fs::path picture = m_home.path() / "in" / "logo.png";
    fs::create_directories(picture.parent_path());
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));

    auto* cmd = StartWithFile<CRecImageCmd>(kPicture, picture);
    ASSERT_NE(cmd, nullptr);
    // A rectangle without area keeps the command waiting.
    cmd->Press(100, 100);
    cmd->Release(100, 140);
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 1);
    // Dragged from lower right to upper left.
    cmd->Press(300, 250);
    cmd->MoveTo(250, 200);
    cmd->Release(200, 150);
    viewer_test::WaitUntil([this] { return Manager()->GetNumRunningCmd() == 0; });
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    EXPECT_TRUE(fs::exists(Resources() / "logo.png"));
    HBhvAnimation* shown = Animation()->FindAnimation("IMAGE:assembly_aeres\\logo.png", "Pos");
    ASSERT_NE(shown, nullptr);
    const SbVec2s window = Viewer()->getViewportRegion().getWindowSize();
    const auto& position = shown->GetInterpolator("Pos")->GetArray()[0];
    EXPECT_FLOAT_EQ(position.v[0], float(window[0] / 2 - 250));
    EXPECT_FLOAT_EQ(position.v[1], float(window[1] / 2 - 200));
    const auto& size = shown->GetInterpolator("Scale")->GetArray()[0];
    EXPECT_FLOAT_EQ(size.v[0], float(window[1]) / 100.0f);
    EXPECT_FLOAT_EQ(size.v[2], 1.0f);
    EXPECT_TRUE(Prompts().empty());

    // The same picture again is refused.
    StartWithFile<CBaseCmdObj>(kPicture, picture);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0].text,
              L"The picture logo.png has an animation already: it cannot be inserted twice!");
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
    // A cancelled choice ends the command.
    StartWithFile<CBaseCmdObj>(kPicture, fs::path());
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 0);
}

}  // namespace
