// The document's command rules: the toolbar-item state map, display modes, PMI toggles, the
// clash panel states, the save prompt, playback speeds and the preview picture.

#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoOrthographicCamera.h>
#include <gtest/gtest.h>

#include <QImage>

#include "CDocCommands.h"
#include "KoltaPrompt.h"
#include "Mox_Preview.h"
#include "RenderTest.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "support/ViewerTestSupport.h"

namespace {

TEST(DocCommands, ToolBarItemStateMap) {
    CToolBarItemStates states;
    EXPECT_EQ(states.Items().size(), 65u);
    for (const auto& item : states.Items()) EXPECT_TRUE(item.second) << item.first;
    EXPECT_TRUE(states.GetToolBarItemState("3DNoteCommand"));
    EXPECT_TRUE(states.GetToolBarItemState("OnShowHideTagPane"));
    EXPECT_FALSE(states.GetToolBarItemState("NoSuchItem"));  // added, disabled
    EXPECT_EQ(states.Items().size(), 66u);
    states.SetToolBarItemEnable("NoSuchItem", 7);
    EXPECT_TRUE(states.GetToolBarItemState("NoSuchItem"));
    states.SetToolBarItemEnable("Play", 0);
    EXPECT_FALSE(states.GetToolBarItemState("Play"));
    EXPECT_FALSE(states.GetToolBarItemState("play"));  // names compare exactly
}

TEST(DocCommands, RenderModes) {
    struct {
        unsigned command;
        int mode, stored, image;
    } cases[] = {
        {32940, 0, 0, 20}, {32941, 1, 1, 21}, {32942, 2, 2, 22}, {32943, 3, 3, 23}, {32945, 5, 4, 24}};
    for (const auto& c : cases) {
        const RenderModeCommand* entry = RenderModeOfCommand(c.command);
        ASSERT_NE(entry, nullptr) << c.command;
        EXPECT_EQ(entry->mode, c.mode);
        EXPECT_EQ(entry->image, c.image);
        EXPECT_EQ(RenderModeEntry(c.mode), entry);
        EXPECT_EQ(RenderModeToConfig(c.mode), c.stored);
        EXPECT_EQ(RenderModeFromConfig(c.stored), c.mode);  // transparency comes back on the next load
    }
    EXPECT_EQ(RenderModeOfCommand(32944), nullptr);
    EXPECT_EQ(RenderModeEntry(4), nullptr);
}

TEST(DocCommands, PmiTogglesDragEachOther) {
    if (!SoDB::isInitialized()) SoDB::init();
    initSceneStoreClass();
    auto* node = new SoKAF_State;
    node->ref();
    SoKAF_State& state = *node;
    state.setDispPMI(true);
    state.setDispSubPMI(true);
    EXPECT_FALSE(TogglePMI(state));  // PMI off takes sub-part PMI with it
    EXPECT_FALSE(state.isDispSubPMI());
    EXPECT_TRUE(ToggleSubPMI(state));  // sub-part PMI on brings PMI back
    EXPECT_TRUE(state.isDispPMI());
    EXPECT_FALSE(ToggleSubPMI(state));
    EXPECT_TRUE(state.isDispPMI());  // and off leaves PMI alone
    EXPECT_TRUE(TogglePMI(state) == false && !state.isDispSubPMI());
    EXPECT_TRUE(TogglePMI(state));
    EXPECT_FALSE(state.isDispSubPMI());
    const bool wire = state.isDispSubWireSet();
    EXPECT_EQ(ToggleSubWireSet(state), !wire);
    node->unref();
}

TEST(DocCommands, ClashPanelStates) {
    ClashPanelInput results;
    results.hasScene = results.hasModel = results.hasEngine = true;
    results.resultCount = 3;
    results.edge = true;
    results.showAll = 1;
    ClashPanelInput none = results;
    none.resultCount = 0;
    ClashPanelInput running = results;
    running.running = true;
    ClashPanelInput noScene;
    // A failed open: the scene stays, its model and the results it had are gone.
    ClashPanelInput noModel = results;
    noModel.hasModel = false;
    struct {
        const char* what;
        unsigned command;
        const ClashPanelInput& in;
        bool update, enabled, checked;
    } cases[] = {
        {"results", 33007, results, true, true, false},
        {"edge flag", 33013, results, true, true, true},
        {"show all", 33018, results, true, true, true},
        {"not selected", 33017, results, true, true, false},
        {"no results", 33011, none, true, false, false},
        {"option kept", 33019, none, false, false, false},
        {"running", 33008, running, true, false, false},
        {"checks while running", 33013, running, true, false, true},
        {"no scene", 33019, noScene, true, false, false},
        {"no model", 33007, noModel, true, false, false},
        {"no model shows nothing", 33008, noModel, true, false, false},
        {"no model checks nothing", 33013, noModel, true, false, false},
        {"no model keeps the option", 33019, noModel, false, false, false},
    };
    for (const auto& c : cases) {
        const ClashItemState s = ClashPanelItemState(c.command, c.in);
        EXPECT_EQ(s.update, c.update) << c.what;
        if (!s.update) continue;
        EXPECT_EQ(s.enabled, c.enabled) << c.what;
        EXPECT_EQ(s.checked, c.checked) << c.what;
    }
    ClashPanelInput optionOff = none;
    optionOff.optionItemState = false;
    EXPECT_TRUE(ClashPanelItemState(33019, optionOff).update);
    EXPECT_FALSE(ClashPanelItemState(33019, optionOff).enabled);
}

// Without every change asked about only a converted model is offered for saving; with it any
// modified model is. No drops both flags, so that nothing asks again.
TEST(DocCommands, SaveModifiedAsksForConvertedModelsOrEveryChange) {
    struct {
        bool modified, converted, everyChange;
        int answer;
        bool saveResult;
        bool result, convertedAfter, modifiedAfter;
        int asked, saved;
    } cases[] = {
        {true, false, false, IDYES, true, true, false, true, 0, 0},  // modified, not converted: no question
        {false, true, false, IDYES, true, true, true, false, 0, 0},  // converted, not modified
        {true, true, false, IDCANCEL, true, false, true, true, 1, 0},
        {true, true, false, IDNO, true, true, false, false, 1, 0},
        {true, true, false, IDYES, true, true, true, true, 1, 1},    // the save clears the flags itself
        {true, true, false, IDYES, false, false, true, true, 1, 1},  // a failed save keeps the document open
        // Every change asked about.
        {false, false, true, IDYES, true, true, false, false, 0, 0},  // nothing to save
        {true, false, true, IDCANCEL, true, false, false, true, 1, 0},
        {true, false, true, IDNO, true, true, false, false, 1, 0},
        {true, false, true, IDYES, true, true, false, true, 1, 1},
        {true, false, true, IDYES, false, false, false, true, 1, 1},
        {true, true, true, IDNO, true, true, false, false, 1, 0},
    };
    for (const auto& c : cases) {
        int asked = 0, saved = 0;
        ScopedPromptHandler handler([&](const PromptRequest& r) {
            ++asked;
            EXPECT_NE(r.text.find(L"model.kaf"), std::wstring::npos);
            EXPECT_EQ(r.type & MB_TYPEMASK, MB_YESNOCANCEL);
            return c.answer;
        });
        bool modified = c.modified, converted = c.converted;
        EXPECT_EQ(SaveModifiedAnswer(modified, converted, c.everyChange, L"model.kaf",
                                     [&] {
                                         ++saved;
                                         return c.saveResult;
                                     }),
                  c.result);
        EXPECT_EQ(converted, c.convertedAfter);
        EXPECT_EQ(modified, c.modifiedAfter);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(saved, c.saved);
    }
}

TEST(DocCommands, PlaybackSpeeds) {
    struct {
        float speed;
        int value, item;
    } cases[] = {{0.5f, 5, 0}, {1, 10, 1}, {2, 20, 2}, {4, 40, 3}, {3, 30, -1}, {0.25f, 2, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationSpeedValue(c.speed), c.value) << c.speed;
        EXPECT_EQ(AnimationSpeedItem(c.speed), c.item) << c.speed;
    }
}

TEST(DocCommands, PreviewIsASmallBitmapOfTheView) {
    if (!rendertest::InitOffscreenRendering()) GTEST_SKIP() << "no display";
    auto* scene = new SoCube;
    scene->ref();
    auto* camera = new SoOrthographicCamera;
    camera->ref();
    camera->position = SbVec3f(0, 0, 10);
    camera->height = 4;
    std::unique_ptr<Mox_Preview> preview(MakePreview(scene, camera, SbColor(0, 0, 1)));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetType(), 2);
    const unsigned char* bytes = preview->GetStream();
    ASSERT_GT(preview->GetStreamSize(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    QImage image;
    ASSERT_TRUE(image.loadFromData(bytes, int(preview->GetStreamSize()), "BMP"));
    EXPECT_EQ(image.width(), kPreviewWidth);
    EXPECT_EQ(image.height(), kPreviewHeight);
    image.save(viewer_test::ShotPath("doc_commands_preview.png"));
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(0, 0, 255));  // background in the corner
    const QColor centre(image.pixel(kPreviewWidth / 2, kPreviewHeight / 2));
    EXPECT_NE(centre, QColor(0, 0, 255));  // the lit cube in the middle
    EXPECT_GT(centre.red() + centre.green() + centre.blue(), 60);
    camera->unref();
    scene->unref();
}

}  // namespace
