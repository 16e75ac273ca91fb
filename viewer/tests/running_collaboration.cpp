// The collaboration pane in the running viewer under Xvfb, on a model written from the sample
// with notes of every filed kind, serial numbers with suffixes, a magnetic line, four clip
// planes and an old clip view: the groups and filing, the three-plane rule and the group's memory,
// the old clip view converted once, serial numbers kept dense on delete and drag, the container's
// events, renaming and the ID lists.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QScreen>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <filesystem>

#include "CAssemblyDlg.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaEvents.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "KoltaViewerIds.h"
#include "MagneticLineFixtures.h"
#include "MessageIds.h"
#include "ModelMeshFixtures.h"
#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_Node.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_View.h"
#include "View3DInventorViewer.h"
#include "ViewsPaneModel.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_FeatureKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeConnector.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"
#include "pmi/UserNoteGroup.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
namespace fs = std::filesystem;
using G = CTaggingDlg;
using namespace kolta::automation;

namespace {

// ---- the model ----

Mox_PMI* AddPmi(Mox_ProtoType* proto, const std::wstring& name, MoxPMITypeEnum type,
                const std::vector<std::pair<std::wstring, MoxTextTypeEnum>>& texts, float y) {
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->ChangeName(name);
    pmi->SetType(type);
    MOX_MTX32 plane{};
    plane.m[0] = plane.m[5] = plane.m[10] = plane.m[15] = 1;
    pmi->SetDefPlane(plane);
    auto* comText = new Mox_ComText();
    std::vector<Mox_Text*> made;
    for (const auto& [content, usage] : texts) {
        auto* text = new Mox_Text();
        text->SetText(content);
        text->SetUsageType(usage);
        text->SetInnerLoc({-60, y, 0});
        text->SetCharWidthHeight(0, 4);
        text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
        made.push_back(text);
    }
    comText->SetTexts(made);
    comText->SetOuterBox({{-60, y, 0}, {-50, y + 4, 0}});
    pmi->AddComText(comText);
    proto->AddPMI(pmi);
    return pmi;
}

void AddSerial(Mox_ProtoType* proto, int number, const std::wstring& suffix, float y) {
    const std::wstring text =
        suffix == L"*" ? std::to_wstring(number) : std::to_wstring(number) + L"-" + suffix;
    AddPmi(proto, L"SN" + text, MoxPMIComponentBalloon, {{text, MoxTextValue}, {suffix, MoxTextSuffix}}, y);
}

Mox_View* AddClipView(Mox_ProtoType* proto, const std::wstring& name, MoxViewUsageEnum usage,
                      const std::vector<MOX_DIR32>& normals) {
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->ChangeName(name);
    view->SetUsageType(usage);
    for (const MOX_DIR32& normal : normals) {
        auto* plane = new Mox_PlaneSurface();
        plane->SetNormal(normal);
        plane->SetOrigin({0, 20, 0});
        plane->SetDistance(0);
        view->AddClippingPlan(plane);
    }
    proto->AddView(view);
    return view;
}

// The sample with: "Bolt:Tag" (component tagging), serial numbers 1-4 of suffix A and 1 of
// "*", a user note, a magnetic line, clip planes P1-P4, the old clip view "Two cuts" (two
// clipping planes) beside the sample's own old clip view, and the clip line "Cut line" that
// "Two cuts" links.
bool WriteModel(const fs::path& file) {
    Mox_DocumentManager doc;
    if (doc.LoadDocument(viewer_test::SampleModel().wstring()) != MOX_SUCCESS) return false;
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    AddPmi(top, L"Bolt:Tag", MoxPMIComponentLabel, {{L"tag", MoxTextValue}}, -20);
    for (int n = 1; n <= 4; ++n) AddSerial(top, n, L"A", float(-30 - 6 * n));
    AddSerial(top, 1, L"*", -60);
    AddPmi(top, L"Review", MoxPMIUserNote, {{L"check", MoxTextValue}}, -70);
    auto* body = new Mox_Body(top);
    body->RegisterID(0);
    body->ChangeName(L"Guide line");
    top->AddBody(body);
    if (body->GetNode()) magfix::MakeMagneticLine(top, body->GetNode(), {0.2f, 0.8f, 0}, {0.8f, 0.8f, 0});
    for (int i = 1; i <= 4; ++i)
        AddClipView(top, L"P" + std::to_wstring(i), MoxViewUserClippingPlane, {{0, 0, 1}});
    Mox_View* twoCuts = AddClipView(top, L"Two cuts", MoxViewUserClip, {{1, 0, 0}, {0, 1, 0}});
    // A clip line that "Two cuts" shows.
    auto* cut = new Mox_Body(top);
    cut->RegisterID(0);
    cut->ChangeName(L"Cut line");
    cut->AddMeshCom(meshfix::Box(900, {0, -30, 0}, 1));
    top->AddBody(cut);
    if (!cut->GetNode()) return false;
    cut->GetNode()->SetNodeSubType(MoxNodeSubTypeClipLine);
    auto* link = new Mox_NodeConnector(top);
    link->SetLinkNode(cut->GetNode()->GetID());
    link->SetEntityType(MoxEntityTypeView, MoxEntityTypeBody);
    SubEntity entity;
    entity.entityID = cut->GetNode()->GetID();
    entity.entityType = MoxEntityTypeBody;
    link->AddSubEntity(entity);
    twoCuts->AddNodeConnector(link);
    return doc.SaveDocumentAs(file.wstring(), MoxFileSaveOneFile) == MOX_SUCCESS;
}

// ---- the running viewer ----

struct CollabRun {
    explicit CollabRun(const char* name) : running(name, {"Kolta"}) {
        model = running.process.home.path() / "collab.kaf";
        ok = running.status == 0 && WriteModel(model) && running.app.OpenDocumentFile(model);
        if (ok) WaitUntilDrawn(running.frame());
    }
    CTaggingDlg* pane() const { return running.app.GetCollaborationPane(); }
    SoKAF_MainDoc* scene() const { return running.doc()->GetSceneDocument(); }
    QTreeWidgetItem* group(G::Group g) const { return pane()->GetGroup(g); }
    static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& label) {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == label) return parent->child(i);
        return nullptr;
    }
    static QStringList Labels(QTreeWidgetItem* parent) {
        QStringList out;
        for (int i = 0; parent && i < parent->childCount(); ++i) out << parent->child(i)->text(0);
        return out;
    }
    static bool Checked(QTreeWidgetItem* item) { return item && CDragTreeCtrl::GetCheck(item); }
    QTreeWidgetItem* Plane(const char* name) const { return Child(group(G::GroupClipPlane), name); }
    SoKAF_NodeKit* Kit(QTreeWidgetItem* item) const {
        return CGraphOperation::GetNodeKitById(scene(), "", CTaggingDlg::ItemData(item));
    }
    // The number texts of a serial note, joined.
    std::wstring SerialText(unsigned int id) const {
        Mox_PMI* pmi = CGraphOperation::GetPMIById(scene(), "", id);
        std::wstring out;
        if (pmi && !pmi->GetComText().empty())
            for (const Mox_Text* text : pmi->GetComText().front()->GetTexts())
                if (text->GetUsageType() != MoxTextSuffix) out += text->GetText();
        return out;
    }
    void Select(std::initializer_list<QTreeWidgetItem*> items) {
        pane()->GetTree()->clearSelection();
        for (QTreeWidgetItem* item : items) {
            pane()->GetTree()->setCurrentItem(item, 0, QItemSelectionModel::Select);
            item->setSelected(true);
        }
    }

    RunningViewer running;
    fs::path model;
    bool ok = false;
};

#define NEED_DISPLAY() \
    if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)"

}  // namespace

TEST(CollaborationPane, TenGroupsAndEveryObjectFiledByKind) {
    NEED_DISPLAY();
    CollabRun run("collab_groups");
    ASSERT_TRUE(run.ok);
    ASSERT_NE(run.pane(), nullptr);
    EXPECT_EQ(run.running.frame()->GetPane(33121)->widget(), run.pane());
    const struct {
        G::Group group, parent;
        UINT label;
    } groups[] = {{G::GroupNote, G::GroupRoot, 63154},
                  {G::Group3DNote, G::GroupNote, 63152},
                  {G::GroupTagging, G::GroupNote, 63153},
                  {G::GroupSerialNote, G::GroupNote, 63155},
                  {G::GroupComponentSerial, G::GroupSerialNote, 63156},
                  {G::GroupMagneticLine, G::GroupRoot, 63157},
                  {G::GroupAnnotation, G::GroupRoot, 62415},
                  {G::GroupClipPlane, G::GroupRoot, 63175},
                  {G::GroupClipLine, G::GroupRoot, 63176}};
    QTreeWidgetItem* root = run.group(G::GroupRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("CollaborationManage"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_TRUE(run.Checked(root));
    for (const auto& g : groups) {
        SCOPED_TRACE(g.label);
        EXPECT_EQ(run.group(g.group)->parent(), run.group(g.parent));
        EXPECT_EQ(run.group(g.group)->text(0), QString::fromStdWString(CStringTable::LoadString(g.label)));
        EXPECT_TRUE(run.Checked(run.group(g.group)));
        EXPECT_EQ(CTaggingDlg::ItemData(run.group(g.group)), 0u);
    }
    EXPECT_EQ(CollabRun::Labels(root),
              (QStringList{"Note", "Magnetic Line", "Annotation", "ClipPlane", "ClipLine"}));

    // Notes by type; a name is shown from after its first ":", a name without one whole.
    EXPECT_EQ(CollabRun::Labels(run.group(G::Group3DNote)), QStringList{"Pin note"});
    EXPECT_EQ(CollabRun::Labels(run.group(G::GroupTagging)), QStringList{"Tag"});
    // Serial numbers by suffix, "*" first, sorted by number.
    QTreeWidgetItem* serials = run.group(G::GroupComponentSerial);
    EXPECT_EQ(CollabRun::Labels(serials), (QStringList{"*", "A"}));
    EXPECT_EQ(CollabRun::Labels(CollabRun::Child(serials, "A")), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(CollabRun::Labels(CollabRun::Child(serials, "*")), QStringList{"1"});
    // The user note lands in a new ungrouped group with number 1, which becomes current.
    QTreeWidgetItem* annotation = run.group(G::GroupAnnotation);
    ASSERT_EQ(annotation->childCount(), 1);
    QTreeWidgetItem* ungrouped = annotation->child(0);
    EXPECT_EQ(ungrouped->text(0), QStringLiteral("Ungrouped"));
    EXPECT_EQ(CTaggingDlg::ItemData(ungrouped), 1u);
    EXPECT_EQ(CollabRun::Labels(ungrouped), QStringList{"Review"});
    EXPECT_EQ(run.pane()->GetCurrentNoteGroup(), ungrouped);
    ASSERT_EQ(run.pane()->UserNoteGroups().size(), 1u);
    EXPECT_EQ(run.pane()->UserNoteGroups()[0]->GetId(), 1);
    // The line by its node's name; a second report keeps one item.
    QTreeWidgetItem* lines = run.group(G::GroupMagneticLine);
    ASSERT_EQ(CollabRun::Labels(lines), QStringList{"Guide line"});
    run.pane()->AddMagneticLineItem(CTaggingDlg::ItemData(lines->child(0)));
    EXPECT_EQ(lines->childCount(), 1);
    // Clip planes, hidden when the document is filed; every item carries its object's ID.
    QTreeWidgetItem* planes = run.group(G::GroupClipPlane);
    for (const char* name : {"P1", "P2", "P3", "P4"}) {
        SCOPED_TRACE(name);
        QTreeWidgetItem* item = run.Plane(name);
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(run.Checked(item));
        ASSERT_NE(run.Kit(item), nullptr);
        EXPECT_EQ(run.Kit(item)->getID(), CTaggingDlg::ItemData(item));
        EXPECT_FALSE(run.Kit(item)->getVisibleFlg());
    }
    EXPECT_EQ(run.pane()->FindItemByData(CTaggingDlg::ItemData(run.Plane("P2")), nullptr), run.Plane("P2"));
    (void)planes;

    // A clicked user-note group takes new user notes; then the unchecked "Note" hides its notes.
    run.pane()->OnClick(ungrouped, false);
    EXPECT_EQ(run.pane()->GetCurrentNoteGroup(), ungrouped);
    run.pane()->OnClick(run.group(G::GroupNote), true);
    EXPECT_FALSE(run.Checked(run.group(G::GroupNote)));
    for (QTreeWidgetItem* item : {run.group(G::Group3DNote)->child(0), run.group(G::GroupTagging)->child(0),
                                  CollabRun::Child(serials, "A")->child(2)}) {
        EXPECT_FALSE(run.Checked(item)) << item->text(0).toStdString();
        EXPECT_FALSE(run.Kit(item)->getVisibleFlg()) << item->text(0).toStdString();
    }
    run.running.frame()->GetTarget().SendMessage(WM_USER + 150, 1, 0);
    EXPECT_TRUE(run.Checked(run.group(G::Group3DNote)->child(0)));
    EXPECT_TRUE(run.Kit(run.group(G::Group3DNote)->child(0))->getVisibleFlg());

    // Selecting a serial number in the scene marks its item two levels below "SerialNumber Note".
    QTreeWidgetItem* three = CollabRun::Child(serials, "A")->child(2);
    run.scene()->deselectAll(1);
    run.scene()->select(run.Kit(three)->getNodeEnt());
    EXPECT_TRUE(three->isSelected());

    // The pane beside the model, as the user sees it.
    QDockWidget* dock = run.running.frame()->GetPane(33121);
    dock->raise();
    run.pane()->GetTree()->expandAll();
    run.pane()->OnClick(run.Plane("P1"), true);
    WaitForNextFrame(run.running.frame()->GetActiveView()->GetViewer());
    ProcessPendingEvents();
    fs::create_directories(KOLTA_SHOT_DIR);
    run.running.frame()->screen()->grabWindow(0).save(
        QString::fromStdString((fs::path(KOLTA_SHOT_DIR) / "collaboration-pane.png").string()));
}

TEST(CollaborationPane, AtMostThreePlanesAndTheGroupRestoresThem) {
    NEED_DISPLAY();
    CollabRun run("collab_planes");
    ASSERT_TRUE(run.ok);
    SoKAF_State* state = run.scene()->getKAFState();
    ASSERT_NE(state, nullptr);
    auto on = [&](const char* name) { run.pane()->OnClick(run.Plane(name), true); };
    auto shown = [&] {
        QStringList out;
        for (const char* name : {"P1", "P2", "P3", "P4"})
            if (run.Checked(run.Plane(name)) && run.Kit(run.Plane(name))->getVisibleFlg()) out << name;
        return out;
    };
    run.pane()->UpdateClipPlaneState(run.scene());
    EXPECT_EQ(state->getClipPlanesNumber(), 0u);
    EXPECT_FALSE(state->getApplyToSelState());
    on("P1");
    on("P2");
    on("P3");
    EXPECT_EQ(shown(), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(state->getClipPlanesNumber(), 3u);
    // A fourth plane switches the three off.
    on("P4");
    EXPECT_EQ(shown(), QStringList{"P4"});
    EXPECT_EQ(state->getClipPlanesNumber(), 1u);
    on("P2");
    EXPECT_EQ(shown(), (QStringList{"P2", "P4"}));

    // The group off and on again brings back exactly those planes.
    QTreeWidgetItem* group = run.group(G::GroupClipPlane);
    run.pane()->OnClick(group, true);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(run.Checked(group));
    EXPECT_EQ(run.pane()->SavedClipChecks().size(), 2u);
    EXPECT_EQ(state->getClipPlanesNumber(), 0u);
    run.pane()->OnClick(group, true);
    EXPECT_EQ(shown(), (QStringList{"P2", "P4"}));
    EXPECT_TRUE(run.Checked(group));
    EXPECT_TRUE(run.pane()->SavedClipChecks().empty());
    EXPECT_EQ(state->getClipPlanesNumber(), 2u);
}

TEST(CollaborationPane, OldClipViewsAreConvertedOnce) {
    NEED_DISPLAY();
    CollabRun run("collab_convert");
    ASSERT_TRUE(run.ok);
    Mox_ProtoType* proto = run.scene()->getTopPrototype()->getMoxProto();
    auto views = [&](MoxViewUsageEnum usage) {
        std::vector<Mox_View*> out;
        for (std::uint64_t i = 0; i < proto->GetViewNum(); ++i)
            if (proto->GetView(i)->GetUsageType() == usage) out.push_back(proto->GetView(i));
        return out;
    };
    EXPECT_TRUE(views(MoxViewUserClip).empty());
    // P1-P4, plus one converted view for each of the two old clip views.
    const std::vector<Mox_View*> planes = views(MoxViewUserClippingPlane);
    ASSERT_EQ(planes.size(), 6u);
    Mox_View* twoCuts = nullptr;
    for (std::uint64_t i = 0; i < proto->GetViewNum(); ++i)
        if (proto->GetView(i)->GetName() == L"Two cuts") twoCuts = proto->GetView(i);
    ASSERT_NE(twoCuts, nullptr);
    EXPECT_EQ(twoCuts->GetUsageType(), MoxViewUnspecified);
    // The converted view of "Two cuts" holds its two planes, reversed and moved a little.
    Mox_View* made = nullptr;
    for (Mox_View* view : planes)
        if (view->GetAllClippingPlan().size() == 2) made = view;
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetNode(), nullptr);
    EXPECT_EQ(made->GetNode()->GetNodeName(), L"ClipPlane" + std::to_wstring(made->GetNode()->GetID()));
    const auto* first = static_cast<const Mox_PlaneSurface*>(made->GetAllClippingPlan()[0]);
    EXPECT_FLOAT_EQ(first->GetNormal().x, -1.0f);
    EXPECT_FLOAT_EQ(first->GetOrigin().x, 0.001f);
    EXPECT_FLOAT_EQ(first->GetOrigin().y, 20.0f);
    // Two clip-plane node kits of the new node, linked from the old view.
    int kits = 0;
    SoKAF_NodeKit* root = run.scene()->getTopPrototype()->getRootNode();
    for (int i = 0; i < root->getNumChildNodeKit(); ++i)
        if (root->getChildNodeKit(i)->getID() == made->GetNode()->GetID()) ++kits;
    EXPECT_EQ(kits, 2);
    int links = 0;
    for (const Mox_NodeConnector* connector : twoCuts->GetNodeConnector())
        if (connector->GetLinkNode() == made->GetNode()->GetID()) ++links;
    EXPECT_GE(links, 1);

    // Saved and opened again: nothing more to convert.
    const fs::path saved = run.running.process.home.path() / "converted.kaf";
    ASSERT_EQ(run.scene()->getMoxDocManager()->SaveDocumentAs(saved.wstring(), MoxFileSaveOneFile),
              MOX_SUCCESS);
    ASSERT_TRUE(run.running.app.OpenDocumentFile(saved));
    proto = run.scene()->getTopPrototype()->getMoxProto();
    EXPECT_EQ(views(MoxViewUserClippingPlane).size(), 6u);
    EXPECT_TRUE(views(MoxViewUserClip).empty());
}

TEST(CollaborationPane, SerialNumbersStayDenseOnDeleteAndDrag) {
    NEED_DISPLAY();
    CollabRun run("collab_serials");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* serials = run.group(G::GroupComponentSerial);
    auto a = [&] { return CollabRun::Child(serials, "A"); };
    auto idOf = [&](const char* suffix, int index) {
        return CTaggingDlg::ItemData(CollabRun::Child(serials, suffix)->child(index));
    };
    const unsigned int n1 = idOf("A", 0), n2 = idOf("A", 1), n3 = idOf("A", 2), n4 = idOf("A", 3);

    // Deleting 2 closes its gap: 3 and 4 become 2 and 3, label and number text alike.
    run.Select({a()->child(1)});
    run.pane()->OnCommand(CTaggingDlg::ID_DELETE);
    EXPECT_EQ(CollabRun::Labels(a()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(CGraphOperation::GetPMIById(run.scene(), "", n2), nullptr);
    EXPECT_EQ(run.SerialText(n3), L"2-A");
    EXPECT_EQ(run.SerialText(n4), L"3-A");
    EXPECT_EQ(run.SerialText(idOf("*", 0)), L"1");

    // Note 1 dropped on note 3 (old 4) ends after it: 3 and 2 move up, the note becomes 3.
    EXPECT_TRUE(run.pane()->DropSerialItems({a()->child(0)}, a()->child(2)));
    EXPECT_EQ(run.SerialText(n3), L"1-A");
    EXPECT_EQ(run.SerialText(n4), L"2-A");
    EXPECT_EQ(run.SerialText(n1), L"3-A");
    EXPECT_EQ(CollabRun::Labels(a()), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(CTaggingDlg::ItemData(a()->child(2)), n1);

    // Dropped on its own sub-group while it has the highest number: nothing changes.
    EXPECT_TRUE(run.pane()->DropSerialItems({a()->child(2)}, a()));
    EXPECT_EQ(run.SerialText(n1), L"3-A");
    EXPECT_EQ(CollabRun::Labels(a()), (QStringList{"1", "2", "3"}));

    // Dropped on the sub-group "*": the next free number there, without "-".
    EXPECT_TRUE(run.pane()->DropSerialItems({a()->child(0)}, CollabRun::Child(serials, "*")));
    EXPECT_EQ(run.SerialText(n3), L"2");
    EXPECT_EQ(CollabRun::Labels(CollabRun::Child(serials, "*")), (QStringList{"1", "2"}));
    EXPECT_EQ(run.SerialText(n4), L"1-A");
    EXPECT_EQ(run.SerialText(n1), L"2-A");

    // Refused drops say why and move nothing.
    const struct {
        std::vector<QTreeWidgetItem*> dragged;
        QTreeWidgetItem* target;
        UINT message;
    } refused[] = {
        {{run.group(G::Group3DNote)->child(0)}, a()->child(0), 63147},
        {{a()->child(0), run.group(G::GroupTagging)->child(0)}, a()->child(1), 63147},
        {{a()->child(0)}, run.group(G::GroupTagging)->child(0), 63145},
    };
    for (const auto& r : refused) {
        run.running.process.prompts.clear();
        EXPECT_FALSE(run.pane()->DropSerialItems(r.dragged, r.target));
        ASSERT_EQ(run.running.process.prompts.size(), 1u);
        EXPECT_EQ(run.running.process.prompts[0].text, CStringTable::LoadString(r.message));
    }
    EXPECT_EQ(CollabRun::Labels(a()), (QStringList{"1", "2"}));

    // Removing all of "A" removes its sub-group.
    run.pane()->DeleteTagsByIds(std::to_wstring(n4) + L";" + std::to_wstring(n1));
    EXPECT_EQ(CollabRun::Child(serials, "A"), nullptr);
}

TEST(CollaborationPane, ContainerEventsReplaceDeletingAndEditing) {
    NEED_DISPLAY();
    CollabRun run("collab_events");
    ASSERT_TRUE(run.ok);
    // The events as a connected container receives them.
    struct Fired : kolta::automation::IAutomationEventSink {
        std::vector<std::pair<std::wstring, std::wstring>> tags, edits;
        std::vector<std::wstring> lines;
        HRESULT OnEvent(DISPID id, const std::string&, const std::vector<CAutoValue>& args) override {
            if (id == 108 && args.size() == 2) tags.emplace_back(args[0].AsBstr(), args[1].AsBstr());
            if (id == 109 && args.size() == 2) edits.emplace_back(args[0].AsBstr(), args[1].AsBstr());
            if (id == 122 && !args.empty()) lines.push_back(args[0].AsBstr());
            return S_OK;
        }
    };
    auto sink = std::make_shared<Fired>();
    Fired& fired = *sink;
    ASSERT_NE(run.running.app.GetAutomation()->Events().Advise(sink), 0u);
    run.running.doc()->SetEmbedded(true);
    run.running.doc()->m_IsActivateEvent = 1;

    QTreeWidgetItem* note = run.group(G::Group3DNote)->child(0);
    QTreeWidgetItem* tag = run.group(G::GroupTagging)->child(0);
    const unsigned int noteId = CTaggingDlg::ItemData(note), tagId = CTaggingDlg::ItemData(tag);
    run.Select({note, tag});
    run.running.process.prompts.clear();
    run.pane()->OnCommand(CTaggingDlg::ID_DELETE);
    ASSERT_EQ(fired.tags.size(), 1u);
    EXPECT_EQ(fired.tags[0].first, std::to_wstring(noteId) + L";" + std::to_wstring(tagId));
    EXPECT_EQ(fired.tags[0].second, L"Pin note;Tag");
    EXPECT_TRUE(run.running.process.prompts.empty());
    EXPECT_NE(CGraphOperation::GetPMIById(run.scene(), "", noteId), nullptr);
    EXPECT_EQ(run.group(G::Group3DNote)->child(0), note);

    run.pane()->GetTree()->setCurrentItem(note);
    run.pane()->OnCommand(CTaggingDlg::ID_EDIT);
    ASSERT_EQ(fired.edits.size(), 1u);
    EXPECT_EQ(fired.edits[0], std::make_pair(std::to_wstring(noteId), std::wstring(L"Pin note")));

    QTreeWidgetItem* line = run.group(G::GroupMagneticLine)->child(0);
    run.Select({line});
    run.pane()->OnCommand(CTaggingDlg::ID_DELETE);
    ASSERT_EQ(fired.lines.size(), 1u);
    EXPECT_EQ(fired.lines[0], std::to_wstring(CTaggingDlg::ItemData(line)));
    EXPECT_EQ(run.group(G::GroupMagneticLine)->childCount(), 1);

    // A clip plane is asked about and deleted, events or not.
    const unsigned int p1 = CTaggingDlg::ItemData(run.Plane("P1"));
    run.Select({run.Plane("P1")});
    run.pane()->OnCommand(CTaggingDlg::ID_DELETE);
    ASSERT_EQ(run.running.process.prompts.size(), 1u);
    EXPECT_EQ(run.running.process.prompts[0].text, CStringTable::LoadString(62997));
    EXPECT_EQ(run.Plane("P1"), nullptr);
    EXPECT_EQ(CGraphOperation::GetNodeKitById(run.scene(), "", p1), nullptr);
    EXPECT_EQ(fired.tags.size(), 1u);
}

TEST(CollaborationPane, RenameKeepsNamesUpToFifteenCharacters) {
    NEED_DISPLAY();
    CollabRun run("collab_rename");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* plane = run.Plane("P1");
    ASSERT_NE(plane, nullptr);
    EXPECT_TRUE(plane->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(run.group(G::Group3DNote)->child(0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(run.pane()->CanEditLabel(run.group(G::GroupClipPlane)));
    EXPECT_FALSE(run.pane()->CanEditLabel(run.group(G::GroupAnnotation)->child(0)));
    run.pane()->GetTree()->setCurrentItem(plane);
    const struct {
        QString text, label;
        bool kept;
    } cases[] = {
        {QStringLiteral("  fifteen chars!  "), QStringLiteral("fifteen chars!"), true},
        {QStringLiteral("exactly 15 char"), QStringLiteral("exactly 15 char"), true},
        {QStringLiteral("sixteen charact."), QStringLiteral("exactly 15 char"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        run.running.process.prompts.clear();
        EXPECT_EQ(run.pane()->OnEndLabelEdit(plane, c.text), c.kept);
        EXPECT_EQ(plane->text(0), c.label);
        EXPECT_EQ(QString::fromStdWString(run.Kit(plane)->getAttchMoxNode()->GetNodeName()), c.label);
        EXPECT_EQ(run.running.process.prompts.size(), c.kept ? 0u : 1u);
        if (!c.kept) {
            EXPECT_EQ(run.running.process.prompts[0].text, CStringTable::LoadString(63179));
        }
    }
}

TEST(CollaborationPane, IdListsSkipEntriesThatAreNoNumbers) {
    const struct {
        std::wstring text;
        std::vector<unsigned int> ids;
    } cases[] = {
        {L"3;;x;4", {3, 4}},
        {L"", {}},
        {L" 12abc;7", {12, 7}},
        // A negative entry is no 0: it stands for the id of its 32-bit pattern.
        {L"0;-5;+8", {4294967291u, 8}},
        {L"-1;-0", {4294967295u}},
        {L"-2147483648;-99999999999", {0x80000000u, 0x80000000u}},
        {L";;", {}},
        {L"99999999999;2", {2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTaggingDlg::ParseIdList(c.text), c.ids) << QString::fromStdWString(c.text).toStdString();
}

TEST(CollaborationPane, MagneticLinesShownAndTheMenuFollowsTheItem) {
    NEED_DISPLAY();
    CollabRun run("collab_lines");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* line = run.group(G::GroupMagneticLine)->child(0);
    const unsigned int id = CTaggingDlg::ItemData(line);
    run.pane()->SetMagneticLinesVisible(std::to_wstring(id) + L";;x", false);
    EXPECT_FALSE(run.Checked(line));
    run.pane()->SetMagneticLinesVisible(L"x;" + std::to_wstring(id), true);
    EXPECT_TRUE(run.Checked(line));

    using V = std::vector<UINT>;
    QTreeWidgetItem* a = CollabRun::Child(run.group(G::GroupComponentSerial), "A");
    const struct {
        QTreeWidgetItem* item;
        bool opens;
        V commands;
    } menus[] = {
        {run.group(G::GroupRoot), false, {}},
        {run.group(G::GroupClipPlane), false, {}},
        {run.group(G::Group3DNote), false, {}},
        {run.group(G::GroupComponentSerial), false, {}},
        {a, true, {}},
        {a->child(0), true, {G::ID_DELETE}},
        {run.group(G::GroupTagging)->child(0), true, {G::ID_DELETE}},
        {run.group(G::Group3DNote)->child(0), true, {G::ID_EDIT, G::ID_DELETE}},
        {line, true, {G::ID_PROPERTIES, G::ID_DELETE}},
        {run.Plane("P2"), true, {G::ID_DELETE, G::ID_RENAME}},
        {run.group(G::GroupAnnotation)->child(0)->child(0), true, {G::ID_EDIT, G::ID_DELETE}},
        {run.group(G::GroupAnnotation)->child(0), false, {}},
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.item->text(0).toStdString());
        V commands;
        EXPECT_EQ(run.pane()->OnRightClick(m.item, commands), m.opens);
        EXPECT_EQ(commands, m.commands);
    }

    // Properties of a hidden line are refused.
    run.pane()->SetMagneticLinesVisible(std::to_wstring(id), false);
    run.pane()->GetTree()->setCurrentItem(line);
    run.running.process.prompts.clear();
    run.pane()->OnCommand(CTaggingDlg::ID_PROPERTIES);
    ASSERT_EQ(run.running.process.prompts.size(), 1u);
    EXPECT_EQ(run.running.process.prompts[0].text, CStringTable::LoadString(63144));
    // Deleted by ID: item and line go.
    run.pane()->DeleteMagneticLinesByIds(L"x;" + std::to_wstring(id));
    EXPECT_EQ(run.group(G::GroupMagneticLine)->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetNodeKitById(run.scene(), "", id), nullptr);
}

TEST(CollaborationPane, AShownViewShowsItsClipsAndNotesOnly) {
    NEED_DISPLAY();
    CollabRun run("collab_view");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* lines = run.group(G::GroupClipLine);
    ASSERT_EQ(CollabRun::Labels(lines), QStringList{"Cut line"});
    QTreeWidgetItem* cut = lines->child(0);
    const unsigned int cutId = CTaggingDlg::ItemData(cut);
    EXPECT_FALSE(run.Checked(cut));
    run.pane()->OnClick(run.Plane("P1"), true);
    ASSERT_TRUE(run.Kit(run.Plane("P1"))->getVisibleFlg());

    // "Two cuts" links its two converted planes and the clip line, and no PMI.
    CViewDialog* views = run.running.app.GetViewsPane();
    auto viewNamed = [views](const QString& name) -> SoKAF_ModelDisplay* {
        for (int i = 0; i < views->GetCustomViews()->childCount(); ++i)
            if (QTreeWidgetItem* item = views->GetCustomViews()->child(i); item->text(0) == name)
                return viewspane::ViewOf(views->FindNodeKit(CViewDialog::ItemId(item)));
        return nullptr;
    };
    SoKAF_ModelDisplay* twoCuts = viewNamed(QStringLiteral("Two cuts"));
    ASSERT_NE(twoCuts, nullptr);
    run.pane()->FillTree(twoCuts);
    EXPECT_TRUE(run.Checked(cut));
    EXPECT_TRUE(run.Kit(cut)->getVisibleFlg());
    QStringList on;
    QTreeWidgetItem* planes = run.group(G::GroupClipPlane);
    for (int i = 0; i < planes->childCount(); ++i)
        if (run.Checked(planes->child(i))) on << planes->child(i)->text(0);
    // The converted planes share their view's node ID: its first kit stands for both.
    ASSERT_EQ(on.size(), 1);
    EXPECT_TRUE(on[0].startsWith(QStringLiteral("ClipPlane")));
    EXPECT_FALSE(run.Checked(run.Plane("P1")));
    EXPECT_FALSE(run.Kit(run.Plane("P1"))->getVisibleFlg());
    EXPECT_EQ(run.group(G::Group3DNote)->childCount(), 0);
    EXPECT_EQ(run.group(G::GroupComponentSerial)->childCount(), 0);

    // A view linking the note lists it again.
    SoKAF_ModelDisplay* iso = viewNamed(QStringLiteral("Isometric"));
    ASSERT_NE(iso, nullptr);
    run.pane()->FillTree(iso);
    EXPECT_EQ(CollabRun::Labels(run.group(G::Group3DNote)), QStringList{"Pin note"});
    EXPECT_FALSE(run.Checked(cut));

    // The clip line deleted through the frame goes with its item and the view's link.
    SoKAF_NodeKit* twoCutsKit = twoCuts->getNodeKit();
    auto linksTo = [&](std::uint32_t id) {
        int count = 0;
        for (SoKAF_NodeConnector* connector : viewspane::ConnectorsOf(twoCutsKit))
            if (connector->getAssocNodeID() == id) ++count;
        return count;
    };
    EXPECT_EQ(linksTo(cutId), 1);
    run.running.frame()->GetTarget().SendMessage(WM_USER + 172, cutId, 0);
    EXPECT_EQ(lines->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetNodeKitById(run.scene(), "", cutId), nullptr);
    EXPECT_EQ(linksTo(cutId), 0);
}

TEST(CollaborationPane, ImportedNoteGroupsAreNumberedAndRemovedByFile) {
    NEED_DISPLAY();
    CollabRun run("collab_note_groups");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* annotation = run.group(G::GroupAnnotation);
    SoKAF_NodeKit* review = run.Kit(annotation->child(0)->child(0));
    ASSERT_NE(review, nullptr);
    const unsigned int reviewId = review->getID();
    // Three imported files, the second holding the note; each comes with notification -79.
    for (const char* file : {"/notes/a.xml", "/notes/b.xml", "/notes/c.xml"}) {
        auto* group = new UserNoteGroup;
        group->SetFilePath(file);
        if (std::string(file) == "/notes/b.xml") group->AddPMINode(review);
        NMHDR header{};
        header.idFrom = reinterpret_cast<std::uintptr_t>(group);
        header.code = static_cast<UINT>(-79);
        run.running.frame()->GetCommandHost()->OnCommandNotify(&header);
    }
    EXPECT_EQ(CollabRun::Labels(annotation), (QStringList{"Ungrouped", "a.xml", "b.xml", "c.xml"}));
    std::vector<unsigned int> numbers;
    for (int i = 0; i < annotation->childCount(); ++i)
        numbers.push_back(CTaggingDlg::ItemData(annotation->child(i)));
    EXPECT_EQ(numbers, (std::vector<unsigned int>{1, 2, 3, 4}));
    EXPECT_EQ(CollabRun::Labels(annotation->child(2)), QStringList{"Review"});

    // The automation's DeleteNoteByFile: the second file's group, item and note go, nothing else.
    CAutoValue result;
    ASSERT_EQ(run.running.app.GetAutomation()->Call("DeleteNoteByFile", {CAutoValue::Bstr(L"/notes/b.xml")},
                                                    &result),
              S_OK);
    EXPECT_EQ(CollabRun::Labels(annotation), (QStringList{"Ungrouped", "a.xml", "c.xml"}));
    EXPECT_EQ(run.pane()->UserNoteGroups().size(), 3u);
    EXPECT_EQ(CGraphOperation::GetPMIById(run.scene(), "", reviewId), nullptr);
    // A path that names no group changes nothing.
    run.pane()->RemoveUserNoteGroupOfFile(L"/notes/none.xml");
    EXPECT_EQ(run.pane()->UserNoteGroups().size(), 3u);
}

TEST(CollaborationPane, ACheckedClipPlaneCutsTheModelInTheView) {
    NEED_DISPLAY();
    CollabRun run("collab_cut");
    ASSERT_TRUE(run.ok);
    // The sample's old clip view became a plane through x = 0 that keeps the side of negative x.
    QTreeWidgetItem* planes = run.group(G::GroupClipPlane);
    QTreeWidgetItem* converted = nullptr;
    for (int i = 0; i < planes->childCount() && !converted; ++i)
        if (planes->child(i)->text(0).startsWith(QStringLiteral("ClipPlane"))) converted = planes->child(i);
    ASSERT_NE(converted, nullptr);
    View3DInventorViewer* viewer = run.running.frame()->GetActiveView()->GetViewer();
    const fs::path shots(KOLTA_SHOT_DIR);
    // The model's pixels left and right of the picture's middle, told from the background corner.
    auto count = [](const QImage& image, bool right) {
        const QRgb background = image.pixel(2, 2);
        int pixels = 0;
        const int from = right ? image.width() / 2 + 2 : 0,
                  to = right ? image.width() : image.width() / 2 - 2;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = from; x < to; x += 2)
                if (ColourDistance(image.pixel(x, y), background) > 60) ++pixels;
        return pixels;
    };
    const QImage whole = GrabNextFrame(viewer, shots / "collaboration-uncut.png");
    run.pane()->OnClick(converted, true);
    ASSERT_TRUE(run.Kit(converted)->getVisibleFlg());
    const QImage cut = GrabNextFrame(viewer, shots / "collaboration-cut.png");
    ASSERT_FALSE(whole.isNull());
    ASSERT_FALSE(cut.isNull());
    EXPECT_GT(count(whole, true), 200);
    EXPECT_LT(count(cut, true), count(whole, true) / 4);
    EXPECT_GT(count(cut, false), count(whole, false) / 2);
    // Unchecked again, the whole model is back.
    run.pane()->OnClick(converted, true);
    const QImage again = GrabNextFrame(viewer, shots / "collaboration-uncut-again.png");
    EXPECT_GT(count(again, true), count(whole, true) * 3 / 4);
}

TEST(CollaborationPane, ReportedAndListedObjectsAreFiled) {
    NEED_DISPLAY();
    CollabRun run("collab_reported");
    ASSERT_TRUE(run.ok);
    // A clip plane made as the section command makes one, then reported with -76.
    SoKAF_ComponentKit* top = run.scene()->getTopPrototype();
    Mox_ProtoType* proto = top->getMoxProto();
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->SetUsageType(MoxViewUserClippingPlane);
    auto* surface = new Mox_PlaneSurface;
    surface->SetNormal({0, 1, 0});
    view->AddClippingPlan(surface);
    ASSERT_EQ(proto->AddView(view), MOX_SUCCESS);
    view->SetName(L"New cut");
    SoKAF_NodeKit* kit = SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, top->getRootNode(),
                                                   view->GetNode(), KAF_TYPE_NO_SUBTYPE);
    ASSERT_NE(kit, nullptr);
    NMHDR header{};
    header.idFrom = kit->getID();
    header.code = static_cast<UINT>(-76);
    run.running.frame()->GetCommandHost()->OnCommandNotify(&header);
    QTreeWidgetItem* item = run.Plane("New cut");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(run.Checked(item), kit->getVisibleFlg());
    EXPECT_EQ(run.scene()->getKAFState()->getClipPlanesNumber(), kit->getVisibleFlg() ? 1u : 0u);

    // The views pane's node kits: the note and the line are filed, the clips hidden.
    SoKAF_NodeKit* note = run.Kit(run.group(G::Group3DNote)->child(0));
    SoKAF_NodeKit* line = run.Kit(run.group(G::GroupMagneticLine)->child(0));
    ASSERT_NE(note, nullptr);
    ASSERT_NE(line, nullptr);
    run.pane()->OnClick(run.Plane("P3"), true);
    run.pane()->RefillFromViewMap({note, line});
    EXPECT_EQ(CollabRun::Labels(run.group(G::Group3DNote)), QStringList{"Pin note"});
    EXPECT_EQ(run.group(G::GroupTagging)->childCount(), 0);
    EXPECT_EQ(run.group(G::GroupComponentSerial)->childCount(), 0);
    EXPECT_EQ(CollabRun::Labels(run.group(G::GroupMagneticLine)), QStringList{"Guide line"});
    EXPECT_FALSE(run.Checked(run.Plane("P3")));
    EXPECT_FALSE(run.Kit(run.Plane("P3"))->getVisibleFlg());
    EXPECT_EQ(run.scene()->getKAFState()->getClipPlanesNumber(), 0u);
}

// The automation members of the pane act on its ";"-lists and say so; with no model to act on
// they answer FALSE instead of reporting a deletion that did not happen.
TEST(CollaborationPane, TheAutomationMembersActOnThePane) {
    NEED_DISPLAY();
    CollabRun run("collab_automation");
    ASSERT_TRUE(run.ok);
    CKoltaAutomation* automation = run.running.app.GetAutomation();
    const auto call = [automation](const char* name, std::vector<CAutoValue> args) {
        CAutoValue result;
        EXPECT_EQ(automation->CallRef(name, args, &result), S_OK) << name;
        return std::make_pair(result, args);
    };
    const auto text = [](const std::wstring& s) { return CAutoValue::Bstr(s); };
    QTreeWidgetItem* tag = run.group(G::GroupTagging)->child(0);
    QTreeWidgetItem* line = run.group(G::GroupMagneticLine)->child(0);
    ASSERT_TRUE(tag && line);
    const unsigned int tagId = CTaggingDlg::ItemData(tag), lineId = CTaggingDlg::ItemData(line);
    const std::wstring tagIds = std::to_wstring(tagId), lineIds = L"x;" + std::to_wstring(lineId);
    // The tagging names the second instance.
    auto* link = new Mox_NodeConnector(run.scene()->getDefaultMoxProto());
    link->SetLinkProto(L"PATH|0|2");
    ASSERT_EQ(run.Kit(tag)->getAttchMoxNode()->AddNodeConnector(link), MOX_SUCCESS);
    auto* lineKit = static_cast<SoKAF_FeatureKit*>(run.Kit(line)->getNodeFeat())->getMagneticLineKit();
    ASSERT_NE(lineKit, nullptr);

    const auto notes = call("GetComponentNote", {text(L"PATH|0|2"), text(L"old"), text(L"old")});
    EXPECT_TRUE(notes.first.AsBool());
    EXPECT_EQ(notes.second[1].AsBstr(), tagIds);
    EXPECT_EQ(notes.second[2].AsBstr(), L"Bolt:Tag");
    const auto none = call("GetComponentNote", {text(L"PATH|0|3"), text(L"old"), text(L"old")});
    EXPECT_EQ(none.second[1].AsBstr(), L"");

    EXPECT_TRUE(call("SetMegneticLineVisible", {text(lineIds), CAutoValue::Bool(false)}).first.AsBool());
    EXPECT_FALSE(run.Checked(line));
    EXPECT_FALSE(lineKit->getVisibleFlg());
    EXPECT_TRUE(call("SetMegneticLineEffective", {text(lineIds), CAutoValue::Bool(false)}).first.AsBool());
    EXPECT_FALSE(lineKit->getEffective());
    EXPECT_TRUE(call("SetMegneticLineEffective", {text(lineIds), CAutoValue::Bool(true)}).first.AsBool());
    EXPECT_TRUE(lineKit->getEffective());
    EXPECT_TRUE(call("DelMegneticLine", {text(lineIds)}).first.AsBool());
    EXPECT_EQ(run.group(G::GroupMagneticLine)->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetNodeKitById(run.scene(), "", lineId), nullptr);
    EXPECT_TRUE(call("DelTagMethod", {text(tagIds)}).first.AsBool());
    EXPECT_EQ(run.group(G::GroupTagging)->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetPMIById(run.scene(), "", tagId), nullptr);

    // The model closed: nothing to act on.
    ASSERT_TRUE(run.running.frame()->OnCommand(kolta::viewer::ID_FILE_CLOSE));
    ASSERT_FALSE(run.running.doc()->HasModel());
    for (const char* name : {"DelTagMethod", "DelMegneticLine"})
        EXPECT_FALSE(call(name, {text(L"1")}).first.AsBool()) << name;
    for (const char* name : {"SetMegneticLineVisible", "SetMegneticLineEffective"})
        EXPECT_FALSE(call(name, {text(L"1"), CAutoValue::Bool(true)}).first.AsBool()) << name;
    EXPECT_FALSE(call("GetComponentNote", {text(L"PATH|0|2"), text(L""), text(L"")}).first.AsBool());
}

// A component note goes with its part, whether the part is deleted over the automation or from
// the tree; notes of other parts stay. The note's check box shows and hides it both ways.
TEST(CollaborationPane, ADeletedPartTakesItsComponentNotes) {
    NEED_DISPLAY();
    CollabRun run("collab_deleted_part");
    ASSERT_TRUE(run.ok);
    QTreeWidgetItem* tag = run.group(G::GroupTagging)->child(0);
    ASSERT_NE(tag, nullptr);
    const unsigned int tagId = CTaggingDlg::ItemData(tag);
    SoKAF_NodeKit* kit = run.Kit(tag);
    ASSERT_NE(kit, nullptr);
    // The check box toggles the note and follows it, twice over.
    for (const bool shown : {false, true, false, true}) {
        run.pane()->OnClick(tag, true);
        EXPECT_EQ(run.Checked(tag), shown);
        EXPECT_EQ(kit->getVisibleFlg() != 0, shown);
    }
    const auto link = [&](SoKAF_NodeKit* note, const wchar_t* path) {
        auto* connector = new Mox_NodeConnector(run.scene()->getDefaultMoxProto());
        connector->SetLinkProto(path);
        return note->getAttchMoxNode()->AddNodeConnector(connector) == MOX_SUCCESS;
    };
    ASSERT_TRUE(link(kit, L"PATH|0|4"));
    CKoltaAutomation* automation = run.running.app.GetAutomation();
    CAutoValue result;
    ASSERT_EQ(automation->Call("DeleteModelbyId", {CAutoValue::Bstr(L"PATH|0|2")}, &result), S_OK);
    EXPECT_EQ(run.group(G::GroupTagging)->childCount(), 1);
    ASSERT_EQ(automation->Call("DeleteModelbyId", {CAutoValue::Bstr(L"PATH|0|4")}, &result), S_OK);
    EXPECT_EQ(run.group(G::GroupTagging)->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetPMIById(run.scene(), "", tagId), nullptr);
}

// From the tree: a note linked below the deleted part goes too.
TEST(CollaborationPane, APartDeletedFromTheTreeTakesTheNotesBelowIt) {
    NEED_DISPLAY();
    CollabRun again("collab_deleted_part_tree");
    ASSERT_TRUE(again.ok);
    QTreeWidgetItem* note = again.group(G::GroupTagging)->child(0);
    ASSERT_NE(note, nullptr);
    const unsigned int noteId = CTaggingDlg::ItemData(note);
    auto* connector = new Mox_NodeConnector(again.scene()->getDefaultMoxProto());
    connector->SetLinkProto(L"PATH|0|3|1");
    ASSERT_EQ(again.Kit(note)->getAttchMoxNode()->AddNodeConnector(connector), MOX_SUCCESS);
    CAssemblyDlg* tree = again.running.app.GetAssemblyDlg();
    tree->GetTree()->expandAll();
    QTreeWidgetItem* part = nullptr;
    for (QTreeWidgetItemIterator it(tree->GetTree()); *it; ++it)
        if ((*it)->text(0).startsWith(QStringLiteral("Bracket right"))) part = *it;
    ASSERT_NE(part, nullptr);
    tree->GetTree()->clearSelection();
    part->setSelected(true);
    tree->OnCommand(CAssemblyDlg::ID_DELETE);
    EXPECT_EQ(again.group(G::GroupTagging)->childCount(), 0);
    EXPECT_EQ(CGraphOperation::GetPMIById(again.scene(), "", noteId), nullptr);
}
