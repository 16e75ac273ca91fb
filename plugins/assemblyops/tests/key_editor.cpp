// The key-frame editor on an animation manager of its own (no model): the tree it builds, its
// toolbar states, the save flows, the tree's selection rules and what closing it drops.
#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CKeyEditorStatic.h"
#include "CMessageTarget.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvTypes.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_Platform.h"
#include "PromptReplies.h"
#include "ShowKeyEditor.h"
#include "support/ViewerTestSupport.h"

using namespace keyeditor;
using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HKeyframe;
namespace fs = std::filesystem;

namespace {

std::unique_ptr<HBhvAnimation> Keyed(const char* name, const char* type, const char* path,
                                     std::initializer_list<int> ticks, const char* interpolator = "Pos") {
    auto animation = std::make_unique<HBhvAnimation>(name, HBhvTargetObject(type, path));
    for (int tick : ticks) animation->AddHKeyFrame(tick, interpolator, HKeyframe());
    return animation;
}

// An editor over a manager holding: a group "G" (two animations inside), a looping animation
// "B" of a part marked for the clash check and a one-key animation "C" of the same part.
class KeyEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        DisplayApp("assemblyops_tests");
        CStringTable::SetLanguage(UiLanguage::Chinese);  // the texts of the Chinese interface
        api = CAnimationAPI::GetInstance(nullptr, nullptr);
        behaviour = manager.AddAnimEng(0, 10, 0, nullptr, nullptr, nullptr);
        behaviour->SetName("Demo");
        auto group = std::make_unique<HBhvAnimation>("G", HBhvTargetObject("FOLDER", "G"));
        inner1 = group->AddChildAnimation(Keyed("G1", "PLCID", "1\\2", {0, 10}));
        inner2 = group->AddChildAnimation(Keyed("G2", "PLCID", "1\\3", {5, 20}));
        folder = behaviour->AddAnimation(std::move(group));
        auto b = Keyed("B", "PLCID", "1\\4", {0, 10, 30});
        b->loop = true;
        b->GetTarget().SetCollision(true);
        partB = behaviour->AddAnimation(std::move(b));
        oneKey = behaviour->AddAnimation(Keyed("C", "PLCID", "1\\4", {40}, "Visible"));
        api->SetAEManager(&manager);
        owner.CreateTarget(nullptr, 0);
        owner.OnMessage(WM_USER + 101, [this](WPARAM, LPARAM) -> LRESULT {
            ++finishRequests;
            return 0;
        });
    }
    void TearDown() override {
        editor.reset();
        CProcessEmluatorKeyEditorDialog::SetSaveDialog({});
        if (api) {
            api->SetAEManager(nullptr);
            api->m_bEnableRec = false;
        }
    }
    CProcessEmluatorKeyEditorDialog& Open(CAnimEngineManager* shown) {
        editor =
            std::make_unique<CProcessEmluatorKeyEditorDialog>(nullptr, shown, nullptr, owner.GetSafeHwnd());
        editor->resize(900, 200);
        editor->show();
        WaitUntilShown(editor.get());
        return *editor;
    }
    std::vector<std::string> Texts(QTreeWidgetItem* item) const {
        std::vector<std::string> out;
        for (int i = 0; i < item->childCount(); ++i) out.push_back(item->child(i)->text(0).toStdString());
        return out;
    }

    CAnimationAPI* api = nullptr;
    CAnimEngineManager manager;
    HBhvBehaviorManager* behaviour = nullptr;
    HBhvAnimation *folder = nullptr, *inner1 = nullptr, *inner2 = nullptr, *partB = nullptr,
                  *oneKey = nullptr;
    CMessageTarget owner;
    int finishRequests = 0;
    std::unique_ptr<CProcessEmluatorKeyEditorDialog> editor;
    PromptReplies questions;
    std::vector<PromptRequest>& prompts = questions.prompts;
    void Answer(std::vector<int> answers) { questions.Answer(std::move(answers)); }
};

TEST(KeyEditorButtons, StatesFollowTheSelectionAndZoom) {
    KeyEditorButtonInput none;  // no animations
    none.recording = true;
    KeyEditorButtonInput some;
    some.hasAnimations = true;
    some.empty = false;
    some.singleRange = true;
    KeyEditorButtonInput locked = some;
    locked.locked = true;
    KeyEditorButtonInput sound = some;
    sound.sound = true;
    KeyEditorButtonInput empty = some;
    empty.empty = true;
    KeyEditorButtonInput ranges = some;
    ranges.singleRange = false;
    KeyEditorButtonInput clip = some;
    clip.clipboard = 2;
    KeyEditorButtonInput top = some;
    top.zoom = 32.0f;
    KeyEditorButtonInput bottom = some;
    bottom.zoom = 0.015625f;
    KeyEditorButtonInput moving = some;
    moving.moveFrame = true;

    const UINT ids[] = {kAutoKey, kSave,       kCopyPrevious, kCopyNext, kCopy,   kMoveFrame,
                        kPaste,   kClearAll,   kReverseAll,   kLoop,     kDelete, kReverse,
                        kMirror,  kClashCheck, kZoomIn,       kZoomOut};
    struct Row {
        const char* name;
        const KeyEditorButtonInput* input;
        const char* enabled;  // one letter per id above
    };
    const Row rows[] = {
        {"no animations", &none, "1100010000000011"},      {"plain selection", &some, "1111110111111111"},
        {"locked", &locked, "1100010000000011"},           {"sound", &sound, "1100010111100011"},
        {"nothing selected", &empty, "1100010110000011"},  {"several ranges", &ranges, "1111110111100111"},
        {"clipboard", &clip, "1111111111111111"},          {"zoomed in fully", &top, "1111110111111101"},
        {"zoomed out fully", &bottom, "1111110111111110"}, {"moving frames", &moving, "1111110111111111"},
    };
    for (const Row& row : rows)
        for (std::size_t i = 0; i < std::size(ids); ++i)
            EXPECT_EQ(KeyEditorButtonStateOf(ids[i], *row.input).enabled, row.enabled[i] == '1')
                << row.name << " button " << ids[i];
    EXPECT_TRUE(KeyEditorButtonStateOf(kAutoKey, none).checked);
    EXPECT_FALSE(KeyEditorButtonStateOf(kAutoKey, some).checked);
    EXPECT_TRUE(KeyEditorButtonStateOf(kMoveFrame, moving).checked);
    EXPECT_FALSE(KeyEditorButtonStateOf(kMoveFrame, some).checked);
}

TEST(KeyEditorButtons, SoundAnimationsByTargetOrName) {
    EXPECT_TRUE(IsSoundAnimation(HBhvAnimation("x", HBhvTargetObject("SOUND", "res\\a.wav"))));
    EXPECT_TRUE(IsSoundAnimation(HBhvAnimation("声音", HBhvTargetObject("PLCID", "1"))));
    EXPECT_FALSE(IsSoundAnimation(HBhvAnimation("声", HBhvTargetObject("PLCID", "1"))));
}

TEST_F(KeyEditor, TreeShowsGroupsMarksAndTheTimelineRows) {
    api->m_pCurRecFolder = folder;
    folder->expanded = true;
    partB->enabled = false;
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    QTreeWidget* tree = e.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0).toStdString(), "动画( Demo)");
    EXPECT_FALSE(root->flags() & Qt::ItemIsUserCheckable);
    EXPECT_EQ(Texts(root), (std::vector<std::string>{"G", "B-*-L", "C"}));
    EXPECT_EQ(Texts(e.ItemOf(folder)), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_TRUE(e.ItemOf(folder)->font(0).bold());
    EXPECT_FALSE(e.ItemOf(partB)->font(0).bold());
    EXPECT_EQ(e.ItemOf(partB)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(e.ItemOf(inner1)->checkState(0), Qt::Checked);
    // The expanded group shows its children as rows of their own.
    EXPECT_EQ(e.Timeline()->m_rows.ToVector(),
              (std::vector<HBhvAnimation*>{folder, inner1, inner2, partB, oneKey}));
    api->m_pCurRecFolder = nullptr;
}

TEST_F(KeyEditor, WithoutAManagerOnlyTheRootAndNoEditing) {
    api->SetAEManager(nullptr);
    CProcessEmluatorKeyEditorDialog& e = Open(nullptr);
    ASSERT_EQ(e.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(e.Tree()->topLevelItem(0)->text(0).toStdString(), "动画");
    EXPECT_EQ(e.Tree()->topLevelItem(0)->childCount(), 0);
    for (UINT id : {kCopyPrevious, kCopyNext, kCopy, kPaste, kClearAll, kLoop, kReverse, kReverseAll, kDelete,
                    kMirror, kClashCheck})
        EXPECT_FALSE(e.Button(id)->isEnabled()) << id;
    for (UINT id : {kSave, kMoveFrame, kZoomIn, kZoomOut}) EXPECT_TRUE(e.Button(id)->isEnabled()) << id;
    // Saving does nothing at all.
    EXPECT_EQ(e.OnSave(), -1);
    EXPECT_TRUE(prompts.empty());
}

TEST_F(KeyEditor, ZoomStopsAtItsLimits) {
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    for (int i = 0; i < 8; ++i) e.Button(kZoomIn)->trigger();
    EXPECT_EQ(e.Timeline()->m_fZoom, 32.0f);
    EXPECT_FALSE(e.Button(kZoomIn)->isEnabled());
    for (int i = 0; i < 14; ++i) e.Button(kZoomOut)->trigger();
    EXPECT_EQ(e.Timeline()->m_fZoom, 0.015625f);
    EXPECT_FALSE(e.Button(kZoomOut)->isEnabled());
    EXPECT_TRUE(e.Button(kZoomIn)->isEnabled());
    // The recording switch and the move-frame mode toggle and show it.
    e.Button(kAutoKey)->trigger();
    EXPECT_TRUE(api->IsEnableRec());
    EXPECT_TRUE(e.Button(kAutoKey)->isChecked());
    e.Button(kMoveFrame)->trigger();
    EXPECT_TRUE(e.Timeline()->m_bMoveFrame);
    EXPECT_TRUE(e.Button(kMoveFrame)->isChecked());
}

TEST_F(KeyEditor, SaveFlows) {
    TempHome home;
    const fs::path folder = home.path() / "anim";
    fs::create_directories(folder);
    const fs::path taken = folder / "taken.xml";
    std::ofstream(taken) << "old";
    struct Case {
        const char* name;
        std::wstring chosen;  // empty: the dialog is cancelled
        std::vector<int> replies;
        int result;
        const wchar_t* message;
        fs::path written;  // the file that must hold the animations afterwards
    };
    const Case cases[] = {
        {"no extension", (folder / "first").wstring(), {}, 0, L"保存成功!", folder / "first.xml"},
        {"cancelled", L"", {}, -1, L"保存失败!", {}},
        {"replace accepted", taken.wstring(), {IDYES}, 0, L"保存成功!", taken},
        {"not writable", (home.path() / "missing" / "x.xml").wstring(), {}, -3, nullptr, {}},
        {"named in Chinese",
         Mox_Platform::PathToWString(folder / "动画 é"),
         {},
         0,
         L"保存成功!",
         folder / "动画 é.xml"},
    };
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    for (const Case& c : cases) {
        manager.SetAEFilePath(L"");
        std::wstring offered = L"?";
        CProcessEmluatorKeyEditorDialog::SetSaveDialog([&](const std::wstring& initial) {
            offered = initial;
            return c.chosen;
        });
        Answer(c.replies);
        EXPECT_EQ(e.OnSave(), c.result) << c.name;
        EXPECT_EQ(offered, L"") << c.name;
        ASSERT_FALSE(prompts.empty()) << c.name;
        if (c.message) {
            EXPECT_EQ(prompts.back().text, c.message) << c.name;
        } else {
            EXPECT_EQ(prompts.back().text,
                      L"文件写入失败\n请检查（" + c.chosen + L"）文件或所属目录是否有写入权限! ")
                << c.name;
        }
        if (!c.written.empty()) {
            std::ifstream in(c.written);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_NE(text.find("G1"), std::string::npos) << c.name;
            EXPECT_EQ(manager.GetAEFilePath(), Mox_Platform::PathToWString(c.written)) << c.name;
        }
    }
    // With a file path the file is saved there without asking for one.
    int asked = 0;
    CProcessEmluatorKeyEditorDialog::SetSaveDialog([&](const std::wstring&) {
        ++asked;
        return std::wstring();
    });
    manager.SetAEFilePath((folder / "first.xml").wstring());
    Answer({});
    EXPECT_EQ(e.OnSave(), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(prompts.back().text, L"保存成功!");
}

TEST_F(KeyEditor, SaveDeclinedKeepsTheExistingFile) {
    TempHome home;
    const fs::path taken = home.path() / "taken.xml";
    std::ofstream(taken) << "old";
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    CProcessEmluatorKeyEditorDialog::SetSaveDialog([&](const std::wstring&) { return taken.wstring(); });
    Answer({IDNO});
    EXPECT_EQ(e.OnSave(), -1);
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, L"该动画文件已经存在，是否替换！");
    EXPECT_EQ(prompts[0].type & MB_TYPEMASK, MB_YESNO);
    std::ifstream in(taken);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
}

// Closing right after a one-key recording drops that animation (the current row's own), not the
// older complete animation of the same part; the owning command is asked to end once.
TEST_F(KeyEditor, CancelDropsOnlyTheCurrentRowsOneKeyAnimation) {
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    api->m_bEnableRec = true;
    CKeyEditorStatic* timeline = e.Timeline();
    ASSERT_EQ(timeline->m_rows.ToVector(), (std::vector<HBhvAnimation*>{folder, partB, oneKey}));
    // Another animation of part 1\4 with the same interpolator comes first in the rows.
    partB->AddInterpolator("Visible");
    timeline->m_iCurRow = timeline->m_iAnchorRow = 2;
    e.OnCancel();
    EXPECT_EQ(finishRequests, 1);
    EXPECT_FALSE(api->IsEnableRec());
    EXPECT_TRUE(behaviour->Contains(partB));
    ASSERT_EQ(behaviour->GetAnimationList().size(), 2u);
    EXPECT_EQ(timeline->m_iCurRow, 1);
    EXPECT_EQ(timeline->m_iAnchorRow, 1);
    EXPECT_EQ(Texts(e.Tree()->topLevelItem(0)), (std::vector<std::string>{"G", "B-*-L"}));
    // A row whose animation has several keys stays.
    e.OnCancel();
    EXPECT_EQ(behaviour->GetAnimationList().size(), 2u);
    EXPECT_EQ(finishRequests, 2);
    // So does a group, which has no interpolator.
    timeline->m_iCurRow = 0;
    e.OnCancel();
    EXPECT_TRUE(behaviour->Contains(folder));
}

TEST_F(KeyEditor, TreeClicksSelectAndSwitchAnimations) {
    folder->expanded = true;
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    const auto& selected = e.Timeline()->m_selection.selected;
    // A click selects the whole animation; a group's click makes it the recording group.
    e.Tree()->clearSelection();
    e.ItemOf(folder)->setSelected(true);
    e.TreeClick(e.ItemOf(folder), false, false);
    ASSERT_EQ(selected.Count(), 1u);
    EXPECT_EQ(selected[0]->animation, folder);
    EXPECT_EQ(api->m_pCurRecFolder, folder);
    EXPECT_TRUE(e.ItemOf(folder)->font(0).bold());
    // A child with its parent still selected is refused, with the message.
    e.ItemOf(inner1)->setSelected(true);
    e.TreeClick(e.ItemOf(inner1), false, false);
    EXPECT_EQ(prompts.back().text, L"父项和子项不可同时选择！");
    EXPECT_FALSE(e.ItemOf(inner1)->isSelected());
    EXPECT_EQ(selected.Count(), 1u);
    // Focus on a plain animation leaves the recording group; Shift selects it alone.
    e.ItemOf(partB)->setSelected(true);
    e.TreeClick(e.ItemOf(partB), true, false);
    ASSERT_EQ(selected.Count(), 1u);
    EXPECT_EQ(selected[0]->animation, partB);
    EXPECT_EQ(e.Tree()->selectedItems().size(), 1);
    // The check box: a group and all in it go off; a child going on turns its group on.
    e.Tree()->clearSelection();
    e.ItemOf(folder)->setSelected(true);
    e.TreeClick(e.ItemOf(folder), false, true);
    EXPECT_FALSE(folder->enabled);
    EXPECT_FALSE(inner1->enabled);
    EXPECT_FALSE(inner2->enabled);
    EXPECT_EQ(e.ItemOf(inner2)->checkState(0), Qt::Unchecked);
    e.Tree()->clearSelection();
    e.ItemOf(inner2)->setSelected(true);
    e.TreeClick(e.ItemOf(inner2), false, true);
    EXPECT_TRUE(inner2->enabled);
    EXPECT_TRUE(folder->enabled);
    EXPECT_FALSE(inner1->enabled);
    EXPECT_EQ(e.ItemOf(folder)->checkState(0), Qt::Checked);
    // The root clears the recording group.
    e.Tree()->setCurrentItem(e.Tree()->topLevelItem(0));
    e.SetCurrentGroupFromFocus();
    EXPECT_EQ(api->m_pCurRecFolder, nullptr);
}

TEST_F(KeyEditor, SelectionFlagsAndRecorderCallbacks) {
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    auto& selected = e.Timeline()->m_selection.selected;
    int code = 0;
    ASSERT_TRUE(SelectWholeAnimation(selected, partB, code, true));
    partB->SetLockedStatus(true, false);
    e.UpdateSelectionFlags();
    EXPECT_TRUE(e.SelectionLocked());
    EXPECT_FALSE(e.Button(kDelete)->isEnabled());
    ASSERT_TRUE(SelectWholeAnimation(selected, oneKey, code, true));
    e.UpdateSelectionFlags();
    EXPECT_FALSE(e.SelectionLocked());
    EXPECT_TRUE(e.Button(kDelete)->isEnabled());
    EXPECT_TRUE(e.SingleRangeSelection());
    EXPECT_FALSE(e.SoundSelection());
    // The timeline's selection notice brings the tree along.
    SendMessage(e.GetSafeHwnd(), WM_KEYEDITOR_SYNC_SELECTION, 0, 0);
    EXPECT_TRUE(e.ItemOf(partB)->isSelected());
    EXPECT_TRUE(e.ItemOf(oneKey)->isSelected());
    EXPECT_FALSE(e.ItemOf(folder)->isSelected());
    // A recording calls the editor back: its tick follows the manager, the tree is rebuilt.
    behaviour->SetCurrentTick(17.6f);
    behaviour->AddAnimation(Keyed("D", "PLCID", "1\\5", {0}));
    api->UpdateKeyEditor();
    EXPECT_EQ(e.Timeline()->m_iCurTick, 17);
    EXPECT_EQ(e.Timeline()->m_iAnchorTick, 17);
    EXPECT_EQ(Texts(e.Tree()->topLevelItem(0)).back(), "D");
    // Gone with the editor.
    editor.reset();
    EXPECT_EQ(api->m_pUpdateKeyEditorCB, nullptr);
    EXPECT_EQ(api->m_pUpdateKeyEditorPlayCB, nullptr);
    api->UpdateKeyEditor();
}

// The tree and the timeline scroll together, either way.
TEST_F(KeyEditor, TreeAndTimelineScrollTogether) {
    for (int i = 0; i < 30; ++i)
        behaviour->AddAnimation(Keyed("R", "PLCID", ("2\\" + std::to_string(i)).c_str(), {0, 10}));
    CProcessEmluatorKeyEditorDialog& e = Open(&manager);
    QScrollBar* rows = nullptr;
    for (QScrollBar* bar : e.Timeline()->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical) rows = bar;
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(e.Tree()->verticalScrollBar()->maximum(), 6);
    e.Tree()->verticalScrollBar()->setValue(6);
    EXPECT_EQ(rows->value(), 6);
    rows->setValue(2);
    EXPECT_EQ(e.Tree()->verticalScrollBar()->value(), 2);
}

// Without documents a pane that never held an editor is only shown or hidden, by the
// recording switch; no editor is made for it.
TEST_F(KeyEditor, EmptyEntryOnlyShowsOrHidesThePane) {
    QWidget window;
    auto* pane = new QDockWidget(&window);
    auto* placeholder = new QWidget;
    pane->setWidget(placeholder);
    window.show();
    WaitUntilShown(&window);
    for (bool recording : {true, false, true}) {
        api->m_bEnableRec = recording;
        ShowKeyEditor(pane, nullptr, nullptr, nullptr);
        EXPECT_EQ(pane->isVisible(), recording);
        EXPECT_EQ(pane->widget(), placeholder);
    }
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(ShowKeyEditor(nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
