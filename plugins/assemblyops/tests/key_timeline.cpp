// The key-frame timeline: its arithmetic (labels, snapping, shift limits), its rows drawn on an
// image, and clicks and rubber bands turned into selections.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <memory>
#include <vector>

#include "CKeyEditorStatic.h"
#include "CMessageTarget.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvTypes.h"
#include "MessageIds.h"
#include "support/ViewerTestSupport.h"

using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HKeyframe;
using NS_AnimEngine::VArray;
using namespace viewer_test;

namespace {

std::unique_ptr<HBhvAnimation> Keyed(const std::string& name, const std::string& type,
                                     const std::string& path, const std::string& interpolator,
                                     std::vector<int> ticks) {
    auto animation = std::make_unique<HBhvAnimation>(name, HBhvTargetObject(type, path));
    for (int tick : ticks) animation->AddHKeyFrame(tick, interpolator, HKeyframe());
    return animation;
}

AnimationStruct Entry(HBhvAnimation* animation, int type, std::vector<int> snapshot) {
    AnimationStruct entry;
    entry.animation = animation;
    entry.selType = type;
    for (int t : snapshot) entry.ticks.Append(t);
    return entry;
}

// Three animations (a moving part, the camera, a fading part) in a timeline 400 x 120.
class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        DisplayApp("assemblyops_tests");
        rows[0] = manager.AddAnimation(Keyed("Part", "PLCID", "1\\2", "Pos", {0, 10, 20}));
        rows[1] = manager.AddAnimation(Keyed("Camera", "CAMERA", "SCENE/TARGET", "Pos", {0, 10, 20}));
        rows[2] = manager.AddAnimation(Keyed("Fade", "PLCID", "1\\3", "Visible", {0, 10, 20}));
        timeline = std::make_unique<CKeyEditorStatic>();
        CKeyEditorStatic& control = *timeline;
        control.resize(407, 140);
        control.ResetForDocument(nullptr);
        control.m_pBehaviorManager = &manager;
        editor.CreateTarget(nullptr, 0);
        control.m_hParent = editor.GetSafeHwnd();
        editor.OnMessage(WM_USER + 106, [this](WPARAM, LPARAM) -> LRESULT {
            ++selectionNotices;
            return 0;
        });
        for (HBhvAnimation* row : rows) control.m_rows.Append(row);
        image = control.Render();
    }
    static int X(int tick) { return tick * 8 + 4; }
    static int Y(int row) { return 16 + 16 * row + 8; }

    HBhvBehaviorManager manager;
    HBhvAnimation* rows[3] = {};
    CMessageTarget editor;
    int selectionNotices = 0;
    std::unique_ptr<CKeyEditorStatic> timeline;
    QImage image;
};

}  // namespace

TEST(KeyTimeline, RulerLabelsChangeFormatAtAMinuteAndAnHour) {
    struct Case {
        int tick, ticksPerSecond;
        float zoom;
        const char* label;
    };
    const Case cases[] = {{0, 10, 1, "0.00\""},      {600, 10, 1, "60.00\""},   {610, 10, 1, "1:1\""},
                          {35990, 10, 1, "59:59\""}, {36000, 10, 1, "1:0:0\""}, {36610, 10, 1, "1:1:1\""},
                          {20, 10, 2, "1.00\""},     {20, 10, 0.5f, "4.00\""},  {30, 0, 1, "3.00\""}};
    for (const Case& c : cases)
        EXPECT_EQ(CKeyEditorStatic::RulerLabel(c.tick, c.ticksPerSecond, c.zoom), c.label);
}

TEST(KeyTimeline, ShiftLimitsKeepKeysInOrder) {
    auto keys = Keyed("A", "PLCID", "1", "Pos", {10, 20, 30, 40});
    keys->GetTimeline().AddTLRange();
    const std::vector<int> ticks = {10, 20, 30, 40};
    struct Case {
        const char* what;
        int type, part, shift, expected;
        std::vector<int> keyIndexes;
        int rangeIndex;  // into the time line's ranges, or -1
    };
    const Case cases[] = {
        {"whole before tick 0", AnimationStruct::Whole, 2, -30, -10, {}, -1},
        {"whole later", AnimationStruct::Whole, 2, 25, 25, {}, -1},
        {"whole shrunk by its first key", AnimationStruct::Whole, 0, 40, 9, {}, -1},
        {"whole shrunk by its last key", AnimationStruct::Whole, 1, -40, -9, {}, -1},
        {"whole stretched by its first key", AnimationStruct::Whole, 0, -5, -5, {}, -1},
        {"first key before tick 0", AnimationStruct::Keys, -1, -30, -10, {0}, -1},
        {"key past its next", AnimationStruct::Keys, -1, 15, 9, {1}, -1},
        {"key past its previous", AnimationStruct::Keys, -1, -15, -9, {1}, -1},
        {"key within its neighbours", AnimationStruct::Keys, -1, 5, 5, {1}, -1},
        {"range past its previous key", AnimationStruct::Ranges, 2, -15, -9, {}, 1},
        {"range past its next key", AnimationStruct::Ranges, 2, 15, 9, {}, 1},
        {"first range before tick 0", AnimationStruct::Ranges, 2, -30, -10, {}, 0},
        {"range shrunk by its first key", AnimationStruct::Ranges, 0, 30, 9, {}, 1},
    };
    for (const Case& c : cases) {
        AnimationStruct entry = Entry(keys.get(), c.type, ticks);
        for (int k : c.keyIndexes) entry.keyIndexes.Append(k);
        if (c.rangeIndex >= 0)
            entry.ranges.Append(keys->GetTimeline().GetTLRanges()[std::size_t(c.rangeIndex)].get());
        EXPECT_EQ(CKeyEditorStatic::LimitShift(entry, c.shift, c.part), c.expected) << c.what;
    }
    // Two keys a tick apart cannot shrink; lists of different length give no limit.
    EXPECT_EQ(CKeyEditorStatic::ScaleLimit({4, 5}, {4, 5}, true), 0);
    EXPECT_EQ(CKeyEditorStatic::ScaleLimit({0, 10}, {0}, true), 0);
    EXPECT_EQ(CKeyEditorStatic::ScaleLimit({}, {}, false), 0);
    // Without animation or snapshot the shift is kept.
    AnimationStruct empty;
    EXPECT_EQ(CKeyEditorStatic::LimitShift(empty, -7, 2), -7);
}

TEST_F(Timeline, RowsAreDrawnInTheirColoursWithKeysSelectionAndPlayCursor) {
    CKeyEditorStatic& control = *timeline;
    ASSERT_EQ(control.m_iRowCount, 3);
    EXPECT_EQ(image.pixelColor(2, 2), QColor(192, 192, 192));  // ruler
    // Bars between keys: the moving part pink, the camera yellow although it has "Pos".
    const QColor part = image.pixelColor(X(5), Y(0)), camera = image.pixelColor(X(5), Y(1));
    EXPECT_GE(part.red(), 237);
    EXPECT_TRUE(part.green() >= 117 && part.green() <= 184) << part.name().toStdString();
    EXPECT_EQ(camera.red(), 255);
    EXPECT_EQ(camera.green(), 255);
    EXPECT_TRUE(camera.blue() >= 128 && camera.blue() <= 200);
    const QColor fade = image.pixelColor(X(5), Y(2));
    EXPECT_EQ(fade.green(), 255);
    EXPECT_LT(fade.red(), 190);
    // A key box: black rim, orange to cream inside.
    EXPECT_EQ(image.pixelColor(X(10) - 3, Y(0) - 7), QColor(Qt::black));
    const QColor key = image.pixelColor(X(10), Y(0));
    EXPECT_EQ(key.red(), 250);
    EXPECT_TRUE(key.green() > 176 && key.green() < 246);
    // Below the rows: white.
    EXPECT_EQ(image.pixelColor(X(5), Y(5)), QColor(Qt::white));

    int code = 0;
    ASSERT_TRUE(SelectWholeAnimation(control.m_selection.selected, rows[2], code, false));
    manager.SetCurrentTick(15);
    image = control.Render();
    std::filesystem::create_directories(KOLTA_SHOT_DIR);
    EXPECT_TRUE(image.save(
        QString::fromStdString((std::filesystem::path(KOLTA_SHOT_DIR) / "key_timeline.png").string())));
    EXPECT_EQ(image.pixelColor(X(5), Y(2)).red(), 255);
    EXPECT_LT(image.pixelColor(X(5), Y(2)).green(), 171);
    EXPECT_EQ(image.pixelColor(X(15), Y(6)), QColor(255, 0, 0));  // play cursor
    EXPECT_EQ(image.pixelColor(X(15), 13), QColor(Qt::white));    // its head
}

TEST_F(Timeline, PressBelowZoomOneSnapsToTheKeyOfTheRow) {
    CKeyEditorStatic& control = *timeline;
    control.m_fZoom = 0.5f;
    image = control.Render();
    // Tick 10 lies at x = 40 at this zoom; a press a little to its right snaps to it.
    EXPECT_FLOAT_EQ(control.PointToTick(43, Y(0)), 10);
    EXPECT_FLOAT_EQ(control.PointToTick(52, Y(0)), 13);  // too far right
    control.m_fZoom = 1;
    EXPECT_FLOAT_EQ(control.PointToTick(83, Y(0)), 10.375f);
    EXPECT_FLOAT_EQ(control.PointToTick(-5, Y(0)), 0);
}

TEST_F(Timeline, ClickSelectsAKeyAndRubberBandSelectsEveryRowItSpans) {
    CKeyEditorStatic& control = *timeline;
    control.Press(X(10), Y(0));
    control.Release(X(10), Y(0));
    ASSERT_EQ(control.m_selection.selected.Count(), 1u);
    EXPECT_EQ(control.m_selection.selected[0]->selType, AnimationStruct::Keys);
    EXPECT_EQ(control.m_selection.selected[0]->keyIndexes.ToVector(), std::vector<int>{1});
    EXPECT_EQ(selectionNotices, 1);

    control.Press(X(5), Y(0));
    control.Move(X(25), Y(2), true, false);
    control.Release(X(25), Y(2));
    ASSERT_EQ(control.m_selection.selected.Count(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(control.m_selection.selected[i]->keyIndexes.ToVector(), (std::vector<int>{1, 2})) << i;
    EXPECT_EQ(control.m_iAnchorRow, control.m_iCurRow);

    // A press on the ruler moves the play cursor; one at x = 0 does nothing; one left of it only sets rows.
    control.Press(X(12), 8);
    control.Release(X(12), 8);
    EXPECT_FLOAT_EQ(manager.GetCurrentTick(), 12);
    control.Press(0, Y(1));
    EXPECT_FALSE(control.m_bButtonDown);
    control.Press(-3, Y(1));
    EXPECT_EQ(control.m_iCurRow, 1);
    EXPECT_FALSE(control.m_bButtonDown);
}

TEST_F(Timeline, RowsAreNotLimitedInNumber) {
    CKeyEditorStatic& control = *timeline;
    std::vector<std::unique_ptr<HBhvAnimation>> many;
    for (int i = 0; i < 3100; ++i) {
        many.push_back(Keyed("R", "PLCID", std::to_string(i), "Pos", {0, 5}));
        control.m_rows.Append(many.back().get());
    }
    image = control.Render();
    EXPECT_EQ(control.m_iRowCount, 3103);
    EXPECT_EQ(control.RowIndexOf(many.back().get()), 3102);
    EXPECT_EQ(control.FindRowByTarget("CAMERA:SCENE/TARGET", "Pos"), 1);
    EXPECT_EQ(control.FindRowByTarget("CAMERA:SCENE/TARGET", "Color"), 3103);
    control.EnsureTickVisible(many.back().get(), 0);
    image = control.Render();
    EXPECT_GT(control.m_iFirstRow, 3000);
}

TEST_F(Timeline, MoveFrameModeDragsSelectedKeysWithinTheirNeighbours) {
    CKeyEditorStatic& control = *timeline;
    CMessageTarget main;
    main.CreateTarget(nullptr, 0);
    int moves = 0;
    main.OnMessage(WM_USER + 162, [&moves](WPARAM, LPARAM) -> LRESULT {
        ++moves;
        return 0;
    });
    control.m_hMainWindow = main.GetSafeHwnd();
    control.Press(X(10), Y(0));
    control.Release(X(10), Y(0));
    control.m_bMoveFrame = true;
    control.Press(X(10), Y(0));
    control.Move(X(14), Y(0), true, false);
    EXPECT_EQ(rows[0]->GetTimeline().Ticks(), (std::vector<int>{0, 14, 20}));
    control.Move(X(25), Y(0), true, false);
    EXPECT_EQ(rows[0]->GetTimeline().Ticks(), (std::vector<int>{0, 19, 20}));
    control.Release(X(25), Y(0));
    EXPECT_EQ(control.m_selection.selected.Count(), 1u);  // the drag kept the selection
    WaitUntil([&moves] { return moves == 2; });
    EXPECT_EQ(moves, 2);

    // A whole animation moved by its middle never starts before tick 0; its last key stretches it.
    control.m_bMoveFrame = false;
    control.Press(-1, Y(2));
    int code = 0;
    ClearSelection(control.m_selection);
    ASSERT_TRUE(SelectWholeAnimation(control.m_selection.selected, rows[2], code, false));
    control.m_bMoveFrame = true;
    control.Press(X(10), Y(2));
    control.Move(X(2), Y(2), true, false);
    EXPECT_EQ(rows[2]->GetTimeline().Ticks(), (std::vector<int>{0, 10, 20}));
    control.Release(X(2), Y(2));  // a click: selects the range under the pointer
    ClearSelection(control.m_selection);
    ASSERT_TRUE(SelectWholeAnimation(control.m_selection.selected, rows[2], code, false));
    control.Press(X(20), Y(2));
    control.Move(X(30), Y(2), true, false);
    EXPECT_EQ(rows[2]->GetTimeline().Ticks(), (std::vector<int>{0, 15, 30}));
    control.Release(X(30), Y(2));

    // Locked animations stay.
    rows[2]->SetLockedStatus(true, false);
    ClearSelection(control.m_selection);
    ASSERT_TRUE(SelectWholeAnimation(control.m_selection.selected, rows[2], code, false));
    control.Press(X(15), Y(2));
    control.Move(X(18), Y(2), true, false);
    EXPECT_EQ(rows[2]->GetTimeline().Ticks(), (std::vector<int>{0, 15, 30}));
}
