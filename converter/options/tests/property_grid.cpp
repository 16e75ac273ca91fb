// The property-grid dialog and its list: what it shows of a task, the border-line flag kept in
// its entry's own type, what OK stores and writes (and Cancel does not), and the value editors.

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>
#include <QValidator>

#include "CConfigPropertyGird.h"
#include "CPropertyGridCtrl.h"
#include "KoltaUserParams.h"
#include "TaskOptionsDlg.h"
#include "support/TaskTestSupport.h"

namespace fs = std::filesystem;
using namespace QUORIXSOFT::KA::TASK;
using Grid = CConfigPropertyGird;

namespace {

// The dialog shown on a caller's task file written from task (or on none).
struct GridDialog {
    explicit GridDialog(const ConvertConfig& task = ConvertConfig(), bool callerPath = true) {
        WriteTask(caller, task);
        dialog.SetTaskFile(callerPath ? caller.wstring() : L"");
        dialog.show();
    }
    QString Value(int property) const { return grid()->Value(dialog.PropertyItem(property)); }
    bool Set(int property, const char* text) {
        return grid()->SetValue(dialog.PropertyItem(property), QString::fromUtf8(text));
    }
    CPropertyGridCtrl* grid() const { return dialog.Grid(); }
    ConvertConfig Written() const { return TaskIn(caller); }

    TaskHome home;
    fs::path caller = home.File("task.cfg");
    Grid dialog;
};

const ToleranceConfig& LevelZero(const ConvertConfig& task) {
    return task.lodtolsetting(0).generaltolcfg();
}

ConvertConfig SampleTask() {
    ConvertConfig task;
    task.set_bconvert_pmi(false);
    task.set_bconvert_onlyvisiblenode(false);
    task.set_ilogtype_default(2);
    task.set_iloglevel_default(1);
    ToleranceConfig* g = task.add_lodtolsetting()->mutable_generaltolcfg();
    g->mutable_tol_entity()->set_dlinertol(0.2);
    g->mutable_tol_quilt()->set_dangletol(15);
    setUserParam(task, "General_ConvertBorderline", std::int32_t(1));  // as the sheet writes it
    return task;
}

QStringList Rows(QTreeWidget* tree) {
    QStringList rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QString indent;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) indent += "  ";
        rows << indent + (*it)->text(0) + ((*it)->text(1).isEmpty() ? "" : "=" + (*it)->text(1));
    }
    return rows;
}

TEST(GridDlg, ShowsTheTaskInGroups) {
    GridDialog d(SampleTask());
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("参数测试属性页"));
    QTreeWidget* tree = d.grid()->Tree();
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("参数"));
    EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("值"));
    EXPECT_EQ(Rows(tree), QStringList({"PMI设置",
                                       "  转换PMI=False",
                                       "  转换视图=True",
                                       "  注解的最大引线长度=10.000000",
                                       "实体设置",
                                       "  是否只转换可见实体=False",
                                       "  是否只转换可见实例=False",
                                       "  是否转换边界线=True",
                                       "公差设置",
                                       "  实体公差设置",
                                       "    折线公差=0.200000",
                                       "    角度公差=30.000000",
                                       "  平面公差设置",
                                       "    折线公差=0.500000",
                                       "    角度公差=15.000000",
                                       "  线缆公差设置",
                                       "    折线公差=0.500000",
                                       "    角度公差=30.000000",
                                       "输出日志设置",
                                       "  日志输出模式=实时模式",
                                       "  日志输出等级=机械人员"}));
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        EXPECT_TRUE((*it)->isExpanded() || !(*it)->childCount());
    d.grid()->Select(d.dialog.PropertyItem(Grid::kEntityLinear));
    EXPECT_EQ(d.grid()->DescriptionText(), QStringLiteral("折线公差\n设置折线公差，单位为毫米"));
    EXPECT_EQ(d.grid()->Options(d.dialog.PropertyItem(Grid::kLogLevel)),
              QStringList({"普通用户", "机械人员", "开发人员"}));
}

TEST(GridDlg, BorderLineFlagKeepsItsEntrysType) {
    struct Case {
        const char* what;
        int int32Value;  // -1 for none
        int boolValue;   // -1 for none
        UserConfig::EnumVaueType type;
        const char* shown;
        bool hasInt32, hasBool;  // after OK with the flag turned over
    } cases[] = {
        {"int32 1, as the other editors write it", 1, -1, UserConfig::emInt32, "True", true, false},
        {"int32 0", 0, -1, UserConfig::emInt32, "False", true, false},
        {"a bool, as older files hold it", -1, 1, UserConfig::emBool, "True", false, true},
        {"both, read as its own type", 0, 1, UserConfig::emInt32, "False", true, true},
        {"missing: added as int32 0", -1, -1, UserConfig::emInt32, "False", true, false},
    };
    for (const Case& c : cases) {
        ConvertConfig task;
        if (c.int32Value >= 0 || c.boolValue >= 0) {
            UserConfig* entry = task.add_userconfig();
            entry->set_configname("General_ConvertBorderline");
            entry->set_valuetype(c.type);
            if (c.int32Value >= 0) entry->set_int32value(c.int32Value);
            if (c.boolValue >= 0) entry->set_boolvalue(c.boolValue != 0);
        }
        GridDialog d(task);
        EXPECT_EQ(d.Value(Grid::kBorderLines), c.shown) << c.what;
        const bool on = d.Value(Grid::kBorderLines) != "True";
        ASSERT_TRUE(d.Set(Grid::kBorderLines, on ? "True" : "False")) << c.what;
        d.dialog.accept();
        const ConvertConfig w = d.Written();
        ASSERT_EQ(w.userconfig_size() > 0, true) << c.what;
        const UserConfig* entry = getUserParam(w, "General_ConvertBorderline");
        ASSERT_NE(entry, nullptr) << c.what;
        EXPECT_EQ(entry->valuetype(), c.type) << c.what;
        EXPECT_EQ(entry->has_int32value(), c.hasInt32) << c.what;
        EXPECT_EQ(entry->has_boolvalue(), c.hasBool) << c.what;
        if (c.hasInt32) {
            EXPECT_EQ(entry->int32value(), on ? 1 : 0) << c.what;
        }
        if (c.hasBool) {
            EXPECT_EQ(entry->boolvalue(), on) << c.what;
        }
        // Shown again as stored.
        GridDialog again(w);
        EXPECT_EQ(again.Value(Grid::kBorderLines), on ? "True" : "False") << c.what;
    }
}

TEST(GridDlg, OkStoresEveryValueInBothFiles) {
    GridDialog d(SampleTask());
    EXPECT_TRUE(d.Set(Grid::kVisibleInstances, "True"));
    EXPECT_TRUE(d.Set(Grid::kPmi, "True"));
    EXPECT_TRUE(d.Set(Grid::kLogType, "不输出"));
    EXPECT_TRUE(d.Set(Grid::kLogLevel, "普通用户"));
    EXPECT_TRUE(d.Set(Grid::kLeaderLength, " 12.5 "));
    EXPECT_TRUE(d.Set(Grid::kCableAngular, "45"));
    EXPECT_TRUE(d.grid()->IsChanged(d.dialog.PropertyItem(Grid::kPmi)));
    EXPECT_TRUE(d.dialog.PropertyItem(Grid::kPmi)->font(1).bold());  // changed values are marked
    EXPECT_FALSE(d.dialog.PropertyItem(Grid::kViews)->font(1).bold());
    d.dialog.accept();
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    ConvertConfig fromDefault;
    ASSERT_TRUE(ReadTask(d.home.DefaultFile(), fromDefault));  // written whether or not it existed
    const ConvertConfig w = d.Written();
    EXPECT_EQ(fromDefault.SerializeAsString(), w.SerializeAsString());
    EXPECT_TRUE(w.bconvert_pmi());
    EXPECT_TRUE(w.bconvert_modeldisplay());
    EXPECT_TRUE(w.has_bconvert_modeldisplay());
    EXPECT_TRUE(w.bconvert_onlyvisibleinstance());
    EXPECT_FALSE(w.bconvert_onlyvisiblenode());
    EXPECT_EQ(w.ilogtype_default(), 0);
    EXPECT_TRUE(w.has_iloglevel_default());
    EXPECT_EQ(w.iloglevel_default(), 0);
    EXPECT_DOUBLE_EQ(LevelZero(w).tol_entity().dlinertol(), 0.2);
    EXPECT_DOUBLE_EQ(LevelZero(w).tol_quilt().dangletol(), 15);
    EXPECT_DOUBLE_EQ(LevelZero(w).tol_cable().dangletol(), 45);
    double leader = 0;
    EXPECT_EQ(getUserParamValue(w, "Other_PMI_MaxLeaderLength", leader), 1);
    EXPECT_DOUBLE_EQ(leader, 12.5);
    EXPECT_EQ(getUserParam(w, "Other_PMI_MaxLeaderLength")->valuetype(), UserConfig::emDouble);

    GridDialog again(w);
    EXPECT_EQ(again.Value(Grid::kLogLevel), QStringLiteral("普通用户"));
    EXPECT_EQ(again.Value(Grid::kLeaderLength), "12.500000");
}

TEST(GridDlg, OnlyTheOptionsAreAccepted) {
    GridDialog d(SampleTask());
    EXPECT_FALSE(d.Set(Grid::kPmi, "true"));
    EXPECT_FALSE(d.Set(Grid::kLogType, "其它"));
    EXPECT_EQ(d.Value(Grid::kLogType), QStringLiteral("实时模式"));

    // The editors: a drop list of the options; a line edit that takes only a number.
    QTreeWidget* tree = d.grid()->Tree();
    QAbstractItemDelegate* delegate = tree->itemDelegateForColumn(1);
    ASSERT_NE(delegate, nullptr);
    QTreeWidgetItem* logType = d.dialog.PropertyItem(Grid::kLogType);
    tree->setCurrentItem(logType, 1);
    const QModelIndex at = tree->currentIndex();
    std::unique_ptr<QWidget> editor(delegate->createEditor(tree->viewport(), QStyleOptionViewItem(), at));
    auto* combo = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->count(), 3);
    delegate->setEditorData(combo, at);
    EXPECT_EQ(combo->currentText(), QStringLiteral("实时模式"));
    combo->setCurrentIndex(0);
    delegate->setModelData(combo, tree->model(), at);
    EXPECT_EQ(d.Value(Grid::kLogType), QStringLiteral("不输出"));

    tree->setCurrentItem(d.dialog.PropertyItem(Grid::kEntityAngular), 1);
    std::unique_ptr<QWidget> numberEditor(
        delegate->createEditor(tree->viewport(), QStyleOptionViewItem(), tree->currentIndex()));
    auto* edit = qobject_cast<QLineEdit*>(numberEditor.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->validator(), nullptr);
    QString text = "abc";
    int pos = 0;
    EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Invalid);
    text = "2.5";
    EXPECT_EQ(edit->validator()->validate(text, pos), QValidator::Acceptable);
}

TEST(GridDlg, TextThatIsNoNumberIsRefused) {
    const struct {
        int property;
        const char* text;
    } cases[] = {{Grid::kQuiltLinear, "abc"}, {Grid::kLeaderLength, ""}, {Grid::kEntityAngular, "inf"}};
    for (const auto& c : cases) {
        const int property = c.property;
        GridDialog d(SampleTask());
        const std::string before = FileBytes(d.caller);
        ASSERT_TRUE(d.Set(property, c.text));
        d.dialog.accept();
        EXPECT_TRUE(d.dialog.isVisible()) << property;
        ASSERT_EQ(d.home.prompts.size(), 1u) << property;
        EXPECT_EQ(d.grid()->Tree()->currentItem(), d.dialog.PropertyItem(property));
        EXPECT_EQ(FileBytes(d.caller), before);
        EXPECT_FALSE(fs::exists(d.home.DefaultFile()));
    }
}

TEST(GridDlg, NoReadableFileShowsTheInitialTexts) {
    GridDialog d(ConvertConfig(), false);  // no caller's file, no template
    const char* expected[Grid::kPropertyCount] = {"False", "False", "10.0",     "False",   "False",
                                                  "False", "5.0",   "30.0",     "1.0",     "22.4",
                                                  "1.0",   "60.0",  "缓存模式", "普通用户"};
    for (int i = 0; i < Grid::kPropertyCount; ++i) EXPECT_EQ(d.Value(i), QString::fromUtf8(expected[i])) << i;
    d.dialog.accept();
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
    ConvertConfig w;
    ASSERT_TRUE(ReadTask(d.home.DefaultFile(), w));
    ASSERT_EQ(w.lodtolsetting_size(), 3);  // the missing settings were added
    EXPECT_DOUBLE_EQ(LevelZero(w).tol_quilt().dangletol(), 22.4);
    EXPECT_EQ(w.ilogtype_default(), 1);
    EXPECT_FALSE(w.bconvert_pmi());
    EXPECT_EQ(IntParam(w, "General_ConvertBorderline"), 0);
    EXPECT_EQ(d.Written().ByteSizeLong(), 0u);  // the caller's file was not named
}

TEST(GridDlg, CancelWritesNothingAndTheEntryPointAnswers) {
    TaskHome home;
    const fs::path task = home.File("task.cfg");
    WriteTask(task, SampleTask());
    const std::string before = FileBytes(task);
    for (const char* slot : {"reject", "accept"}) {
        QTimer::singleShot(0, [slot] {
            auto* grid = dynamic_cast<Grid*>(QApplication::activeModalWidget());
            ASSERT_NE(grid, nullptr);
            grid->Grid()->SetValue(grid->PropertyItem(Grid::kPmi), "True");
            QMetaObject::invokeMethod(grid, slot);
        });
        const int result = DoModalCongifGirdDlg(task.wstring().c_str(), nullptr, nullptr);
        ConvertConfig w;
        ASSERT_TRUE(ReadTask(task, w));
        if (std::string(slot) == "reject") {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(FileBytes(task), before);
            EXPECT_FALSE(fs::exists(home.DefaultFile()));
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(w.bconvert_pmi());
        }
    }
}

TEST(GridDlg, FailedWriteIsReported) {
    TaskHome home;
    WriteTask(home.File("task.cfg"), SampleTask());
    Grid dialog;
    const std::wstring blocked = (home.File("task.cfg") / "inner.cfg").wstring();
    dialog.SetTaskFile(blocked);
    dialog.show();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(home.prompts.size(), 1u);
    EXPECT_NE(home.prompts[0].text.find(blocked), std::wstring::npos);
}

}  // namespace
