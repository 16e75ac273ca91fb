// The clash dialogs on the document's engine in the running viewer: the tolerance edit and its
// arrows, the input groups with deletion, self-check and the two-group layout, the exclusion page,
// the result list's navigation, and the ways the dialogs end the command.
#include <Inventor/SoPath.h>

#include <fstream>

#include "CKoltaConfigOption.h"
#include "KoltaConfigPaths.h"
#include "doc/SoKAF_ComponentKit.h"
#include "support/ClashViewerFixture.h"

using namespace clashtest;

namespace {

const wchar_t kToleranceRange[] = L"The tolerance must lie between 0 and 9999999.";
const wchar_t kTooFewInputs[] = L"At least two instances must be given to check.";

// The engine's group 1 as the tails of its paths.
std::vector<SoNode*> GroupTails(CCollisionManager* engine) {
    std::vector<SoNode*> out;
    for (const _collisionIns& record : engine->GetIns()) out.push_back(record.pPath->getTail());
    return out;
}

std::vector<int> Selected(QTreeWidget* list) {
    std::vector<int> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

void SelectRows(QTreeWidget* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int row : rows) list->topLevelItem(row)->setSelected(true);
}

}  // namespace

TEST_F(ClashCheck, ToleranceEditFollowsItsRules) {
    Open({});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionOptionDialog* options = cmd->GetOptionDialog();
    QLineEdit* tolerance = options->Tolerance();

    struct FocusCase {
        const char* text;
        const char* after;
    };
    for (const FocusCase& c : std::vector<FocusCase>{
             {"-0.00001", "0.0"}, {"0.00005", "0.0"}, {"-1", "-1"}, {"abc", "0.0"}, {"0.2", "0.2"}}) {
        tolerance->setText(QString::fromLatin1(c.text));
        options->OnKillFocusTolerance();
        EXPECT_EQ(tolerance->text(), QString::fromLatin1(c.after)) << c.text;
    }
    struct ArrowCase {
        const char* text;
        int delta;  // the up-down control's change: 0 or less is its up arrow
        const char* after;
    };
    for (const ArrowCase& c : std::vector<ArrowCase>{
             {"0.1", -1, "1.10"}, {"0.5", 1, "0.0"}, {"2.5", 1, "1.50"}, {"3", 0, "4.00"}}) {
        tolerance->setText(QString::fromLatin1(c.text));
        options->OnDeltaPosTolerance(c.delta);
        EXPECT_EQ(tolerance->text(), QString::fromLatin1(c.after)) << c.text;
    }

    // Out of range: refused before anything reaches the engine.
    CCollisionManager* engine = cmd->GetEngine();
    engine->m_fTolerance = 0.0f;
    for (const char* text : {"-1", "10000000"}) {
        tolerance->setText(QString::fromLatin1(text));
        options->OKButton()->setEnabled(true);
        options->OnOK();
        EXPECT_FLOAT_EQ(engine->m_fTolerance, 0.0f) << text;
        EXPECT_TRUE(options->InputsEnabled()) << text;
    }
    EXPECT_EQ(PromptsSaying(kToleranceRange), 2);
    // Too few inputs: the tolerance and the mode are kept, the run does not start.
    tolerance->setText(QStringLiteral("0.3"));
    options->Mode()->setCurrentIndex(1);
    options->OnOK();
    EXPECT_EQ(PromptsSaying(kTooFewInputs), 1);
    EXPECT_FLOAT_EQ(engine->m_fTolerance, 0.3f);
    EXPECT_EQ(engine->m_bExact.load(), 1);
    EXPECT_TRUE(options->InputsEnabled());
    EXPECT_EQ(cmd->GetStartedRuns(), 0);
}

TEST_F(ClashCheck, InputGroupsListAndDeleteTheEnginesRecords) {
    Open({});
    // The selection when the dialog opens is group A.
    Select({m_ids.redLeft, m_ids.redRight});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionManager* engine = cmd->GetEngine();
    CCollisionOptionDialog* options = cmd->GetOptionDialog();
    CCollisionInputDialog* page = options->InputPage();
    QTreeWidget* listA = page->ListA();
    ASSERT_EQ(listA->topLevelItemCount(), 2);
    EXPECT_TRUE(options->OKButton()->isEnabled());

    Select({m_ids.green});
    page->OnCommand(32003);
    page->OnCommand(32004);
    EXPECT_EQ(Scene()->getNumSelected(), 0);
    EXPECT_FALSE(page->IsEnabled(32004));
    ASSERT_EQ(listA->topLevelItemCount(), 4);
    const std::wstring names[] = {L"Red", L"Red", L"Green", L"Assembly structure"};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Text(listA, row, 1), names[row]);
        EXPECT_EQ(Text(listA, row, 2).empty(), row == 3) << row;
        // Only the assembly row shows the self-check picture.
        EXPECT_EQ(listA->topLevelItem(row)->icon(3).isNull(), row != 3) << row;
    }

    // Rows 1 and 3 go: the engine loses inputs 1 and then 2, the former rows 0 and 2 stay.
    const std::vector<SoNode*> before = GroupTails(engine);
    SelectRows(listA, {1, 3});
    EXPECT_TRUE(page->IsEnabled(32006));
    page->OnCommand(32006);
    EXPECT_EQ(GroupTails(engine), (std::vector<SoNode*>{before[0], before[2]}));
    ASSERT_EQ(listA->topLevelItemCount(), 2);
    EXPECT_EQ(Text(listA, 1, 1), L"Green");
    EXPECT_TRUE(page->IsEnabled(32004));
    EXPECT_FALSE(page->IsEnabled(32006));

    // The "Self" header sets every flag to the negation of the first record's.
    page->OnCommand(32004);
    ASSERT_EQ(engine->GetIns().size(), 3u);
    ASSERT_TRUE(engine->GetIns1SelfFlg(0));
    page->OnClickHeaderA(3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(engine->GetIns1SelfFlg(i)) << i;
    page->OnClickHeaderA(3);
    page->OnClickListA(2, 3);
    EXPECT_TRUE(engine->GetIns1SelfFlg(0));
    EXPECT_FALSE(engine->GetIns1SelfFlg(2));

    // Two groups: list B comes, and OK needs a record in each.
    page->OnCommand(32012);
    EXPECT_TRUE(page->IsTwoGroupLayout());
    EXPECT_EQ(engine->m_bTwoGroup, 1);
    EXPECT_FALSE(page->ListB()->isHidden());
    EXPECT_FALSE(options->OKButton()->isEnabled());
    Select({m_ids.redRight});
    page->OnCommand(32007);
    EXPECT_EQ(page->ListB()->topLevelItemCount(), 1);
    EXPECT_TRUE(options->OKButton()->isEnabled());
    page->OnCommand(32012);
    EXPECT_EQ(engine->m_bTwoGroup, 0);
    EXPECT_TRUE(page->ListB()->isHidden());
}

TEST_F(ClashCheck, ExclusionPageEditsTheIgnoreList) {
    Open({});
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    CCollisionManager* engine = cmd->GetEngine();
    CCollisionIgnoreDialog* page = cmd->GetOptionDialog()->IgnorePage();
    EXPECT_EQ(engine->m_bIgnoreSameIns, 1);
    EXPECT_TRUE(page->ShowsSameInstanceOn());
    page->OnCommand(32014);
    EXPECT_EQ(engine->m_bIgnoreSameIns, 0);
    EXPECT_FALSE(page->ShowsSameInstanceOn());

    Select({m_ids.redLeft, m_ids.green});
    page->OnCommand(32013);
    ASSERT_EQ(page->List()->topLevelItemCount(), 2);
    EXPECT_EQ(Text(page->List(), 1, 1), L"Green");
    SelectRows(page->List(), {0, 1});
    page->OnCommand(32015);
    EXPECT_TRUE(engine->GetIgnoreIns().empty());
    EXPECT_EQ(page->List()->topLevelItemCount(), 0);
}

// Two clashes: the right red box meets both the left one and the green one.
TEST_F(ClashCheck, ResultArrowsWrapAndFollowTheEngine) {
    kafmodel::Layout layout;
    layout.redRightX = -1.5f;
    layout.greenY = 0.5f;
    Open(layout);
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    RunOnAssembly(cmd, 0);
    CCollisionManager* engine = cmd->GetEngine();
    CCollisionResultDialog* results = cmd->GetResultDialog();
    QTreeWidget* rows = results->List();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(Text(rows, 1, 2), L"2");

    SelectRows(rows, {0});
    results->OnKey(Qt::Key_Up);
    EXPECT_EQ(engine->m_nCurResult, 1);
    EXPECT_EQ(Selected(rows), std::vector<int>{1});
    results->OnKey(Qt::Key_Down);
    EXPECT_EQ(engine->m_nCurResult, 0);
    EXPECT_EQ(Selected(rows), std::vector<int>{0});
    SelectRows(rows, {1});
    results->OnClickRow(1);
    EXPECT_EQ(engine->m_nCurResult, 1);
    engine->m_bShowAllResult = 1;
    results->MirrorCurrent();
    EXPECT_EQ(Selected(rows), (std::vector<int>{0, 1}));
}

TEST_F(ClashCheck, DialogsEndTheCommandOnlyWithoutResults) {
    Open(Overlapping());
    // Closed before any result: the command ends.
    CCollisionOptionCmd* cmd = Start();
    ASSERT_NE(cmd, nullptr);
    cmd->GetOptionDialog()->CloseButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return Manager()->GetNumRunningCmd() == 0; }));

    // With results the option dialog only hides; the result list's cancel ends the command.
    cmd = Start();
    ASSERT_NE(cmd, nullptr);
    RunOnAssembly(cmd, 0);
    cmd->SendMessage(WM_CLASH_SHOW_OPTIONS);
    cmd->GetOptionDialog()->CloseButton()->click();
    ProcessPendingEvents();
    EXPECT_EQ(Manager()->GetNumRunningCmd(), 1);
    EXPECT_TRUE(cmd->GetOptionDialog()->isHidden());
    cmd->GetResultDialog()->OnCancel();
    ASSERT_TRUE(WaitUntil([&] { return Manager()->GetNumRunningCmd() == 0; }));

    // Closing the clash pane ends it too.
    cmd = Start();
    ASSERT_NE(cmd, nullptr);
    RunOnAssembly(cmd, 0);
    m_pane->close();
    ASSERT_TRUE(WaitUntil([&] { return Manager()->GetNumRunningCmd() == 0; }));
    EXPECT_EQ(CCollisionManager::Find(Scene(), "CollisionManager"), nullptr);
}

// Started by the frame without the clash option: no pane, the result list opens as a window of its
// own when the run ends. The shipped seed has the option on: this start is seeded from the
// default file instead, which leaves it off.
TEST_F(ClashCheck, FrameStartWithoutPaneOpensTheResultWindow) {
    const fs::path seeds = m_home.path() / "seeds";
    fs::create_directories(seeds);
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig defaults;
    kolta::config::FillDefaultConfig(defaults);
    ASSERT_TRUE(kolta::config::WriteMessageFile(seeds / "KoltaConfig.cfg", defaults));
    struct Seeds {
        explicit Seeds(const fs::path& folder) { kolta::config::SetTemplateFolder(folder); }
        ~Seeds() { kolta::config::SetTemplateFolder({}); }
    } seeded(seeds);
    Open(Overlapping());
    ASSERT_FALSE(m_viewer->app.m_pConfig->bcollision());
    ASSERT_EQ(m_viewer->frame()->GetCommandHost()->RunCommand(kClashCmd), 1);
    ProcessPendingEvents();
    auto* cmd = dynamic_cast<CCollisionOptionCmd*>(Manager()->GetCurrentCmd());
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->GetResultDialog(), nullptr);
    RunOnAssembly(cmd, 0);
    ASSERT_NE(cmd->GetResultDialog(), nullptr);
    EXPECT_TRUE(cmd->GetResultDialog()->isVisible());
    EXPECT_TRUE(cmd->GetResultDialog()->isWindow());
    EXPECT_EQ(cmd->GetResultDialog()->List()->topLevelItemCount(), 1);
}

// A model of one part has nothing to clash: refused before any engine exists.
TEST_F(ClashCheck, SinglePartIsRefused) {
    if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
    const fs::path stl = m_home.path() / "part.stl";
    std::ofstream(stl) << "solid part\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n   vertex 1 0 0\n"
                          "   vertex 0 1 0\n  endloop\n endfacet\nendsolid part\n";
    m_viewer = std::make_unique<RunningViewer>("clash_dialogs",
                                               QStringList{"Kolta", QString::fromStdString(stl.string())});
    ASSERT_EQ(m_viewer->status, 0);
    WaitUntilDrawn(m_viewer->frame(), Viewer());
    ASSERT_NE(Scene()->getActiveComp(), nullptr);
    ASSERT_LE(Scene()->getActiveComp()->getNumEleChildren(), 0);
    ASSERT_NE(Start(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return Manager()->GetNumRunningCmd() == 0; }));
    EXPECT_EQ(PromptsSaying(L"A single part opened on its own cannot be checked for clashes."), 1);
    EXPECT_EQ(CCollisionManager::Find(Scene(), "CollisionManager"), nullptr);
}
