// Commands posted to the main frame in the running viewer: the items of the 3-D view's menus that
// the view leaves to the frame (hide, isolate, transparency, colour, show all; the note editor,
// the add-leader command and the magnetic line's dialog of the markup plug-in), the automation's
// user note, the model tree's save-as and the collaboration pane's edit and properties, each
// reached from its own menu or pane item, and the ribbon's enabled state after a modal dialog.
#include <Inventor/SbColor.h>
#include <Inventor/SoPath.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <filesystem>
#include <functional>

#include "CAssemblyDlg.h"
#include "CChangeViewDlg.h"
#include "CCommandHost.h"
#include "CCommandMgr.h"
#include "CDragTreeCtrl.h"
#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CSetTransDialog.h"
#include "CStringTable.h"
#include "CTabbedView.h"
#include "CTaggingDlg.h"
#include "CViewDialog.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "ShellFolders.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_DimensionKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/ViewerTestSupport.h"
#include "support/ViewsFixture.h"

using namespace viewer_test;
using namespace kolta::viewer;
using kolta::automation::CAutoValue;
using kolta::automation::S_OK;
namespace fs = std::filesystem;

namespace {

// Answers the first modal window that comes up while it lives (a dialog's own event loop runs
// the poll); what the answer saw is the test's to keep.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_answered) return;
            m_answered = true;
            m_poll.stop();
            m_answer(modal);
        });
        m_poll.start(20);
    }
    bool Answered() const { return m_answered; }

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_poll;
    bool m_answered = false;
};

bool MarkupPluginThere() {
    return fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libMarkupCmds.so");
}

// The sample with a linear dimension "40" made in the viewer, written through the model library.
bool WriteSampleWithDimension(const fs::path& file) {
    Mox_DocumentManager doc;
    if (doc.LoadDocument((fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf").wstring()) != MOX_SUCCESS ||
        doc.GetTopProtoTypeNum() != 1)
        return false;
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    auto* pmi = new Mox_PMI(top);
    pmi->RegisterID(0);
    pmi->ChangeName(L"Width");
    pmi->SetType(MoxPMILinearDim);
    pmi->SetPMISource(MoxPMIFromViewer);
    MOX_MTX32 plane{};
    plane.m[0] = plane.m[5] = plane.m[10] = plane.m[15] = 1;
    pmi->SetDefPlane(plane);
    auto* comText = new Mox_ComText();
    auto* text = new Mox_Text();
    text->SetText(L"40");
    text->SetUsageType(static_cast<MoxTextTypeEnum>(2));
    text->SetInnerLoc({16, 15, 0});
    text->SetCharWidthHeight(0, 4);
    text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
    comText->SetTexts({text});
    pmi->AddComText(comText);
    top->AddPMI(pmi);
    return doc.SaveDocumentAs(file.wstring(), MoxFileSaveOneFile) == MOX_SUCCESS;
}

// The model PMI's texts by usage: value 2, upper tolerance 10, lower 11.
std::vector<std::pair<int, std::wstring>> UsageTexts(const Mox_PMI* pmi) {
    std::vector<std::pair<int, std::wstring>> out;
    if (!pmi || pmi->GetComText().empty()) return out;
    for (const Mox_Text* text : pmi->GetComText().front()->GetTexts())
        out.emplace_back(int(text->GetUsageType()), text->GetText());
    return out;
}

class CommandRoute : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        viewer = std::make_unique<RunningViewer>("command_route", QStringList{"Kolta"});
        ASSERT_EQ(viewer->status, 0);
        CStringTable::SetLanguage(UiLanguage::English);
    }
    void TearDown() override {
        viewer.reset();
        kolta::shell::RemoveTempWorkDir();
    }
    CMainFrame* frame() const { return viewer->frame(); }
    CKoltaView* view() const { return frame()->GetActiveView(); }
    SoKAF_MainDoc* scene() const { return viewer->doc()->GetSceneDocument(); }
    CCommandMgr* manager() const { return frame()->GetCommandHost()->GetCommandMgr(); }
    CAutoValue Call(const std::string& name, std::vector<CAutoValue> args = {}) {
        CAutoValue result;
        EXPECT_EQ(viewer->app.GetAutomation()->Call(name, std::move(args), &result), S_OK) << name;
        return result;
    }
    void Open(const fs::path& file) {
        ASSERT_TRUE(Call("Open", {CAutoValue::Bstr(file.wstring())}).AsBool());
        WaitUntilDrawn(frame());
    }
    // A copy of the sample: what the commands save lands beside it.
    void OpenSample() {
        const fs::path copy = viewer->process.home.path() / "bracket-assembly.kaf";
        fs::copy_file(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", copy,
                      fs::copy_options::overwrite_existing);
        Open(copy);
    }
    // Chooses the item of the view's context menu as a user does: the right button's message,
    // then the item; the menu's commands the view leaves go to the frame as posted commands.
    bool ChooseFromViewMenu(UINT id) {
        ::SendMessage(view()->GetSafeHwnd(), WM_RBUTTONDOWN, 0, 0);
        QMenu* menu = view()->GetContextMenu();
        if (!menu) return false;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toUInt() == id) chosen = action;
        menu->close();
        if (!chosen || !chosen->isEnabled()) return false;
        chosen->trigger();
        ProcessPendingEvents();
        return true;
    }
    SoKAF_ComponentKit* Instance(const char* hex) const {
        return CGraphOperation::GetChildByPath(scene(), hex);
    }
    // An instance as the scene shows it: hidden or not.
    bool Shown(const char* hex) const {
        SoPath* path = CGraphOperation::GetNodeSoPathByPlcPath(scene(), hex);
        if (!path) return false;
        const bool shown = scene()->getKAFState()->getDocEleVisible(kafAsFull(path)) != 0;
        path->unref();
        return shown;
    }
    // The sample's note, as one made in this viewer, selected alone.
    SoKAF_FdtKit* SelectViewerNote() {
        std::vector<SoKAF_NodeKit*> kits;
        CGraphOperation::GetAllPMINodeKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
        if (kits.empty()) return nullptr;
        auto* kit = static_cast<SoKAF_FdtKit*>(kits.front()->getNodeEnt());
        Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
        if (!pmi) return nullptr;
        pmi->SetPMISource(MoxPMIFromViewer);
        scene()->deselectAll(1);
        CGraphOperation::HeightLightPMI(nullptr, scene(), "", kits.front()->getID(), 1);
        return kit;
    }
    static std::wstring NoteText(SoKAF_FdtKit* kit) {
        Mox_PMI* pmi = kit ? kit->getAttchMoxPMI() : nullptr;
        std::wstring text;
        if (pmi && !pmi->GetComText().empty())
            for (const Mox_Text* piece : pmi->GetComText().front()->GetTexts()) text += piece->GetText();
        return text;
    }
    // The text the note dialog showed, before the answer changes it and presses OK (or closes).
    static std::function<void(QWidget*)> NoteDialogAnswer(QString& shown, const QString& newText) {
        return [&shown, newText](QWidget* dialog) {
            auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"));
            shown = text ? text->toPlainText() : QStringLiteral("<no text box>");
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
            if (text && ok && !newText.isEmpty()) {
                text->setPlainText(newText);
                ok->click();
            } else {
                dialog->close();
            }
        };
    }

    std::unique_ptr<RunningViewer> viewer;
};

// The part menu's items and the empty-space "Show All": the view handles none of them itself,
// the frame's route takes them to the document.
TEST_F(CommandRoute, ThePartMenuHidesIsolatesRecoloursAndShowsAllAgain) {
    OpenSample();
    SoKAF_ComponentKit* picked = Instance("2");
    ASSERT_NE(picked, nullptr);
    const auto select = [this] {
        CAutoValue none;
        viewer->app.GetAutomation()->Call("SelectModels", {CAutoValue::Bstr(L"PATH|0|2")}, &none);
        return scene()->getNumSelected() == 1;
    };
    const auto colour = [](SoKAF_ComponentKit* kit) {
        SbColor c(-1, -1, -1);
        kit->getInsColor(c);
        return c;
    };
    const struct Case {
        const char* name;
        UINT item;
        bool selectPart;
        std::function<void(QWidget*)> answer;
        std::function<bool()> done;
    } cases[] = {
        {"hide", ID_HIDE_SELECTION, true, nullptr, [&] { return !Shown("2") && Shown("3"); }},
        {"show all", ID_UNHIDE_ALL, false, nullptr, [&] { return Shown("2") && Shown("3"); }},
        {"isolate", ID_ISOLATE_SELECTION, true, nullptr, [&] { return Shown("2") && !Shown("3"); }},
        {"show all again", ID_UNHIDE_ALL, false, nullptr, [&] { return Shown("3"); }},
        {"transparency", ID_SET_TRANSPARENCY, true,
         [](QWidget* w) {
             if (auto* dialog = dynamic_cast<CSetTransDialog*>(w)) {
                 dialog->OnHScroll(CSetTransDialog::SB_THUMBTRACK, 40);
                 dialog->accept();
             } else {
                 w->close();
             }
         },
         [&] { return std::abs(picked->getTransparency() - 0.4f) < 1e-6f; }},
        {"colour", ID_SET_COLOR, true,
         [](QWidget* w) {
             if (auto* dialog = qobject_cast<QColorDialog*>(w)) {
                 dialog->setCurrentColor(QColor(0, 255, 0));
                 dialog->accept();
             } else {
                 w->close();
             }
         },
         [&] { return colour(picked) == SbColor(0, 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.selectPart)
            ASSERT_TRUE(select());
        else
            scene()->deselectAll(1);
        std::unique_ptr<ModalAnswer> answer;
        if (c.answer) answer = std::make_unique<ModalAnswer>(c.answer);
        ASSERT_TRUE(ChooseFromViewMenu(c.item));
        EXPECT_TRUE(WaitUntil(c.done));
        if (answer) {
            EXPECT_TRUE(answer->Answered());
        }
    }
    // Looked at unselected: the part is green and lets the bar behind it show.
    scene()->deselectAll(1);
    const QImage shot =
        GrabNextFrame(view()->GetViewer(), fs::path(KOLTA_SHOT_DIR) / "command-route-recoloured.png");
    int green = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            const QRgb p = shot.pixel(x, y);
            if (qGreen(p) > qRed(p) + 40 && qGreen(p) > qBlue(p) + 40) ++green;
        }
    EXPECT_GT(green, 500);
}

// The note menu's Edit and the collaboration pane's Edit open the markup plug-in's note dialog
// with the note's text; the menu's add-leader gives the note a leader that follows the pointer.
TEST_F(CommandRoute, NoteEditAndAddLeaderRunTheMarkupCommands) {
    if (!MarkupPluginThere()) GTEST_SKIP() << "the markup plug-in is not built";
    OpenSample();
    SoKAF_FdtKit* note = SelectViewerNote();
    ASSERT_NE(note, nullptr);
    const std::wstring before = NoteText(note);
    ASSERT_FALSE(before.empty());

    QString shown;
    {
        ModalAnswer answer(NoteDialogAnswer(shown, QStringLiteral("Edited from the view")));
        ASSERT_TRUE(ChooseFromViewMenu(ID_EDIT_PMI));
        EXPECT_TRUE(WaitUntil([&] { return answer.Answered(); }));
    }
    EXPECT_EQ(shown.toStdWString(), before);
    EXPECT_TRUE(WaitUntil([&] { return NoteText(note) == L"Edited from the view"; }));
    EXPECT_TRUE(WaitUntil([&] { return manager()->GetCurrentCmdID() == 0; }));

    // The pane's Edit on the note's item: the same dialog, with the text as it stands now.
    CTaggingDlg* pane = viewer->app.GetCollaborationPane();
    QTreeWidgetItem* item =
        pane->FindItemByData(note->getNodeKit()->getID(), pane->GetGroup(CTaggingDlg::Group3DNote));
    ASSERT_NE(item, nullptr);
    pane->GetTree()->setCurrentItem(item);
    pane->OnClick(item, false);
    {
        ModalAnswer answer(NoteDialogAnswer(shown, QString()));
        pane->OnCommand(CTaggingDlg::ID_EDIT);
        ProcessPendingEvents();
        EXPECT_TRUE(WaitUntil([&] { return answer.Answered(); }));
    }
    EXPECT_EQ(shown, QStringLiteral("Edited from the view"));
    EXPECT_TRUE(WaitUntil([&] { return manager()->GetCurrentCmdID() == 0; }));

    // Add leader: the command runs, the leader follows the pointer and a click adds it.
    SelectViewerNote();
    Mox_PMI* pmi = note->getAttchMoxPMI();
    const std::size_t leaders = pmi->GetLeaders().size();
    ASSERT_GE(leaders, 1u);
    ASSERT_TRUE(ChooseFromViewMenu(ID_ADD_LEADER));
    EXPECT_EQ(manager()->GetCurrentCmdID(), ID_ADD_LEADER);
    View3DInventorViewer* viewer3d = view()->GetViewer();
    QWidget* gl = viewer3d->getGLWidget();
    const auto mouse = [gl](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton);
        QMouseEvent event(type, at, gl->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(gl, &event);
        ProcessPendingEvents();
    };
    const QPoint at(gl->width() / 3, gl->height() * 3 / 4);
    mouse(QEvent::MouseMove, at - QPoint(10, 10), Qt::NoButton);
    mouse(QEvent::MouseMove, at, Qt::NoButton);
    GrabNextFrame(viewer3d, fs::path(KOLTA_SHOT_DIR) / "command-route-leader-follows.png");
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return pmi->GetLeaders().size() == leaders + 1; }));
    GrabNextFrame(viewer3d, fs::path(KOLTA_SHOT_DIR) / "command-route-leader-added.png");
}

// The magnetic line's properties, from the view's menu and from the collaboration pane, open the
// plug-in's dialog on the line.
TEST_F(CommandRoute, MagneticLinePropertiesOpenItsDialog) {
    if (!MarkupPluginThere()) GTEST_SKIP() << "the markup plug-in is not built";
    const fs::path model = viewer->process.home.path() / "lines.kaf";
    viewsfix::Options options;
    options.magneticLine = true;
    viewsfix::Ids ids;
    ASSERT_TRUE(
        viewsfix::WriteThreeViews(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", model, options, &ids));
    Open(model);
    CTaggingDlg* pane = viewer->app.GetCollaborationPane();
    QTreeWidgetItem* item =
        pane->FindItemByData(ids.magneticLine, pane->GetGroup(CTaggingDlg::GroupMagneticLine));
    ASSERT_NE(item, nullptr);
    const QString lineName = item->text(0);

    const std::function<void()> entries[] = {
        [&] { ASSERT_TRUE(ChooseFromViewMenu(ID_MENU_MAGLINE_PROPERTIES)); },
        [&] {
            pane->OnCommand(CTaggingDlg::ID_PROPERTIES);
            ProcessPendingEvents();
        },
    };
    for (const auto& choose : entries) {
        pane->GetTree()->setCurrentItem(item);
        pane->OnClick(item, false);
        ASSERT_EQ(scene()->getNumSelected(), 1);
        QString shown, title;
        ModalAnswer answer([&](QWidget* dialog) {
            title = dialog->windowTitle();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("name"));
            shown = name ? name->text() : QStringLiteral("<no name box>");
            dialog->close();
        });
        choose();
        EXPECT_TRUE(WaitUntil([&] { return answer.Answered(); }));
        EXPECT_EQ(shown, lineName);
        EXPECT_FALSE(title.isEmpty());
        EXPECT_TRUE(WaitUntil([&] { return manager()->GetCurrentCmdID() == 0; }));
    }
}

// The automation's CreateNote starts the user-note command; the model tree's save-as runs the
// utility plug-in's save-as on the picked part.
TEST_F(CommandRoute, TheAutomationNoteAndTheTreeSaveAsRunTheirCommands) {
    OpenSample();
    if (MarkupPluginThere()) {
        Call("CreateNote", {CAutoValue::Short(1)});
        ProcessPendingEvents();
        EXPECT_EQ(manager()->GetCurrentCmdID(), 0u);
        Call("CreateNote", {CAutoValue::Short(0)});
        EXPECT_TRUE(WaitUntil([&] { return manager()->GetCurrentCmdID() == ID_USER_NOTE; }));
        manager()->TerminateAllCommand();
    }
    if (!fs::exists(fs::path(Mox_Platform::ProgramFolder()) / "libUtilityCmds.so")) return;
    CAssemblyDlg* tree = viewer->app.GetAssemblyDlg();
    QTreeWidgetItem* root = tree->GetTree()->topLevelItem(0);
    ASSERT_TRUE(root && root->childCount() > 1);
    QTreeWidgetItem* part = root->child(1);
    tree->GetTree()->clearSelection();
    tree->GetTree()->setCurrentItem(part);
    part->setSelected(true);
    tree->GetTree()->onClick(part, CDragTreeCtrl::HitLabel, Qt::LeftButton);
    ASSERT_EQ(scene()->getNumSelected(), 1);
    const fs::path saved = viewer->process.home.path() / "saved-part.kaf";
    FileDialogAnswer answer(saved);
    ::SendMessage(tree->GetTarget().GetSafeHwnd(), WM_COMMAND, CAssemblyDlg::ID_SAVE_AS, 0);
    EXPECT_TRUE(WaitUntil([&] { return answer.answers == 1; }));
    EXPECT_FALSE(answer.stuck);
    EXPECT_TRUE(answer.unexpected.isEmpty()) << answer.unexpected.join(", ").toStdString();
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(saved) && fs::file_size(saved) > 0; }));
}

// The user named in the options signs the user notes made in the viewer: the note's last line
// names department, role and user, and the note keeps them with a Guid and its time, in both
// interface languages.
TEST_F(CommandRoute, AUserNoteIsSignedByTheUserOfTheOptions) {
    if (!MarkupPluginThere()) GTEST_SKIP() << "the markup plug-in is not built";
    OpenSample();
    auto* pmiOptions = viewer->app.GetOptions()->mutable_pmi();
    pmiOptions->set_susername("\xe7\x8e\x8b\xe5\xb7\xa5");                // 王工
    pmiOptions->set_sdepartment("\xe8\xae\xbe\xe8\xae\xa1\xe9\x83\xa8");  // 设计部
    pmiOptions->set_srole("Checker");
    View3DInventorViewer* viewer3d = view()->GetViewer();
    QWidget* gl = viewer3d->getGLWidget();
    const auto click = [gl](QPoint at) {
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, gl->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(gl, &event);
            ProcessPendingEvents();
        }
    };
    const auto noteDialog = []() -> QWidget* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(top) && top->isVisible() &&
                top->findChild<QPlainTextEdit*>(QStringLiteral("text")) &&
                top->findChild<QPushButton*>(QStringLiteral("ok")))
                return top;
        return nullptr;
    };
    struct Case {
        UiLanguage language;
        std::wstring line;
    };
    const Case cases[] = {
        {UiLanguage::English, L"Department:\u8bbe\u8ba1\u90e8 Role:Checker User:\u738b\u5de5"},
        {UiLanguage::Chinese,
         L"\u90e8\u95e8:\u8bbe\u8ba1\u90e8 \u89d2\u8272:Checker \u7528\u6237:\u738b\u5de5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        CStringTable::SetLanguage(c.language);
        SoKAF_NodeKit* root = scene()->getTopPrototype()->getRootNode();
        std::size_t before = 0;
        for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
            auto* kit = static_cast<SoKAF_NodeKit*>(root->getChildNodeKit(i));
            Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
            if (node && node->GetPMI() && node->GetPMI()->GetType() == MoxPMIUserNote) ++before;
        }
        ASSERT_EQ(frame()->GetCommandHost()->RunCommand(ID_USER_NOTE), 1);
        ASSERT_EQ(manager()->GetCurrentCmdID(), ID_USER_NOTE);
        click(QPoint(gl->width() / 2, gl->height() / 2));
        QWidget* dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = noteDialog()) != nullptr; }));
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"))
            ->setPlainText(QStringLiteral("Check the bore"));
        dialog->findChild<QPushButton*>(QStringLiteral("ok"))->click();
        ProcessPendingEvents();
        click(QPoint(gl->width() / 4, gl->height() / 4));
        // The new user note among the scene's PMI.
        const auto userNotes = [&] {
            std::vector<Mox_PMI*> out;
            for (int i = 0; i < root->getNumChildNodeKit(); ++i) {
                auto* kit = static_cast<SoKAF_NodeKit*>(root->getChildNodeKit(i));
                Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
                if (node && node->GetPMI() && node->GetPMI()->GetType() == MoxPMIUserNote)
                    out.push_back(node->GetPMI());
            }
            return out;
        };
        ASSERT_TRUE(WaitUntil([&] { return userNotes().size() == before + 1; }));
        manager()->TerminateAllCommand();
        ProcessPendingEvents();
        Mox_PMI* note = userNotes().back();
        ASSERT_NE(note, nullptr);
        ASSERT_FALSE(note->GetComText().empty());
        std::vector<std::wstring> lines;
        for (const Mox_Text* text : note->GetComText().front()->GetTexts()) lines.push_back(text->GetText());
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], L"Check the bore");
        EXPECT_EQ(lines[1], c.line);
        ASSERT_EQ(note->GetMetaDataNum(), 5u);
        std::vector<std::wstring> values;
        for (unsigned i = 0; i < 3; ++i) values.push_back(note->GetMetaDataByIndex(i)->GetValue());
        EXPECT_EQ(values, (std::vector<std::wstring>{L"\u738b\u5de5", L"\u8bbe\u8ba1\u90e8", L"Checker"}));
        EXPECT_EQ(note->GetMetaDataByIndex(3)->GetTitle(), L"Guid");
        EXPECT_FALSE(note->GetMetaDataByIndex(3)->GetValue().empty());
        EXPECT_EQ(note->GetMetaDataByIndex(4)->GetTitle(), L"CreateTime");
        EXPECT_EQ(note->GetMetaDataByIndex(4)->GetValue().size(), 19u) << "YYYY-MM-DD hh:mm:ss";
    }
    CStringTable::SetLanguage(UiLanguage::English);
}

// The two tolerance edits the ribbon keeps without showing them: while a dimension is selected
// they show its tolerances and write typed ones into the dimension and its model PMI; without one
// they are disabled and empty; a text that is no number is refused as it is typed.
TEST_F(CommandRoute, TheToleranceEditsReadAndWriteTheSelectedDimension) {
    const fs::path file = viewer->process.home.path() / "dimensioned.kaf";
    ASSERT_TRUE(WriteSampleWithDimension(file));
    Open(file);
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
    SoKAF_NodeKit* node = nullptr;
    SoKAF_FdtKit* host = nullptr;
    for (SoKAF_NodeKit* kit : kits) {
        auto* fdt = static_cast<SoKAF_FdtKit*>(kit->getNodeEnt());
        SoNode* sub = fdt ? fdt->getSub2DEntity() : nullptr;
        if (sub && sub->isOfType(SoKAF_DimensionKit::getClassTypeId())) {
            node = kit;
            host = fdt;
        }
    }
    ASSERT_NE(node, nullptr);
    Mox_PMI* pmi = host->getAttchMoxPMI();
    ASSERT_NE(pmi, nullptr);
    QLineEdit* upper = frame()->GetRibbon()->FindEdit(ID_SUPERSCRIPT);
    QLineEdit* lower = frame()->GetRibbon()->FindEdit(ID_SUBSCRIPT);
    ASSERT_TRUE(upper && lower);
    EXPECT_FALSE(upper->isVisible());
    const auto select = [&](bool on) {
        scene()->deselectAll(1);
        if (on) CGraphOperation::HeightLightPMI(nullptr, scene(), "", node->getID(), 1);
        frame()->UpdateRibbon();
    };

    select(false);
    EXPECT_FALSE(upper->isEnabled());
    EXPECT_FALSE(lower->isEnabled());
    select(true);
    EXPECT_TRUE(upper->isEnabled());
    EXPECT_TRUE(lower->isEnabled());
    EXPECT_EQ(upper->text(), QString());
    EXPECT_EQ(lower->text(), QString());

    // An upper tolerance typed: the lower one is made "0", the model gets both.
    upper->setText(QStringLiteral("0.05"));
    frame()->OnCommand(ID_SUPERSCRIPT);
    EXPECT_EQ(upper->text(), QStringLiteral("0.05"));
    EXPECT_EQ(lower->text(), QStringLiteral("0"));
    using Texts = std::vector<std::pair<int, std::wstring>>;
    EXPECT_EQ(UsageTexts(pmi), (Texts{{2, L"40"}, {10, L"+0.05"}, {11, L"0"}}));
    frame()->UpdateRibbon();
    EXPECT_EQ(upper->text(), QStringLiteral("0.05")) << "the update leaves the typed text";
    // Then the lower one, in place of the "0".
    lower->setText(QStringLiteral("-.02"));
    frame()->OnCommand(ID_SUBSCRIPT);
    EXPECT_EQ(UsageTexts(pmi), (Texts{{2, L"40"}, {10, L"+0.05"}, {11, L"-0.02"}}));
    // An empty edit changes nothing.
    upper->clear();
    frame()->OnCommand(ID_SUPERSCRIPT);
    EXPECT_EQ(UsageTexts(pmi), (Texts{{2, L"40"}, {10, L"+0.05"}, {11, L"-0.02"}}));

    // Without the dimension the edits go dark and empty; selected again they show its tolerances.
    select(false);
    EXPECT_FALSE(upper->isEnabled());
    EXPECT_EQ(lower->text(), QString());
    select(true);
    EXPECT_TRUE(upper->isEnabled());
    EXPECT_EQ(upper->text(), QStringLiteral("+0.05"));
    EXPECT_EQ(lower->text(), QStringLiteral("-0.02"));

    // Typed text that is no number: the message, the edit emptied, a "0" beside it emptied too.
    std::vector<PromptRequest>& prompts = viewer->process.prompts;
    lower->setText(QStringLiteral("0"));
    upper->clear();
    prompts.clear();
    const auto type = [](QWidget* widget, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
        ProcessPendingEvents();
    };
    type(upper, QStringLiteral("+1"));
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(upper->text(), QStringLiteral("+1"));
    type(upper, QStringLiteral("x"));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].text, CStringTable::LoadString(IDS_INVALID_VALUE));
    EXPECT_EQ(upper->text(), QString());
    EXPECT_EQ(lower->text(), QString());
}

// A modal dialog disables the main window while the idle update runs; afterwards the buttons whose
// update leaves the enabled state alone are live again.
TEST_F(CommandRoute, TheRibbonComesBackAfterAModalDialog) {
    const fs::path model = viewer->process.home.path() / "views.kaf";
    ASSERT_TRUE(viewsfix::WriteThreeViews(fs::path(KOLTA_SAMPLES) / "bracket-assembly.kaf", model));
    Open(model);
    kolta::viewer::ribbon::CRibbonBar* ribbon = frame()->GetRibbon();
    const UINT ids[] = {ID_PERSPECTIVE, ID_TOGGLE_SUB_PMI, ID_TOGGLE_SUB_WIRE};
    frame()->OnIdleUpdate();
    for (UINT id : ids) {
        ASSERT_NE(ribbon->FindButton(id), nullptr) << id;
        EXPECT_TRUE(ribbon->FindButton(id)->isEnabled()) << id;
    }
    CTabbedView* tabs = frame()->GetCommandHost()->GetTabbedView();
    ASSERT_NE(tabs, nullptr);
    SoNode* left = viewer->app.GetViewsPane()->FindViewEntity(tabs->GetViewIdOfTab(1), false);
    ASSERT_NE(left, nullptr);
    CChangeViewDlg dialog(2, tabs, static_cast<SoKAF_ModelDisplay*>(left), frame());
    dialog.ShowOver(frame());
    ASSERT_FALSE(frame()->isEnabled());
    frame()->OnIdleUpdate();
    for (UINT id : ids) EXPECT_FALSE(ribbon->FindButton(id)->isEnabled()) << id;
    dialog.GetButton(2)->click();
    ProcessPendingEvents();
    ASSERT_TRUE(frame()->isEnabled());
    frame()->OnIdleUpdate();
    for (UINT id : ids) EXPECT_TRUE(ribbon->FindButton(id)->isEnabled()) << id;
}

}  // namespace
