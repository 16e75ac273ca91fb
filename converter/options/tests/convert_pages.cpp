// The conversion pages: the user parameters they seed, the coupled switches, the inverted
// hidden-objects switch and what OK stores.

#include <gtest/gtest.h>

#include <QCheckBox>

#include "CMyPropertySheet.h"
#include "CTaskPropertyPage.h"
#include "KoltaUserParams.h"
#include "support/TaskTestSupport.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

struct Sheet {
    TaskHome home;
    CMyPropertySheet sheet{home.File("task.cfg").wstring()};
    explicit Sheet(bool advanced) {
        if (advanced) sheet.ToggleMode();
    }
    QCheckBox* Box(int id) const { return Control<QCheckBox>(sheet.GetPage(sheet.GetActiveIndex()), id); }
    ConvertConfig Written() const {
        ConvertConfig task;
        EXPECT_TRUE(ReadTask(home.File("task.cfg"), task));
        return task;
    }
};

std::vector<std::string> ParamNames(const ConvertConfig& task) {
    std::vector<std::string> names;
    for (const UserConfig& e : task.userconfig()) names.push_back(e.configname());
    return names;
}

TEST(ConvertPage, SeedsItsParametersInOrder) {
    Sheet s(true);
    const ConvertConfig& task = s.sheet.Task();
    // The general page, shown first, seeded its four before; the advanced page adds the rest in its order.
    EXPECT_EQ(ParamNames(task),
              (std::vector<std::string>{
                  "General_Node_OutputPointSet", "General_Node_SavePreview", "General_ConvertProperty",
                  "General_Body_ConvertLineSet", "General_PMI_ConvertAssembly", "General_ConvertBorderline",
                  "Other_Body_CableTol", "General_Body_ConvertGeoAttribute", "General_Node_ConvertFeature",
                  "General_Node_ConvertLayer", "General_Node_OutputSnapshot"}));
    struct Case {
        const char* name;
        int value;
        int box;
    } cases[] = {
        {"General_PMI_ConvertAssembly", 1, 1212},
        {"General_ConvertBorderline", 1, 1207},
        {"Other_Body_CableTol", 0, 1213},
        {"General_ConvertProperty", 0, 1204},
        {"General_Body_ConvertGeoAttribute", 0, 1208},
        {"General_Body_ConvertLineSet", 0, 1211},
        {"General_Node_ConvertFeature", 1, 1214},
        {"General_Node_ConvertLayer", 0, 1220},
        {"General_Node_SavePreview", 0, 1221},
        {"General_Node_OutputSnapshot", 0, 1222},
        {"General_Node_OutputPointSet", 0, 1290},
    };
    for (const Case& c : cases) {
        const UserConfig* e = getUserParam(task, c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->valuetype(), UserConfig::emInt32) << c.name;
        EXPECT_EQ(e->int32value(), c.value) << c.name;
        EXPECT_EQ(s.Box(c.box)->isChecked(), c.value == 1) << c.name;
    }
    EXPECT_EQ(task.userconfig_size(), 11);
    // Unset fields show their schema defaults.
    for (int id : {1201, 1203, 1205, 1206, 1209}) EXPECT_TRUE(s.Box(id)->isChecked()) << id;
    for (int id : {1202, 1210}) EXPECT_FALSE(s.Box(id)->isChecked()) << id;
}

TEST(ConvertPage, CurrentInstanceOnlyComesWithDistributedStorage) {
    Sheet s(true);
    QCheckBox* distribute = s.Box(1209);
    QCheckBox* currentOnly = s.Box(1210);
    distribute->click();
    ASSERT_FALSE(distribute->isChecked());
    currentOnly->click();
    EXPECT_TRUE(currentOnly->isChecked());
    EXPECT_TRUE(distribute->isChecked());
    distribute->click();
    EXPECT_FALSE(distribute->isChecked());
    EXPECT_FALSE(currentOnly->isChecked());
    currentOnly->click();
    s.sheet.accept();
    const ConvertConfig written = s.Written();
    EXPECT_TRUE(written.has_bdistributekaf());
    EXPECT_TRUE(written.bdistributekaf());
    EXPECT_TRUE(written.bconvert_onlycurrentlevel());
}

TEST(ConvertPage, OkStoresEveryFieldAndParameter) {
    Sheet s(true);
    for (int id : {1201, 1202, 1203, 1204, 1207, 1214, 1290}) s.Box(id)->click();
    s.sheet.accept();
    const ConvertConfig w = s.Written();
    EXPECT_FALSE(w.bconvert_onlyvisiblenode());
    EXPECT_TRUE(w.bconvert_onlyvisibleinstance());
    EXPECT_FALSE(w.bforcetess());
    // Fields equal to their defaults are written all the same.
    EXPECT_TRUE(w.has_bconvert_pmi());
    EXPECT_TRUE(w.has_bconvert_onlycurrentlevel());
    EXPECT_EQ(IntParam(w, "General_ConvertProperty"), 1);
    EXPECT_EQ(IntParam(w, "General_ConvertBorderline"), 0);
    EXPECT_EQ(IntParam(w, "General_Node_ConvertFeature"), 0);
    EXPECT_EQ(IntParam(w, "General_Node_OutputPointSet"), 1);
}

TEST(ConvertGeneralPage, HiddenObjectsIsTheInverseOfVisibleOnly) {
    Sheet s(false);
    EXPECT_EQ(ParamNames(s.sheet.Task()),
              (std::vector<std::string>{"General_Node_OutputPointSet", "General_Node_SavePreview",
                                        "General_ConvertProperty", "General_Body_ConvertLineSet"}));
    QCheckBox* hidden = s.Box(1297);
    EXPECT_FALSE(hidden->isChecked());  // unset: visible only
    EXPECT_TRUE(s.Box(1211)->isChecked());
    EXPECT_TRUE(s.Box(1295)->isChecked());
    hidden->click();
    s.Box(1296)->click();
    s.sheet.accept();
    const ConvertConfig w = s.Written();
    EXPECT_TRUE(w.has_bconvert_onlyvisiblenode());
    EXPECT_FALSE(w.bconvert_onlyvisiblenode());
    EXPECT_EQ(IntParam(w, "General_Body_ConvertLineSet"), 1);
}

TEST(ConvertPages, ExistingParametersAreShownAndKept) {
    TaskHome home;
    ConvertConfig task;
    setUserParam(task, "General_ConvertProperty", std::int32_t(1));
    setUserParam(task, "General_Node_ConvertFeature", std::int32_t(0));
    task.set_bconvert_onlyvisiblenode(false);
    WriteTask(home.File("task.cfg"), task);
    CMyPropertySheet sheet(home.File("task.cfg").wstring());
    EXPECT_TRUE(Control<QCheckBox>(sheet.GetPage(CMyPropertySheet::kConvertGeneral), 1294)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(sheet.GetPage(CMyPropertySheet::kConvertGeneral), 1297)->isChecked());
    sheet.ToggleMode();
    EXPECT_TRUE(Control<QCheckBox>(sheet.GetPage(CMyPropertySheet::kConvert), 1204)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(sheet.GetPage(CMyPropertySheet::kConvert), 1214)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(sheet.GetPage(CMyPropertySheet::kConvert), 1201)->isChecked());
    EXPECT_EQ(IntParam(sheet.Task(), "General_Node_ConvertFeature"), 0);
}

}  // namespace
