// The single settings dialog: what it shows of a task, the LOD settings it adds, what OK stores
// and writes (and Cancel does not), and the special-part editor behind its button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <fstream>

#include "CConfigPropertyGird.h"
#include "CConvertTaskOptionsDlg.h"
#include "CPropertyGridCtrl.h"
#include "CTabSpecialPartSetPage.h"
#include "KoltaUserParams.h"
#include "TaskFile.h"
#include "support/TaskTestSupport.h"

namespace fs = std::filesystem;
using namespace QUORIXSOFT::KA::TASK;

namespace {

// The dialog shown on a caller's task file written from task (or on none).
struct Dialog {
    explicit Dialog(const ConvertConfig& task = ConvertConfig(), bool callerPath = true,
                    const wchar_t* input = nullptr, const wchar_t* output = nullptr) {
        WriteTask(caller, task);
        dialog = std::make_unique<CConvertTaskOptionsDlg>();
        dialog->SetUserConfigInfo(callerPath ? callerW.c_str() : nullptr, input, output);
        dialog->show();
    }
    template <class W>
    W* Get(int id) const {
        return Control<W>(dialog.get(), id);
    }
    QLineEdit* Edit(int id) const { return Get<QLineEdit>(id); }
    QCheckBox* Box(int id) const { return Get<QCheckBox>(id); }
    ConvertConfig Written() const { return TaskIn(caller); }

    TaskHome home;
    fs::path caller = home.File("task.cfg");
    std::wstring callerW = caller.wstring();
    std::unique_ptr<CConvertTaskOptionsDlg> dialog;
};

const ToleranceParam& Entity(const ConvertConfig& task, int level) {
    return task.lodtolsetting(level).generaltolcfg().tol_entity();
}

ConvertConfig SampleTask() {
    ConvertConfig task;
    task.set_bconvert_onlyvisiblenode(false);
    task.set_bconvert_pmi(false);
    task.set_bdistributekaf(true);
    task.set_ilogtype_default(2);
    task.set_iloglevel_default(1);
    task.set_dtesstimeout(3);
    task.set_ilodlevel_default(0);
    task.set_strlogfullpath("/logs/转换.log");
    for (double linear : {0.2, 0.8})
        task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(linear);
    ColorMap* map = task.add_specialcolormap();
    map->mutable_rgb_mapping()->set_ir(255);
    map->mutable_rgb_mapped()->set_ib(9);
    setUserParam(task, "General_ConvertProperty", std::int32_t(1));
    setUserParam(task, "File_CompressType", std::int32_t(2));
    return task;
}

TEST(OptionsDlg, ShowsTheCallersTaskAndOkWritesOnlyItsFile) {
    ConvertConfig seed;
    seed.set_ilogtype_default(0);
    Dialog d(SampleTask());
    EXPECT_EQ(d.dialog->windowTitle(), QStringLiteral("转换参数设定"));
    EXPECT_FALSE(d.Box(1011)->isChecked());
    EXPECT_FALSE(d.Box(1001)->isChecked());
    EXPECT_TRUE(d.Box(1003)->isChecked());  // unset: the schema's true
    EXPECT_TRUE(d.Box(1083)->isChecked());
    EXPECT_TRUE(d.Box(1141)->isChecked());
    EXPECT_TRUE(d.Box(1121)->isChecked());  // seeded with 1
    EXPECT_FALSE(d.Box(1082)->isVisible());
    EXPECT_TRUE(d.Get<QRadioButton>(1061)->isChecked());
    EXPECT_FALSE(d.Get<QRadioButton>(1060)->isChecked());
    EXPECT_EQ(d.Get<QComboBox>(1062)->currentIndex(), 1);
    EXPECT_EQ(d.Edit(1065)->text(), "3");
    EXPECT_EQ(d.Get<QComboBox>(1005)->currentIndex(), 1);
    EXPECT_EQ(d.Get<QComboBox>(1008)->currentIndex(), 1);
    EXPECT_FALSE(d.Get<QComboBox>(1008)->isEnabled());
    EXPECT_EQ(d.Get<QComboBox>(1021)->currentIndex(), 0);
    EXPECT_EQ(d.Get<QComboBox>(1024)->currentIndex(), 1);
    EXPECT_EQ(d.Edit(1070)->text(), "0.2");
    EXPECT_EQ(d.Get<QComboBox>(1118)->currentText(), QStringLiteral("匹配:1"));
    EXPECT_EQ(d.Edit(1072)->text(), "255");
    EXPECT_EQ(d.Edit(1077)->text(), "9");
    EXPECT_EQ(d.Edit(1145)->text(), "5000000");
    EXPECT_EQ(d.Edit(1080)->text(), QString::fromStdWString(d.home.DefaultFileW()));
    EXPECT_TRUE(d.Get<QCheckBox>(1079)->isEnabled());
    EXPECT_FALSE(d.Get<QCheckBox>(1079)->isChecked());

    d.home.WriteTemplate(seed);  // a default file made now is left alone by OK
    GetDefaultTaskFile();
    const std::string defaults = FileBytes(d.home.DefaultFile());
    d.Get<QRadioButton>(1061)->click();  // the selected one again: none, stored as buffered
    d.Box(1001)->click();
    d.Get<QPushButton>(1)->click();
    EXPECT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(FileBytes(d.home.DefaultFile()), defaults);
    const ConvertConfig w = d.Written();
    EXPECT_EQ(w.ilogtype_default(), 1);
    EXPECT_TRUE(w.bconvert_pmi());
    EXPECT_TRUE(w.has_bforcetess());
    EXPECT_EQ(w.imaxlodlevel(), 2);
    EXPECT_EQ(w.ilodlevel_default(), 0);
    EXPECT_EQ(w.iloglevel_default(), 1);
    EXPECT_DOUBLE_EQ(Entity(w, 1).dlinertol(), 0.8);
    EXPECT_EQ(w.strlogfullpath(), "/logs/转换.log");  // what the dialog does not show is kept
    EXPECT_EQ(IntParam(w, "File_CompressType"), 2);
    EXPECT_EQ(IntParam(w, "General_ConvertProperty"), 1);
    EXPECT_EQ(IntParam(w, "General_PMI_ConvertAssembly"), 1);
    double leader = 0, length = 0;
    EXPECT_EQ(getUserParamValue(w, "Other_PMI_MaxLeaderLength", leader), 1);
    EXPECT_DOUBLE_EQ(leader, 10);
    EXPECT_EQ(getUserParamValue(w, "Other_Tess_MaxBoxBoundingLength", length), 1);
    EXPECT_DOUBLE_EQ(length, 5000000);
    // The parameters as an int32 and a double, in the order they were read.
    const UserConfig* property = getUserParam(w, "General_ConvertProperty");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->valuetype(), UserConfig::emInt32);
    EXPECT_FALSE(property->has_doublevalue());
    EXPECT_EQ(getUserParam(w, "Other_Tess_MaxBoxBoundingLength")->valuetype(), UserConfig::emDouble);
    std::vector<std::string> names;
    for (const UserConfig& c : w.userconfig()) names.push_back(c.configname());
    EXPECT_EQ(names, (std::vector<std::string>{
                         "General_ConvertProperty", "File_CompressType", "General_PMI_ConvertAssembly",
                         "Other_PMI_MaxLeaderLength", "General_ConvertBorderline", "Other_Body_CableTol",
                         "General_Body_ConvertGeoAttribute", "General_Body_ConvertLineSet",
                         "Other_Tess_MaxBoxBoundingLength"}));
}

TEST(OptionsDlg, BothDialogsReadTheCallersFileElseTheDefault) {
    TaskHome home;
    ConvertConfig seed, caller;
    seed.set_ilogtype_default(0);
    caller.set_ilogtype_default(2);
    home.WriteTemplate(seed);
    WriteTask(home.File("caller.cfg"), caller);
    { std::ofstream(home.File("damaged.cfg"), std::ios::binary) << std::string("\x1a\x05", 2); }
    struct Case {
        const char* what;
        std::wstring path;
        int logType;
    } cases[] = {
        {"caller's file", home.File("caller.cfg").wstring(), 2},
        {"no caller's file", L"", 0},
        {"missing caller's file", home.File("missing.cfg").wstring(), 0},
        {"damaged caller's file", home.File("damaged.cfg").wstring(), 0},
    };
    const QString modes[] = {QStringLiteral("不输出"), QStringLiteral("缓存模式"),
                             QStringLiteral("实时模式")};
    for (const Case& c : cases) {
        CConvertTaskOptionsDlg single;
        single.SetUserConfigInfo(c.path.c_str(), nullptr, nullptr);
        single.show();
        EXPECT_TRUE(Control<QRadioButton>(&single, 1059 + c.logType)->isChecked()) << c.what;
        EXPECT_EQ(single.DefaultFile(), home.DefaultFileW());
        CConfigPropertyGird grid;
        grid.SetTaskFile(c.path);
        grid.show();
        EXPECT_EQ(grid.Grid()->Value(grid.PropertyItem(CConfigPropertyGird::kLogType)), modes[c.logType])
            << c.what;
    }
}

TEST(OptionsDlg, BorderLineHeldAsABoolKeepsItsType) {
    // As older files hold it: a bool false and no int32. The single dialog and the sheet's
    // conversion page show it unticked and write it back as a bool.
    ConvertConfig task;
    setUserParam(task, "General_ConvertBorderline", false);
    Dialog d(task);
    EXPECT_FALSE(d.Box(1121)->isChecked());
    d.Box(1121)->click();
    d.dialog->accept();
    const ConvertConfig w = d.Written();
    const UserConfig* entry = getUserParam(w, "General_ConvertBorderline");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->valuetype(), UserConfig::emBool);
    EXPECT_TRUE(entry->boolvalue());
    EXPECT_FALSE(entry->has_int32value());

    PageSheet s(CMyPropertySheet::kConvert, task);
    QCheckBox* border = s.Get<QCheckBox>(1207);
    EXPECT_FALSE(border->isChecked());
    s.sheet->accept();
    const ConvertConfig ws = s.Written();
    entry = getUserParam(ws, "General_ConvertBorderline");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->boolvalue());
    EXPECT_FALSE(entry->has_int32value());
}

TEST(OptionsDlg, LevelShownFollowsTheLodChoice) {
    struct Case {
        const char* what;
        int lodDefault;  // -2 for unset
        int levels;
        int choice, level, kind;
    } cases[] = {
        {"all levels", -1, 1, 0, 0, 1},
        {"level 1 held", 1, 2, 2, 1, 1},
        {"level 1 not held", 1, 1, 2, -1, -1},
        {"unset, no settings: three are added", -2, 0, 0, 0, 1},
        {"level 2: no such entry", 2, 3, -1, -1, 1},
    };
    for (const Case& c : cases) {
        ConvertConfig task;
        if (c.lodDefault > -2) task.set_ilodlevel_default(c.lodDefault);
        for (int i = 0; i < c.levels; ++i) task.add_lodtolsetting();
        Dialog d(task);
        EXPECT_EQ(d.Get<QComboBox>(1005)->currentIndex(), c.choice) << c.what;
        EXPECT_EQ(d.Get<QComboBox>(1021)->currentIndex(), c.level) << c.what;
        EXPECT_EQ(d.Get<QComboBox>(1024)->currentIndex(), c.kind) << c.what;
        EXPECT_EQ(d.dialog->BodyKind(), c.kind) << c.what;
    }
}

TEST(OptionsDlg, MissingLodSettingsAreAdded) {
    struct Case {
        const char* what;
        int maxLevel;  // 0 for unset
        int added;
    } cases[] = {{"unset", 0, 3}, {"one level", 1, 1}, {"a damaged count", 1000000, 3}, {"negative", -4, 1}};
    for (const Case& c : cases) {
        ConvertConfig task;
        if (c.maxLevel) task.set_imaxlodlevel(c.maxLevel);
        Dialog d(task);
        EXPECT_EQ(d.dialog->Task().lodtolsetting_size(), c.added) << c.what;
        d.dialog->accept();
        const ConvertConfig w = d.Written();
        EXPECT_EQ(w.lodtolsetting_size(), c.added) << c.what;
        EXPECT_EQ(w.imaxlodlevel(), 2) << c.what;  // the disabled list's choice
    }
}

TEST(OptionsDlg, OkStoresTheTolerancesShown) {
    Dialog d(SampleTask());
    // Typed and not applied: OK stores them into the kind shown.
    d.Edit(1070)->setText("0.7");
    d.Edit(1071)->setText("12");
    d.dialog->accept();
    ConvertConfig w = d.Written();
    EXPECT_DOUBLE_EQ(Entity(w, 0).dlinertol(), 0.7);
    EXPECT_DOUBLE_EQ(Entity(w, 0).dangletol(), 12);
    EXPECT_DOUBLE_EQ(Entity(w, 0).deliminate_minlen(), 0);

    // "全部" shows zeros; left as they are, OK writes none of them.
    Dialog e(w);
    e.Get<QComboBox>(1024)->setCurrentIndex(0);
    for (int id : {1070, 1071, 1102}) EXPECT_EQ(e.Edit(id)->text(), "0") << id;
    e.dialog->accept();
    EXPECT_DOUBLE_EQ(Entity(e.Written(), 0).dlinertol(), 0.7);

    // "应用" with "全部" stores into every kind; a new level returns the kind to the entity.
    Dialog f(w);
    f.Get<QComboBox>(1024)->setCurrentIndex(0);
    f.Edit(1070)->setText("1.5");
    f.Get<QPushButton>(1034)->click();
    const ToleranceConfig& g = f.dialog->Task().lodtolsetting(0).generaltolcfg();
    EXPECT_DOUBLE_EQ(g.tol_quilt().dlinertol(), 1.5);
    EXPECT_DOUBLE_EQ(g.tol_cable().dlinertol(), 1.5);
    f.Get<QComboBox>(1024)->setCurrentIndex(3);
    f.Get<QComboBox>(1021)->setCurrentIndex(1);
    EXPECT_EQ(f.Get<QComboBox>(1024)->currentIndex(), 1);
    EXPECT_EQ(f.Edit(1070)->text(), "0.8");
    f.dialog->reject();
}

TEST(OptionsDlg, NoReadableFileShowsTheInitialValuesAndOkWritesTheDefaultFile) {
    Dialog d(ConvertConfig(), false);  // no caller's file, no template
    for (int id : {1003, 1115}) EXPECT_TRUE(d.Box(id)->isChecked()) << id;
    for (int id : {1011, 1078, 1141, 1001, 1121, 1142, 1083, 1144, 1143, 1116, 1140})
        EXPECT_FALSE(d.Box(id)->isChecked()) << id;
    EXPECT_TRUE(d.Get<QRadioButton>(1060)->isChecked());
    EXPECT_EQ(d.Get<QComboBox>(1005)->currentIndex(), 0);
    EXPECT_EQ(d.Get<QComboBox>(1021)->currentIndex(), -1);
    EXPECT_EQ(d.Edit(1070)->text(), "0.5");
    EXPECT_EQ(d.Edit(1071)->text(), "30");
    EXPECT_EQ(d.Edit(1102)->text(), "5");
    EXPECT_EQ(d.Edit(1145)->text(), "5000000");  // a length the dialog accepts
    EXPECT_TRUE(d.Get<QCheckBox>(1079)->isChecked());
    EXPECT_FALSE(d.Get<QCheckBox>(1079)->isEnabled());
    d.dialog->accept();
    EXPECT_EQ(d.dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(d.home.prompts.empty());
    ConvertConfig w;
    ASSERT_TRUE(ReadTask(d.home.DefaultFile(), w));
    EXPECT_FALSE(w.bconvert_pmi());
    EXPECT_TRUE(w.bforcetess());
    EXPECT_EQ(w.ilodlevel_default(), -1);
    EXPECT_EQ(IntParam(w, "General_ConvertBorderline"), 0);
    EXPECT_EQ(w.lodtolsetting_size(), 3);
    EXPECT_EQ(d.Written().ByteSizeLong(), 0u);  // the caller's file was not named
}

TEST(OptionsDlg, ValuesOutOfRangeKeepTheDialogOpen) {
    struct Case {
        int id;
        const char* text;
        const wchar_t* message;  // part of the message
    } cases[] = {{1145, "999999", L"1000000"}, {1072, "256", L"255"}, {1065, "abc", L""}, {1071, "x", L""}};
    for (const Case& c : cases) {
        Dialog d(SampleTask());
        const std::string before = FileBytes(d.caller);
        d.Edit(c.id)->setText(c.text);
        d.dialog->accept();
        EXPECT_TRUE(d.dialog->isVisible()) << c.id;
        ASSERT_EQ(d.home.prompts.size(), 1u) << c.id;
        EXPECT_NE(d.home.prompts[0].text.find(c.message), std::wstring::npos) << c.id;
        EXPECT_EQ(FileBytes(d.caller), before) << c.id;
    }
}

TEST(OptionsDlg, CancelWritesNothing) {
    Dialog d(SampleTask());
    const std::string before = FileBytes(d.caller);
    d.Box(1001)->click();
    d.Edit(1070)->setText("4");
    d.Get<QPushButton>(1050)->click();  // a colour mapping added to the working task
    d.Get<QPushButton>(2)->click();
    EXPECT_EQ(d.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(FileBytes(d.caller), before);
    EXPECT_FALSE(fs::exists(d.home.DefaultFile()));
}

TEST(OptionsDlg, UpdateWritesTheDefaultFileNamedInTheEdit) {
    Dialog d(SampleTask());
    const fs::path other = d.home.File("other.cfg");
    d.Edit(1080)->setText(QString::fromStdString(other.string()));
    d.Get<QCheckBox>(1079)->click();
    d.dialog->accept();
    ConvertConfig w;
    ASSERT_TRUE(ReadTask(other, w));
    EXPECT_EQ(w.SerializeAsString(), d.Written().SerializeAsString());
    EXPECT_FALSE(fs::exists(d.home.DefaultFile()));
}

TEST(OptionsDlg, FailedWriteIsReported) {
    Dialog d(SampleTask());
    const std::wstring blocked = (d.caller / "inner.cfg").wstring();  // below a file
    CConvertTaskOptionsDlg dialog;
    dialog.SetUserConfigInfo(blocked.c_str(), nullptr, nullptr);
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(d.home.prompts.size(), 1u);
    EXPECT_NE(d.home.prompts[0].text.find(blocked), std::wstring::npos);
}

TEST(OptionsDlg, InputAndOutputNamesGoIntoTheTask) {
    ConvertConfig task;
    task.set_strinputfilename("/cad/old.stp");
    Dialog d(task, true, L"", L"/out/模型");
    d.dialog->accept();
    const ConvertConfig w = d.Written();
    EXPECT_EQ(w.strinputfilename(), "/cad/old.stp");
    EXPECT_EQ(w.stroutputfilename(), "/out/模型");
    Dialog e(task, true, L"/cad/新.stp", nullptr);
    e.dialog->accept();
    EXPECT_EQ(e.Written().strinputfilename(), "/cad/新.stp");
    EXPECT_FALSE(e.Written().has_stroutputfilename());
}

TEST(OptionsDlg, CurrentInstanceOnlyComesWithDistributedStorage) {
    ConvertConfig task;
    task.set_bdistributekaf(false);
    Dialog d(task);
    d.Box(1144)->click();
    EXPECT_TRUE(d.Box(1083)->isChecked());
    d.Box(1083)->click();  // unchecking storage leaves the instance choice here
    EXPECT_TRUE(d.Box(1144)->isChecked());
}

// Runs the special-part editor of the dialog: adds the part files for each level, then ends it.
void RunSpecialParts(Dialog& d, std::vector<int> levels, bool ok) {
    QTimer::singleShot(0, [levels, ok] {
        auto* editor = dynamic_cast<CSpecialModelTolSet*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        editor->SetChooser([](const QString&, const QStringList&) { return QStringList({"/cad/P.prt"}); });
        for (int level : levels) {
            Control<QComboBox>(editor, 1108)->setCurrentIndex(level);
            Control<QPushButton>(editor, 1119)->click();
        }
        if (ok)
            editor->accept();
        else
            editor->reject();
    });
    d.Get<QPushButton>(1131)->click();
}

TEST(OptionsDlg, SpecialPartEditorHandsBackItsLevels) {
    ConvertConfig task;
    task.set_imaxlodlevel(1);  // one LOD setting only
    Dialog d(task);
    RunSpecialParts(d, {0, 1}, false);
    EXPECT_EQ(d.dialog->Task().lodtolsetting(0).specialparttolcfg_size(), 0);
    RunSpecialParts(d, {0, 1}, true);
    const ConvertConfig& t = d.dialog->Task();
    ASSERT_EQ(t.lodtolsetting_size(), 2);  // the level the task lacked is taken over too
    for (int level : {0, 1}) {
        ASSERT_EQ(t.lodtolsetting(level).specialparttolcfg_size(), 1) << level;
        EXPECT_EQ(t.lodtolsetting(level).specialparttolcfg(0).straddinfo(), "P.prt");
    }
    d.dialog->accept();
    EXPECT_EQ(d.Written().lodtolsetting(1).specialparttolcfg(0).straddinfo(), "P.prt");
}

TEST(OptionsDlg, DoModalAnswersOkOrCancel) {
    Dialog d(SampleTask());
    d.dialog->hide();
    for (const char* slot : {"reject", "accept"}) {
        QTimer::singleShot(0, [slot] {
            if (QWidget* modal = QApplication::activeModalWidget()) QMetaObject::invokeMethod(modal, slot);
        });
        EXPECT_EQ(d.dialog->DoModal(), std::string(slot) == "reject" ? 2 : 1);
    }
}

}  // namespace
