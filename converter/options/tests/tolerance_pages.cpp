// The tolerance, LOD, colour and precision pages: the quality slider's table, the LOD settings a
// page adds before it uses them, and what each page stores.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "CMyPropertySheet.h"
#include "CTaskPropertyPage.h"
#include "ConvertTaskRules.h"
#include "KoltaUserParams.h"
#include "support/TaskTestSupport.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

using Sheet = PageSheet;

const ToleranceParam& Kind(const ConvertConfig& task, int level, int kind) {
    const ToleranceConfig& g = task.lodtolsetting(level).generaltolcfg();
    return kind == 1 ? g.tol_entity() : kind == 2 ? g.tol_quilt() : g.tol_cable();
}

TEST(QualitySlider, AnglesSnapToTheSteps) {
    struct {
        int angle, snapped;
    } cases[] = {{5, 10},  {10, 10}, {11, 12}, {13, 12}, {16, 15}, {25, 30},
                 {33, 36}, {40, 36}, {52, 45}, {53, 60}, {60, 60}, {61, 10}};
    for (const auto& c : cases) EXPECT_EQ(kolta::config::SnapAngleTolerance(c.angle), c.snapped) << c.angle;
}

TEST(QualitySlider, PositionsGiveTheShownTolerances) {
    struct {
        int position;
        const char* linear;
        const char* angular;
    } cases[] = {
        {0, "10", "60"}, {100, "0.5", "10"}, {50, "5.25", "36"}, {30, "7.15", "45"}, {82, "2.21", "20"}};
    Sheet s(CMyPropertySheet::kPrecisionGeneral);
    for (const auto& c : cases) {
        s.Get<QSlider>(1310)->setValue(c.position);
        EXPECT_EQ(s.Edit(1305)->text(), c.linear) << c.position;
        EXPECT_EQ(s.Edit(1308)->text(), c.angular) << c.position;
    }
}

TEST(PrecisionPage, RelativeModeStoresTheShownValuesAndThePosition) {
    Sheet s(CMyPropertySheet::kPrecisionGeneral);
    EXPECT_TRUE(s.Get<QRadioButton>(1302)->isChecked());
    EXPECT_EQ(s.Get<QSlider>(1310)->value(), 99);  // 100 - 0.5 of an empty task
    EXPECT_FALSE(s.Edit(1305)->isEnabled());
    s.Get<QSlider>(1310)->setValue(30);
    s.sheet->accept();
    const ConvertConfig w = s.Written();
    ASSERT_EQ(w.lodtolsetting_size(), 1);
    for (int kind : {1, 2, 3}) {
        EXPECT_DOUBLE_EQ(Kind(w, 0, kind).dlinertol(), 7.15) << kind;
        EXPECT_DOUBLE_EQ(Kind(w, 0, kind).dangletol(), 45) << kind;
    }
    EXPECT_EQ(IntParam(w, "General_General_IsRelativeTol"), 1);
    EXPECT_EQ(IntParam(w, "General_General_RelativeTolSlider"), 30);

    CMyPropertySheet again(s.home.File("task.cfg").wstring());
    ASSERT_TRUE(again.SetActivePage(CMyPropertySheet::kPrecisionGeneral));
    QWidget* page = again.GetPage(CMyPropertySheet::kPrecisionGeneral);
    EXPECT_EQ(Control<QSlider>(page, 1310)->value(), 30);
    EXPECT_EQ(Control<QLineEdit>(page, 1305)->text(), "7.15");
}

TEST(PrecisionPage, TaskWithoutAPositionReadsItFromTheTolerance) {
    ConvertConfig task;
    task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(70);
    setUserParam(task, "General_General_RelativeTolSlider", std::int32_t(80));  // stale: 70 is not its value
    Sheet s(CMyPropertySheet::kPrecisionGeneral, task);
    EXPECT_EQ(s.Get<QSlider>(1310)->value(), 30);
    EXPECT_EQ(s.Edit(1305)->text(), "7.15");
    EXPECT_EQ(s.Edit(1308)->text(), "45");
}

TEST(PrecisionPage, AbsoluteModeShowsWhichTolerancesThereAre) {
    struct Case {
        const char* what;
        int linearKind, angularKind;  // where a value is present, 0 for none
        bool linearOn, angularOn;
        const char *linear, *angular;
    } cases[] = {
        {"none", 0, 0, false, false, "5", "30"},
        {"both", 1, 1, true, true, "2", "20"},
        {"linear on the cable only", 3, 0, true, false, "0.5", "30"},  // the entity's value is shown
        {"angular only", 0, 2, false, true, "30", "30"},
    };
    for (const Case& c : cases) {
        ConvertConfig task;
        setUserParam(task, "General_General_IsRelativeTol", std::int32_t(0));
        ToleranceConfig* g = task.add_lodtolsetting()->mutable_generaltolcfg();
        ToleranceParam* kinds[] = {nullptr, g->mutable_tol_entity(), g->mutable_tol_quilt(),
                                   g->mutable_tol_cable()};
        if (c.linearKind) kinds[c.linearKind]->set_dlinertol(2);
        if (c.angularKind) kinds[c.angularKind]->set_dangletol(c.angularKind == 1 ? 20 : 30);
        Sheet s(CMyPropertySheet::kPrecisionGeneral, task);
        EXPECT_TRUE(s.Get<QRadioButton>(1303)->isChecked()) << c.what;
        EXPECT_FALSE(s.Get<QSlider>(1310)->isEnabled()) << c.what;
        EXPECT_EQ(s.Get<QCheckBox>(1211)->isChecked(), c.linearOn) << c.what;
        EXPECT_EQ(s.Get<QCheckBox>(1220)->isChecked(), c.angularOn) << c.what;
        EXPECT_EQ(s.Edit(1305)->text(), c.linear) << c.what;
        EXPECT_EQ(s.Edit(1308)->text(), c.angular) << c.what;
        EXPECT_EQ(s.Edit(1305)->isEnabled(), c.linearOn) << c.what;
        EXPECT_EQ(s.Edit(1308)->isEnabled(), c.angularOn) << c.what;
    }
}

TEST(PrecisionPage, AbsoluteModeLeavesUntickedTolerancesOut) {
    ConvertConfig task;
    task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_quilt()->set_dlinertol(3);
    Sheet s(CMyPropertySheet::kPrecisionGeneral, task);
    s.Get<QRadioButton>(1303)->click();
    EXPECT_TRUE(s.Get<QCheckBox>(1211)->isChecked());  // the absolute choice ticks both
    EXPECT_TRUE(s.Edit(1308)->isEnabled());
    s.Get<QCheckBox>(1211)->click();
    s.Get<QCheckBox>(1220)->click();
    EXPECT_FALSE(s.Edit(1305)->isEnabled());
    s.sheet->accept();
    const ConvertConfig w = s.Written();
    EXPECT_EQ(IntParam(w, "General_General_IsRelativeTol"), 0);
    for (int kind : {1, 2, 3}) {
        EXPECT_FALSE(Kind(w, 0, kind).has_dlinertol()) << kind;
        EXPECT_FALSE(Kind(w, 0, kind).has_dangletol()) << kind;
    }
    // Ticked again with a value: all three kinds get it.
    Sheet t(CMyPropertySheet::kPrecisionGeneral, w);
    t.Get<QCheckBox>(1211)->click();
    t.Edit(1305)->setText("1.5");
    t.sheet->accept();
    for (int kind : {1, 2, 3}) EXPECT_DOUBLE_EQ(Kind(t.Written(), 0, kind).dlinertol(), 1.5) << kind;
}

TEST(TolerancePage, EmptyTaskShowsNoLevelUntilOneIsChosen) {
    Sheet s(CMyPropertySheet::kTolSet);
    QComboBox* level = s.Get<QComboBox>(1266);
    QComboBox* kind = s.Get<QComboBox>(1267);
    EXPECT_EQ(level->currentIndex(), -1);
    EXPECT_EQ(kind->currentIndex(), -1);
    EXPECT_EQ(s.Edit(1269)->text(), "0.5");
    EXPECT_EQ(s.Edit(1270)->text(), "30");
    EXPECT_EQ(s.Edit(1268)->text(), "5");
    EXPECT_EQ(s.sheet->Task().lodtolsetting_size(), 0);
    // Level 1 chosen: the missing settings of levels 0 and 1 are added first.
    level->setCurrentIndex(1);
    EXPECT_EQ(s.sheet->Task().lodtolsetting_size(), 2);
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_EQ(s.Edit(1269)->text(), "0.5");  // a new setting reads as the schema defaults
    EXPECT_EQ(s.Edit(1268)->text(), "0");
}

TEST(TolerancePage, AllKindsShowZeroAndApplyToEveryKind) {
    ConvertConfig task;
    task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(0.2);
    Sheet s(CMyPropertySheet::kTolSet, task);
    QComboBox* kind = s.Get<QComboBox>(1267);
    EXPECT_EQ(s.Get<QComboBox>(1266)->currentIndex(), 0);
    EXPECT_EQ(kind->currentIndex(), 1);
    EXPECT_EQ(s.Edit(1269)->text(), "0.2");
    kind->setCurrentIndex(0);
    for (int id : {1269, 1270, 1268}) EXPECT_EQ(s.Edit(id)->text(), "0") << id;
    s.Edit(1269)->setText("0.8");
    s.Edit(1270)->setText("25");
    s.Edit(1268)->setText("2");
    s.Get<QPushButton>(1271)->click();
    for (int k : {1, 2, 3}) {
        const ToleranceParam& p = Kind(s.sheet->Task(), 0, k);
        EXPECT_DOUBLE_EQ(p.dlinertol(), 0.8) << k;
        EXPECT_DOUBLE_EQ(p.dangletol(), 25) << k;
        EXPECT_DOUBLE_EQ(p.deliminate_minlen(), 2) << k;
    }
    // A new level returns the kind to the entity; OK stores the shown kind of the shown level.
    kind->setCurrentIndex(2);
    s.Get<QComboBox>(1266)->setCurrentIndex(1);
    EXPECT_EQ(kind->currentIndex(), 1);
    s.Edit(1269)->setText("4");
    s.sheet->accept();
    const ConvertConfig w = s.Written();
    EXPECT_DOUBLE_EQ(Kind(w, 1, 1).dlinertol(), 4);
    EXPECT_FALSE(w.lodtolsetting(1).generaltolcfg().has_tol_quilt());
}

TEST(TolerancePage, BadNumberKeepsTheSheetOpen) {
    Sheet s(CMyPropertySheet::kTolSet);
    s.sheet->show();
    s.Edit(1269)->setText("abc");
    s.sheet->accept();
    EXPECT_TRUE(s.sheet->isVisible());
    ASSERT_EQ(s.home.prompts.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(s.home.DefaultFile()));
    EXPECT_EQ(s.Written().ByteSizeLong(), 0u);  // the task file is untouched
}

TEST(LodPage, OkStoresTheLevelsAndTheElimination) {
    ConvertConfig task;
    task.set_imaxlodlevel(5);
    task.set_ilodlevel_default(1);
    Sheet s(CMyPropertySheet::kLOD, task);
    QComboBox* levels = s.Get<QComboBox>(1239);
    EXPECT_EQ(levels->currentIndex(), 2);
    EXPECT_EQ(IntParam(s.sheet->Task(), "Tol_EliminatingBody"), 0);
    EXPECT_EQ(s.Edit(1241)->text(), "5000000");
    EXPECT_FALSE(s.Edit(1241)->isEnabled());
    s.Get<QCheckBox>(1211)->click();
    EXPECT_TRUE(s.Edit(1241)->isEnabled());
    s.Edit(1241)->setText("20000");
    levels->setCurrentIndex(0);
    s.sheet->accept();
    const ConvertConfig w = s.Written();
    EXPECT_EQ(w.imaxlodlevel(), 2);
    EXPECT_EQ(w.ilodlevel_default(), -1);
    EXPECT_TRUE(w.has_dtesstimeout());
    EXPECT_TRUE(w.btimeoutfrocefilllod2());
    EXPECT_EQ(IntParam(w, "Tol_EliminatingBody"), 1);
    double length = 0;
    EXPECT_EQ(getUserParamValue(w, "Other_Tess_MaxBoxBoundingLength", length), 1);
    EXPECT_DOUBLE_EQ(length, 20000);
}

TEST(LodPage, LengthBelowTheMinimumIsRefused) {
    Sheet s(CMyPropertySheet::kLOD);
    s.Edit(1241)->setText("9999");
    s.sheet->accept();
    EXPECT_NE(s.sheet->result(), QDialog::Accepted);
    ASSERT_EQ(s.home.prompts.size(), 1u);
    EXPECT_NE(s.home.prompts[0].text.find(L"10000"), std::wstring::npos);
    // Nor can another page be shown meanwhile.
    EXPECT_FALSE(s.sheet->SetActivePage(CMyPropertySheet::kColor));
    EXPECT_EQ(s.sheet->GetActiveIndex(), CMyPropertySheet::kLOD);
}

TEST(ColorPage, AddApplyAndDeleteMappings) {
    ConvertConfig task;
    task.add_specialcolormap()->mutable_rgb_mapped()->set_ig(7);  // no CAD colour
    Sheet s(CMyPropertySheet::kColor, task);
    QComboBox* list = s.Get<QComboBox>(1229);
    ASSERT_EQ(list->count(), 1);
    for (int id : {1220, 1221, 1222, 1223, 1225}) EXPECT_EQ(s.Edit(id)->text(), "-1") << id;
    EXPECT_EQ(s.Edit(1224)->text(), "7");

    const char* values[] = {"10", "20", "30", "200", "210", "220"};
    for (int i = 0; i < 6; ++i) s.Edit(1220 + i)->setText(values[i]);
    s.Get<QPushButton>(1226)->click();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    EXPECT_TRUE(list->currentText().endsWith("2"));
    const ColorMap& added = s.sheet->Task().specialcolormap(1);
    EXPECT_EQ(added.rgb_mapping().ig(), 20);
    EXPECT_EQ(added.rgb_mapped().ib(), 220);
    EXPECT_FALSE(added.rgb_mapped().has_ia());

    list->setCurrentIndex(0);
    EXPECT_EQ(s.Edit(1220)->text(), "-1");
    s.Edit(1220)->setText("1");
    s.Get<QPushButton>(1228)->click();
    EXPECT_EQ(s.sheet->Task().specialcolormap(0).rgb_mapping().ir(), 1);
    s.Get<QPushButton>(1227)->click();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(s.Edit(1220)->text(), "10");  // the one left is shown
    s.Get<QPushButton>(1227)->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(s.Edit(1220)->text(), "10");  // the edits keep their values
    s.Get<QPushButton>(1226)->click();      // into an empty list: one entry, numbered 1
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->currentText().endsWith("1"));
    s.sheet->accept();
    EXPECT_EQ(s.Written().specialcolormap_size(), 1);
}

TEST(ColorPage, ComponentsOutsideTheRangeAreRefused) {
    Sheet s(CMyPropertySheet::kColor);
    s.Edit(1222)->setText("256");
    s.Get<QPushButton>(1226)->click();
    EXPECT_EQ(s.sheet->Task().specialcolormap_size(), 0);
    ASSERT_EQ(s.home.prompts.size(), 1u);
    s.Edit(1222)->setText("-2");
    s.Get<QPushButton>(1226)->click();
    EXPECT_EQ(s.sheet->Task().specialcolormap_size(), 1);
}

}  // namespace
