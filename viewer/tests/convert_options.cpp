// The conversion settings of the open dialog: the slider arithmetic, reading a task (missing
// parameters, no tolerance level) and writing it back in both tolerance modes.

#include <gtest/gtest.h>

#include "ConvertOptions.h"
#include "KoltaUserParams.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

TEST(ConvertOptions, SliderTolerances) {
    struct {
        int position;
        double chord;
        int angle;
    } cases[] = {
        {100, 0.5, 10}, {0, 10.0, 60},  {50, 5.25, 36}, {84, 2.02, 18}, {82, 2.21, 20},  // 19: tie to 20
        {90, 1.45, 15}, {96, 0.88, 12}, {60, 4.3, 30},  {20, 8.1, 45},  {-5, 10.0, 60}, {130, 0.5, 10},
    };
    for (const auto& c : cases) {
        const SliderTolerance t = ToleranceFromSlider(c.position);
        EXPECT_NEAR(t.chord, c.chord, 1e-9) << c.position;
        EXPECT_EQ(t.angle, c.angle) << c.position;
    }
}

TEST(ConvertOptions, EmptyTaskGetsDefaultsAndAFirstLevel) {
    ConvertConfig task;  // a missing or unreadable file leaves the message empty
    const ConvertOptions o = ReadConvertOptions(task);
    ASSERT_EQ(task.lodtolsetting_size(), 1);
    EXPECT_TRUE(o.relative);
    EXPECT_EQ(o.slider, 100);  // 100 - 0.5, truncated
    EXPECT_TRUE(o.pmi);
    EXPECT_FALSE(o.hidden);
    std::int32_t value = -1;
    EXPECT_EQ(getUserParamValue(task, "General_General_IsRelativeTol", value), 1);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(getUserParamValue(task, "General_Node_SavePreview", value), 1);
    EXPECT_EQ(value, 0);
}

TEST(ConvertOptions, AbsoluteModeReadsAndWritesTheMarks) {
    ConvertConfig task;
    setUserParam(task, "General_General_IsRelativeTol", std::int32_t(0));
    setUserParam(task, "General_Node_SavePreview", std::int32_t(1));
    task.set_bconvert_onlyvisiblenode(false);
    ToleranceConfig* general = task.add_lodtolsetting()->mutable_generaltolcfg();
    general->mutable_tol_entity()->set_dangletol(45);  // no chord value anywhere
    general->mutable_tol_cable()->set_dlinertol(2);    // a chord value on the cable only
    ConvertOptions o = ReadConvertOptions(task);
    EXPECT_FALSE(o.relative);
    EXPECT_TRUE(o.preview);
    EXPECT_TRUE(o.hidden);
    EXPECT_TRUE(o.useChord);
    EXPECT_DOUBLE_EQ(o.chord, 0.5);  // the entity's value is shown
    EXPECT_TRUE(o.useAngle);
    EXPECT_DOUBLE_EQ(o.angle, 45);

    o.useChord = false;
    o.angle = 20;
    o.hidden = false;
    WriteConvertOptions(o, task);
    EXPECT_TRUE(task.bconvert_onlyvisiblenode());
    for (const ToleranceParam* t : {&general->tol_entity(), &general->tol_quilt(), &general->tol_cable()}) {
        EXPECT_FALSE(t->has_dlinertol());
        EXPECT_DOUBLE_EQ(t->dlinertol(), 0.5);
        EXPECT_TRUE(t->has_dangletol());
        EXPECT_DOUBLE_EQ(t->dangletol(), 20);
    }
}

TEST(ConvertOptions, RelativeModeWritesTheSliderIntoEveryTolerance) {
    ConvertConfig task;
    ConvertOptions o = ReadConvertOptions(task);
    o.slider = 70;
    o.properties = true;
    WriteConvertOptions(o, task);
    const ToleranceConfig& general = task.lodtolsetting(0).generaltolcfg();
    for (const ToleranceParam* t : {&general.tol_entity(), &general.tol_quilt(), &general.tol_cable()}) {
        EXPECT_DOUBLE_EQ(t->dlinertol(), 30);
        EXPECT_DOUBLE_EQ(t->dangletol(), 30);
    }
    std::int32_t value = 0;
    getUserParamValue(task, "General_ConvertProperty", value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(ReadConvertOptions(task).slider, 70);  // and reads back
}

}  // namespace
