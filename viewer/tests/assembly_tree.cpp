// The model tree pane on a small assembly (offscreen): labels, order, check boxes as
// visibility, selection both ways, search, stored visibility, placement-path operations, and
// the tree commands (isolate, delete, drag-move) with their refusals.
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CAnimationAPI.h"
#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKeyEditorLink.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "KoltaPrompt.h"
#include "KoltaTestBytes.h"
#include "Mox_DocumentManager.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "support/AssemblyTreeFixture.h"
#include "support/CoinAtExit.h"
#include "support/ViewerTestSupport.h"

using treefix::Hex;

namespace {

const bool kCoinFinished = (treefix::FinishCoinAtExit(), true);

// Messages shown through the message box, by text.
struct Prompts {
    std::vector<std::wstring> texts;
    int answer = IDOK;
    PromptHandler previous;
    Prompts() {
        previous = SetPromptHandler([this](const PromptRequest& r) {
            texts.push_back(r.text);
            return answer;
        });
    }
    ~Prompts() { SetPromptHandler(previous); }
    bool Shown(UINT id) const {
        const std::wstring text = CStringTable::LoadString(id);
        for (const auto& t : texts)
            if (t == text) return true;
        return false;
    }
};

// The tree as text: label, "-" when unchecked, children in braces.
std::string Dump(const QTreeWidgetItem* item) {
    std::string out = item->text(0).toStdString();
    if (!CDragTreeCtrl::GetCheck(item)) out += "-";
    if (item->childCount() == 0) return out;
    out += "{";
    for (int i = 0; i < item->childCount(); ++i) out += (i ? " " : "") + Dump(item->child(i));
    return out + "}";
}

// Model, scene and pane, the tree built.
struct TreeScene {
    koltatest::TempFolder folder;
    treefix::Ids ids;
    std::unique_ptr<treefix::Scene> scene;
    std::unique_ptr<CAssemblyDlg> pane;

    TreeScene() {
        viewer_test::OffscreenApp();
        const std::wstring file = folder.WFile("tree.kaf");
        EXPECT_TRUE(treefix::WriteAssembly(file, ids));
        scene = std::make_unique<treefix::Scene>(file);
        EXPECT_TRUE(scene->ok());
        pane = std::make_unique<CAssemblyDlg>(nullptr);
        pane->RebuildTree(doc());
    }
    ~TreeScene() { pane.reset(); }
    SoKAF_MainDoc* doc() const { return scene->doc(); }
    CAssemblyTreeSync& sync() const { return *pane->GetSync(); }
    QTreeWidgetItem* root() const { return sync().GetRootItem(); }
    // The item with that label below the item, depth first.
    QTreeWidgetItem* Find(const QString& label, QTreeWidgetItem* below = nullptr) const {
        std::vector<QTreeWidgetItem*> stack{below ? below : root()};
        while (!stack.empty()) {
            QTreeWidgetItem* item = stack.back();
            stack.pop_back();
            if (item->text(0) == label) return item;
            for (int i = item->childCount() - 1; i >= 0; --i) stack.push_back(item->child(i));
        }
        return nullptr;
    }
    std::string Tree() const { return root() ? Dump(root()) : std::string(); }
    SoPath* PathTo(const std::string& hex) const {
        auto* path = new SoPath;
        path->ref();
        EXPECT_EQ(ScnStoreTools::StrPathToSoPath(doc(), hex, *path), 0);
        return path;
    }
    int Hidden(const std::string& hex) const {
        SoPath* path = PathTo(hex);
        const int v = doc()->getKAFState()->getDocEleVisible(kafAsFull(path));
        path->unref();
        return v;
    }
};

const char* const kFullTree =
    "Top{RedA(I){Red(N)} RedB(I){Red(N)} Default Ins{NullName(N)} "
    "SubA(I){BlueIn(I){Blue(N)} Sub(N)} SubB(I){BlueIn(I){Blue(N)} Sub(N)}}";

TEST(AssemblyTree, LabelsOfEveryKindAndTheBoldRoot) {
    TreeScene t;
    EXPECT_EQ(t.Tree(), kFullTree);
    EXPECT_TRUE(t.root()->font(0).bold());
    EXPECT_FALSE(t.Find("RedA(I)")->font(0).bold());
    EXPECT_FALSE(t.pane->IsSubPartOpen());
    Prompts prompts;
    EXPECT_EQ(t.pane->WarnIfNoAssembly(), 0);
    EXPECT_TRUE(prompts.texts.empty());
}

TEST(AssemblyTree, NodeLabelsShowMetadataAndLeavePmiOut) {
    viewer_test::OffscreenApp();
    koltatest::TempFolder folder;
    const std::wstring file = folder.WFile("kinds.kaf");
    ASSERT_TRUE(treefix::WriteNodeKinds(file));
    treefix::Scene scene(file);
    ASSERT_TRUE(scene.ok());
    CAssemblyDlg pane(nullptr);
    pane.RebuildTree(scene.doc());
    ASSERT_NE(pane.GetSync()->GetRootItem(), nullptr);
    // The scene has the PMI node.
    SoKAF_NodeKit* rootNode = scene.doc()->getTopPrototype()->getRootNode();
    ASSERT_NE(rootNode, nullptr);
    bool pmi = false;
    for (int i = 0; i < rootNode->getNumChildNodeKit(); ++i)
        pmi = pmi || rootNode->getChildNodeKit(i)->typeEnum.getValue() == SoKAF_NodeKit::FdtType;
    EXPECT_TRUE(pmi);
    // Node items come after the instance, in their own order; a metadata node shows its value
    // as the attribute formats it, nothing when it has none; the PMI node is left out.
    EXPECT_EQ(Dump(pane.GetSync()->GetRootItem()),
              "Kinds{RedA(I){Red(N)} Mass=2.500000(N) Note(N) NullName=7(N)}");
}

TEST(AssemblyTree, UnnamedTopAndNoDocument) {
    TreeScene t;
    t.doc()->getTopPrototype()->setKAFName(L"");
    t.pane->RebuildTree(t.doc());
    ASSERT_NE(t.root(), nullptr);
    EXPECT_EQ(t.root()->text(0), "TopProto");
    t.pane->GetEdit()->setText("x");
    t.pane->RebuildTree(nullptr);
    EXPECT_EQ(t.pane->GetTree()->topLevelItemCount(), 0);
    EXPECT_TRUE(t.pane->GetEdit()->text().isEmpty());
    Prompts prompts;
    EXPECT_EQ(t.pane->WarnIfNoAssembly(), 1);
    EXPECT_TRUE(prompts.Shown(62907));
}

TEST(AssemblyTree, SiblingsSortByIndexThenPlacementIdWithNodesLast) {
    TreeScene t;
    // An index on either kit decides; the unindexed compare as 0 and come first.
    t.scene->Kit(Hex(t.ids.redA))->setIndex(2);
    t.scene->Kit(Hex(t.ids.subB))->setIndex(1);
    t.pane->RebuildTree(t.doc());
    std::vector<std::string> order;
    for (int i = 0; i < t.root()->childCount(); ++i)
        order.push_back(t.root()->child(i)->text(0).toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"RedB(I)", "Default Ins", "SubA(I)", "SubB(I)", "RedA(I)"}));
    QTreeWidgetItem* sub = t.Find("SubA(I)");
    ASSERT_EQ(sub->childCount(), 2);
    EXPECT_EQ(sub->child(1)->text(0), "Sub(N)");
}

TEST(AssemblyTree, NodeOfASharedPrototypeUnchecksInEveryUse) {
    TreeScene t;
    QTreeWidgetItem* redNodeA = t.Find("Red(N)", t.Find("RedA(I)"));
    QTreeWidgetItem* redNodeB = t.Find("Red(N)", t.Find("RedB(I)"));
    auto* nodeKit = static_cast<SoKAF_NodeKit*>(CAssemblyTreeSync::ItemKit(redNodeA));
    ASSERT_EQ(nodeKit, CAssemblyTreeSync::ItemKit(redNodeB));
    t.sync().OnCheckBoxClick(redNodeA);
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(redNodeA));
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(redNodeB));
    EXPECT_FALSE(nodeKit->getVisibleFlg());
    // The instances themselves keep their check.
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("RedA(I)")));
    t.sync().OnCheckBoxClick(redNodeB);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(redNodeA));
    EXPECT_TRUE(nodeKit->getVisibleFlg());
}

// The later uses of a prototype show items of their own, alike in everything to the first use's,
// and each node item is known as an item of its kit.
TEST(AssemblyTree, UsesOfASharedPrototypeShowEqualItemsOfTheirOwn) {
    TreeScene t;
    // The items below the two uses, side by side.
    std::vector<std::pair<QTreeWidgetItem*, QTreeWidgetItem*>> pairs;
    for (const auto& [first, second] : {std::pair{"SubA(I)", "SubB(I)"}, std::pair{"RedA(I)", "RedB(I)"}}) {
        QTreeWidgetItem* a = t.Find(first);
        QTreeWidgetItem* b = t.Find(second);
        ASSERT_TRUE(a && b);
        pairs.emplace_back(a, b);
    }
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto [a, b] = pairs[i];
        ASSERT_EQ(a->childCount(), b->childCount()) << a->text(0).toStdString();
        for (int c = 0; c < a->childCount(); ++c) pairs.emplace_back(a->child(c), b->child(c));
    }
    ASSERT_EQ(pairs.size(), 6u);
    const int roles[] = {Qt::DisplayRole, Qt::DecorationRole, Qt::CheckStateRole, Qt::FontRole,
                         Qt::UserRole + 1};
    for (std::size_t i = 2; i < pairs.size(); ++i) {
        const auto [a, b] = pairs[i];
        SCOPED_TRACE(a->text(0).toStdString());
        EXPECT_NE(a, b);
        EXPECT_EQ(a->flags(), b->flags());
        for (int role : roles) EXPECT_EQ(a->data(0, role), b->data(0, role)) << "role " << role;
        if (!CAssemblyTreeSync::IsNodeItem(a)) continue;
        const auto* items = t.sync().ItemsOfKit(CAssemblyTreeSync::ItemKit(a));
        ASSERT_NE(items, nullptr);
        EXPECT_EQ(items->size(), 2u);
        EXPECT_EQ(std::count(items->begin(), items->end(), a), 1);
        EXPECT_EQ(std::count(items->begin(), items->end(), b), 1);
    }
    // A change to one use's item leaves the other's alone, and a second build shows the scene again.
    QTreeWidgetItem* blueB = t.Find("Blue(N)", t.Find("SubB(I)"));
    blueB->setText(0, "Renamed(N)");
    CDragTreeCtrl::SetCheck(blueB, false);
    QTreeWidgetItem* blueA = t.Find("Blue(N)", t.Find("SubA(I)"));
    ASSERT_NE(blueA, nullptr);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(blueA));
    t.pane->RebuildTree(t.doc());
    EXPECT_EQ(t.Tree(), kFullTree);
}

TEST(AssemblyTree, CheckingShowsAncestorsUncheckingLeavesThem) {
    TreeScene t;
    QTreeWidgetItem* subA = t.Find("SubA(I)");
    QTreeWidgetItem* blue = t.Find("BlueIn(I)", subA);
    t.sync().OnCheckBoxClick(subA);
    // The instance and the instances below it are hidden, by path; the node items stay.
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(subA));
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(blue));
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("Sub(N)", subA)));
    EXPECT_EQ(t.Hidden(Hex(t.ids.subA)), 0);
    EXPECT_EQ(t.Hidden(Hex(t.ids.subB)), -1);
    // The other use of the sub-assembly is untouched.
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("BlueIn(I)", t.Find("SubB(I)"))));
    t.sync().OnCheckBoxClick(blue);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(blue));
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(subA));
    EXPECT_EQ(t.Hidden(Hex(t.ids.subA)), -1);
    t.sync().OnCheckBoxClick(blue);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(subA));
}

TEST(AssemblyTree, ToggleOfASelectedItemGoesToEverySelectedItem) {
    TreeScene t;
    QTreeWidgetItem* redA = t.Find("RedA(I)");
    QTreeWidgetItem* redB = t.Find("RedB(I)");
    QTreeWidgetItem* subA = t.Find("SubA(I)");
    for (QTreeWidgetItem* item : {redA, redB, subA}) item->setSelected(true);
    t.sync().OnCheckBoxClick(redB);
    for (QTreeWidgetItem* item : {redA, redB, subA}) EXPECT_FALSE(CDragTreeCtrl::GetCheck(item));
    // An unselected item: only itself.
    QTreeWidgetItem* subB = t.Find("SubB(I)");
    t.sync().OnCheckBoxClick(subB);
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(subB));
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(redA));
}

TEST(AssemblyTree, RootCheckHidesTheTopKit) {
    TreeScene t;
    t.sync().OnCheckBoxClick(t.root());
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(t.root()));
    EXPECT_FALSE(t.doc()->getTopPrototype()->getVisibleFlg());
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(t.Find("SubA(I)")));
}

TEST(AssemblyTree, TreeSelectionSelectsScenePathsAndSceneSelectionRevealsWithoutEcho) {
    TreeScene t;
    QTreeWidgetItem* blueB = t.Find("BlueIn(I)", t.Find("SubB(I)"));
    blueB->setSelected(true);
    t.sync().SelectToScene();
    ASSERT_EQ(t.doc()->getNumSelected(), 1);
    SoPath* expected = t.PathTo(Hex(t.ids.subB) + "|" + Hex(t.ids.blueIn));
    EXPECT_EQ(kafFullTail(t.doc()->getPath(0)), kafFullTail(expected));
    EXPECT_TRUE(ScnStoreTools::IsPathEqual(kafAsFull(t.doc()->getPath(0)), kafAsFull(expected)));
    expected->unref();

    // From the scene: the item is selected and its parents expanded, and the scene keeps
    // exactly what it selected (the tree does not select back).
    t.pane->GetTree()->clearSelection();
    t.doc()->deselectAll(TRUE);
    t.Find("SubA(I)")->setExpanded(false);
    SoPath* path = t.PathTo(Hex(t.ids.subA) + "|" + Hex(t.ids.blueIn));
    t.doc()->select(path);
    QTreeWidgetItem* blueA = t.Find("BlueIn(I)", t.Find("SubA(I)"));
    EXPECT_TRUE(blueA->isSelected());
    EXPECT_FALSE(blueB->isSelected());
    EXPECT_TRUE(t.Find("SubA(I)")->isExpanded());
    EXPECT_EQ(t.doc()->getNumSelected(), 1);
    t.doc()->deselect(path);
    EXPECT_FALSE(blueA->isSelected());
    path->unref();

    // A parent and its child selected: the child is dropped, the parent selects once.
    t.Find("SubA(I)")->setSelected(true);
    blueA->setSelected(true);
    t.sync().SelectToScene();
    EXPECT_EQ(t.doc()->getNumSelected(), 1);
    EXPECT_FALSE(blueA->isSelected());
    t.sync().OnEmptyClick();
    EXPECT_EQ(t.doc()->getNumSelected(), 0);
}

TEST(AssemblyTree, FindNextCyclesOverItsHitsIgnoringCase) {
    TreeScene t;
    Prompts prompts;
    t.pane->Search();
    EXPECT_TRUE(prompts.Shown(62916));
    t.pane->GetEdit()->setText("red");
    const char* const order[] = {"RedA(I)", "Red(N)", "RedB(I)", "Red(N)", "RedA(I)"};
    std::vector<QTreeWidgetItem*> shown;
    for (const char* label : order) {
        t.pane->Search();
        const auto selected = t.pane->GetTree()->selectedItems();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0]->text(0), label);
        shown.push_back(selected[0]);
        t.pane->GetEdit()->setText(t.pane->GetEdit()->text() == "red" ? "RED" : "red");
    }
    EXPECT_NE(shown[1], shown[3]);
    EXPECT_EQ(shown[0], shown[4]);
    EXPECT_EQ(t.doc()->getNumSelected(), 1);
    // The root never matches; nothing found leaves nothing selected.
    t.pane->GetEdit()->setText("Top");
    t.pane->Search();
    EXPECT_TRUE(t.pane->GetTree()->selectedItems().isEmpty());
}

TEST(AssemblyTree, SearchAllSelectsEveryHit) {
    TreeScene t;
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    config.set_bsearchallhighlight(true);
    CAssemblyDlg pane(&config);
    pane.RebuildTree(t.doc());
    pane.GetEdit()->setText("bluein");
    pane.Search();
    EXPECT_EQ(pane.GetTree()->selectedItems().size(), 2);
    EXPECT_EQ(t.doc()->getNumSelected(), 2);
}

TEST(AssemblyTree, StoredHiddenInstancesShowUncheckedAfterRebuild) {
    TreeScene t;
    t.sync().OnCheckBoxClick(t.Find("RedB(I)"));
    t.sync().OnCheckBoxClick(t.Find("BlueIn(I)", t.Find("SubB(I)")));
    t.pane->RebuildTree(t.doc());
    EXPECT_EQ(t.Tree(),
              "Top{RedA(I){Red(N)} RedB(I)-{Red(N)} Default Ins{NullName(N)} "
              "SubA(I){BlueIn(I){Blue(N)} Sub(N)} SubB(I){BlueIn(I)-{Blue(N)} Sub(N)}}");
}

TEST(AssemblyTree, SceneStateChangeOfAPathSetsTheCheck) {
    TreeScene t;
    SoPath* path = t.PathTo(Hex(t.ids.redA));
    t.doc()->getKAFState()->setDocEleVisible(kafAsFull(path), 0, true);
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(t.Find("RedA(I)")));
    t.doc()->getKAFState()->setDocEleVisible(kafAsFull(path), -1, true);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("RedA(I)")));
    path->unref();
}

TEST(AssemblyTree, ItemCheckByPathActsOnTheFirstItemOfTheInstance) {
    TreeScene t;
    const std::string hex = Hex(t.ids.subB);
    t.pane->SetItemCheckByPath(std::wstring(hex.begin(), hex.end()), false);
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(t.Find("SubB(I)")));
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(t.Find("BlueIn(I)", t.Find("SubB(I)"))));
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("SubA(I)")));
    // A path that names nothing changes nothing.
    t.pane->SetItemCheckByPath(L"ffff", false);
    EXPECT_TRUE(CDragTreeCtrl::GetCheck(t.Find("SubA(I)")));
}

TEST(AssemblyTree, ElementKitAtPathAddsBelowTheRootOrTheInstance) {
    TreeScene t;
    SoKAF_ComponentKit* redA = t.scene->Kit(Hex(t.ids.redA));
    const int before = t.root()->childCount();
    t.pane->AddElementKitAtPath(L"PATH|0", redA);
    EXPECT_EQ(t.root()->childCount(), before + 1);
    const std::string hex = Hex(t.ids.subA);
    QTreeWidgetItem* subA = t.Find("SubA(I)");
    const int subBefore = subA->childCount();
    t.pane->AddElementKitAtPath(L"PATH|0|" + std::wstring(hex.begin(), hex.end()), redA);
    EXPECT_EQ(subA->childCount(), subBefore + 1);
    t.pane->AddElementKitAtPath(L"PATH|0|ffff", redA);
    EXPECT_EQ(subA->childCount(), subBefore + 1);
}

TEST(AssemblyTree, IsolateKeepsTheItemItsDescendantsAndAncestors) {
    TreeScene t;
    QTreeWidgetItem* blueB = t.Find("BlueIn(I)", t.Find("SubB(I)"));
    t.sync().Isolate(blueB);
    EXPECT_EQ(t.Tree(),
              "Top{RedA(I)-{Red(N)} RedB(I)-{Red(N)} Default Ins-{NullName(N)} "
              "SubA(I)-{BlueIn(I)-{Blue(N)} Sub(N)} SubB(I){BlueIn(I){Blue(N)} Sub(N)}}");
}

TEST(AssemblyTree, MenuOfRootInstanceAndNodeItems) {
    TreeScene t;
    using V = std::vector<UINT>;
    EXPECT_EQ(t.pane->MenuCommands(t.root()), (V{CAssemblyDlg::ID_SAVE_AS, CAssemblyDlg::ID_INSERT}));
    EXPECT_EQ(t.pane->MenuCommands(t.Find("RedA(I)")), (V{CAssemblyDlg::ID_ISOLATE, CAssemblyDlg::ID_SAVE_AS,
                                                          CAssemblyDlg::ID_INSERT, CAssemblyDlg::ID_DELETE}));
    EXPECT_TRUE(t.pane->MenuCommands(t.Find("Red(N)")).empty());
    QUORIXSOFT::KOLTA::CONFIG::KoltaConfig config;
    auto* param = config.add_userconfig();
    param->set_configname("Delete");
    param->set_boolvalue(false);
    CAssemblyDlg pane(&config);
    pane.RebuildTree(t.doc());
    EXPECT_EQ(pane.MenuCommands(pane.GetSync()->GetRootItem()->child(0)),
              (V{CAssemblyDlg::ID_ISOLATE, CAssemblyDlg::ID_SAVE_AS, CAssemblyDlg::ID_INSERT}));
}

TEST(AssemblyTree, DeletingAnInstanceKeepsTheOtherUsesOfItsPrototype) {
    TreeScene t;
    t.Find("RedA(I)")->setSelected(true);
    t.pane->OnCommand(CAssemblyDlg::ID_DELETE);
    EXPECT_EQ(t.Tree(),
              "Top{RedB(I){Red(N)} Default Ins{NullName(N)} "
              "SubA(I){BlueIn(I){Blue(N)} Sub(N)} SubB(I){BlueIn(I){Blue(N)} Sub(N)}}");
    // The other use keeps its prototype, in the scene and in the model.
    SoKAF_ComponentKit* redB = t.scene->Kit(Hex(t.ids.redB));
    ASSERT_NE(redB, nullptr);
    ASSERT_NE(redB->getPrototype(), nullptr);
    EXPECT_NE(redB->getPrototype()->getRootNode(), nullptr);
    Mox_DocumentManager* model = t.doc()->getMoxDocManager();
    EXPECT_EQ(model->GetInstanceByPath(L"PATH|0|" + std::to_wstring(t.ids.redA)), nullptr);
    EXPECT_NE(model->GetInstanceByPath(L"PATH|0|" + std::to_wstring(t.ids.redB)), nullptr);
    EXPECT_EQ(t.doc()->getNumSelected(), 0);
    // A rebuild from the scene agrees with the tree.
    const std::string after = t.Tree();
    t.pane->RebuildTree(t.doc());
    EXPECT_EQ(t.Tree(), after);
}

TEST(AssemblyTree, DeletingInsideASharedSubAssemblyRemovesItFromBothUses) {
    TreeScene t;
    t.Find("BlueIn(I)", t.Find("SubB(I)"))->setSelected(true);
    Prompts prompts;
    prompts.answer = IDNO;
    t.pane->hasAnimations = [] { return true; };
    t.pane->OnCommand(CAssemblyDlg::ID_DELETE);
    EXPECT_TRUE(prompts.Shown(62914));
    EXPECT_EQ(t.Tree(), kFullTree);
    prompts.answer = IDYES;
    t.pane->OnCommand(CAssemblyDlg::ID_DELETE);
    EXPECT_EQ(
        t.Tree(),
        "Top{RedA(I){Red(N)} RedB(I){Red(N)} Default Ins{NullName(N)} SubA(I){Sub(N)} SubB(I){Sub(N)}}");
    t.pane->RebuildTree(t.doc());
    EXPECT_EQ(
        t.Tree(),
        "Top{RedA(I){Red(N)} RedB(I){Red(N)} Default Ins{NullName(N)} SubA(I){Sub(N)} SubB(I){Sub(N)}}");
}

struct DropCase {
    const char* name;
    std::function<std::vector<QTreeWidgetItem*>(TreeScene&)> dragged;
    std::function<QTreeWidgetItem*(TreeScene&)> target;
    UINT message;
};

TEST(AssemblyTree, RefusedDropsShowTheirMessageAndChangeNothing) {
    const DropCase cases[] = {
        {"onto the root", [](TreeScene& t) { return std::vector<QTreeWidgetItem*>{t.Find("RedA(I)")}; },
         [](TreeScene& t) { return t.root(); }, 62909},
        {"a node item", [](TreeScene& t) { return std::vector<QTreeWidgetItem*>{t.Find("Red(N)")}; },
         [](TreeScene& t) { return t.Find("RedB(I)"); }, 62910},
        {"onto itself", [](TreeScene& t) { return std::vector<QTreeWidgetItem*>{t.Find("SubA(I)")}; },
         [](TreeScene& t) { return t.Find("SubA(I)"); }, 62905},
        {"into its own subtree",
         [](TreeScene& t) { return std::vector<QTreeWidgetItem*>{t.Find("SubA(I)")}; },
         [](TreeScene& t) { return t.Find("BlueIn(I)", t.Find("SubA(I)")); }, 62905},
        // Not below the dragged item in the tree, but inside another use of its prototype: the
        // sub-assembly would contain itself.
        {"into another use of itself",
         [](TreeScene& t) { return std::vector<QTreeWidgetItem*>{t.Find("SubA(I)")}; },
         [](TreeScene& t) { return t.Find("BlueIn(I)", t.Find("SubB(I)")); }, 62905},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        TreeScene t;
        Prompts prompts;
        const auto dragged = c.dragged(t);
        QTreeWidgetItem* target = c.target(t);
        t.sync().DropDraggedItems(dragged, target);
        EXPECT_TRUE(prompts.Shown(c.message));
        EXPECT_EQ(prompts.texts.size(), 1u);
        EXPECT_EQ(t.Tree(), kFullTree);
        t.pane->RebuildTree(t.doc());
        EXPECT_EQ(t.Tree(), kFullTree);
    }
}

TEST(AssemblyTree, DropMovesTheOuterInstanceAndKeepsItsPlaceInTheWorld) {
    TreeScene t;
    Prompts prompts;
    QTreeWidgetItem* redA = t.Find("RedA(I)");
    QTreeWidgetItem* redNode = t.Find("Red(N)", redA);
    t.sync().DropDraggedItems({redA, redNode}, t.Find("SubB(I)"));
    EXPECT_TRUE(prompts.Shown(62910));
    prompts.texts.clear();
    t.sync().DropDraggedItems({t.Find("RedA(I)")}, t.Find("SubB(I)"));
    EXPECT_TRUE(prompts.texts.empty());
    // Both uses of the sub-assembly now hold the part.
    EXPECT_EQ(t.Tree(),
              "Top{RedB(I){Red(N)} Default Ins{NullName(N)} "
              "SubA(I){BlueIn(I){Blue(N)} RedA(I){Red(N)} Sub(N)} SubB(I){BlueIn(I){Blue(N)} RedA(I){Red(N)} "
              "Sub(N)}}");
    QTreeWidgetItem* moved = t.Find("RedA(I)", t.Find("SubB(I)"));
    ASSERT_NE(moved, nullptr);
    SbMatrix world;
    ASSERT_TRUE(CGraphOperation::GetInsMatrixByPlcPath(t.doc(), t.sync().HexPath(moved), world, true, true));
    SbVec3f origin;
    world.multVecMatrix(SbVec3f(0, 0, 0), origin);
    EXPECT_NEAR(origin[0], -3, 1e-4);
    EXPECT_NEAR(origin[1], 0, 1e-4);
    t.pane->RebuildTree(t.doc());
    EXPECT_NE(t.Find("RedA(I)", t.Find("SubA(I)")), nullptr);
    EXPECT_EQ(t.root()->childCount(), 4);
}

}  // namespace

namespace {

// A press and release of the left button at a point of the tree's viewport.
void Click(CDragTreeCtrl* tree, const QPoint& pos) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, pos, tree->viewport()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &event);
    }
}

// The first point of the item's row that hits that part, or (-1, -1).
QPoint PointOf(CDragTreeCtrl* tree, QTreeWidgetItem* item, CDragTreeCtrl::HitPart wanted) {
    const QRect row = tree->visualItemRect(item);
    for (int x = 0; x < tree->viewport()->width(); ++x) {
        CDragTreeCtrl::HitPart part;
        const QPoint pos(x, row.center().y());
        if (tree->HitTest(pos, part) == item && part == wanted) return pos;
    }
    return QPoint(-1, -1);
}

TEST(AssemblyTree, MouseOnCheckBoxLabelAndEmptyArea) {
    TreeScene t;
    t.pane->resize(300, 400);
    t.pane->show();
    QCoreApplication::processEvents();
    CDragTreeCtrl* tree = t.pane->GetTree();
    QTreeWidgetItem* redB = t.Find("RedB(I)");
    const QPoint check = PointOf(tree, redB, CDragTreeCtrl::HitCheckBox);
    ASSERT_GE(check.x(), 0);
    Click(tree, check);
    // One toggle, by the pane: the box does not toggle back by itself, and the item is not
    // selected by a click on its box.
    EXPECT_FALSE(CDragTreeCtrl::GetCheck(redB));
    EXPECT_EQ(t.Hidden(Hex(t.ids.redB)), 0);
    EXPECT_FALSE(redB->isSelected());
    const QPoint label = PointOf(tree, redB, CDragTreeCtrl::HitLabel);
    ASSERT_GT(label.x(), check.x());
    Click(tree, label);
    EXPECT_TRUE(redB->isSelected());
    EXPECT_EQ(t.doc()->getNumSelected(), 1);
    // Right of the label: the scene selection is cleared.
    Click(tree, QPoint(tree->viewport()->width() - 2, label.y()));
    EXPECT_EQ(t.doc()->getNumSelected(), 0);
    // Below the last item.
    t.doc()->select(t.doc()->getTopPrototype());
    Click(tree, QPoint(10, tree->viewport()->height() - 2));
    EXPECT_EQ(t.doc()->getNumSelected(), 0);
}

}  // namespace

namespace {

TEST(AssemblyTree, InsertAddsAnInstanceAtTheRoot) {
    TreeScene t;
    treefix::Ids other;
    const std::wstring file = t.folder.WFile("other.kaf");
    ASSERT_TRUE(treefix::WriteAssembly(file, other, L"Other", 1));
    Prompts prompts;
    // At the root: a new instance of the file's top prototype, in model, scene and tree.
    t.pane->InsertModelFile(file, true);
    EXPECT_TRUE(prompts.texts.empty());
    ASSERT_EQ(t.root()->childCount(), 6);
    QTreeWidgetItem* added = t.root()->child(5);
    EXPECT_EQ(added->text(0), "Other(I)");
    EXPECT_NE(t.Find("Red(N)", added), nullptr);
    // With no tree, an insertion at the root asks for an assembly first.
    t.pane->RebuildTree(nullptr);
    prompts.texts.clear();
    t.pane->InsertModelFile(file, true);
    EXPECT_TRUE(prompts.Shown(62907));
}

}  // namespace

namespace {

// Refused insertions tell the user why and leave model, scene and tree as they were; what the
// refused load read is given back to the model (the leak checker sees it otherwise).
TEST(AssemblyTree, RefusedInsertionsShowTheirMessageAndChangeNothing) {
    struct InsertCase {
        const char* name;
        const char* target;
        bool ownFile;  // the open model itself, else a small part assembly
        UINT message;  // 0: refused without a word
    };
    const InsertCase cases[] = {
        {"into a part", "Default Ins", false, 63124},
        {"an assembly into itself", "SubA(I)", true, 62908},
        {"a file that cannot be read", "SubA(I)", false, 0},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        TreeScene t;
        treefix::Ids other;
        std::wstring file = t.folder.WFile("tree.kaf");
        if (!c.ownFile) {
            file = t.folder.WFile("other.kaf");
            ASSERT_TRUE(treefix::WriteAssembly(file, other, L"Other", 1));
        }
        if (!c.message) file = t.folder.WFile("missing.kaf");
        Prompts prompts;
        t.Find(c.target)->setSelected(true);
        t.pane->InsertModelFile(file, false);
        if (c.message) {
            EXPECT_TRUE(prompts.Shown(c.message));
            EXPECT_EQ(prompts.texts.size(), 1u);
        } else {
            EXPECT_TRUE(prompts.texts.empty());
        }
        EXPECT_EQ(t.Tree(), kFullTree);
        Mox_DocumentManager* model = t.doc()->getMoxDocManager();
        EXPECT_EQ(model->GetTopProtoTypeNum(), 1u);
        t.pane->RebuildTree(t.doc());
        EXPECT_EQ(t.Tree(), kFullTree);
        // The file a refusal gave back can be inserted elsewhere afterwards.
        if (c.ownFile || !c.message) continue;
        t.pane->InsertModelFile(file, true);
        ASSERT_EQ(t.root()->childCount(), 6);
        EXPECT_EQ(t.root()->child(5)->text(0), "Other(I)");
    }
}

}  // namespace

namespace {

TEST(AssemblyTree, InsertCommandAsksForAKafFileAndInsertsItBelowTheSelection) {
    TreeScene t;
    treefix::Ids other;
    const std::wstring file = t.folder.WFile("other.kaf");
    ASSERT_TRUE(treefix::WriteAssembly(file, other, L"Other", 1));
    t.Find("SubA(I)")->setSelected(true);
    {
        // Cancelled: nothing changes.
        viewer_test::FileDialogAnswer answer{std::filesystem::path()};
        t.pane->OnCommand(CAssemblyDlg::ID_INSERT);
        EXPECT_EQ(answer.answers, 1);
        EXPECT_FALSE(answer.stuck);
        EXPECT_EQ(answer.title, QString::fromStdWString(CStringTable::LoadString(62912)));
        EXPECT_EQ(answer.filters, QStringList{QString::fromStdWString(L"KAF文件(*.kaf)")});
        EXPECT_EQ(answer.mode, QFileDialog::ExistingFile);
        EXPECT_EQ(answer.accept, QFileDialog::AcceptOpen);
        EXPECT_EQ(t.Tree(), kFullTree);
    }
    viewer_test::FileDialogAnswer answer{std::filesystem::path(file)};
    t.pane->OnCommand(CAssemblyDlg::ID_INSERT);
    EXPECT_FALSE(answer.stuck);
    // Both uses of the sub-assembly hold the new part.
    EXPECT_NE(t.Find("Other(I)", t.Find("SubA(I)")), nullptr);
    EXPECT_NE(t.Find("Other(I)", t.Find("SubB(I)")), nullptr);
}

}  // namespace

namespace {

// The animation name of an instance's hex placement path.
std::string AnimationName(const std::string& hex) {
    std::string name;
    EXPECT_TRUE(NS_AnimEngine::CAnimationAPI::ConvertPlcPathToAEPlcPath(hex, name, 16));
    return name;
}

TEST(AssemblyTree, DeletingAnInstanceDropsItsAnimationsAndThoseOfItsParts) {
    TreeScene t;
    NS_AnimEngine::HBhvBehaviorManager animations;
    const std::string subB = Hex(t.ids.subB), blueInB = subB + "|" + Hex(t.ids.blueIn);
    const std::string kept[] = {AnimationName(Hex(t.ids.subA)),
                                AnimationName(Hex(t.ids.subA) + "|" + Hex(t.ids.blueIn))};
    for (const std::string& name :
         {AnimationName(subB), AnimationName(blueInB), AnimationName(subB), kept[0], kept[1]}) {
        NS_AnimEngine::HBhvTargetObject target;
        ASSERT_TRUE(NS_AnimEngine::HBhvTargetObject::FromText(name, target));
        animations.AddAnimation(std::make_unique<NS_AnimEngine::HBhvAnimation>(name, target));
    }
    animations.SetCurrentTick(7);
    CKeyEditorLink link([&animations] { return &animations; });
    t.pane->SetKeyEditorTarget(link.GetSafeHwnd());
    t.Find("SubB(I)")->setSelected(true);
    t.pane->OnCommand(CAssemblyDlg::ID_DELETE);
    std::vector<std::string> left;
    for (const auto& animation : animations.GetAnimationList()) left.push_back(animation->GetName());
    EXPECT_EQ(left, (std::vector<std::string>{kept[0], kept[1]}));
    EXPECT_EQ(animations.GetCurrentTick(), 0);
    // Nothing of the remaining parts goes, and the tick stays where it is.
    animations.SetCurrentTick(3);
    t.Find("RedA(I)")->setSelected(true);
    t.pane->OnCommand(CAssemblyDlg::ID_DELETE);
    EXPECT_EQ(animations.GetAnimationList().size(), 2u);
    EXPECT_EQ(animations.GetCurrentTick(), 3);
}

}  // namespace
