// The options sheet: its tree, one sheet at a time, the apply protocol of every page and
// a failed write.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>

#include "KoltaUserParams.h"
#include "OptionsTestSupport.h"

namespace fs = std::filesystem;
using kolta::config::TextLanguage;

namespace {

// The tree as text: "General[File,Display]" for a category, "Update" for a page.
std::vector<std::string> TreeText(const QTreeWidget* tree) {
    std::vector<std::string> out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = tree->topLevelItem(i);
        std::string text = item->text(0).toStdString();
        if (item->childCount() > 0) {
            text += "[";
            for (int j = 0; j < item->childCount(); ++j)
                text += (j ? "," : "") + item->child(j)->text(0).toStdString();
            text += "]";
        }
        out.push_back(text);
    }
    return out;
}

}  // namespace

TEST(OptionsSheet, TheTreeHoldsThirteenPagesInTheirCategoriesInEitherLanguage) {
    struct Case {
        TextLanguage language;
        std::vector<std::string> tree;
        const char* title;
    } cases[] = {
        {TextLanguage::English,
         {"General[File,Display,Navigation,Log]", "Animation[Play,Record]", "ClipPLane", "Scene", "Update",
          "Measurements Markup[Seal,Markup,MagneticLine]", "UserNote"},
         "Kolta Options"},
        {TextLanguage::Chinese,
         {"常规[文件,显示,鼠标,日志]", "动画[播放,录制]", "剖面", "场景参数", "更新", "标记[图章,PMI,磁力线]",
          "批注"},
         "系统配置选项"},
    };
    for (const Case& c : cases) {
        OptionsFixture f({}, c.language);
        CMyPropertySheet* sheet = f.Open();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(TreeText(sheet->GetNavigationTree()), c.tree);
        EXPECT_EQ(sheet->windowTitle().toStdString(), c.title);
        EXPECT_EQ(sheet->GetPageCount(), 13);
        EXPECT_EQ(sheet->GetNavigationTree()->width(), 200);
        // The language and conversion pages are built, never placed or shown.
        auto* stack = sheet->findChild<QStackedWidget*>(QStringLiteral("pages"));
        EXPECT_EQ(stack->count(), 13);
        for (CPropertyPageBase* hidden :
             std::vector<CPropertyPageBase*>{&sheet->m_LanguagePage, &sheet->m_ConvertPage}) {
            EXPECT_EQ(stack->indexOf(hidden), -1);
            EXPECT_FALSE(hidden->isVisible());
            EXPECT_FALSE(hidden->IsInitialised());
        }
        // Modeless, with the first page shown, OK and Cancel ready and Apply waiting.
        EXPECT_FALSE(sheet->isModal());
        EXPECT_EQ(sheet->GetActivePage(), &sheet->m_FilePage);
        EXPECT_TRUE(sheet->GetButton(CPropertySheetBase::kOk)->isEnabled());
        EXPECT_TRUE(sheet->GetButton(CPropertySheetBase::kCancel)->isEnabled());
        EXPECT_FALSE(sheet->GetButton(CPropertySheetBase::kApply)->isEnabled());
    }
}

TEST(OptionsSheet, InEnglishTheCaptionsAndTheTextsNeverRelabelledAreEnglish) {
    OptionsFixture f;
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(&sheet->m_PMIPage);
    EXPECT_EQ(sheet->m_PMIPage.Control<QLabel>(1801)->text(), QStringLiteral("Preselection:"));
    // Not relabelled from the string table: the template's text in English.
    EXPECT_EQ(sheet->m_PMIPage.Control<QLabel>(1804)->text(), QStringLiteral("Envelope fill:"));
    EXPECT_EQ(sheet->m_PMIPage.Control<QLabel>(1805)->text(), QStringLiteral("Envelope frame:"));
    sheet->SetActivePage(&sheet->m_PlayPage);
    EXPECT_EQ(sheet->m_PlayPage.Control<QCheckBox>(1313)->text(),
              QStringLiteral("Clear sections not in the animation"));
    sheet->SetActivePage(&sheet->m_FilePage);
    EXPECT_EQ(sheet->m_FilePage.Control<QCheckBox>(2003)->text(), QStringLiteral("Online Conversion:"));
}

// The Chinese sheet keeps the template's texts.
TEST(OptionsSheet, InChineseTheTextsNeverRelabelledAreTheTemplates) {
    OptionsFixture f({}, TextLanguage::Chinese);
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(&sheet->m_PMIPage);
    EXPECT_EQ(sheet->m_PMIPage.Control<QLabel>(1804)->text(), QString::fromUtf8("包络填充："));
    EXPECT_EQ(sheet->m_PMIPage.Control<QLabel>(1805)->text(), QString::fromUtf8("包络线框："));
    sheet->SetActivePage(&sheet->m_PlayPage);
    EXPECT_EQ(sheet->m_PlayPage.Control<QCheckBox>(1313)->text(), QString::fromUtf8("清除非动画的剖面"));
}

TEST(OptionsSheet, OpeningTwiceLeavesOneSheetOnTheCurrentConfiguration) {
    OptionsFixture f;
    CMyPropertySheet* first = f.Open();
    ASSERT_NE(first, nullptr);
    first->SetActivePage(&first->m_DisplayPage);
    first->m_DisplayPage.Control<QCheckBox>(1001)->click();  // not applied: lost
    CMyPropertySheet* second = f.Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(OptionsFixture::Sheets().size(), 1u);
    second->SetActivePage(&second->m_DisplayPage);
    EXPECT_EQ(second->m_DisplayPage.Control<QCheckBox>(1001)->isChecked(), f.config->bcoordinate());
    // Closed, the sheet stays until the next opening replaces it.
    second->reject();
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(OptionsFixture::Sheets().size(), 1u);
}

TEST(OptionsSheet, EachPageWritesTheFileAndTellsTheViewAsItsProtocolSays) {
    // For each 321 the view got: whether the file was already written.
    struct Case {
        const char* name;
        CPropertyPageBase* (*page)(CMyPropertySheet&);
        std::vector<bool> reapplied;
        bool writesConfig;
    } cases[] = {
        {"display",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_DisplayPage; },
         {false, true},
         true},
        {"file", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_FilePage; }, {true}, true},
        {"play", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_PlayPage; }, {true}, true},
        {"record", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_RecPage; }, {true}, true},
        {"navigation",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_MouseNavigation; },
         {false},
         true},
        {"PMI", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_PMIPage; }, {false}, true},
        {"update", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_UpdatePage; }, {false}, true},
        {"scene",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_HPSettingPage; },
         {false},
         true},
        {"log", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_LogPage; }, {}, true},
        {"user note", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_UserNotePage; }, {}, true},
        {"magnetic line",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_MagneticLinePage; },
         {},
         true},
        {"clip plane",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_ClipPlanePage; },
         {},
         true},
        // The seal page writes the seal list, not the configuration, then tells the view.
        {"seal", [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_SealPage; }, {false}, false},
        {"language",
         [](CMyPropertySheet& s) -> CPropertyPageBase* { return &s.m_LanguagePage; },
         {false},
         true},
    };
    for (const Case& c : cases) {
        OptionsFixture f;
        CMyPropertySheet* sheet = f.Open();
        ASSERT_NE(sheet, nullptr) << c.name;
        CPropertyPageBase* page = c.page(*sheet);
        page->Initialise();
        // Something the file does not hold yet, so that a write shows.
        f.config->setUserConfigParam("ProtocolProbe", true);
        const std::string before = ReadFile(f.store.ConfigPath());
        EXPECT_TRUE(page->OnApply()) << c.name;
        EXPECT_EQ(f.reapplied, c.reapplied) << c.name;
        EXPECT_EQ(ReadFile(f.store.ConfigPath()) != before, c.writesConfig) << c.name;
        EXPECT_TRUE(f.prompts.empty()) << c.name;
        EXPECT_TRUE(TempHome::Messages().empty()) << c.name;
    }
}

TEST(OptionsSheet, ApplyAppliesThePagesShownAndOkClosesTheSheet) {
    OptionsFixture f;
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    sheet->SetActivePage(&sheet->m_UpdatePage);
    QPushButton* apply = sheet->GetButton(CPropertySheetBase::kApply);
    sheet->m_UpdatePage.Control<QCheckBox>(7001)->click();
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(f.Stored().SerializeAsString(), f.config->SerializeAsString());
    std::int32_t update = 0;
    EXPECT_TRUE(f.Stored().getUserConfigParamValue("strUpdate", update));
    EXPECT_EQ(update, 1);
    // Pages never shown were not applied: the display page's fields stay absent.
    EXPECT_FALSE(f.Stored().has_irendermode());
    EXPECT_FALSE(sheet->m_DisplayPage.IsInitialised());
    // The file page was shown first and applied: its keys are there.
    bool example = false;
    EXPECT_TRUE(f.Stored().getUserConfigParamValue("bExampleFile", example));

    sheet->SetActivePage(&sheet->m_MouseNavigation);
    sheet->m_MouseNavigation.Control<QComboBox>(7014)->setCurrentIndex(2);
    sheet->GetButton(CPropertySheetBase::kOk)->click();
    EXPECT_FALSE(sheet->isVisible());
    std::int32_t style = 0;
    EXPECT_TRUE(f.Stored().getUserConfigParamValue("strMouseStyle", style));
    EXPECT_EQ(style, 2);
}

TEST(OptionsSheet, CancelLeavesTheConfigurationAndTheFileAlone) {
    OptionsFixture f;
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    const std::string before = ReadFile(f.store.ConfigPath());
    sheet->m_FilePage.Control<QCheckBox>(2001)->click();
    sheet->GetButton(CPropertySheetBase::kCancel)->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(ReadFile(f.store.ConfigPath()), before);
    bool example = true;
    EXPECT_FALSE(f.config->getUserConfigParamValue("bExampleFile", example));
}

TEST(OptionsSheet, AFailedWriteIsReportedAndKeepsTheSheetOpenWithApplyOffered) {
    OptionsFixture f;
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    // A folder where the file should be: the write cannot replace it.
    fs::remove(f.store.ConfigPath());
    fs::create_directories(f.store.ConfigPath() / "inside");
    sheet->SetActivePage(&sheet->m_LogPage);
    sheet->m_LogPage.Control<QComboBox>(2406)->setCurrentIndex(2);
    sheet->GetButton(CPropertySheetBase::kOk)->click();
    EXPECT_EQ(TempHome::Messages(), std::vector<unsigned>{kolta::config::kTextWriteConfigError});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActivePage(), &sheet->m_FilePage);
    EXPECT_TRUE(sheet->GetButton(CPropertySheetBase::kApply)->isEnabled());
    // The configuration stays as edited.
    bool example = false;
    EXPECT_TRUE(f.config->getUserConfigParamValue("bExampleFile", example));

    // Once the file can be written, Apply writes it.
    fs::remove_all(f.store.ConfigPath());
    TempHome::Messages().clear();
    sheet->GetButton(CPropertySheetBase::kApply)->click();
    EXPECT_TRUE(TempHome::Messages().empty());
    std::int32_t level = 0;
    EXPECT_TRUE(f.Stored().getUserConfigParamValue("LogLevel", level));
    EXPECT_EQ(level, 2);
}

TEST(OptionsSheet, ASheetWithoutAViewAppliesWithoutTellingAnyone) {
    OptionsFixture f;
    ASSERT_EQ(f.store.SetConfig(nullptr, nullptr), 1);
    ASSERT_EQ(OptionsFixture::Sheets().size(), 1u);
    CMyPropertySheet* sheet = OptionsFixture::Sheets().front();
    sheet->SetActivePage(&sheet->m_DisplayPage);
    EXPECT_TRUE(sheet->m_DisplayPage.OnApply());
    EXPECT_TRUE(f.reapplied.empty());
    EXPECT_EQ(f.Stored().SerializeAsString(), f.config->SerializeAsString());
}

TEST(OptionsSheet, TheSheetIsDraggedByItsClientArea) {
    OptionsFixture f;
    CMyPropertySheet* sheet = f.Open();
    ASSERT_NE(sheet, nullptr);
    sheet->move(100, 100);
    const QPoint start = sheet->frameGeometry().topLeft();
    // A point of the sheet itself, beside the buttons.
    const QPoint local(5, sheet->height() - 5);
    const QPoint global = sheet->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(sheet, &press);
    QMouseEvent drag(QEvent::MouseMove, local + QPoint(30, 20), global + QPoint(30, 20), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sheet, &drag);
    EXPECT_EQ(sheet->frameGeometry().topLeft(), start + QPoint(30, 20));
}
