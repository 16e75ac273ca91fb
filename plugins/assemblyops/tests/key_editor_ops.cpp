// The key-frame editor's editing operations on an animation manager of its own (no model): the
// timeline's copy and paste, duplicate, mirror, reverse, join and split, the dialog's delete,
// loop, lock, clash marks, groups and renames, its context menu, and the automatic save after
// every change.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "CAnimEngineManager.h"
#include "CAnimationAPI.h"
#include "CKeyEditorStatic.h"
#include "CProcessEmluatorKeyEditorDialog.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "HBhvTypes.h"
#include "KoltaPrompt.h"
#include "PromptReplies.h"
#include "support/ViewerTestSupport.h"

using namespace keyeditor;
using namespace viewer_test;
using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::CTimeLineRange;
using NS_AnimEngine::HBhvAnimation;
using NS_AnimEngine::HBhvBehaviorManager;
using NS_AnimEngine::HBhvTargetObject;
using NS_AnimEngine::HBhvUtility;
using NS_AnimEngine::HKeyframe;
namespace fs = std::filesystem;

namespace {

HKeyframe Key(float x) {
    HKeyframe key;
    key.v[0] = x;
    return key;
}

// Position keys given as tick and x; the x values tell the keys apart after an edit.
std::unique_ptr<HBhvAnimation> Track(const char* name, std::initializer_list<std::pair<int, float>> keys,
                                     const char* type = "PLCID", const char* path = nullptr) {
    auto animation = std::make_unique<HBhvAnimation>(name, HBhvTargetObject(type, path ? path : name));
    for (const auto& [tick, x] : keys) animation->AddHKeyFrame(tick, "Pos", Key(x));
    return animation;
}

// "tick:x" of every key.
std::string Keys(const HBhvAnimation& a) {
    std::string out;
    const auto& keys = a.GetInterpolator("Pos")->GetArray();
    for (std::size_t i = 0; i < a.GetTimeline().Ticks().size(); ++i)
        out += (out.empty() ? "" : " ") + std::to_string(a.GetTimeline().Ticks()[i]) + ":" +
               std::to_string(int(std::lround(keys[i].v[0])));
    return out;
}

std::unique_ptr<HBhvAnimation> Folder(const char* name) {
    return std::make_unique<HBhvAnimation>(name, HBhvTargetObject("FOLDER", name));
}

// Public, so that the tables' set-up functions can use it.
class KeyEdit : public ::testing::Test {
public:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs the X display";
        DisplayApp("assemblyops_tests");
        CStringTable::SetLanguage(UiLanguage::Chinese);  // the texts of the Chinese interface
        api = CAnimationAPI::GetInstance(nullptr, nullptr);
        behaviour = manager.AddAnimEng(0, 10, 0, nullptr, nullptr, nullptr);
        behaviour->SetName("Demo");
        api->SetAEManager(&manager);
        file = home.path() / "anim.xml";
        manager.SetAEFilePath(file.wstring());
    }
    void TearDown() override {
        editor.reset();
        if (api) {
            api->SetAEManager(nullptr);
            api->m_bEnableRec = false;
            api->m_bInsertKey = false;
        }
    }
    CProcessEmluatorKeyEditorDialog& Open() {
        editor = std::make_unique<CProcessEmluatorKeyEditorDialog>(nullptr, &manager, nullptr, nullptr);
        editor->resize(900, 200);
        editor->show();
        viewer_test::WaitUntilShown(editor.get());
        return *editor;
    }
    CKeyEditorStatic& Timeline() { return *editor->Timeline(); }
    KeySelection& Selection() { return Timeline().m_selection; }
    void Whole(HBhvAnimation* animation) {
        int code = 0;
        SelectWholeAnimation(Selection().selected, animation, code, false);
    }
    void SelectKeys(HBhvAnimation* animation, std::initializer_list<int> indexes) {
        auto* entry = new AnimationStruct;
        entry->selType = AnimationStruct::Keys;
        entry->animation = animation;
        for (int index : indexes) entry->keyIndexes.Append(index);
        SnapshotTicks(entry->ticks, *animation);
        Selection().selected.Append(entry);
    }
    // Ranges of key indexes, held by the entry.
    AnimationStruct* SelectRanges(HBhvAnimation* animation, std::initializer_list<CTimeLineRange> ranges) {
        auto* entry = new AnimationStruct;
        entry->selType = AnimationStruct::Ranges;
        entry->animation = animation;
        for (const CTimeLineRange& range : ranges) {
            entry->ownRanges.push_back(std::make_unique<CTimeLineRange>(range));
            entry->ranges.Append(entry->ownRanges.back().get());
        }
        SnapshotTicks(entry->ticks, *animation);
        Selection().selected.Append(entry);
        return entry;
    }
    std::string Text(const HBhvAnimation* animation) const {
        QTreeWidgetItem* item = editor->ItemOf(animation);
        return item ? item->text(0).toStdString() : "?";
    }

    TempHome home;
    fs::path file;
    CAnimationAPI* api = nullptr;
    CAnimEngineManager manager;
    HBhvBehaviorManager* behaviour = nullptr;
    std::unique_ptr<CProcessEmluatorKeyEditorDialog> editor;
    PromptReplies questions;
    std::vector<PromptRequest>& prompts = questions.prompts;
    void Answer(std::vector<int> answers) { questions.Answer(std::move(answers)); }
};

// Keys at or after the paste tick move right past the pasted span, so a pasted key never lands
// on one of them; the clipboard holds copies, so keys deleted since the copy still paste.
TEST_F(KeyEdit, PasteMakesRoomAndLosesNoKey) {
    struct Case {
        const char* name;
        std::function<void(KeyEdit&, HBhvAnimation*)> select;
        int tick;
        const char* keys;
    } cases[] = {
        {"two keys pasted onto the last",
         [](KeyEdit& t, HBhvAnimation* a) {
             t.SelectKeys(a, {0, 1});
         },
         20, "0:1 10:2 20:1 30:2 31:3"},
        {"whole animation pasted inside itself", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 5,
         "0:1 5:1 15:2 25:3 31:2 41:3"},
        {"after the end", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 30,
         "0:1 10:2 20:3 30:1 40:2 50:3"},
        {"a range",
         [](KeyEdit& t, HBhvAnimation* a) {
             t.SelectRanges(a, {{1, 2}});
         },
         10, "0:1 10:2 20:3 21:2 31:3"},
    };
    Open();
    for (const Case& c : cases) {
        behaviour->DeleteAllAnimations();
        HBhvAnimation* a = behaviour->AddAnimation(Track("A", {{0, 1}, {10, 2}, {20, 3}}));
        editor->RefreshEditor();
        c.select(*this, a);
        editor->OnCommand(kCopy);
        EXPECT_EQ(Timeline().ClipboardCount(), 1u) << c.name;
        EXPECT_TRUE(editor->Button(kPaste)->isEnabled()) << c.name;
        behaviour->SetCurrentTick(float(c.tick));
        editor->OnCommand(kPaste);
        EXPECT_EQ(Keys(*a), c.keys) << c.name;
        EXPECT_TRUE(a->IsConsistent()) << c.name;
        // A paste is possible once after each copy.
        EXPECT_EQ(Timeline().ClipboardCount(), 0u) << c.name;
        EXPECT_EQ(Selection().selected.Count(), 0u) << c.name;
        EXPECT_FALSE(editor->Button(kPaste)->isEnabled()) << c.name;
    }

    behaviour->DeleteAllAnimations();
    HBhvAnimation* a = behaviour->AddAnimation(Track("A", {{0, 1}, {10, 2}, {20, 3}}));
    editor->RefreshEditor();
    SelectKeys(a, {0, 1});
    Timeline().CopySelection();
    a->DeleteKeyframe(0);
    a->DeleteKeyframe(10);
    behaviour->SetCurrentTick(30);
    Timeline().PasteClipboard();
    EXPECT_EQ(Keys(*a), "20:3 30:1 40:2");
    // An animation deleted since the copy is not pasted into.
    Whole(a);
    Timeline().CopySelection();
    behaviour->DeleteAnimation(a);
    Timeline().PasteClipboard();
    EXPECT_EQ(Timeline().ClipboardCount(), 0u);
}

TEST_F(KeyEdit, CopyOfAGroupCopiesEachLeafOnce) {
    auto group = Folder("G");
    HBhvAnimation* g1 = group->AddChildAnimation(Track("G1", {{0, 1}, {10, 2}}));
    HBhvAnimation* g2 = group->AddChildAnimation(Track("G2", {{5, 1}}));
    HBhvAnimation* locked = group->AddChildAnimation(Track("G3", {{5, 1}}));
    locked->SetLockedStatus(true, false);
    HBhvAnimation* folder = behaviour->AddAnimation(std::move(group));
    Open();
    Whole(folder);
    Whole(g1);
    Timeline().CopySelection();
    ASSERT_EQ(Timeline().ClipboardCount(), 2u);
    EXPECT_EQ(Timeline().Clipboard()[0]->animation, g1);
    EXPECT_EQ(Timeline().Clipboard()[1]->animation, g2);
    EXPECT_EQ(Timeline().Clipboard()[0]->ticks.ToVector(), (std::vector<int>{0, 10}));
}

TEST_F(KeyEdit, JoinDeletesTheKeyBetweenTouchingRanges) {
    HBhvAnimation* a =
        behaviour->AddAnimation(Track("A", {{0, 0}, {10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}, {60, 6}}));
    Open();
    AnimationStruct* entry = SelectRanges(a, {{4, 6}, {0, 3}});
    editor->OnCommand(kMenuJoin);
    EXPECT_EQ(Keys(*a), "0:0 10:1 20:2 30:3 50:5 60:6");
    ASSERT_EQ(entry->ranges.Count(), 1u);
    EXPECT_EQ(entry->ranges[0]->begin, 0);
    EXPECT_EQ(entry->ranges[0]->end, 5);
    EXPECT_TRUE(fs::exists(file));
    // Ranges that do not touch stay as they are.
    ClearSelection(Selection());
    entry = SelectRanges(a, {{0, 1}, {3, 4}});
    Timeline().JoinRanges();
    EXPECT_EQ(Keys(*a), "0:0 10:1 20:2 30:3 50:5 60:6");
    EXPECT_EQ(entry->ranges.Count(), 2u);
}

TEST_F(KeyEdit, SplitNeedsTheTickInsideTheSelection) {
    struct Case {
        const char* name;
        std::function<void(KeyEdit&, HBhvAnimation*)> select;
        int tick;
        bool insert;
        const char* keys;
    } cases[] = {
        {"whole", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 5, false, "0:0 5:5 10:10 20:20"},
        {"at tick 0", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 0, false, "0:0 10:10 20:20"},
        {"after the keys", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 25, false, "0:0 10:10 20:20"},
        {"in the range",
         [](KeyEdit& t, HBhvAnimation* a) {
             t.SelectRanges(a, {{1, 2}});
         },
         15, false, "0:0 10:10 15:15 20:20"},
        {"beside the range",
         [](KeyEdit& t, HBhvAnimation* a) {
             t.SelectRanges(a, {{0, 1}});
         },
         15, false, "0:0 10:10 20:20"},
        {"keys selected",
         [](KeyEdit& t, HBhvAnimation* a) {
             t.SelectKeys(a, {0, 1});
         },
         5, false, "0:0 10:10 20:20"},
        {"inserting", [](KeyEdit& t, HBhvAnimation* a) { t.Whole(a); }, 5, true, "0:0 5:5 20:10 30:20"},
    };
    Open();
    for (const Case& c : cases) {
        behaviour->DeleteAllAnimations();
        HBhvAnimation* a = behaviour->AddAnimation(Track("A", {{0, 0}, {10, 10}, {20, 20}}));
        editor->RefreshEditor();
        c.select(*this, a);
        api->m_bInsertKey = c.insert;
        behaviour->SetCurrentTick(float(c.tick));
        editor->OnCommand(kMenuSplit);
        EXPECT_EQ(Keys(*a), c.keys) << c.name;
        // At tick 0 nothing at all happens.
        EXPECT_EQ(Selection().selected.Count(), c.tick == 0 ? 1u : 0u) << c.name;
        ClearSelection(Selection());
    }
}

// Reversing plays the keys backwards within the same span: a group's leaves within the group's
// span, one animation within its own; locked animations and sounds stay.
TEST_F(KeyEdit, ReverseKeepsTheSpanAndSkipsLockedAndSounds) {
    auto group = Folder("F");
    HBhvAnimation* inner = group->AddChildAnimation(Track("L1", {{2, 1}, {4, 2}}));
    HBhvAnimation* outer = group->AddChildAnimation(Track("L2", {{0, 5}, {10, 6}}));
    HBhvAnimation* folder = behaviour->AddAnimation(std::move(group));
    HBhvAnimation* plain = behaviour->AddAnimation(Track("P", {{0, 1}, {4, 2}, {10, 3}}));
    HBhvAnimation* sound = behaviour->AddAnimation(Track("声音", {{0, 1}, {10, 2}}));
    HBhvAnimation* locked = behaviour->AddAnimation(Track("K", {{0, 1}, {10, 2}}));
    locked->SetLockedStatus(true, false);
    Open();
    for (HBhvAnimation* a : {folder, plain, sound, locked}) Whole(a);
    editor->OnCommand(kReverse);
    EXPECT_EQ(Keys(*inner), "6:2 8:1");
    EXPECT_EQ(Keys(*outer), "0:6 10:5");
    EXPECT_EQ(Keys(*plain), "0:3 6:2 10:1");
    EXPECT_EQ(Keys(*sound), "0:1 10:2");
    EXPECT_EQ(Keys(*locked), "0:1 10:2");
    // All animations over the span of all: back again.
    editor->OnCommand(kReverseAll);
    EXPECT_EQ(Keys(*inner), "2:1 4:2");
    EXPECT_EQ(Keys(*plain), "0:1 4:2 10:3");
    EXPECT_EQ(Keys(*sound), "0:1 10:2");
    EXPECT_EQ(Keys(*locked), "0:1 10:2");
    // A range reverses its own keys only.
    SelectRanges(plain, {{1, 2}});
    editor->OnCommand(kMenuReverse);
    EXPECT_EQ(Keys(*plain), "0:1 4:3 10:2");
}

// Mirroring appends the way back; an animation of more than a hundred keys is refused with the
// message, and the next one is still mirrored.
TEST_F(KeyEdit, MirrorAppendsTheReturnAndRefusesLongAnimations) {
    auto big = std::make_unique<HBhvAnimation>("big", HBhvTargetObject("PLCID", "9"));
    for (int t = 0; t <= 100; ++t) big->AddHKeyFrame(t, "Pos", Key(float(t)));
    HBhvAnimation* tooLong = behaviour->AddAnimation(std::move(big));
    HBhvAnimation* plain = behaviour->AddAnimation(Track("P", {{0, 1}, {4, 2}, {10, 3}}));
    Open();
    Whole(tooLong);
    Whole(plain);
    Answer({});
    editor->OnCommand(kMirror);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, L"动画的关键帧数超过100，不能进行镜像");
    EXPECT_EQ(tooLong->GetTimeline().GetTimelineArrayLength(), 101);
    EXPECT_EQ(Keys(*plain), "0:1 4:2 10:3 11:3 17:2 21:1");
    EXPECT_TRUE(plain->IsConsistent());
}

TEST_F(KeyEdit, DuplicateNeighbourKeysAtTheCurrentTick) {
    HBhvAnimation* a = behaviour->AddAnimation(Track("A", {{0, 1}, {10, 2}, {20, 3}}));
    Open();
    Whole(a);
    behaviour->SetCurrentTick(5);
    editor->OnCommand(kCopyPrevious);
    Whole(a);
    behaviour->SetCurrentTick(15);
    editor->OnCommand(kCopyNext);
    EXPECT_EQ(Keys(*a), "0:1 5:1 10:2 15:3 20:3");
    // Past the last key there is no next key to copy.
    Whole(a);
    behaviour->SetCurrentTick(25);
    editor->OnCommand(kCopyNext);
    EXPECT_EQ(Keys(*a), "0:1 5:1 10:2 15:3 20:3");
}

TEST_F(KeyEdit, DeleteTakesKeysOrWholeAnimations) {
    struct Case {
        const char* name;
        std::vector<int> replies;
        std::function<void(KeyEdit&, HBhvAnimation* a, HBhvAnimation* b)> select;
        const char* left;  // names of the animations left, and A's keys
    } cases[] = {
        {"one key",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation* a, HBhvAnimation*) { t.SelectKeys(a, {1}); },
         "A B | 0:1 20:3"},
        {"every key",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation* a, HBhvAnimation*) {
             t.SelectKeys(a, {0, 1, 2});
         },
         "B |"},
        {"a range",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation* a, HBhvAnimation*) {
             t.SelectRanges(a, {{0, 1}});
         },
         "A B | 20:3"},
        {"locked",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation* a, HBhvAnimation*) {
             a->SetLockedStatus(true, false);
             t.Whole(a);
         },
         "A B | 0:1 10:2 20:3"},
        {"declined",
         {IDNO},
         [](KeyEdit& t, HBhvAnimation* a, HBhvAnimation*) { t.Whole(a); },
         "A B | 0:1 10:2 20:3"},
        {"nothing, root chosen",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation*, HBhvAnimation*) {
             t.editor->Tree()->topLevelItem(0)->setSelected(true);
         },
         "|"},
        {"nothing, an animation chosen",
         {IDYES, IDNO},
         [](KeyEdit& t, HBhvAnimation*, HBhvAnimation* b) { t.editor->ItemOf(b)->setSelected(true); },
         "A B | 0:1 10:2 20:3"},
    };
    Open();
    for (const Case& c : cases) {
        behaviour->DeleteAllAnimations();
        HBhvAnimation* a = behaviour->AddAnimation(Track("A", {{0, 1}, {10, 2}, {20, 3}}));
        HBhvAnimation* b = behaviour->AddAnimation(Track("B", {{0, 1}}));
        editor->RefreshEditor();
        editor->Tree()->clearSelection();
        ClearSelection(Selection());
        c.select(*this, a, b);
        Answer(c.replies);
        editor->OnCommand(kDelete);
        std::string left;
        for (const auto& animation : behaviour->GetAnimationList()) left += animation->GetName() + " ";
        left += "|";
        if (HBhvAnimation* kept = behaviour->FindAnimationByName("A")) left += " " + Keys(*kept);
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(prompts.empty() ? L"" : prompts[0].text, L"是否要删除选中的动画？") << c.name;
        EXPECT_EQ(editor->Tree()->topLevelItem(0)->childCount(), int(behaviour->GetAnimationList().size()))
            << c.name;
    }
}

TEST_F(KeyEdit, LoopMarksFollowTheSelection) {
    auto group = Folder("G");
    HBhvAnimation* g1 = group->AddChildAnimation(Track("G1", {{0, 1}, {10, 2}}));
    HBhvAnimation* g2 = group->AddChildAnimation(Track("G2", {{0, 1}, {10, 2}}));
    g1->loop = true;
    HBhvAnimation* folder = behaviour->AddAnimation(std::move(group));
    HBhvAnimation* b = behaviour->AddAnimation(Track("B", {{0, 1}, {10, 2}}));
    b->loop = true;
    folder->expanded = true;
    Open();
    Whole(folder);
    Whole(b);
    // One of the selected does not loop: all of them loop, down to the group's leaves.
    editor->OnCommand(kLoop);
    for (HBhvAnimation* a : {folder, g1, g2, b}) EXPECT_TRUE(a->loop) << a->GetName();
    EXPECT_EQ(Text(folder), "G-L");
    EXPECT_EQ(Text(g2), "G2-L");
    EXPECT_EQ(Text(b), "B-L");
    ClearSelection(Selection());
    Whole(folder);
    Whole(b);
    editor->OnCommand(kLoop);
    for (HBhvAnimation* a : {folder, g1, g2, b}) EXPECT_FALSE(a->loop) << a->GetName();
    EXPECT_EQ(Text(g1), "G1");
    EXPECT_EQ(Text(b), "B");
}

TEST_F(KeyEdit, ClashMarksOnAFolderMarkOrClearEveryLeaf) {
    auto group = Folder("G");
    HBhvAnimation* g1 = group->AddChildAnimation(Track("G1", {{0, 1}}));
    HBhvAnimation* g2 = group->AddChildAnimation(Track("G2", {{0, 1}}));
    g1->GetTarget().SetCollision(true);
    HBhvAnimation* folder = behaviour->AddAnimation(std::move(group));
    HBhvAnimation* b = behaviour->AddAnimation(Track("B", {{0, 1}}));
    folder->expanded = true;
    Open();
    struct Step {
        bool g1, g2, b;
        const char* g2Text;
    } steps[] = {{true, true, true, "G2-*"}, {false, false, false, "G2"}};
    for (const Step& step : steps) {
        ClearSelection(Selection());
        Whole(folder);
        Whole(b);
        editor->OnCommand(kClashCheck);
        EXPECT_EQ(g1->GetTarget().GetCollision(), step.g1);
        EXPECT_EQ(g2->GetTarget().GetCollision(), step.g2);
        EXPECT_EQ(b->GetTarget().GetCollision(), step.b);
        EXPECT_EQ(Text(g2), step.g2Text);
    }
}

TEST_F(KeyEdit, RenameRefusesNamesInUse) {
    HBhvAnimation* folder = behaviour->AddAnimation(Folder("G"));
    behaviour->AddAnimation(Track("B", {{0, 1}}));
    Open();
    struct Case {
        const char* text;
        bool cancelled;
        const char* name;
        bool refused;
    } cases[] = {
        {"B", false, "G", true}, {"G", false, "G", false}, {"", false, "G", false},
        {"H", true, "G", false}, {"H", false, "H", false},
    };
    for (const Case& c : cases) {
        editor->Tree()->setCurrentItem(editor->ItemOf(folder));
        editor->OnCommand(kMenuRename);
        Answer({});
        fs::remove(file);
        editor->EndRename(QString::fromUtf8(c.text), c.cancelled);
        EXPECT_EQ(folder->GetName(), c.name) << c.text;
        EXPECT_EQ(Text(folder), c.name) << c.text;
        ASSERT_EQ(prompts.size(), c.refused ? 1u : 0u) << c.text;
        if (c.refused) {
            EXPECT_EQ(prompts[0].text, L"已经存在同名的动画或分组，修改失败！");
        }
        EXPECT_EQ(fs::exists(file), folder->GetName() == "H" && !c.cancelled) << c.text;
        EXPECT_EQ(editor->Tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
    }
    // As the user does it: the name typed into the tree's editor and Enter pressed.
    editor->Tree()->setCurrentItem(editor->ItemOf(folder));
    editor->OnCommand(kMenuRename);
    EXPECT_EQ(editor->Tree()->selectionMode(), QAbstractItemView::SingleSelection);
    viewer_test::ProcessPendingEvents();
    QLineEdit* line = nullptr;
    for (QLineEdit* shown : editor->Tree()->viewport()->findChildren<QLineEdit*>())
        if (shown->isVisible()) line = shown;
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), "H");
    line->setText(QStringLiteral("Typed"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(line, &enter);
    viewer_test::ProcessPendingEvents();
    EXPECT_EQ(folder->GetName(), "Typed");
    EXPECT_EQ(Text(folder), "Typed");
    EXPECT_EQ(editor->Tree()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

QAction* FindAction(const QMenu& menu, UINT id) {
    for (QAction* action : menu.actions()) {
        if (action->data().toUInt() == id) return action;
        if (action->menu())
            if (QAction* inner = FindAction(*action->menu(), id)) return inner;
    }
    return nullptr;
}

QMenu* MoveMenu(const QMenu& menu) {
    for (QAction* action : menu.actions())
        if (action->menu() && action->text() == QStringLiteral("移至分组")) return action->menu();
    return nullptr;
}

// A new group under the root; a picture or sound goes into it, a keyed part does not, and a
// group never goes into a group of its own.
TEST_F(KeyEdit, NewGroupsAndMovesIntoThem) {
    HBhvAnimation* sound = behaviour->AddAnimation(Track("S", {{0, 1}}, "SOUND", "res\\a.wav"));
    HBhvAnimation* part = behaviour->AddAnimation(Track("P", {{0, 1}}));
    Open();
    editor->Tree()->setCurrentItem(editor->Tree()->topLevelItem(0));
    editor->OnCommand(kMenuNewGroup);
    HBhvAnimation* group = behaviour->FindAnimationByName("新建分组");
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->IsFolder());
    EXPECT_EQ(group->GetParent(), nullptr);
    // A keyed part gets no move menu.
    Whole(part);
    EXPECT_EQ(MoveMenu(*editor->BuildContextMenu(part, false)), nullptr);
    Whole(sound);
    std::unique_ptr<QMenu> menu = editor->BuildContextMenu(sound, false);
    QMenu* move = MoveMenu(*menu);
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->actions().size(), 1);
    EXPECT_EQ(move->actions()[0]->text().toStdString(), "新建分组");
    EXPECT_EQ(move->actions()[0]->data().toUInt(), kMenuMoveFirst);
    // Two places after "paste": past its separator.
    const QList<QAction*> items = menu->actions();
    EXPECT_EQ(items.indexOf(move->menuAction()), items.indexOf(FindAction(*menu, kMenuPaste)) + 2);
    editor->OnCommand(kMenuMoveFirst);
    EXPECT_EQ(sound->GetParent(), group);
    EXPECT_EQ(part->GetParent(), nullptr);
    // Out again to the top level, the manager's own item; a group is not offered into itself.
    HBhvAnimation* inner = HBhvUtility::CreateAmimationFolder(behaviour, group, "inner");
    editor->RefreshEditor();
    Whole(group);
    menu = editor->BuildContextMenu(group, false);
    EXPECT_EQ(MoveMenu(*menu), nullptr);
    ClearSelection(Selection());
    Whole(sound);
    menu = editor->BuildContextMenu(sound, false);
    move = MoveMenu(*menu);
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->actions().size(), 2);
    EXPECT_EQ(move->actions()[0]->text().toStdString(), "inner");
    EXPECT_EQ(move->actions()[1]->text().toStdString(), "Demo");
    editor->OnCommand(kMenuMoveFirst + 1);
    EXPECT_EQ(sound->GetParent(), nullptr);
    EXPECT_EQ(inner->GetParent(), group);
}

// The context menu by the selection, built without being shown: per item enabled (e), disabled
// (d), checked (c) or left out (-), in the order reverse, mirror, split, join, lock, delete,
// copy, paste, new group, rename.
TEST_F(KeyEdit, ContextMenuStatesFollowTheSelection) {
    const UINT ids[] = {kMenuReverse, kMenuMirror, kMenuSplit, kMenuJoin,     kMenuLock,
                        kMenuDelete,  kMenuCopy,   kMenuPaste, kMenuNewGroup, kMenuRename};
    auto group = Folder("F");
    group->AddChildAnimation(Track("F1", {{0, 1}, {10, 2}}));
    HBhvAnimation* folder = behaviour->AddAnimation(std::move(group));
    HBhvAnimation* b = behaviour->AddAnimation(Track("B", {{0, 1}, {10, 2}, {30, 3}}));
    HBhvAnimation* four = behaviour->AddAnimation(Track("Q", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}));
    HBhvAnimation* sound = behaviour->AddAnimation(Track("S", {{0, 1}, {10, 2}}, "SOUND", "res\\a.wav"));
    Open();
    struct Case {
        const char* name;
        std::function<HBhvAnimation*(KeyEdit&)> setUp;  // the animation the menu is for
        const char* states;
    } cases[] = {
        {"root", [](KeyEdit&) -> HBhvAnimation* { return nullptr; }, "dddddedde-"},
        {"nothing selected", [b](KeyEdit&) { return b; }, "dddddddd--"},
        {"whole", [b](KeyEdit& t) { return t.Whole(b), b; }, "eeedeeed--"},
        {"keys", [b](KeyEdit& t) { return t.SelectKeys(b, {0}), b; }, "dddd-eed--"},
        {"two touching ranges",
         [four](KeyEdit& t) {
             t.SelectRanges(four, {{0, 1}, {2, 3}});
             return four;
         },
         "ddde-eed--"},
        {"one range",
         [four](KeyEdit& t) {
             return t.SelectRanges(four, {{0, 1}}), four;
         },
         "eeed-eed--"},
        {"locked",
         [b](KeyEdit& t) {
             b->SetLockedStatus(true, false);
             t.Whole(b);
             return b;
         },
         "ddddcddd--"},
        {"group", [folder](KeyEdit& t) { return t.Whole(folder), folder; }, "eeedeeedee"},
        {"sound", [sound](KeyEdit& t) { return t.Whole(sound), sound; }, "ddddeedd--"},
        {"with a clipboard",
         [b](KeyEdit& t) {
             t.Whole(b);
             t.Timeline().CopySelection();
             return b;
         },
         "eeedeeee--"},
    };
    for (const Case& c : cases) {
        ClearSelection(Selection());
        Timeline().ClearClipboard();
        b->SetLockedStatus(false, false);
        behaviour->SetCurrentTick(5);
        HBhvAnimation* shownFor = c.setUp(*this);
        std::unique_ptr<QMenu> menu = editor->BuildContextMenu(shownFor, false);
        ASSERT_NE(menu, nullptr) << c.name;
        std::string states;
        for (UINT id : ids) {
            const QAction* action = FindAction(*menu, id);
            states += !action ? '-' : !action->isEnabled() ? 'd' : action->isChecked() ? 'c' : 'e';
        }
        EXPECT_EQ(states, c.states) << c.name;
    }
    // Split needs the tick inside the selection.
    ClearSelection(Selection());
    Whole(b);
    behaviour->SetCurrentTick(40);
    EXPECT_FALSE(FindAction(*editor->BuildContextMenu(b, false), kMenuSplit)->isEnabled());
    // Over the root item a delete of nothing selected stays possible.
    ClearSelection(Selection());
    EXPECT_TRUE(FindAction(*editor->BuildContextMenu(b, true), kMenuDelete)->isEnabled());
    // Looked at: the menu of a group with a clipboard.
    Whole(folder);
    Timeline().CopySelection();
    std::unique_ptr<QMenu> menu = editor->BuildContextMenu(folder, false);
    menu->adjustSize();
    fs::create_directories(KOLTA_SHOT_DIR);
    const QImage shot = menu->grab().toImage();
    EXPECT_TRUE(
        shot.save(QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "key-editor-menu.png").string())));
    // Without animations there is no menu.
    behaviour->DeleteAllAnimations();
    editor->RefreshEditor();
    EXPECT_EQ(editor->BuildContextMenu(nullptr, false), nullptr);
}

// Each change is written to the animation file at once.
TEST_F(KeyEdit, EveryChangeIsSavedAutomatically) {
    HBhvAnimation* b = behaviour->AddAnimation(Track("B", {{0, 1}, {10, 2}, {30, 3}}));
    HBhvAnimation* four = behaviour->AddAnimation(Track("Q", {{0, 1}, {10, 2}, {20, 3}, {30, 4}}));
    HBhvAnimation* sound = behaviour->AddAnimation(Track("S", {{0, 1}}, "SOUND", "res\\a.wav"));
    Open();
    struct Case {
        const char* name;
        std::function<void(KeyEdit&)> setUp;
        UINT id;
    } cases[] = {
        {"copy previous", [b](KeyEdit& t) { t.Whole(b); }, kCopyPrevious},
        {"copy next",
         [b](KeyEdit& t) {
             t.Whole(b);
             t.behaviour->SetCurrentTick(20);
         },
         kCopyNext},
        {"paste",
         [b](KeyEdit& t) {
             t.Whole(b);
             t.Timeline().CopySelection();
         },
         kPaste},
        {"reverse", [b](KeyEdit& t) { t.Whole(b); }, kReverse},
        {"reverse all", [](KeyEdit&) {}, kReverseAll},
        {"mirror", [b](KeyEdit& t) { t.Whole(b); }, kMirror},
        {"join",
         [four](KeyEdit& t) {
             t.SelectRanges(four, {{0, 1}, {2, 3}});
         },
         kMenuJoin},
        {"split",
         [four](KeyEdit& t) {
             t.Whole(four);
             const std::vector<int>& ticks = four->GetTimeline().Ticks();
             t.behaviour->SetCurrentTick(float(ticks[0] + ticks[1]) / 2);
         },
         kMenuSplit},
        {"loop", [b](KeyEdit& t) { t.Whole(b); }, kLoop},
        {"lock", [b](KeyEdit& t) { t.Whole(b); }, kMenuLock},
        {"unlock", [b](KeyEdit& t) { t.Whole(b); }, kMenuLock},
        {"clash mark", [b](KeyEdit& t) { t.Whole(b); }, kClashCheck},
        {"new group", [](KeyEdit& t) { t.editor->Tree()->setCurrentItem(t.editor->Tree()->topLevelItem(0)); },
         kMenuNewGroup},
        {"move to group",
         [sound](KeyEdit& t) {
             t.Whole(sound);
             t.editor->BuildContextMenu(sound, false);
         },
         kMenuMoveFirst},
        {"delete",
         [b](KeyEdit& t) {
             t.Whole(b);
             t.Answer({IDYES, IDNO});
         },
         kDelete},
        {"delete all",
         [](KeyEdit& t) {
             t.Answer({IDYES, IDNO});
         },
         kClearAll},
    };
    for (const Case& c : cases) {
        ClearSelection(Selection());
        behaviour->SetCurrentTick(5);
        c.setUp(*this);
        fs::remove(file);
        editor->OnCommand(c.id);
        EXPECT_TRUE(fs::exists(file)) << c.name;
    }
    EXPECT_FALSE(behaviour->HasAnimations());
}

}  // namespace
