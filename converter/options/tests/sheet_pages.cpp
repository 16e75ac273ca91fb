// Pictures of every page of the sheet, in Chinese and in English, and of the single settings
// dialog and the property-grid dialog, for checking by eye (<build>/test-images/taskoptions/).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>

#include "CConfigPropertyGird.h"
#include "CConvertTaskOptionsDlg.h"
#include "CMyPropertySheet.h"
#include "CTabSpecialPartSetPage.h"
#include "CTaskPropertyPage.h"
#include "KoltaConfigText.h"
#include "KoltaTextWalk.h"
#include "KoltaUserParams.h"
#include "support/TaskTestSupport.h"

namespace fs = std::filesystem;
using namespace QUORIXSOFT::KA::TASK;

namespace {

ConvertConfig SampleTask() {
    ConvertConfig task;
    task.set_ilogtype_default(2);
    LODToleranceConfig* level = task.add_lodtolsetting();
    level->mutable_generaltolcfg()->mutable_tol_entity()->set_dlinertol(0.25);
    for (const char* name : {"bracket.prt", "外壳.asm"}) {
        ToleranceConfig* part = level->add_specialparttolcfg();
        part->set_straddinfo(name);
        part->mutable_tol_entity()->set_dlinertol(0.1);
    }
    ColorMap* map = task.add_specialcolormap();
    map->mutable_rgb_mapping()->set_ir(255);
    map->mutable_rgb_mapped()->set_ig(128);
    return task;
}

// The page's dialog id, which is its object name.
QString PageName(const CMyPropertySheet& sheet, int page) {
    const QWidget* widget = sheet.GetPage(page);
    return widget->objectName();
}

TEST(SheetPictures, EveryPageInBothLanguages) {
    const QString folder = QStringLiteral(KOLTA_SHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (auto language : {kolta::config::TextLanguage::Chinese, kolta::config::TextLanguage::English}) {
        kolta::config::SetTextLanguage(language);
        const char* tag = language == kolta::config::TextLanguage::Chinese ? "zh" : "en";
        TaskHome home;
        WriteTask(home.File("task.cfg"), SampleTask());
        CMyPropertySheet sheet(home.File("task.cfg").wstring());
        sheet.resize(760, 440);
        sheet.show();
        for (int page = 0; page < CMyPropertySheet::kPageCount; ++page) {
            if ((page < CMyPropertySheet::kConvertGeneral) != sheet.IsAdvancedMode()) sheet.ToggleMode();
            ASSERT_TRUE(sheet.SetActivePage(page));
            QApplication::processEvents();
            const QImage picture = sheet.grab().toImage();
            EXPECT_FALSE(picture.isNull());
            const QString name =
                QStringLiteral("%1/%2-%3.png").arg(folder).arg(tag).arg(PageName(sheet, page));
            EXPECT_TRUE(picture.save(name)) << name.toStdString();
        }
        sheet.reject();
    }
}

TEST(DialogPictures, SingleDialogAndGrid) {
    const QString folder = QStringLiteral(KOLTA_SHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    TaskHome home;
    WriteTask(home.File("task.cfg"), SampleTask());
    const std::wstring task = home.File("task.cfg").wstring();

    CConvertTaskOptionsDlg single;
    single.SetUserConfigInfo(task.c_str(), nullptr, nullptr);
    single.show();
    QApplication::processEvents();
    const QString singleName = folder + QStringLiteral("/dialog-1000.png");
    EXPECT_TRUE(single.grab().toImage().save(singleName)) << singleName.toStdString();
    single.reject();

    CConfigPropertyGird grid;
    grid.SetTaskFile(task);
    grid.show();
    QApplication::processEvents();
    const QString gridName = folder + QStringLiteral("/dialog-1136.png");
    EXPECT_TRUE(grid.grab().toImage().save(gridName)) << gridName.toStdString();
    grid.reject();
}

}  // namespace

namespace {

ConvertConfig EnglishTask() {
    ConvertConfig task = SampleTask();
    // Part names are the user's own: English ones here.
    task.mutable_lodtolsetting(0)->mutable_specialparttolcfg(1)->set_straddinfo("housing.asm");
    return task;
}

}  // namespace

// In the English interface every editor speaks English: the sheet page by page in both modes, the
// single settings dialog with its special-part tolerances and the property grid.
TEST(EnglishInterface, EveryEditorShowsOnlyEnglish) {
    TaskHome home;
    kolta::config::SetTextLanguage(kolta::config::TextLanguage::English);
    WriteTask(home.File("task.cfg"), EnglishTask());
    const std::wstring task = home.File("task.cfg").wstring();
    koltatest::TextWalk walk(fs::path(KOLTA_SHOT_DIR) / "english");

    CMyPropertySheet sheet(task);
    sheet.resize(760, 440);
    sheet.show();
    for (int page = 0; page < CMyPropertySheet::kPageCount; ++page) {
        if ((page < CMyPropertySheet::kConvertGeneral) != sheet.IsAdvancedMode()) sheet.ToggleMode();
        ASSERT_TRUE(sheet.SetActivePage(page));
        QApplication::processEvents();
        walk.Window("sheet " + PageName(sheet, page), &sheet);
    }
    sheet.reject();

    CConvertTaskOptionsDlg single;
    single.SetUserConfigInfo(task.c_str(), nullptr, nullptr);
    single.show();
    QApplication::processEvents();
    walk.Window("single dialog", &single);
    CSpecialModelTolSet special(EnglishTask(), &single);
    special.show();
    QApplication::processEvents();
    walk.Window("special part tolerances", &special);
    special.reject();
    single.reject();

    CConfigPropertyGird grid;
    grid.SetTaskFile(task);
    grid.show();
    QApplication::processEvents();
    walk.Window("property grid", &grid);
    grid.reject();

    EXPECT_GT(walk.Texts(), 200);
    for (const std::string& finding : walk.Findings()) ADD_FAILURE() << finding;
    kolta::config::SetTextLanguage(kolta::config::TextLanguage::Chinese);
}
