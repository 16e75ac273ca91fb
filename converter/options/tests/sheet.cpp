// The settings sheet: which task it shows, its two modes, what OK writes (and Cancel does not),
// and the entry point's result.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>

#include "CMyPropertySheet.h"
#include "CTaskPropertyPage.h"
#include "TaskOptionsDlg.h"
#include "TaskOptionsText.h"
#include "support/TaskTestSupport.h"

namespace fs = std::filesystem;
using namespace QUORIXSOFT::KA::TASK;

namespace {

ConvertConfig TaskWithLog(int logType) {
    ConvertConfig task;
    task.set_ilogtype_default(logType);
    return task;
}

// A seeded default file (log type 0) and a caller's file (log type 2).
struct Files {
    TaskHome home;
    fs::path task = home.File("caller.cfg");
    Files() {
        home.WriteTemplate(TaskWithLog(0));
        WriteTask(task, TaskWithLog(2));
    }
};

QCheckBox* Box(CMyPropertySheet& sheet, int page, int id) {
    return Control<QCheckBox>(sheet.GetPage(page), id);
}

QStringList TreeTexts(const QTreeWidget* tree) {
    QStringList texts;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        texts << QString((*it)->parent() ? "  " : "") + (*it)->text(0);
    return texts;
}

TEST(Sheet, ModesAndTheirCategories) {
    Files f;
    CMyPropertySheet sheet(f.task.wstring());
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("参数设定"));
    EXPECT_FALSE(sheet.IsAdvancedMode());
    EXPECT_EQ(sheet.ModeButton()->text(), QStringLiteral("高级"));
    EXPECT_EQ(sheet.ModeButton()->objectName(), "1291");
    EXPECT_EQ(TreeTexts(sheet.Tree()), QStringList({"常规", "  转换", "  精度设置", "  其它"}));
    EXPECT_EQ(sheet.GetActiveIndex(), CMyPropertySheet::kConvertGeneral);

    sheet.ModeButton()->click();
    EXPECT_TRUE(sheet.IsAdvancedMode());
    EXPECT_EQ(sheet.ModeButton()->text(), QStringLiteral("常规"));
    using taskoptions::Text;
    EXPECT_EQ(TreeTexts(sheet.Tree()),
              QStringList({Text(2087), "  转换设置", "  日志", "  颜色匹配", "  KAF文件", Text(2088),
                           "  LOD设置", "  公差值设置", "  特殊件设置", Text(2089), "  配置文件"}));
    EXPECT_EQ(sheet.GetActiveIndex(), CMyPropertySheet::kConvert);
    // A page of the other mode cannot be shown.
    EXPECT_FALSE(sheet.SetActivePage(CMyPropertySheet::kOtherGeneral));

    sheet.ModeButton()->click();
    EXPECT_FALSE(sheet.IsAdvancedMode());
    EXPECT_EQ(sheet.ModeButton()->text(), QStringLiteral("高级"));
    EXPECT_EQ(sheet.Tree()->topLevelItemCount(), 1);
}

TEST(Sheet, TreeShowsPagesAndKeepsARefusingPage) {
    Files f;
    CMyPropertySheet sheet(f.task.wstring());
    sheet.ToggleMode();
    QTreeWidget* tree = sheet.Tree();
    tree->setCurrentItem(tree->topLevelItem(1));  // a category shows its first page
    EXPECT_EQ(sheet.GetActiveIndex(), CMyPropertySheet::kLOD);
    tree->setCurrentItem(tree->topLevelItem(0)->child(2));
    EXPECT_EQ(sheet.GetActiveIndex(), CMyPropertySheet::kColor);
    Control<QLineEdit>(sheet.GetPage(CMyPropertySheet::kColor), 1220)->setText("300");
    tree->setCurrentItem(tree->topLevelItem(2)->child(0));
    EXPECT_EQ(sheet.GetActiveIndex(), CMyPropertySheet::kColor);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0)->child(2));
    EXPECT_EQ(f.home.prompts.size(), 1u);
    EXPECT_FALSE(sheet.ToggleMode());  // nor does the mode change
    EXPECT_TRUE(sheet.IsAdvancedMode());
}

TEST(Sheet, ReadsTheCallersFileElseTheDefault) {
    Files f;
    std::ofstream(f.home.File("damaged.cfg"), std::ios::binary) << std::string("\x1a\x05", 2);
    struct Case {
        const char* what;
        std::wstring path;
        int logType;
    } cases[] = {
        {"caller's file", f.task.wstring(), 2},
        {"no caller's file", L"", 0},
        {"missing caller's file", f.home.File("missing.cfg").wstring(), 0},
        {"damaged caller's file", f.home.File("damaged.cfg").wstring(), 0},
    };
    for (const Case& c : cases) {
        CMyPropertySheet sheet(c.path);
        EXPECT_EQ(sheet.Task().ilogtype_default(), c.logType) << c.what;
        EXPECT_EQ(sheet.DefaultFile(), f.home.DefaultFileW());
    }
}

TEST(Sheet, NeitherFileReadableGivesAnEmptyTask) {
    TaskHome home;  // no template, so no default file
    CMyPropertySheet sheet(home.File("missing.cfg").wstring());
    EXPECT_FALSE(sheet.Task().has_ilogtype_default());
    EXPECT_TRUE(Box(sheet, CMyPropertySheet::kConvertGeneral, 1211)->isChecked());  // PMI as the schema says
}

TEST(Sheet, OkWritesBothFilesWithThePagesShown) {
    Files f;
    CMyPropertySheet sheet(f.task.wstring());
    Box(sheet, CMyPropertySheet::kConvertGeneral, 1211)->click();  // PMI off
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    for (const fs::path& file : {f.task, f.home.DefaultFile()}) {
        ConvertConfig written;
        ASSERT_TRUE(ReadTask(file, written)) << file;
        EXPECT_EQ(written.ilogtype_default(), 2) << file;  // the caller's task, edited
        EXPECT_TRUE(written.has_bconvert_pmi());
        EXPECT_FALSE(written.bconvert_pmi());
        // Only the page shown first was created: its parameters are there, no other page's.
        EXPECT_EQ(IntParam(written, "General_Node_OutputPointSet"), 0);
        EXPECT_EQ(IntParam(written, "General_Body_ConvertLineSet"), 0);
        EXPECT_EQ(IntParam(written, "General_General_IsRelativeTol"), -999);
        EXPECT_EQ(IntParam(written, "Log_DebugInfoOutput"), -999);
        EXPECT_EQ(written.lodtolsetting_size(), 0);
    }
}

TEST(Sheet, CancelWritesNothing) {
    Files f;
    const std::string task = FileBytes(f.task);
    CMyPropertySheet sheet(f.task.wstring());
    const std::string defaults = FileBytes(f.home.DefaultFile());  // seeded by the sheet
    ASSERT_FALSE(defaults.empty());
    Box(sheet, CMyPropertySheet::kConvertGeneral, 1211)->click();
    sheet.ModeButton()->click();
    sheet.reject();
    EXPECT_EQ(FileBytes(f.task), task);
    EXPECT_EQ(FileBytes(f.home.DefaultFile()), defaults);
}

TEST(Sheet, WhichFilesOkWrites) {
    struct Case {
        const char* what;
        bool template_;
        bool callerPath;
        bool updateOff;
        bool defaultWritten;
        bool callerWritten;
    } cases[] = {
        {"both", true, true, false, true, true},
        {"no caller's path: the default only", true, false, false, true, false},
        {"no default file: it is not made", false, true, false, false, true},
        {"update off: the caller's only", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        TaskHome home;
        if (c.template_) home.WriteTemplate(TaskWithLog(0));
        const fs::path caller = home.File("new.cfg");  // missing: made by OK
        CMyPropertySheet sheet(c.callerPath ? caller.wstring() : L"");
        ASSERT_TRUE(sheet.SetActivePage(CMyPropertySheet::kOtherGeneral));
        QCheckBox* update = Box(sheet, CMyPropertySheet::kOtherGeneral, 1211);
        EXPECT_TRUE(update->isChecked()) << c.what;
        EXPECT_EQ(update->isEnabled(), c.callerPath) << c.what;
        if (c.updateOff) update->click();
        const std::string before = c.template_ ? FileBytes(home.DefaultFile()) : std::string();
        Box(sheet, CMyPropertySheet::kConvertGeneral, 1293)->click();  // preview on
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Accepted) << c.what;
        ConvertConfig written;
        EXPECT_EQ(ReadTask(home.DefaultFile(), written) && IntParam(written, "General_Node_SavePreview") == 1,
                  c.defaultWritten)
            << c.what;
        if (c.template_ && !c.defaultWritten) {
            EXPECT_EQ(FileBytes(home.DefaultFile()), before) << c.what;
        }
        EXPECT_EQ(ReadTask(caller, written) && IntParam(written, "General_Node_SavePreview") == 1,
                  c.callerWritten)
            << c.what;
        EXPECT_TRUE(home.prompts.empty()) << c.what;
    }
}

TEST(Sheet, FailedWriteIsReportedAndTheSheetStaysOpen) {
    Files f;
    const fs::path blocked = f.task / "inner.cfg";  // below a file: cannot be written
    CMyPropertySheet sheet(blocked.wstring());
    sheet.show();
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(f.home.prompts.size(), 1u);
    EXPECT_NE(f.home.prompts[0].text.find(blocked.wstring()), std::wstring::npos);
    // The default file was written all the same; Cancel still leaves.
    ConvertConfig written;
    ASSERT_TRUE(ReadTask(f.home.DefaultFile(), written));
    EXPECT_EQ(IntParam(written, "General_Node_SavePreview"), 0);
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
}

TEST(Sheet, EditsCarryAcrossModes) {
    Files f;
    CMyPropertySheet sheet(f.task.wstring());
    Box(sheet, CMyPropertySheet::kConvertGeneral, 1211)->click();  // PMI off
    sheet.ToggleMode();
    QCheckBox* pmi = Box(sheet, CMyPropertySheet::kConvert, 1206);
    EXPECT_FALSE(pmi->isChecked());
    pmi->click();                                           // on again
    Box(sheet, CMyPropertySheet::kConvert, 1212)->click();  // assembly PMI off
    sheet.ToggleMode();
    EXPECT_TRUE(Box(sheet, CMyPropertySheet::kConvertGeneral, 1211)->isChecked());
    sheet.accept();
    ConvertConfig written;
    ASSERT_TRUE(ReadTask(f.task, written));
    EXPECT_TRUE(written.bconvert_pmi());
    EXPECT_EQ(IntParam(written, "General_PMI_ConvertAssembly"), 0);
}

TEST(Sheet, EntryPointAnswersOkOrCancel) {
    Files f;
    const std::string before = FileBytes(f.task);
    for (const char* slot : {"reject", "accept"}) {
        QTimer::singleShot(0, [slot] {
            if (QWidget* modal = QApplication::activeModalWidget()) QMetaObject::invokeMethod(modal, slot);
        });
        const int result = DoModalConfigDlg(f.task.wstring().c_str(), nullptr, nullptr, nullptr);
        if (std::string(slot) == "reject") {
            EXPECT_EQ(result, 2);
            EXPECT_EQ(FileBytes(f.task), before);
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_NE(FileBytes(f.task), before);
        }
    }
}

}  // namespace
