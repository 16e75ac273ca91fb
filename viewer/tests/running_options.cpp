// The options dialog in the running viewer under Xvfb: the ribbon's options button opens
// one sheet over the application's configuration, and what the user applies there takes
// effect in the view (background colour, mouse style) and in the user's file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "CKoltaApp.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CMyPropertySheet.h"
#include "CRibbonBar.h"
#include "CSealsManager.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "View3DInventorViewer.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;

namespace {

std::vector<CMyPropertySheet*> Sheets(QWidget* frame) {
    std::vector<CMyPropertySheet*> out;
    for (CMyPropertySheet* s : frame->findChildren<CMyPropertySheet*>())
        if (s->isVisible()) out.push_back(s);
    return out;
}

// Chooses a page in the tree by its caption, as a click does.
void ChooseInTree(CMyPropertySheet& sheet, const QString& caption) {
    const auto items = sheet.GetNavigationTree()->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1) << caption.toStdString();
    sheet.GetNavigationTree()->setCurrentItem(items.front());
}

void SaveShot(QWidget& widget, const char* name) {
    fs::create_directories(KOLTA_SHOT_DIR);
    widget.grab().save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / name).string()));
}

}  // namespace

TEST(RunningOptions, TheDialogsChangesTakeEffectInTheRunningViewer) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
    ViewerProcess process("running_options");
    // A first start under a Chinese desktop: the interface and the sheet speak Chinese.
    ScopedEnv chinese("LANG", "zh_CN.UTF-8");
    CKoltaApp app;
    ASSERT_EQ(app.InitInstance({"Kolta", viewer_test::SampleModel().c_str()}), 0);
    CMainFrame* frame = app.GetMainFrame();
    View3DInventorViewer* viewer = frame->GetActiveView()->GetViewer();
    WaitUntilDrawn(frame, viewer);

    // The ribbon's options button, twice: one sheet, in the interface language (Chinese).
    QToolButton* options = frame->GetRibbon()->FindButton(ID_OPTIONS);
    ASSERT_NE(options, nullptr);
    options->click();
    options->click();
    WaitUntil([frame] { return Sheets(frame).size() == 1; });
    ASSERT_EQ(Sheets(frame).size(), 1u);
    CMyPropertySheet& sheet = *Sheets(frame).front();
    EXPECT_FALSE(sheet.isModal());

    // Display: a dark blue background, applied.
    ChooseInTree(sheet, QString::fromUtf8("显示"));
    ASSERT_EQ(sheet.GetActivePage(), &sheet.m_DisplayPage);
    sheet.m_DisplayPage.Control<CColorButton>(1550)->Choose(kolta::config::MakeColorRef(0, 0, 128));
    sheet.resize(760, 560);
    ProcessPendingEvents();
    SaveShot(sheet, "options-display.png");
    sheet.GetButton(CPropertySheetBase::kApply)->click();
    const SbColor background = viewer->getBackgroundColor();
    EXPECT_FLOAT_EQ(background[0], 0.0f);
    EXPECT_FLOAT_EQ(background[2], 128.0f / 255.0f);
    EXPECT_EQ(app.m_pConfig->rgb_backgroudcolor().ib(), 128);
    // The view draws it: a corner of the view is the new colour.
    viewer->render();
    WaitUntilDrawn(frame, viewer);
    QWidget* area = viewer->getGLWidget();
    const QPoint corner = area->mapToGlobal(QPoint(4, 4));
    const QImage shot = area->screen()->grabWindow(0, corner.x(), corner.y(), 1, 1).toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(QColor(shot.pixel(0, 0)).blue(), 128);
    EXPECT_EQ(QColor(shot.pixel(0, 0)).red(), 0);

    // Navigation: CATIA, applied with OK.
    EXPECT_NE(viewer->getOperationStyle(), View3DInventorViewer::STYLE_CATIA);
    ChooseInTree(sheet, QString::fromUtf8("鼠标"));
    sheet.m_MouseNavigation.Control<QComboBox>(7014)->setCurrentIndex(2);

    // The seal page with a seal of the user's, to be looked at.
    ChooseInTree(sheet, QString::fromUtf8("图章"));
    const fs::path picture = process.home.path() / "approved.png";
    {
        QImage stamp(120, 60, QImage::Format_RGB32);
        stamp.fill(Qt::white);
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 110; ++x) stamp.setPixel(x, y, qRgb(200, 30, 30));
        stamp.save(QString::fromStdString(picture.string()));
    }
    sheet.m_SealPage.AddSealFile(picture.wstring());
    ProcessPendingEvents();
    SaveShot(sheet, "options-seal.png");
    EXPECT_EQ(sheet.m_SealPage.GetList()->count(), sheet.m_SealPage.GetSeals()->GetSealArrayCount());

    // Scene settings: the high-performance mode hides the property pane at once.
    ChooseInTree(sheet, QString::fromUtf8("场景参数"));
    ASSERT_TRUE(frame->GetPane(IDW_PROPERTY_PANE)->isVisible());
    sheet.m_HPSettingPage.Control<QRadioButton>(1610)->click();

    sheet.GetButton(CPropertySheetBase::kOk)->click();
    ProcessPendingEvents();
    EXPECT_FALSE(frame->GetPane(IDW_PROPERTY_PANE)->isVisible());
    EXPECT_TRUE(frame->GetPane(IDW_MODEL_TREE_PANE)->isVisible());
    EXPECT_TRUE(Sheets(frame).empty());
    EXPECT_EQ(viewer->getOperationStyle(), View3DInventorViewer::STYLE_CATIA);

    // The user's file holds it for the next start.
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig stored;
    {
        std::ifstream in(process.home.UserFolder() / "KoltaConfig.cfg", std::ios::binary);
        ASSERT_TRUE(stored.ParseFromIstream(&in));
    }
    std::int32_t style = 0;
    EXPECT_TRUE(stored.getUserConfigParamValue("strMouseStyle", style));
    EXPECT_EQ(style, 2);
    EXPECT_EQ(stored.rgb_backgroudcolor().ib(), 128);
    EXPECT_TRUE(process.prompts.empty());

    frame->close();
    app.ExitInstance(0);
}
