// The property pane on a selected component and the transparency dialog (offscreen).
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTreeWidget>
#include <string>
#include <utility>
#include <vector>

#include "CAssyPropertyDlg.h"
#include "CMessageTarget.h"
#include "CSetTransDialog.h"
#include "KoltaTestBytes.h"
#include "MessageIds.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_InfoKit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/AssemblyTreeFixture.h"
#include "support/CoinAtExit.h"
#include "support/ViewerTestSupport.h"

using treefix::Hex;
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

namespace {

const bool kCoinFinished = (treefix::FinishCoinAtExit(), true);

struct PropertyScene {
    koltatest::TempFolder folder;
    treefix::Ids ids;
    std::unique_ptr<treefix::Scene> scene;
    PropertyScene() {
        viewer_test::OffscreenApp();
        const std::wstring file = folder.WFile("props.kaf");
        EXPECT_TRUE(treefix::WriteAssembly(file, ids));
        scene = std::make_unique<treefix::Scene>(file);
        EXPECT_TRUE(scene->ok());
    }
    SoPath* PathTo(std::uint32_t plcId) const {
        auto* path = new SoPath;
        path->ref();
        EXPECT_EQ(ScnStoreTools::StrPathToSoPath(scene->doc(), Hex(plcId), *path), 0);
        return path;
    }
};

TEST(PropertyPane, ShowsThePrototypeAttributesWithTheirFormats) {
    PropertyScene s;
    SoKAF_ComponentKit* red = s.scene->Kit(Hex(s.ids.redA))->getPrototype();
    SoKAF_InfoKit* info = red->getKAF_Info(true);
    info->addAttribute("Mass", 2.5);
    info->addAttribute("Count", 7);
    info->addAttribute("Ratio", 0.25f);
    info->addAttribute("Serial", 1234567890123LL);
    info->addAttribute("Maker", std::wstring(L"Zhang 张"));
    info->addAttribute("Code", std::string("narrow"));
    CAssyPropertyDlg pane(s.scene->doc());
    SoPath* path = s.PathTo(s.ids.redA);
    s.scene->doc()->select(path);
    const Rows rows = pane.Rows();
    auto value = [&rows](const std::wstring& name) {
        for (const auto& [n, v] : rows)
            if (n == name) return v;
        return std::wstring(L"<missing>");
    };
    EXPECT_EQ(value(L"Mass"), L"2.500000");
    EXPECT_EQ(value(L"Count"), L"7");
    EXPECT_EQ(value(L"Ratio"), L"0.250000");
    EXPECT_EQ(value(L"Serial"), L"1234567890123");
    EXPECT_EQ(value(L"Maker"), L"Zhang 张");
    // Narrow strings are listed without a value; the part's id (unsigned) in decimal.
    EXPECT_EQ(value(L"Code"), L"");
    ASSERT_NE(info->getID(), 0u);
    EXPECT_EQ(value(L"KAF_ID"), std::to_wstring(info->getID()));
    EXPECT_EQ(value(L"KAF_NAME"), L"Red");
    ASSERT_EQ(pane.GetList()->topLevelItemCount(), 1);
    EXPECT_EQ(pane.GetList()->topLevelItem(0)->text(0), QString::fromStdWString(L"属性"));

    // The search box hides the rows that do not match; the description follows the row.
    pane.GetSearch()->setText("mas");
    int visible = 0;
    QTreeWidgetItem* group = pane.GetList()->topLevelItem(0);
    for (int i = 0; i < group->childCount(); ++i) visible += group->child(i)->isHidden() ? 0 : 1;
    EXPECT_EQ(visible, 1);
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == "Mass") pane.GetList()->setCurrentItem(group->child(i));
    EXPECT_TRUE(pane.GetDescription()->text().contains("2.500000"));
    // An id attribute without a number is left out rather than shown empty.
    pane.GetSearch()->clear();
    info->removeAttribute("KAF_ID");
    info->addAttribute("KAF_ID", std::string("x"));
    pane.ShowProperties(red);
    {
        const Rows again = pane.Rows();
        bool id = false, mass = false;
        for (const auto& [n, v] : again) {
            id = id || n == L"KAF_ID";
            mass = mass || n == L"Mass";
        }
        EXPECT_FALSE(id);
        EXPECT_TRUE(mass);
    }

    // Two selected components empty the list; deselecting one of them fills it again
    // only when it is selected once more.
    SoPath* second = s.PathTo(s.ids.subA);
    s.scene->doc()->select(second);
    EXPECT_TRUE(pane.Rows().empty());
    s.scene->doc()->deselect(second);
    EXPECT_TRUE(pane.Rows().empty());
    s.scene->doc()->deselectAll(TRUE);
    s.scene->doc()->select(path);
    EXPECT_FALSE(pane.Rows().empty());
    s.scene->doc()->deselectAll(TRUE);
    EXPECT_TRUE(pane.Rows().empty());
    // Detached, the pane no longer follows the selection.
    pane.SetDocument(nullptr);
    s.scene->doc()->select(path);
    EXPECT_TRUE(pane.Rows().empty());
    path->unref();
    second->unref();
}

TEST(PropertyPane, NullKitAndNoDocumentLeaveItEmpty) {
    viewer_test::OffscreenApp();
    CAssyPropertyDlg pane(nullptr);
    pane.ShowProperties(nullptr);
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_EQ(pane.GetList()->topLevelItemCount(), 0);
}

// A view stand-in that records the transparency messages it gets.
struct Receiver {
    CMessageTarget target;
    std::vector<int> values;
    Receiver() {
        target.CreateTarget(nullptr, 0);
        target.OnMessage(WM_VIEW_SET_TRANSPARENCY, [this](WPARAM w, LPARAM l) -> LRESULT {
            EXPECT_EQ(l, 0);
            values.push_back(int(w));
            return 0;
        });
    }
};

TEST(TransparencyDialog, StartsAtTheTruncatedPercentInAllThreeControls) {
    viewer_test::OffscreenApp();
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.35f, 35}, {0.999f, 99}, {1.0f, 100}};
    for (const auto& [start, shown] : cases) {
        SCOPED_TRACE(start);
        Receiver view;
        CSetTransDialog dialog(view.target.GetSafeHwnd(), start);
        EXPECT_EQ(dialog.GetSlider()->value(), shown);
        EXPECT_EQ(dialog.GetSpin()->value(), shown);
        EXPECT_EQ(dialog.GetEdit()->text(), QString::number(shown));
        EXPECT_FALSE(dialog.GetEdit()->isEnabled());
        EXPECT_EQ(dialog.GetSlider()->pageStep(), 20);
        EXPECT_TRUE(view.values.empty());
    }
}

TEST(TransparencyDialog, EveryScrollMessageSendsTheNewValueOnce) {
    viewer_test::OffscreenApp();
    Receiver view;
    CSetTransDialog dialog(view.target.GetSafeHwnd(), 0.1f);
    EXPECT_EQ(dialog.windowTitle(), QString::fromStdWString(L"设置透明度"));
    dialog.OnHScroll(CSetTransDialog::SB_THUMBTRACK, 35);
    EXPECT_EQ(dialog.GetSpin()->value(), 35);
    EXPECT_EQ(dialog.GetEdit()->text(), "35");
    dialog.OnHScroll(CSetTransDialog::SB_ENDSCROLL, 0);
    dialog.OnHScroll(CSetTransDialog::SB_BOTTOM, 0);
    dialog.OnVScroll(CSetTransDialog::SB_TOP, 0);
    dialog.OnVScroll(CSetTransDialog::SB_THUMBPOSITION, 60);
    dialog.OnVScroll(CSetTransDialog::SB_ENDSCROLL, 0);
    EXPECT_EQ(dialog.GetSlider()->value(), 60);
    EXPECT_EQ(view.values, (std::vector<int>{35, 100, 0, 60}));

    // Through the controls themselves: a page step of the slider and a spin step.
    view.values.clear();
    dialog.GetSlider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(dialog.GetSpin()->value(), 80);
    dialog.GetSpin()->stepDown();
    EXPECT_EQ(dialog.GetSlider()->value(), 79);
    EXPECT_EQ(dialog.GetEdit()->text(), "79");
    EXPECT_EQ(view.values, (std::vector<int>{80, 79}));
}

}  // namespace
