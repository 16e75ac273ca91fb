// The frame's private messages against recording receivers: each row reaches the right
// pane, view or command call and answers its result; null payloads do nothing.
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/nodes/SoSeparator.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <sstream>

#include "CKoltaDoc.h"
#include "CMainFrame.h"
#include "CRibbonBar.h"
#include "CStringTable.h"
#include "HBhvAnimation.h"
#include "HBhvBehaviorManager.h"
#include "IFrameReceivers.h"
#include "KoltaConfig.pb.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "support/ViewerTestSupport.h"

using namespace kolta::viewer;
using Config = QUORIXSOFT::KOLTA::CONFIG::KoltaConfig;

namespace {

std::string Narrow(const std::wstring& text) {
    return QString::fromStdWString(text).toStdString();
}

// Writes one line per call: its name and arguments.
class Recorder : public IFrameReceivers {
public:
    std::vector<std::string> calls;
    bool modelLoaded = true, recording = true, scene = true, modelView = false;
    std::vector<std::wstring> heights;
    unsigned int colour = 0;

    void Log(const std::string& text) { calls.push_back(text); }
    static std::string P(const void* p) { return p ? "p" : "0"; }

    void RebuildModelTree(SoKAF_MainDoc* d) override { Log("RebuildModelTree " + P(d)); }
    void RefreshPropertyList() override { Log("RefreshPropertyList"); }
    void RebuildViewsTree(SoKAF_MainDoc* d) override { Log("RebuildViewsTree " + P(d)); }
    void TerminateCommandByID(UINT id) override { Log("TerminateCommandByID " + std::to_string(id)); }
    void ResetCollaboration(SoKAF_MainDoc* d) override { Log("ResetCollaboration " + P(d)); }
    void AddPmiToGroup(SoNode* k, int g) override { Log("AddPmiToGroup " + P(k) + " " + std::to_string(g)); }
    void ClearUserNoteGroups() override { Log("ClearUserNoteGroups"); }
    void DeleteComponentNotes(const std::wstring& p) override { Log("DeleteComponentNotes " + Narrow(p)); }
    void SetNoteGroupCheck(int s) override { Log("SetNoteGroupCheck " + std::to_string(s)); }
    void DeleteMagneticLineItem(int id) override { Log("DeleteMagneticLineItem " + std::to_string(id)); }
    void CheckCollaborationItem(int id, int s) override {
        Log("CheckCollaborationItem " + std::to_string(id) + " " + std::to_string(s));
    }
    void RefreshClipPlaneItems() override { Log("RefreshClipPlaneItems"); }
    void RemoveClipItem(int id) override { Log("RemoveClipItem " + std::to_string(id)); }
    bool SelectModelViewByName(const std::wstring& n) override {
        Log("SelectModelViewByName " + Narrow(n));
        return modelView;
    }
    void SelectViewItem(SoNode* k) override { Log("SelectViewItem " + P(k)); }
    void AddViewItem(SoNode* k) override { Log("AddViewItem " + P(k)); }
    void RemoveMagneticLineLinks(int id) override { Log("RemoveMagneticLineLinks " + std::to_string(id)); }
    void HideAllPmi() override { Log("HideAllPmi"); }
    bool IsModelLoaded() const override { return modelLoaded; }
    bool HasActiveScene() const override { return scene; }
    void UpdateAllViews(int h) override { Log("UpdateAllViews " + std::to_string(h)); }
    void FireItemCheckEvent(const std::wstring& t, bool v) override {
        Log("FireItemCheckEvent " + Narrow(t) + " " + (v ? "1" : "0"));
    }
    void ViewAll() override { Log("ViewAll"); }
    void FlyToOrientation(float x, float y, float z, float w) override {
        std::ostringstream s;
        s << "FlyToOrientation " << x << " " << y << " " << z << " " << w;
        Log(s.str());
    }
    void SetZoomBoxFlag(bool on) override { Log(std::string("SetZoomBoxFlag ") + (on ? "1" : "0")); }
    LRESULT WrapViewInTabs(CKoltaDoc* d, CKoltaView* v) override {
        Log("WrapViewInTabs " + P(d) + " " + P(v));
        return 7;
    }
    LRESULT UnwrapView() override {
        Log("UnwrapView");
        return 5;
    }
    bool LoadAnimation(const std::wstring& p) override {
        Log("LoadAnimation " + Narrow(p));
        return true;
    }
    void TogglePlay() override { Log("TogglePlay"); }
    void ShowKeyEditor(SoKAF_MainDoc* d) override { Log("ShowKeyEditor " + P(d)); }
    bool IsRecording() const override { return recording; }
    void RecordAllClipPlanes() override { Log("RecordAllClipPlanes"); }
    void RecordClipPlane(SoNode* k) override { Log("RecordClipPlane " + P(k)); }
    void ApplyPlayRange() override { Log("ApplyPlayRange"); }
    void OnScenePick(SoPath* p) override { Log("OnScenePick " + P(p)); }
    void SelectedPmiStyle(std::vector<std::wstring>& h, unsigned int& c) override {
        h = heights;
        c = colour;
    }
    void ApplyTextHeight(double h, double) override {
        std::ostringstream s;
        s << "ApplyTextHeight " << h;
        Log(s.str());
    }
    void ApplySuffix(const std::wstring& t) override { Log("ApplySuffix " + Narrow(t)); }
};

struct Frame {
    Config config;
    std::unique_ptr<CMainFrame> frame;
    Recorder* rec = nullptr;
    Frame() {
        viewer_test::OffscreenApp();
        frame = std::make_unique<CMainFrame>(&config);
        EXPECT_EQ(frame->OnCreate(), 0);
        auto recorder = std::make_unique<Recorder>();
        rec = recorder.get();
        frame->SetReceivers(std::move(recorder));
    }
    LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) {
        return frame->GetTarget().SendMessage(message, w, l);
    }
};

WPARAM W(const void* p) {
    return reinterpret_cast<WPARAM>(p);
}

}  // namespace

TEST(FrameMessages, EveryRowReachesItsReceiverAndAnswers) {
    Frame f;
    int kit = 0;
    const std::wstring path = L"PATH|0|1a";
    const std::wstring apply = L"APPLYTO";
    struct Row {
        UINT message;
        WPARAM w;
        LPARAM l;
        std::vector<std::string> calls;
        LRESULT result;
    };
    const Row rows[] = {
        {WM_FRAME_REBUILD_MODEL_TREE, W(&kit), 0, {"RebuildModelTree p", "RefreshPropertyList"}, 0},
        {WM_FRAME_REBUILD_MODEL_TREE, 0, 0, {"RebuildModelTree 0", "RefreshPropertyList"}, 0},
        {WM_FRAME_REBUILD_VIEWS_PANE, W(&kit), 0, {"RebuildViewsTree p"}, 0},
        {WM_FRAME_END_COMMANDS, 24716, 0, {"TerminateCommandByID 24716"}, 0},
        {WM_FRAME_REBUILD_COLLABORATION, 0, 0, {"ResetCollaboration 0"}, 0},
        {WM_FRAME_COLLAB_PMI, W(&kit), 9, {"AddPmiToGroup p 9"}, 0},
        {WM_FRAME_UPDATE_VIEWS, 0, 0, {"UpdateAllViews 2"}, 0},
        {WM_FRAME_PLAY_ANIMATION, W(path.c_str()), 0, {"LoadAnimation PATH|0|1a", "TogglePlay"}, 0},
        {WM_FRAME_IDLE_126, 0, 0, {}, 0},
        {WM_FRAME_IDLE_145, 0, 0, {}, 0},
        {WM_FRAME_EXPORT_NOTE_FILES, 0, 0, {}, 0},
        {WM_FRAME_OPEN_NOTE_FILE, 0, 0, {}, 0},
        {WM_FRAME_ITEM_REPORT, W(path.c_str()), 1, {"FireItemCheckEvent PATH|0|1a 1"}, 0},
        {WM_FRAME_SELECT_VIEW_ITEM, 0, reinterpret_cast<LPARAM>(&kit), {"SelectViewItem p"}, 0},
        {WM_FRAME_CLEAR_NOTE_GROUPS, 0, 0, {"ClearUserNoteGroups"}, 0},
        {WM_FRAME_WRAP_VIEW_IN_TABS, W(&kit), reinterpret_cast<LPARAM>(&kit), {"WrapViewInTabs p p"}, 7},
        {WM_FRAME_UNWRAP_VIEW, 0, 0, {"UnwrapView"}, 5},
        {WM_FRAME_ADD_VIEW_ITEM, W(&kit), 0, {"AddViewItem p"}, 0},
        {WM_FRAME_ADD_VIEW_ITEM, 0, 0, {}, 0},
        {WM_FRAME_KEY_EDITOR, 0, 0, {"ShowKeyEditor 0"}, 0},
        {WM_FRAME_RECORD_CLIP_PLANES, W(&kit), 0, {"RecordClipPlane p"}, 1},
        {WM_FRAME_DELETE_COMPONENT_NOTES, W(path.c_str()), 0, {"DeleteComponentNotes PATH|0|1a"}, 0},
        {WM_FRAME_CHECK_NOTE_GROUP, 1, 0, {"SetNoteGroupCheck 1"}, 0},
        {WM_FRAME_DELETE_MAGLINE_ITEM, 42, 0, {"DeleteMagneticLineItem 42"}, 0},
        {WM_FRAME_REMOVE_MAGLINE_LINKS, 43, 0, {"RemoveMagneticLineLinks 43"}, 0},
        {WM_FRAME_CHECK_COLLAB_ITEM, 5, 1, {"CheckCollaborationItem 5 1"}, 0},
        {WM_FRAME_PLAY_RANGE_END, 0, 0, {}, 1},
        {WM_FRAME_ZOOM_BOX_FLAG, 1, 0, {"SetZoomBoxFlag 1"}, 1},
        {WM_FRAME_REFRESH_CLIP_ITEMS, W(apply.c_str()), 0, {"RefreshClipPlaneItems"}, 0},
        {WM_FRAME_DELETE_CLIP_ITEM, 12, 0, {"RemoveClipItem 12"}, 0},
        {WM_FRAME_APPLY_PLAY_RANGE, 0, 0, {"ApplyPlayRange"}, 1},
    };
    for (const Row& row : rows) {
        f.rec->calls.clear();
        EXPECT_EQ(f.Send(row.message, row.w, row.l), row.result) << "WM_USER+" << row.message - WM_USER;
        EXPECT_EQ(f.rec->calls, row.calls) << "WM_USER+" << row.message - WM_USER;
    }
}

TEST(FrameMessages, NullPayloadsDoNothing) {
    Frame f;
    struct Row {
        UINT message;
        LRESULT result;
    };
    // Messages that carry a text or an object in wParam (lParam for +132 and +137).
    const Row rows[] = {
        {WM_FRAME_STATUS_TEXT, 0},     {WM_FRAME_COLLAB_PMI, 0},
        {WM_FRAME_LOAD_ANIMATION, 0},  {WM_FRAME_PLAY_ANIMATION, 0},
        {WM_FRAME_SCENE_PICK, 0},      {WM_FRAME_SELECT_VIEW_BY_NAME, 1},
        {WM_FRAME_ITEM_REPORT, 0},     {WM_FRAME_SELECT_VIEW_ITEM, 0},
        {WM_FRAME_SET_TEXT_HEIGHT, 0}, {WM_FRAME_WRAP_VIEW_IN_TABS, 0},
        {WM_FRAME_ADD_VIEW_ITEM, 0},   {WM_FRAME_DELETE_COMPONENT_NOTES, 0},
        {WM_FRAME_SET_SUFFIX, -1},     {WM_FRAME_REFRESH_CLIP_ITEMS, 0},
    };
    f.frame->SetPaneText(0, L"kept");
    f.frame->GetRibbon()->FindCombo(ID_TEXT_HEIGHT)->setEditText(QStringLiteral("14"));
    for (const Row& row : rows) {
        f.rec->calls.clear();
        EXPECT_EQ(f.Send(row.message, 0, 0), row.result) << "WM_USER+" << row.message - WM_USER;
        EXPECT_TRUE(f.rec->calls.empty())
            << "WM_USER+" << row.message - WM_USER << " " << f.rec->calls.front();
    }
    EXPECT_EQ(f.frame->GetPaneText(0), L"kept");
    EXPECT_EQ(f.frame->GetRibbon()->FindCombo(ID_TEXT_HEIGHT)->currentText(), QStringLiteral("14"));
}

TEST(FrameMessages, SelectViewByName) {
    Frame f;
    struct Row {
        UiLanguage language;
        std::wstring name;
        bool modelView;
        std::vector<std::string> calls;
    };
    const Row rows[] = {
        {UiLanguage::English, L"FRONT", false, {"SelectModelViewByName FRONT", "FlyToOrientation 0 0 0 1"}},
        {UiLanguage::Chinese, L"自适应视图", false, {"SelectModelViewByName 自适应视图", "ViewAll"}},
        {UiLanguage::Chinese,
         L"轴测图",
         false,
         {"SelectModelViewByName 轴测图", "FlyToOrientation -0.279844 0.364704 0.115914 0.880478"}},
        // Back axonometric is no standard view here; a model view of the name wins.
        {UiLanguage::Chinese, L"后轴测图", false, {"SelectModelViewByName 后轴测图"}},
        {UiLanguage::Chinese, L"前视图", true, {"SelectModelViewByName 前视图"}},
        {UiLanguage::Chinese, L"", false, {}},
    };
    for (const Row& row : rows) {
        CStringTable::SetLanguage(row.language);
        f.rec->calls.clear();
        f.rec->modelView = row.modelView;
        EXPECT_EQ(f.Send(WM_FRAME_SELECT_VIEW_BY_NAME, W(row.name.c_str())), 1);
        EXPECT_EQ(f.rec->calls, row.calls) << Narrow(row.name);
    }
    CStringTable::SetLanguage(UiLanguage::Chinese);
    // With bHideAllPMI the views pane hides the PMI after a standard view.
    f.config.set_bhideallpmi(true);
    f.rec->calls.clear();
    f.rec->modelView = false;
    const std::wstring top = L"俯视图";
    f.Send(WM_FRAME_SELECT_VIEW_BY_NAME, W(top.c_str()));
    EXPECT_EQ(f.rec->calls.back(), "HideAllPmi");
}

TEST(FrameMessages, ConditionsOfTheirReceivers) {
    Frame f;
    const std::wstring begin = L"bEGIN", lower = L"applyto", text = L"t";
    int kit = 0;
    f.Send(WM_FRAME_RECORD_CLIP_PLANES, 0, reinterpret_cast<LPARAM>(begin.c_str()));
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"RecordAllClipPlanes"}));
    f.rec->calls.clear();
    f.rec->recording = false;
    EXPECT_EQ(f.Send(WM_FRAME_RECORD_CLIP_PLANES, W(&kit), 0), 0);
    f.rec->modelLoaded = false;
    f.Send(WM_FRAME_ITEM_REPORT, W(text.c_str()), 1);
    f.Send(WM_FRAME_REFRESH_CLIP_ITEMS, W(lower.c_str()));
    EXPECT_TRUE(f.rec->calls.empty());
    // The selection flag is only stored; 0 ends every command.
    f.Send(WM_FRAME_SELECTION_FLAG, 3);
    EXPECT_TRUE(f.frame->GetEmbeddedSelectionFlag());
    f.Send(WM_FRAME_SELECTION_FLAG, 0);
    EXPECT_FALSE(f.frame->GetEmbeddedSelectionFlag());
    EXPECT_EQ(f.Send(WM_FRAME_END_COMMANDS, 0), 0);
    EXPECT_TRUE(f.rec->calls.empty());
    // Status panes.
    const std::wstring status = L"请拾取面";
    f.Send(WM_FRAME_STATUS_PANE_TEXT, 1, reinterpret_cast<LPARAM>(status.c_str()));
    EXPECT_EQ(f.frame->GetPaneText(1), status);
    f.Send(WM_FRAME_STATUS_TEXT, W(status.c_str()));
    EXPECT_EQ(f.frame->GetPaneText(0), status);
}

TEST(FrameMessages, LoadAnimationThenRecordCommand) {
    Frame f;
    std::vector<UINT> application;
    f.frame->SetApplicationCommands([&application](UINT id) {
        application.push_back(id);
        return true;
    });
    const std::wstring file = L"/tmp/a.ani";
    EXPECT_EQ(f.Send(WM_FRAME_LOAD_ANIMATION, W(file.c_str())), 0);
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"LoadAnimation /tmp/a.ani"}));
}

// A command sent or posted to the frame (as the model tree posts its Save As) runs as the ribbon
// runs it; the commands with a handler of their own keep it.
TEST(FrameMessages, CommandsSentToTheFrameRunAsTheRibbonRunsThem) {
    Frame f;
    std::vector<UINT> application;
    f.frame->SetApplicationCommands([&application](UINT id) {
        application.push_back(id);
        return true;
    });
    EXPECT_EQ(f.Send(WM_COMMAND, ID_APP_ABOUT), 0);
    EXPECT_EQ(application, std::vector<UINT>{ID_APP_ABOUT});
    EXPECT_EQ(f.Send(WM_COMMAND, ID_VIEW_REAPPLY_OPTIONS), 1);
    EXPECT_EQ(application, std::vector<UINT>{ID_APP_ABOUT});
}

TEST(FrameMessages, PickSetsTheMarkupControlsAndReleasesThePath) {
    Frame f;
    SoDB::init();
    auto* root = new SoSeparator;
    root->ref();
    auto* path = new SoPath(root);
    path->ref();
    path->ref();  // the sender's reference for the posted message
    f.rec->heights = {L"5.0", L"5.0"};
    f.rec->colour = 0x0000FF;
    f.Send(WM_FRAME_SCENE_PICK, W(path));
    EXPECT_EQ(path->getRefCount(), 1);
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"OnScenePick p"}));
    EXPECT_EQ(f.frame->GetRibbon()->FindCombo(ID_TEXT_HEIGHT)->currentText(), QStringLiteral("5.0"));
    EXPECT_EQ(f.frame->GetRibbon()->FindColorButton(ID_TEXT_COLOR)->GetColor(), 0x0000FFu);
    // Heights that differ leave the combo empty.
    f.rec->heights = {L"5.0", L"3.5"};
    path->ref();
    f.Send(WM_FRAME_SCENE_PICK, W(path));
    EXPECT_EQ(f.frame->GetRibbon()->FindCombo(ID_TEXT_HEIGHT)->currentText(), QString());
    path->unref();
    root->unref();
}

TEST(FrameMessages, SuffixTextAndTextHeight) {
    Frame f;
    std::vector<std::wstring> boxes;
    ScopedPromptHandler answer([&boxes](const PromptRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    QLineEdit* suffix = f.frame->GetRibbon()->FindEdit(ID_NOTE_SUFFIX);
    struct Row {
        std::wstring text;
        LRESULT result;
        QString edit;
        size_t boxes;
    };
    const Row rows[] = {
        {L"  -A1 ", 0, QStringLiteral("-A1"), 0},
        {L" * ", -1, QString(), 1},
        {L"   ", -1, QString(), 0},
    };
    for (const Row& row : rows) {
        boxes.clear();
        suffix->setText(QStringLiteral("old"));
        EXPECT_EQ(f.Send(WM_FRAME_SET_SUFFIX, W(row.text.c_str())), row.result);
        EXPECT_EQ(suffix->text(), row.edit);
        EXPECT_EQ(boxes.size(), row.boxes);
    }
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"ApplySuffix -A1"}));
    f.rec->calls.clear();
    const std::wstring height = L"7";
    f.Send(WM_FRAME_SET_TEXT_HEIGHT, W(&height));
    EXPECT_EQ(f.rec->calls, (std::vector<std::string>{"ApplyTextHeight 7"}));
}
