// An assembly nested as deep as the model document allows: the scene is built, boxed, picked
// and drawn on the main thread, and the recursive walks of Coin through the nested kits leave
// most of the thread's stack unused.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QColor>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "Mox_ProtoType.h"
#include "RenderTest.h"
#include "SceneTestEnv.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/KafModelFixture.h"
#include "support/OpenedScene.h"

namespace {

// The bytes of the main thread's stack mapping: the kernel grows it as deeper pages are
// touched and never shrinks it, so after a walk it tells how deep the walk went.
std::size_t MainStackBytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmStk:") == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}

std::size_t MainStackLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 8u << 20;
    return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace

TEST(SceneDeepAssembly, ChainAtTheDepthLimitBuildsBoxesPicksAndDrawsWithinHalfTheStack) {
    const std::uint32_t depth = Mox_DocumentManager::kMaxAssemblyDepth;
    koltatest::TempFolder folder;
    const std::wstring file = folder.WFile("chain.kaf");
    ASSERT_TRUE(kafmodel::WriteChain(file, depth));

    kafscene::OpenedScene scene(file);
    ASSERT_TRUE(scene.ok());

    // The box on the part at the end of the chain, one unit further along x per level.
    SoGetBoundingBoxAction box(SbViewportRegion(400, 400));
    box.apply(scene.root());
    const SbBox3f bounds = box.getBoundingBox();
    ASSERT_FALSE(bounds.isEmpty());
    EXPECT_NEAR(bounds.getMin()[0], float(depth) - 2.0f, 1e-3);
    EXPECT_NEAR(bounds.getMax()[0], float(depth), 1e-3);

    SoRayPickAction pick(SbViewportRegion(400, 400));
    pick.setRay(SbVec3f(float(depth) - 1.0f, 0, 10), SbVec3f(0, 0, -1));
    pick.apply(scene.root());
    ASSERT_NE(pick.getPickedPoint(), nullptr);
    EXPECT_NEAR(pick.getPickedPoint()->getPoint()[2], 1.0f, 1e-3);

    if (rendertest::InitOffscreenRendering()) {
        SoSeparator* root = rendertest::MakeViewRoot(scene.root());
        root->ref();
        rendertest::ViewAll(root, 200, 200);
        rendertest::RenderSettings settings;
        settings.background = SbColor(1, 1, 1);
        const QImage image = rendertest::Render(root, 200, 200, settings);
        root->unref();
        ASSERT_FALSE(image.isNull());
        rendertest::SavePng(image, "deep_assembly_chain");
        // The lit red box fills the middle of the picture.
        int reddish = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++reddish;
            }
        EXPECT_GT(reddish, 10000);
        const QColor middle = image.pixelColor(100, 100);
        EXPECT_GT(middle.red(), middle.green() + 60);
    }

    const std::size_t used = MainStackBytes(), limit = MainStackLimit();
    std::printf("stack of the main thread: %zu KiB of %zu KiB after %u levels\n", used / 1024, limit / 1024,
                depth);
    EXPECT_LT(used, limit / 2);
}

// An assembly of shared prototypes that fans out to more placement paths than a scene is built
// for is refused before any kit is made; the model document stays, and a small one builds.
TEST(SceneDeepAssembly, FanOutPastThePlacementLimitIsRefusedBeforeTheBuild) {
    const struct {
        std::uint32_t levels, copies;
        int result;
    } cases[] = {
        {24, 2, SoKAF_MainDoc::kErrTooManyPlacements},  // 33,554,430 paths
        {64, 2, SoKAF_MainDoc::kErrTooManyPlacements},  // past any count
        {3, 3, 0},
    };
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    koltatest::TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        const std::wstring file = folder.WFile("fan" + std::to_string(c.levels) + ".kaf");
        ASSERT_TRUE(kafmodel::WriteFanOut(file, c.levels, c.copies));
        auto* root = new SoSeparator;
        root->ref();
        auto* doc = new SoKAF_MainDoc;
        root->addChild(doc);
        ASSERT_EQ(doc->openDocument(file), 0);
        doc->setDefaultMoxProto(doc->getMoxProtoByIndex(0)->GetID());
        EXPECT_EQ(doc->serializeFromMox_DocMgr(nullptr, false), c.result);
        EXPECT_EQ(doc->getTopPrototype() != nullptr, c.result == 0);
        EXPECT_NE(doc->getMoxDocManager(), nullptr);
        doc->clearData();
        root->unref();
    }
}
