// The 3-D view's context menus in the running viewer: what they hold for an empty selection,
// an embedded document, a component and PMI of either source, the menu a right click opens,
// and the debug data of converted PMI.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QXmlStreamReader>
#include <filesystem>

#include "CGraphOperation.h"
#include "CKoltaApp.h"
#include "CKoltaAutomation.h"
#include "CKoltaDoc.h"
#include "CKoltaEvents.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CStringTable.h"
#include "CViewMenus.h"
#include "KoltaTestWait.h"
#include "MessageIds.h"
#include "Mox_Leader.h"
#include "Mox_PMI.h"
#include "Mox_Platform.h"
#include "Mox_UserData.h"
#include "ShellFolders.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_FdtKit.h"
#include "support/AssemblyTreeFixture.h"
#include "support/ViewerTestSupport.h"

using namespace viewer_test;
using kolta::automation::CAutoValue;
using kolta::automation::S_OK;

namespace {

// The ids of a menu, separators as 0 and a submenu as -1.
std::vector<int> Ids(const std::vector<ViewMenuItem>& items) {
    std::vector<int> ids;
    for (const ViewMenuItem& item : items) ids.push_back(item.sub.empty() ? int(item.id) : -1);
    return ids;
}

class ViewMenus : public testing::Test {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "needs an X display (Xvfb)";
        viewer = std::make_unique<RunningViewer>("view_menus", QStringList{"Kolta"});
        ASSERT_EQ(viewer->status, 0);
        CStringTable::SetLanguage(UiLanguage::English);
    }
    void TearDown() override {
        viewer.reset();
        kolta::shell::RemoveTempWorkDir();
    }
    void Open(const std::wstring& file) {
        CAutoValue result;
        ASSERT_EQ(viewer->app.GetAutomation()->Call("Open", {CAutoValue::Bstr(file)}, &result), S_OK);
        ASSERT_TRUE(result.AsBool());
    }
    void OpenSample() { Open(viewer_test::SampleModel().wstring()); }
    std::vector<int> Menu(bool* component = nullptr) {
        bool isComponent = false;
        const std::vector<int> ids =
            Ids(BuildViewContextMenu(*viewer->frame()->GetActiveView(), isComponent));
        if (component) *component = isComponent;
        return ids;
    }
    SoKAF_MainDoc* scene() { return viewer->doc()->GetSceneDocument(); }
    // The sample's note, selected.
    Mox_PMI* SelectNote() {
        std::vector<SoKAF_NodeKit*> kits;
        CGraphOperation::GetAllPMINodeKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
        if (kits.empty()) return nullptr;
        scene()->deselectAll(1);
        CGraphOperation::HeightLightPMI(nullptr, scene(), "", kits.front()->getID(), 1);
        auto* kit = static_cast<SoKAF_FdtKit*>(kits.front()->getNodeEnt());
        return kit ? kit->getAttchMoxPMI() : nullptr;
    }

    std::unique_ptr<RunningViewer> viewer;
};

// Records every event.
struct EventLog : kolta::automation::IAutomationEventSink {
    std::vector<std::pair<kolta::automation::DISPID, std::vector<CAutoValue>>> events;
    kolta::automation::HRESULT OnEvent(kolta::automation::DISPID id, const std::string&,
                                       const std::vector<CAutoValue>& args) override {
        events.emplace_back(id, args);
        return S_OK;
    }
};

const std::vector<int> kGeneralTail = {0, -1, 0, 223, 0, 226, 0, 57664};

}  // namespace

TEST_F(ViewMenus, EmptySelectionOffersFitAndShowAllAndTheGeneralMenuWhenEmbedded) {
    EXPECT_EQ(Menu(), std::vector<int>{});
    OpenSample();
    EXPECT_EQ(Menu(), (std::vector<int>{33130, 33131}));
    viewer->doc()->SetEmbedded(true);
    std::vector<int> embedded = {33130, 33131, 32959, 0, 32957, 33042, 33076, 33048, 0, 32958};
    const auto& config = *viewer->app.m_pConfig;
    if (config.bmeasure()) embedded.push_back(33036);
    if (config.bsectionplanes()) embedded.push_back(33041);
    if (config.banimation()) embedded.push_back(33043);
    bool assembly = true;
    config.getUserConfigParamValue("IncludeAssyModule", assembly);
    if (assembly) embedded.push_back(33070);
    if (config.has_bcollision()) embedded.push_back(33072);
    embedded.insert(embedded.end(), kGeneralTail.begin(), kGeneralTail.end());
    EXPECT_EQ(Menu(), embedded);

    // The render-mode submenu ticks the current mode.
    scene()->getKAFState()->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(2));
    bool component = false;
    const std::vector<ViewMenuItem> items =
        BuildViewContextMenu(*viewer->frame()->GetActiveView(), component);
    const ViewMenuItem* render = nullptr;
    for (const ViewMenuItem& item : items)
        if (!item.sub.empty()) render = &item;
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->text, L"Render Mode");
    ASSERT_EQ(render->sub.size(), 5u);
    for (const ViewMenuItem& mode : render->sub) EXPECT_EQ(mode.checked, mode.id == 32942) << mode.id;

    viewer->doc()->m_IsShowContextMenu = 0;
    EXPECT_EQ(Menu(), std::vector<int>{});
}

TEST_F(ViewMenus, AComponentGetsTheComponentMenu) {
    OpenSample();
    CAutoValue none;
    ASSERT_EQ(viewer->app.GetAutomation()->Call("SelectModels", {CAutoValue::Bstr(L"PATH|0|2")}, &none),
              S_OK);
    ASSERT_EQ(scene()->getNumSelected(), 1);
    bool component = false;
    EXPECT_EQ(Menu(&component), (std::vector<int>{33125, 33126, 33127, 33128}));
    EXPECT_TRUE(component);
    scene()->getKAFState()->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(5));
    const std::vector<ViewMenuItem> items =
        BuildViewContextMenu(*viewer->frame()->GetActiveView(), component);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_EQ(items[1].text, L"Isolate");
}

TEST_F(ViewMenus, PmiItemsFollowTheSourceTheDefinitionPlaneAndTheNoteEditMode) {
    OpenSample();
    Mox_PMI* pmi = SelectNote();
    ASSERT_NE(pmi, nullptr);
    ASSERT_EQ(scene()->getNumSelected(), 1);
    if (pmi->GetLeaders().empty()) pmi->SetLeaders({new Mox_Leader});
    MOX_MTX32 identity{};
    for (int i = 0; i < 16; i += 5) identity.m[i] = 1;
    MOX_MTX32 rotated = identity;
    rotated.m[0] = 0;
    rotated.m[1] = 1;
    rotated.m[4] = -1;
    rotated.m[5] = 0;
    pmi->SetType(MoxPMINote);
    pmi->SetDefPlane(identity);

    // A converted PMI is never edited here.
    pmi->SetPMISource(MoxPMIFromCAD);
    EXPECT_EQ(Menu(), (std::vector<int>{33044, 32953}));
    pmi->SetPMISource(MoxPMIFromViewer);
    EXPECT_EQ(Menu(), (std::vector<int>{24724, 33044, 32951, 32953}));
    pmi->SetDefPlane(rotated);
    EXPECT_EQ(Menu(), (std::vector<int>{33044, 32951, 32953}));
    pmi->SetType(MoxPMILinearDim);
    EXPECT_EQ(Menu(), (std::vector<int>{33044, 32953}));

    // While notes are edited by the container: nothing, not even the general menu.
    viewer->doc()->SetEmbedded(true);
    viewer->frame()->m_nNoteEditModel = 1;
    EXPECT_EQ(Menu(), std::vector<int>{});
}

TEST_F(ViewMenus, ARightClickOpensTheMenuAndItsFitCommandRuns) {
    OpenSample();
    CKoltaView* view = viewer->frame()->GetActiveView();
    ::SendMessage(view->GetSafeHwnd(), WM_RBUTTONDOWN, 0, 0);
    QMenu* menu = view->GetContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(koltatest::WaitUntil([&] { return menu->isVisible(); }));
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Zoom Fit", "Unhide All"}));
    QPointer<QMenu> open = menu;
    menu->actions().front()->trigger();
    menu->close();
    EXPECT_TRUE(koltatest::WaitUntil([&] { return !open || !open->isVisible(); }));
}

TEST_F(ViewMenus, DebugDataOfConvertedPmiIsOneXmlDocument) {
    OpenSample();
    Mox_PMI* pmi = SelectNote();
    ASSERT_NE(pmi, nullptr);
    pmi->SetPMISource(MoxPMIFromCAD);
    for (std::uint32_t id : {1u, 2u}) {
        auto* data = new Mox_UserData(nullptr);
        const std::string bytes = "<Entry id=\"" + std::to_string(id) + "\">数据</Entry>";
        data->SetUserData(L"DebugInfo", id, bytes.data(), bytes.size(), L"");
        ASSERT_EQ(pmi->AddUserData(data), MOX_SUCCESS);
    }
    const std::string file = (viewer->process.home.path() / "debugdata.xml").string();
    EXPECT_EQ(CKoltaView::WriteDebugData(scene(), file), 1);
    QFile in(QString::fromStdString(file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&in);
    int entries = 0;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("Entry"))
            ++entries;
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(entries, 2);
    // A viewer-made PMI has no debug data; an unwritable file is reported.
    pmi->SetPMISource(MoxPMIFromViewer);
    EXPECT_EQ(CKoltaView::WriteDebugData(scene(), file), 0);
    EXPECT_EQ(CKoltaView::WriteDebugData(scene(), "/nonexistent-folder/debugdata.xml"), -1);
    // A named pipe or a device at the path is refused, never opened (the open would wait).
    const std::filesystem::path fifo = viewer->process.home.path() / "debugdata.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& special : {fifo.string(), std::string("/dev/null")})
        EXPECT_EQ(CKoltaView::WriteDebugData(scene(), special), -1) << special;
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(ViewMenus, DeletingPmiAsksOrLeavesItToTheContainer) {
    OpenSample();
    auto log = std::make_shared<EventLog>();
    viewer->app.GetAutomation()->Events().Advise(log);
    ASSERT_NE(SelectNote(), nullptr);
    std::vector<SoKAF_NodeKit*> kits;
    CGraphOperation::GetAllPMINodeKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
    const std::size_t before = kits.size();
    const std::wstring id = std::to_wstring(kits.front()->getID());
    CKoltaView* view = viewer->frame()->GetActiveView();

    // Embedded with events: the event carries the id and nothing is deleted or asked.
    viewer->doc()->SetEmbedded(true);
    viewer->doc()->m_IsActivateEvent = 1;
    const std::size_t asked = viewer->process.prompts.size();
    EXPECT_TRUE(view->OnCommand(ID_DELETE_PMI));
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].first, 108);
    EXPECT_EQ(log->events[0].second.at(0), CAutoValue::Bstr(id));
    EXPECT_EQ(viewer->process.prompts.size(), asked);
    kits.clear();
    CGraphOperation::GetAllPMINodeKit(CGraphOperation::GetRootNodeKit(scene(), ""), kits);
    EXPECT_EQ(kits.size(), before);

    // Stand-alone: asked (answered Yes), then deleted and the selection cleared.
    viewer->doc()->SetEmbedded(false);
    EXPECT_TRUE(view->OnCommand(ID_DELETE_PMI));
    EXPECT_EQ(viewer->process.prompts.size(), asked + 1);
    EXPECT_EQ(log->events.size(), 1u);
    EXPECT_EQ(scene()->getNumSelected(), 0);
    EXPECT_EQ(viewer->app.GetAutomation()->Call("GetPMIStateById", {CAutoValue::Bstr(id)}, nullptr), S_OK);
    CAutoValue state;
    viewer->app.GetAutomation()->Call("GetPMIStateById", {CAutoValue::Bstr(id)}, &state);
    EXPECT_EQ(state, CAutoValue::Bstr(L""));
}
