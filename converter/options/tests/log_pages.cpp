// The log, file, configuration-file and special-part pages, and the special-part dialog; part
// files come from an injected chooser.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "CMyPropertySheet.h"
#include "CTabSpecialPartSetPage.h"
#include "CTaskPropertyPage.h"
#include "TaskOptionsText.h"
#include "support/TaskTestSupport.h"

using namespace QUORIXSOFT::KA::TASK;

namespace {

using Sheet = PageSheet;

TEST(LogPage, RadioButtonsToggleAndNoneMeansBuffered) {
    struct Case {
        const char* what;
        int stored;  // iLogType_Default in the task, -1 for none
        std::vector<int> clicks;
        int shown;  // selected after the clicks, -1 for none
        int written;
    } cases[] = {
        {"unset shows buffered", -1, {}, 1, 1},
        {"another mode", 1, {1214}, 0, 0},
        {"real time clicked again", 2, {1216}, -1, 1},
        {"cleared then chosen", 0, {1214, 1216}, 2, 2},
    };
    for (const Case& c : cases) {
        ConvertConfig task;
        if (c.stored >= 0) task.set_ilogtype_default(c.stored);
        Sheet s(CMyPropertySheet::kLog, task);
        for (int id : c.clicks) s.Get<QRadioButton>(id)->click();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(s.Get<QRadioButton>(1214 + i)->isChecked(), i == c.shown) << c.what << " " << i;
        s.sheet->accept();
        EXPECT_EQ(s.Written().ilogtype_default(), c.written) << c.what;
    }
}

TEST(LogPage, SeedsAndStoresItsParameters) {
    Sheet s(CMyPropertySheet::kLog);
    EXPECT_TRUE(s.Get<QCheckBox>(1211)->isChecked());
    EXPECT_FALSE(s.Get<QCheckBox>(1220)->isChecked());
    EXPECT_EQ(s.Get<QComboBox>(1219)->currentIndex(), 0);
    s.sheet->accept();
    ConvertConfig w = s.Written();
    EXPECT_EQ(IntParam(w, "Log_DebugInfoOutput"), 1);
    EXPECT_EQ(IntParam(w, "Log_ModelCompare"), 0);
    EXPECT_TRUE(w.has_iloglevel_default());

    Sheet t(CMyPropertySheet::kLog, w);
    t.Get<QComboBox>(1219)->setCurrentIndex(2);
    t.Get<QCheckBox>(1220)->click();
    t.sheet->accept();
    w = t.Written();
    EXPECT_EQ(w.iloglevel_default(), 2);
    EXPECT_EQ(IntParam(w, "Log_ModelCompare"), 1);
}

TEST(FilePage, ListOrderIsNoneFastHighQuality) {
    Sheet s(CMyPropertySheet::kFile);
    QComboBox* list = s.Get<QComboBox>(1287);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(IntParam(s.sheet->Task(), "File_CompressType"), 0);
    list->setCurrentIndex(2);  // "高质量压缩" / "7Zip"
    s.sheet->accept();
    EXPECT_EQ(IntParam(s.Written(), "File_CompressType"), 2);
}

TEST(ConfigFilePages, ShowTheDefaultFileAndItsUpdate) {
    for (bool callerPath : {true, false}) {
        Sheet s(CMyPropertySheet::kConfigFile, ConvertConfig(), callerPath);
        EXPECT_EQ(s.Get<QLineEdit>(1284)->text().toStdWString(), s.home.DefaultFileW());
        QCheckBox* update = s.Get<QCheckBox>(1281);
        EXPECT_TRUE(update->isChecked()) << callerPath;
        EXPECT_EQ(update->isEnabled(), callerPath);
        if (callerPath) {
            update->click();
            EXPECT_FALSE(s.sheet->GetUpdateDefault());
        }
        EXPECT_FALSE(s.Get<QPushButton>(1282)->isVisibleTo(s.sheet->GetPage(s.page)));
    }
    // The general mode's page follows the same flag.
    Sheet s(CMyPropertySheet::kOtherGeneral);
    s.Get<QCheckBox>(1211)->click();
    EXPECT_FALSE(s.sheet->GetUpdateDefault());
    s.sheet->ToggleMode();
    ASSERT_TRUE(s.sheet->SetActivePage(CMyPropertySheet::kConfigFile));
    EXPECT_FALSE(Control<QCheckBox>(s.sheet->GetPage(CMyPropertySheet::kConfigFile), 1281)->isChecked());
}

TEST(ConfigFilePage, BrowseShowsTheLastFileChosen) {
    Sheet s(CMyPropertySheet::kConfigFile);
    s.chosen = {{"/a/one.cfg", "/a/two.cfg"}};
    s.Get<QPushButton>(1282)->click();
    EXPECT_EQ(s.Get<QLineEdit>(1284)->text(), "/a/two.cfg");
    EXPECT_EQ(s.titles.value(0), taskoptions::Text(2072));
}

// The special parts of a level, in stored order: name and entity linear tolerance.
std::vector<std::pair<std::string, double>> Parts(const ConvertConfig& task, int level) {
    std::vector<std::pair<std::string, double>> parts;
    if (level >= task.lodtolsetting_size()) return parts;
    for (const ToleranceConfig& p : task.lodtolsetting(level).specialparttolcfg())
        parts.emplace_back(p.straddinfo(), p.tol_entity().dlinertol());
    return parts;
}

QStringList Names(QTableWidget* list) {
    QStringList names;
    for (int r = 0; r < list->rowCount(); ++r) names << list->item(r, 0)->text();
    return names;
}

TEST(SpecialPartPage, AddsEachNameOncePerLevel) {
    Sheet s(CMyPropertySheet::kSpecialPartSet);
    QTableWidget* list = s.Get<QTableWidget>(1253);
    s.Get<QLineEdit>(1250)->setText("0.1");
    s.chosen = {{"/cad/A.prt", "/cad/外壳.asm", "/other/A.prt"}, {"/cad/A.prt"}, {"/cad/A.prt"}};
    s.Get<QPushButton>(1254)->click();
    EXPECT_EQ(Names(list), QStringList({"A.prt", "外壳.asm"}));
    EXPECT_EQ(list->item(0, 1)->text(), "0.100000");
    s.Get<QPushButton>(1254)->click();  // the same name again: skipped
    EXPECT_EQ(list->rowCount(), 2);
    s.Get<QComboBox>(1248)->setCurrentIndex(1);
    EXPECT_EQ(list->rowCount(), 0);
    s.Get<QPushButton>(1254)->click();  // level 1 has its own parts
    EXPECT_EQ(s.titles.value(0), "File Open");
    s.sheet->accept();
    const ConvertConfig w = s.Written();
    EXPECT_EQ(Parts(w, 0), (std::vector<std::pair<std::string, double>>{{"A.prt", 0.1}, {"外壳.asm", 0.1}}));
    EXPECT_EQ(Parts(w, 1), (std::vector<std::pair<std::string, double>>{{"A.prt", 0.1}}));
    EXPECT_FALSE(w.lodtolsetting(0).specialparttolcfg(0).has_configtoltype());
}

TEST(SpecialPartPage, ListShowsStoredPartsLastFirstAndEditsThem) {
    ConvertConfig task;
    LODToleranceConfig* level = task.add_lodtolsetting();
    for (const char* name : {"A", "B", "C"}) {
        ToleranceConfig* part = level->add_specialparttolcfg();
        part->set_straddinfo(name);
        part->mutable_tol_quilt()->set_dangletol(12);
    }
    Sheet s(CMyPropertySheet::kSpecialPartSet, task);
    QTableWidget* list = s.Get<QTableWidget>(1253);
    EXPECT_EQ(Names(list), QStringList({"C", "B", "A"}));
    EXPECT_EQ(list->item(0, 2)->text(), "30.000000");  // entity shown: unset, the default
    s.Get<QComboBox>(1249)->setCurrentIndex(2);        // quilt
    EXPECT_EQ(list->item(0, 2)->text(), "12.000000");

    // "全部" applied to B: every kind of B; then delete C and A.
    s.Get<QComboBox>(1249)->setCurrentIndex(0);
    list->selectRow(1);
    s.Get<QLineEdit>(1251)->setText("7");
    s.Get<QPushButton>(1256)->click();
    const ToleranceConfig& b = s.sheet->Task().lodtolsetting(0).specialparttolcfg(1);
    EXPECT_DOUBLE_EQ(b.tol_entity().dangletol(), 7);
    EXPECT_DOUBLE_EQ(b.tol_cable().dangletol(), 7);
    list->clearSelection();
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->selectRow(0);
    list->selectRow(2);
    s.Get<QPushButton>(1255)->click();
    EXPECT_EQ(Names(list), QStringList({"B"}));
    s.sheet->accept();
    EXPECT_EQ(Parts(s.Written(), 0).size(), 1u);
    EXPECT_EQ(Parts(s.Written(), 0)[0].first, "B");
}

TEST(SpecialPartDialog, EditsACopyThatOkHandsBack) {
    TaskHome home;
    ConvertConfig task;
    CSpecialModelTolSet dialog(task);
    dialog.SetChooser([](const QString&, const QStringList& filters) {
        EXPECT_TRUE(filters.value(0).startsWith(QStringLiteral("所有支持文件")));
        return QStringList({"/x/P.prt"});
    });
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("特殊零件公差设置"));
    QTableWidget* list = Control<QTableWidget>(&dialog, 1124);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->columnWidth(1), 105);
    EXPECT_EQ(list->horizontalHeaderItem(3)->text(), QStringLiteral("剔除零件"));
    Control<QPushButton>(&dialog, 1119)->click();
    EXPECT_EQ(Parts(dialog.Task(), 0).size(), 1u);
    EXPECT_EQ(task.lodtolsetting_size(), 0);  // the caller's task is not touched
    Control<QLineEdit>(&dialog, 1127)->setText("x");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    Control<QLineEdit>(&dialog, 1127)->setText("1");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
