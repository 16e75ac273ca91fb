#include "CKoltaAutomation.h"

#include <Inventor/SbColor4f.h>
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>

#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "CAddModel.h"
#include "CAnimEngineManager.h"
#include "CAssemblyDlg.h"
#include "CBomExporter.h"
#include "CGraphOperation.h"
#include "CInPlaceFrame.h"
#include "CKoltaDoc.h"
#include "CKoltaDocData.h"
#include "CKoltaSrvrItem.h"
#include "CKoltaView.h"
#include "CMainFrame.h"
#include "CMessageTarget.h"
#include "CModelNameTranslatePlc.h"
#include "CModelPropertyTranslatePlc.h"
#include "CPMIUserNote.h"
#include "CStringTable.h"
#include "CTaggingDlg.h"
#include "CViewContext.h"
#include "CViewDialog.h"
#include "HBhvBehaviorManager.h"
#include "IAutomationApp.h"
#include "KoltaMembers.h"
#include "KoltaPrompt.h"
#include "KoltaViewerIds.h"
#include "MessageIds.h"
#include "ModelDetails.h"
#include "ModelOperate.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_MetaData.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_PlacementPath.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "PmiColor.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoComputeVolumeAction.h"
#include "core/SoFilledHighlightRenderAction.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"

namespace kolta::automation {

namespace {

constexpr UINT IDS_ENTER_PATH = 62959;  // "请输入路径！"

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    if (text.empty()) return pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return pieces;
}

std::string Narrow(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

// "PATH|0|1a|2b" as the scene operations take it ("1a|2b").
std::wstring WithoutTop(const std::wstring& path) {
    if (path.rfind(L"PATH", 0) == 0) return path.size() > 7 ? path.substr(7) : std::wstring();
    return path;
}

bool StartsWith(const std::wstring& text, const std::wstring& start) {
    return text.rfind(start, 0) == 0;
}

std::wstring Upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return wchar_t(std::towupper(c)); });
    return text;
}

// A ";"-piece read as a decimal number; what is no number reads as 0.
std::uint32_t DecimalId(const std::wstring& text) {
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : std::uint32_t(value);
}

// The bare hexadecimal form ("1a|2b", "0" the top) as the model document's "PATH|0|26|43".
std::wstring ModelPathFromHex(const std::wstring& hex) {
    std::wstring path = L"PATH|0";
    if (hex == L"0") return path;
    for (const std::wstring& piece : Split(hex, L'|')) {
        wchar_t* end = nullptr;
        const unsigned long value = std::wcstoul(piece.c_str(), &end, 16);
        path += L"|" + std::to_wstring(end == piece.c_str() || *end ? 0ul : value);
    }
    return path;
}

CAutoValue Bool(bool value) {
    return CAutoValue::Bool(value);
}
CAutoValue Text(const std::wstring& text) {
    return CAutoValue::Bstr(text);
}

}  // namespace

class CKoltaAutomationP {
public:
    CKoltaAutomationP(IAutomationApp& app) : m_app(app) {}

    IAutomationApp& m_app;
    CDispatchTable m_table;
    CKoltaEvents m_events;

    // Stored properties.
    std::map<std::string, CAutoValue> m_stored;

    CKoltaDoc* Doc() const { return m_app.GetDocument(); }
    CMainFrame* Frame() const { return m_app.GetMainFrame(); }
    SoKAF_MainDoc* Scene() const { return Doc() ? Doc()->GetSceneDocument() : nullptr; }
    SoKAF_State* State() const { return Scene() ? Scene()->getKAFState() : nullptr; }
    CKoltaView* View() const { return Frame() ? Frame()->GetActiveView() : nullptr; }
    bool Loaded() const { return Doc() && Doc()->HasModel(); }
    // The compact window stands for the in-place frame: the members kept for an embedded
    // document act while it is there and a model is loaded.
    CInPlaceFrame* InPlace() const { return Loaded() && State() ? m_app.GetCompactFrame() : nullptr; }

    void Modified() {
        if (Doc()) Doc()->SetModifiedFlag(true);
    }
    void PostToFrame(UINT message, WPARAM wParam) {
        if (Doc()) ::PostMessage(Doc()->GetFrameWindow(), message, wParam, 0);
    }
    // The bars and panes shown by the properties are the compact window's while it is there.
    void PostToBars(UINT message, WPARAM wParam) {
        if (CInPlaceFrame* compact = m_app.GetCompactFrame())
            ::PostMessage(compact->GetTarget().GetSafeHwnd(), message, wParam, 0);
        else
            PostToFrame(message, wParam);
    }

    void Bind();
    // Look-up by name, then the call of that kind.
    HRESULT Run(const std::string& name, int kind, std::vector<CAutoValue>& args, CAutoValue* result);
    // RPC_E_CALL_REJECTED for a call that would change the document while the user is asked.
    HRESULT Check(DISPID id, int kind) const;
    void BindStored(const std::string& name, CAutoValue initial,
                    std::function<void(const CAutoValue&)> onWrite);
    void BindProperties();
    void BindOpening();
    void BindShowing();
    void BindDisplay();
    void BindViews();
    void BindExports();
    void BindModels();
    void BindNotAvailable();
    void BindSelection();
    void BindPmi();
    void BindNotes();
    void BindInPlace();
    void BindMetadata();

    // The selection text of kind 0 (instances), 1 (PMI) or 2 (user notes).
    std::wstring SelectedText(int kind);
    Mox_ProtoType* PrototypeAt(const std::wstring& modelPath);

    bool Open(const std::wstring& path);
    // S_OK when the model is shown (or the empty path emptied the document); E_FAIL when it
    // was refused or could not be opened.
    HRESULT WriteSrc(const std::wstring& path);
    bool Save(const std::wstring& path, bool distributed);
    void VisibilityWalk(const std::vector<std::wstring>& paths, bool show);
    void Colour(const std::wstring& path, std::int32_t colour);
    void SetModelViewByID(int viewId);
    std::wstring GetBox();
    void DeleteModel(const std::wstring& path);
};

void CKoltaAutomationP::BindStored(const std::string& name, CAutoValue initial,
                                   std::function<void(const CAutoValue&)> onWrite) {
    m_stored[name] = std::move(initial);
    m_table.BindProperty(
        name, [this, name] { return m_stored[name]; },
        [this, name, onWrite](const CAutoValue& value) {
            m_stored[name] = value;
            if (onWrite) onWrite(value);
            Modified();
        });
}

void CKoltaAutomationP::BindProperties() {
    const auto post = [this](UINT message) {
        return [this, message](const CAutoValue& v) { PostToBars(message, WPARAM(v.AsLong() != 0)); };
    };
    BindStored("ShowToolBar", Bool(true), post(WM_FRAME_SHOW_TOOLBAR));
    BindStored("ShowAssemblyPanel", Bool(true), post(WM_FRAME_SHOW_MODEL_TREE_PANE));
    BindStored("ShowUserNotePanel", Bool(false), post(WM_FRAME_SHOW_USER_NOTE_PANE));
    BindStored("ShowViewPanel", Bool(true), post(WM_FRAME_SHOW_VIEWS_PANE));
    BindStored("ShowHanOrdersPanel", Bool(false), post(WM_FRAME_SHOW_ORDERS_PANE));
    BindStored("BackgroundColor", CAutoValue::Long(0), [this](const CAutoValue& v) {
        const MOX_RGBA32 c = PmiColorFromColorRef(std::uint32_t(v.AsLong()));
        if (CKoltaView* view = View()) view->SetBackground(SbColor(c.r, c.g, c.b));
    });
    BindStored("HighlightColor", CAutoValue::Long(0), [this](const CAutoValue& v) {
        const MOX_RGBA32 c = PmiColorFromColorRef(std::uint32_t(v.AsLong()));
        if (CKoltaView* view = View())
            view->GetContext()->GetRenderAction()->setSelColor(SbColor(c.r, c.g, c.b));
    });
    BindStored("SelectionColor", CAutoValue::Long(0), nullptr);
    BindStored("UserName", Text(L""), nullptr);
    BindStored("DisplayMode", CAutoValue::Short(0), [this](const CAutoValue& v) {
        if (SoKAF_State* state = State())
            state->setRenderMod(static_cast<SoKAF_State::RenderModEnum>(v.AsLong()));
    });
    BindStored("IsNoteModel", Bool(false), nullptr);
    BindStored("IsEnableNoteToolBar", Bool(false), nullptr);
    BindStored("DisplayInforDescription", Bool(false), nullptr);
    BindStored("LoadMode", CAutoValue::Short(0), [this](const CAutoValue& v) {
        auto* config = m_app.GetOptions();
        const int mode = v.AsLong();
        if (!config || (mode != 0 && mode != 1)) return;
        config->set_bnormalmodel(mode == 0);
        config->set_bhp1model(mode == 1);
        config->set_bhp2model(false);
    });
    // The document's own members.
    m_table.BindProperty(
        "IsShowContextMenu", [this] { return Bool(Doc() && Doc()->m_IsShowContextMenu != 0); },
        [this](const CAutoValue& v) {
            if (Doc()) Doc()->m_IsShowContextMenu = v.AsBool() ? 1 : 0;
            Modified();
        });
    m_table.BindProperty(
        "IsActivateEvent", [this] { return Bool(Doc() && Doc()->m_IsActivateEvent != 0); },
        [this](const CAutoValue& v) {
            if (Doc()) Doc()->m_IsActivateEvent = v.AsBool() ? 1 : 0;
            Modified();
        });
    m_table.BindProperty(
        "ModelView", [this] { return Text(Doc() ? Doc()->m_strCurViewName : std::wstring()); },
        [this](const CAutoValue& v) {
            if (!Doc()) return;
            Doc()->m_strCurViewName = v.AsBstr();
            Doc()->SendToFrame(WM_FRAME_SELECT_VIEW_BY_NAME,
                               reinterpret_cast<WPARAM>(Doc()->m_strCurViewName.c_str()));
            Modified();
        });
    m_table.BindCheckedProperty(
        "Src",
        [this] {
            SoKAF_MainDoc* scene = Scene();
            Mox_DocumentManager* manager = scene ? scene->getMoxDocManager() : nullptr;
            // The address a download came from, else the model's file.
            if (Doc() && !Doc()->GetSourceAddress().empty() && manager)
                return Text(Doc()->GetSourceAddress());
            return Text(manager ? manager->GetFileLoadPath() : std::wstring());
        },
        [this](const CAutoValue& v) { return WriteSrc(v.AsBstr()); });
}

bool CKoltaAutomationP::Open(const std::wstring& path) {
    // An http:// address goes through the fetcher's download into the private work folder;
    // a failed download opens nothing (the document's open says why).
    return m_app.OpenDocumentFile(Mox_Platform::WStringToPath(path));
}

HRESULT CKoltaAutomationP::WriteSrc(const std::wstring& given) {
    CKoltaDoc* doc = Doc();
    if (!doc) return E_FAIL;
    CKoltaDocData* data = doc->GetDocData();
    // A second open while a conversion runs would share the converter's output.
    if (data->ConversionRunning()) {
        KoltaMessageBox(kolta::viewer::IDS_CONVERSION_RUNNING, MB_OK | MB_ICONINFORMATION);
        return E_FAIL;
    }
    const std::wstring path = CKoltaDoc::AbsoluteModelPath(given);
    // A file that cannot be opened leaves the model shown as it is.
    if (const UINT refusal = CKoltaDoc::RefusalBeforeOpen(path)) {
        CKoltaDocData::ShowOpenFailure(path, refusal);
        return E_FAIL;
    }
    bool cleared = false;
    const auto clear = [&] {
        cleared = true;
        m_app.DetachPanes();
        data->Clear();
        doc->SendToFrame(WM_FRAME_CLEAR_NOTE_GROUPS);
        doc->SendToFrame(WM_FRAME_REBUILD_MODEL_TREE);
        doc->SendToFrame(WM_FRAME_END_COMMANDS);
        // Outside a container the tabs of the old model's views go; the new model makes its own.
        if (m_app.IsNotEmbedded()) doc->SendToFrame(WM_FRAME_UNWRAP_VIEW);
        doc->SendToFrame(WM_FRAME_KEY_EDITOR);
        data->m_strModelPath = path.empty() ? L"NULL" : path;
        // Embedded only when a container really embeds the viewer.
        doc->SetEmbedded(!m_app.IsNotEmbedded());
    };
    const CKoltaDoc::OpenKind kind = CKoltaDoc::ClassifyPath(path);
    switch (kind) {
        case CKoltaDoc::OpenKind::Model:
            clear();
            // STL meshes open as File > Open opens them.
            if (data->OpenModel(path) == 0) data->LoadAnimation(path);
            break;
        case CKoltaDoc::OpenKind::Package:
            clear();
            data->OpenPackage(path);
            break;
        case CKoltaDoc::OpenKind::None:
            clear();
            break;
        default:
            // Foreign formats go through the converter; the model shown stays until the
            // converted one is there to replace it.
            data->ConvertAndOpen(path, clear);
            if (!cleared) return E_FAIL;
            break;
    }
    SoKAF_State* state = State();
    if (Scene() && m_app.GetOptions() && state)
        state->setRenderMod(
            static_cast<SoKAF_State::RenderModEnum>(RenderModeFromConfig(m_app.GetOptions()->irendermode())));
    m_app.RebuildModelTree();
    // The title, the save question and Save name the model now shown.
    doc->OnModelShown(path);
    doc->UpdateAllViews(0);
    // An empty document has nothing to save.
    doc->SetModifiedFlag(doc->HasModel());
    return doc->HasModel() || path.empty() ? S_OK : E_FAIL;
}

bool CKoltaAutomationP::Save(const std::wstring& path, bool distributed) {
    if (!Scene()) return false;
    if (path.empty()) {
        KoltaMessageBox(IDS_ENTER_PATH, MB_OK);
        return false;
    }
    const bool modified = Doc()->IsModified();
    const bool saved = Doc()->SaveModelTo(path, distributed);
    Doc()->SetModifiedFlag(modified);
    return saved;
}

void CKoltaAutomationP::VisibilityWalk(const std::vector<std::wstring>& paths, bool show) {
    SoKAF_MainDoc* scene = Scene();
    if (!scene) return;
    const auto all = [&] { CGraphOperation::SetInsVisibility(scene, show ? 1 : 0); };
    if (paths.empty()) return all();
    for (const std::wstring& path : paths) {
        if (path.empty() || path == L"PATH|0") return all();
        std::wstring shortPath = path;
        if (StartsWith(shortPath, L"PATH|0|")) shortPath = shortPath.substr(7);
        // The instance's own visibility, the one that showing or hiding everything sets too.
        if (SoPath* instance = CGraphOperation::GetNodeSoPathByPlcPath(scene, Narrow(shortPath))) {
            CGraphOperation::SetVisibilityBySoPath(scene, instance, show ? 1 : 0);
            instance->unref();
        }
    }
}

void CKoltaAutomationP::Colour(const std::wstring& path, std::int32_t colour) {
    SoKAF_MainDoc* scene = Scene();
    const std::wstring shortPath = WithoutTop(path);
    if (!scene || shortPath.empty()) return;
    const MOX_RGBA32 c = PmiColorFromColorRef(std::uint32_t(colour));
    if (SoKAF_ComponentKit* kit = CGraphOperation::GetChildByPath(scene, Narrow(shortPath)))
        kit->setInsColor(SbColor4f(c.r, c.g, c.b, 0.0f), true);
}

void CKoltaAutomationP::BindOpening() {
    m_table.BindMethod("Open", [this](std::vector<CAutoValue>& a) { return Bool(Open(a[0].AsBstr())); });
    m_table.BindMethod(
        "Save", [this](std::vector<CAutoValue>& a) { return Bool(Save(a[0].AsBstr(), a[1].AsBool())); });
    m_table.BindMethod("FileClose", [this](std::vector<CAutoValue>&) {
        if (CKoltaDoc* doc = Doc()) {
            // A conversion that runs ends first: its model never opens after the close.
            doc->GetDocData()->CancelConversion();
            m_app.DetachPanes();
            doc->OnFileClose();
        }
        return CAutoValue();
    });
    m_table.BindMethod("AboutBox", [this](std::vector<CAutoValue>&) {
        // Queued, as a posted command: the box comes up once the caller has its answer.
        if (CMainFrame* frame = Frame())
            QMetaObject::invokeMethod(
                frame, [frame] { frame->OnCommand(ID_APP_ABOUT); }, Qt::QueuedConnection);
        return CAutoValue();
    });
    for (const char* name : {"OpenShow", "Show", "ShowOnlyFromIDs"})
        m_table.BindMethod(name, [](std::vector<CAutoValue>&) { return Bool(false); });
    for (const char* name :
         {"OpenNodes", "AddExtendNodeColor", "RemoveAllExtendColor", "SetInforDescription"})
        m_table.BindMethod(name, [](std::vector<CAutoValue>&) { return CAutoValue(); });
    m_table.BindMethod("SetToolBarItemEnable", [this](std::vector<CAutoValue>& a) {
        if (Doc()) Doc()->SetToolBarItemEnable(Narrow(a[0].AsBstr()), a[1].AsBool() ? 1 : 0);
        return CAutoValue();
    });
}

void CKoltaAutomationP::BindShowing() {
    m_table.BindMethod("SetModelVisibility", [this](std::vector<CAutoValue>& a) {
        VisibilityWalk(Split(a[0].AsBstr(), L','), a[1].AsBool());
        return CAutoValue();
    });
    m_table.BindMethod("ChangeAllItemState", [this](std::vector<CAutoValue>& a) {
        VisibilityWalk({}, a[0].AsBool());
        return CAutoValue();
    });
    m_table.BindMethod("ShowFromName", [this](std::vector<CAutoValue>& a) {
        if (!Doc()) return Bool(false);
        const std::vector<std::string> found =
            CKoltaAutomation::FindInstancesByName(*Doc(), Split(a[0].AsBstr(), L';'));
        if (found.empty()) return Bool(false);
        std::vector<std::wstring> paths;
        for (const std::string& hex : found) paths.push_back(L"PATH|0|" + Mox_Platform::StringToWString(hex));
        VisibilityWalk(paths, a[1].AsBool());
        return Bool(true);
    });
    m_table.BindMethod("SetModelColor", [this](std::vector<CAutoValue>& a) {
        for (const std::wstring& path : Split(a[1].AsBstr(), L';')) Colour(path, a[0].AsLong());
        return CAutoValue();
    });
    m_table.BindMethod("SetModelColorByName", [this](std::vector<CAutoValue>& a) {
        if (!Loaded()) return CAutoValue();
        for (const std::string& hex :
             CKoltaAutomation::FindInstancesByName(*Doc(), Split(a[1].AsBstr(), L';')))
            Colour(Mox_Platform::StringToWString(hex), a[0].AsLong());
        return CAutoValue();
    });
    m_table.BindMethod("SetObjLinkVisible", [this](std::vector<CAutoValue>& a) {
        CAssemblyDlg* tree = m_app.GetAssemblyDlg();
        if (!Frame() || !tree) return CAutoValue();
        for (std::wstring piece : Split(a[0].AsBstr(), L';')) {
            if (piece.size() > 5 && StartsWith(piece, L"PATH"))
                piece = piece.substr(std::min<std::size_t>(7, piece.size()));
            tree->SetItemCheckByPath(piece, a[1].AsBool());
        }
        return CAutoValue();
    });
    m_table.BindMethod("SetInstanceVisible", [this](std::vector<CAutoValue>& a) {
        CAssemblyDlg* tree = m_app.GetAssemblyDlg();
        if (!Frame() || !tree) return Bool(false);
        const std::vector<std::wstring> pieces = Split(a[0].AsBstr(), L';');
        for (const std::wstring& piece : pieces) tree->SetItemCheckByPath(piece, a[2].AsBool());
        return Bool(!pieces.empty());
    });
    m_table.BindMethod("GetParentObject", [](std::vector<CAutoValue>& a) {
        const std::wstring text = a[0].AsBstr();
        const std::wstring upper = Upper(text);
        if (text.size() <= 4 || upper == L"PATH|0") return Text(L"0");
        const std::size_t bar = upper.rfind(L'|');
        return Text(bar == std::wstring::npos ? std::wstring() : upper.substr(0, bar));
    });
}

std::wstring CKoltaAutomationP::GetBox() {
    CKoltaView* view = View();
    View3DInventorViewer* viewer = view ? view->GetViewer() : nullptr;
    if (!viewer || !viewer->getSceneGraph()) return {};
    SoGetBoundingBoxAction action(viewer->getViewportRegion());
    action.apply(viewer->getSceneGraph());
    const SbBox3f box = action.getBoundingBox();
    if (box.isEmpty()) return L"0.000000,0.000000,0.000000";
    float x = 0, y = 0, z = 0;
    box.getSize(x, y, z);
    char text[128];
    std::snprintf(text, sizeof text, "%f,%f,%f", double(x), double(y), double(z));
    return Mox_Platform::StringToWString(text);
}

void CKoltaAutomationP::BindDisplay() {
    m_table.BindMethod("ShowBox", [this](std::vector<CAutoValue>& a) {
        if (CKoltaView* view = View())
            view->GetContext()->GetRenderAction()->setDrawBoundingBoxFlg(a[0].AsBool());
        return CAutoValue();
    });
    m_table.BindMethod("RefreshViewWindow", [this](std::vector<CAutoValue>&) {
        if (!Frame() || !Doc()) return Bool(false);
        Doc()->UpdateAllViews(2);
        return Bool(true);
    });
    m_table.BindMethod("ShowHideToolBarByName", [this](std::vector<CAutoValue>& a) {
        static const std::pair<const wchar_t*, UINT> bars[] = {
            {L"Toolbar", WM_FRAME_SHOW_TOOLBAR},   {L"PMI", WM_FRAME_SHOW_PMI_TOOLBAR},
            {L"CLIP", WM_FRAME_SHOW_CLIP_TOOLBAR}, {L"REC", WM_FRAME_SHOW_REC_TOOLBAR},
            {L"ASSY", WM_FRAME_SHOW_ASSY_TOOLBAR}, {L"COLLISION", WM_FRAME_SHOW_COLLISION_TOOLBAR}};
        for (const auto& bar : bars)
            if (a[0].AsBstr() == bar.first) PostToBars(bar.second, WPARAM(a[1].AsBool()));
        return Bool(true);
    });
    m_table.BindMethod("SetDimensionPoint", [this](std::vector<CAutoValue>&) {
        if (!State() || !Doc()->m_IsActivateEvent) return Bool(false);
        Doc()->UpdateAllViews(2);
        return Bool(true);
    });
    m_table.BindMethod("GetVolume", [this](std::vector<CAutoValue>&) {
        SoKAF_MainDoc* scene = Scene();
        SoKAF_ComponentKit* active = scene && State() ? scene->getActiveComp() : nullptr;
        if (!active) return CAutoValue::Double(0);
        SoComputeVolumeAction action;
        action.apply(active);
        return CAutoValue::Double(action.getTotalVolume());
    });
    m_table.BindMethod("GetBox", [this](std::vector<CAutoValue>&) { return Text(GetBox()); });
    // The picture at the size asked (0 by 0: the view's own), and whether it was written.
    m_table.BindMethod("CreateSnap", [this](std::vector<CAutoValue>& a) {
        CKoltaView* view = View();
        return Bool(view && view->GetViewer()->savePicture(Mox_Platform::WStringToPath(a[0].AsBstr()).c_str(),
                                                           Narrow(a[1].AsBstr()).c_str(), int(a[3].AsLong()),
                                                           int(a[4].AsLong())));
    });
    m_table.BindMethod("Play", [this](std::vector<CAutoValue>& a) {
        NS_AnimEngine::HBhvBehaviorManager* animation =
            Doc() && Doc()->GetDocData()->GetAnimationManager()
                ? Doc()->GetDocData()->GetAnimationManager()->GetCurrentAE()
                : nullptr;
        if (!animation) return CAutoValue();
        switch (a[0].AsLong()) {
            case 0:
                animation->Rewind();
                break;
            case 1:
                animation->m_bLoop = true;
                break;
            case 2:
            case 4:
                if (!animation->m_bPlaying) animation->Continue();
                break;
            case 3:
                animation->Stop();
                break;
            case 5:
                animation->m_bLoop = false;
                break;
            default:
                break;
        }
        return CAutoValue();
    });
}

void CKoltaAutomationP::SetModelViewByID(int viewId) {
    CKoltaDoc* doc = Doc();
    if (!doc) return;
    m_stored["RequestedViewID"] = CAutoValue::Long(viewId);
    // The view applies it and reports the change.
    if (CKoltaView* view = View()) view->ApplyViewById(viewId);
}

void CKoltaAutomationP::BindViews() {
    m_table.BindMethod("GetModelViewID", [this](std::vector<CAutoValue>&) {
        return CAutoValue::Long(Doc() ? Doc()->m_nCurViewId : 0);
    });
    m_table.BindMethod("SetModelViewByID", [this](std::vector<CAutoValue>& a) {
        SetModelViewByID(a[0].AsLong());
        return CAutoValue();
    });
    // The views pane's list: the standard views, then each model view by its id | 0x2000000.
    m_table.BindMethod("GetModelViewList", [this](std::vector<CAutoValue>&) {
        CViewDialog* pane = m_app.GetViewsPane();
        if (!Loaded() || !Frame() || !pane) return Text(L"");
        std::vector<std::wstring> entries;
        pane->GetModelViewList(entries);
        std::wstring list;
        for (const std::wstring& entry : entries) list += (list.empty() ? L"" : L";") + entry;
        return Text(list);
    });
    m_table.BindMethod("ShowDefaultView", [this](std::vector<CAutoValue>&) {
        if (CViewDialog* pane = m_app.GetViewsPane(); pane && Loaded()) pane->ActivateDefaultView();
        return CAutoValue();
    });
}

void CKoltaAutomationP::BindExports() {
    m_table.BindMethod("ExportBOM", [this](std::vector<CAutoValue>& a) {
        if (!Scene()) return Bool(false);
        return Bool(CBomExporter(Scene()).Write(Mox_Platform::WStringToPath(a[0].AsBstr())) == 1);
    });
    m_table.BindMethod("ExportModes", [this](std::vector<CAutoValue>& a) {
        const std::string text = CBomExporter(Scene()).ModelList(a[0].AsBool(), a[1].AsBool());
        return Text(Mox_Platform::StringToWString(text));
    });
}

void CKoltaAutomationP::DeleteModel(const std::wstring& path) {
    SoKAF_MainDoc* scene = Scene();
    // The instance's kit is held while the panes that show it let it go; the top is no instance.
    const std::string shortPath = Narrow(WithoutTop(path));
    SoKAF_ComponentKit* kit =
        shortPath.empty() || shortPath == "0" ? nullptr : CGraphOperation::GetChildByPath(scene, shortPath);
    if (kit) kit->ref();
    ModelDetails().DeleteModelbyID(scene, path);
    if (!kit) return;
    if (CGraphOperation::GetChildByPath(scene, shortPath) != kit) {
        if (CAssemblyDlg* tree = m_app.GetAssemblyDlg()) tree->RemoveElementKit(kit);
        Modified();
    }
    kit->unref();
}

void CKoltaAutomationP::BindModels() {
    m_table.BindMethod("AddModel", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        const std::wstring parentPath = a[1].AsBstr();
        SoNode* parent =
            Frame() && scene ? CGraphOperation::GetNodeByPlcPath(scene, Narrow(parentPath)) : nullptr;
        if (!parent || !parent->isOfType(SoKAF_ComponentKit::getClassTypeId())) return Bool(false);
        CAddModel add;
        add.m_pMainDoc = scene;
        std::wstring newPath;
        SoKAF_ComponentKit* kit =
            add.AddModelPort(a[0].AsBstr(), static_cast<SoKAF_ComponentKit*>(parent), parentPath, newPath);
        if (!kit) return Bool(false);
        a[2] = Text(newPath);
        if (CAssemblyDlg* tree = m_app.GetAssemblyDlg()) tree->AddElementKitAtPath(parentPath, kit);
        Modified();
        return Bool(true);
    });
    m_table.BindMethod("DeleteModelbyId", [this](std::vector<CAutoValue>& a) {
        if (Loaded() && Frame()) DeleteModel(a[0].AsBstr());
        return CAutoValue();
    });
    // Name and property paths, and the PMI listing, through the host bridge.
    m_table.BindMethod("GetInstanceIDByName", [this](std::vector<CAutoValue>& a) {
        return Text(Scene() ? CModelNameTranslatePlc().GetInstanceIDByName(a[0].AsBstr(), Scene()) : L"");
    });
    m_table.BindMethod("GetNamesByInstanceId", [this](std::vector<CAutoValue>& a) {
        return Text(Scene() ? CModelNameTranslatePlc().GetNameByID(a[0].AsBstr(), Scene()) : L"");
    });
    m_table.BindMethod("GetInstanceIDByPropertyName", [this](std::vector<CAutoValue>& a) {
        return Text(Scene() ? CModelPropertyTranslatePlc().GetInstanceIDByPropertiesName(
                                  a[1].AsBstr(), a[0].AsBstr(), Scene())
                            : L"");
    });
    m_table.BindMethod("GetPropertyNameByInstanceId", [this](std::vector<CAutoValue>& a) {
        return Text(
            Scene() ? CModelPropertyTranslatePlc().GetPropertyNameByID(a[0].AsBstr(), a[1].AsBstr(), Scene())
                    : L"");
    });
    m_table.BindMethod("GetPMIInfo", [this](std::vector<CAutoValue>& a) {
        return Text(Scene() ? ModelOperate().GetPMIInfo(a[0].AsBstr(), Scene()) : L"");
    });
}

// Members whose work belongs to parts of the viewer that are not built yet (the selection,
// note, PMI, magnetic-line and property members) answer
// what they answer without a model: FALSE, an empty string or 0. Those the interface keeps
// only for compatibility answer their fixed result.
void CKoltaAutomationP::BindNotAvailable() {
    for (const char* name :
         {"ShowNote", "ShowAllNotes", "DeleteNote", "DeleteNoteFromUser", "DeleteSelectedNote", "EditNote"})
        m_table.BindMethod(name, [](std::vector<CAutoValue>&) { return Bool(true); });
    for (const CDispatchTable::Entry& entry : m_table.Entries()) {
        const AutoMemberInfo& info = entry.info;
        if (entry.method || entry.get || info.kind != AutoMemberInfo::Kind::Method) continue;
        // Declared by the type library without an implementation: not found when called.
        if (info.id == 72 || info.id == 73) continue;
        const AutoType result = info.result;
        m_table.BindMethod(info.name, [result](std::vector<CAutoValue>&) {
            switch (result) {
                case AutoType::Bool:
                    return Bool(false);
                case AutoType::Bstr:
                    return Text(L"");
                case AutoType::Short:
                    return CAutoValue::Short(0);
                case AutoType::Long:
                    return CAutoValue::Long(0);
                case AutoType::Double:
                    return CAutoValue::Double(0);
                default:
                    return CAutoValue();
            }
        });
    }
}

std::wstring CKoltaAutomationP::SelectedText(int kind) {
    std::wstring text;
    if (SoKAF_MainDoc* scene = Scene())
        CPMIUserNote().GetSelectedModels(static_cast<MODELTYPE>(kind), scene, text);
    return text;
}

void CKoltaAutomationP::BindSelection() {
    m_table.BindMethod("GetSelectedModels",
                       [this](std::vector<CAutoValue>&) { return Text(SelectedText(0)); });
    m_table.BindMethod("GetSelectPMI", [this](std::vector<CAutoValue>&) { return Text(SelectedText(1)); });
    m_table.BindMethod("GetSelectedUserNotes",
                       [this](std::vector<CAutoValue>&) { return Text(SelectedText(2)); });
    m_table.BindMethod("SelectModels", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        if (!scene) return CAutoValue();
        scene->deselectAll(1);
        for (const std::wstring& piece : Split(a[0].AsBstr(), L';')) {
            const std::wstring shortPath = WithoutTop(piece);
            if (shortPath.empty()) continue;
            if (SoKAF_ComponentKit* kit = CGraphOperation::GetChildByPath(scene, Narrow(shortPath)))
                scene->select(kit);
        }
        return CAutoValue();
    });
    // PMI by their node IDs; user notes only clear the selection.
    const std::pair<const char*, MODELTYPE> selectors[] = {{"SelectPMI", MODELTYPE_PMI},
                                                           {"SelectUserNotes", MODELTYPE_USERNOTE}};
    for (const auto& [name, kind] : selectors)
        m_table.BindMethod(name, [this, kind = kind](std::vector<CAutoValue>& a) {
            SoKAF_MainDoc* scene = Scene();
            if (!scene) return CAutoValue();
            CKoltaView* view = View();
            CPMIUserNote().SelectModels(a[0].AsBstr(), kind, scene, view ? view->GetViewer() : nullptr);
            return CAutoValue();
        });
}

void CKoltaAutomationP::BindPmi() {
    m_table.BindMethod("SetPMIVisibity", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        if (!scene) return CAutoValue();
        const int show = a[1].AsBool() ? 1 : 0;
        const std::wstring ids = a[0].AsBstr();
        if (ids.empty()) {
            if (SoKAF_NodeKit* root = CGraphOperation::GetRootNodeKit(scene, ""))
                CGraphOperation::SetAllPMIVisibility(root, show);
        } else {
            for (const std::wstring& piece : Split(ids, L';'))
                CGraphOperation::SetPMIVisibility(scene, "", DecimalId(piece), show);
        }
        if (Doc()) Doc()->UpdateAllViews(2);
        return CAutoValue();
    });
    m_table.BindMethod("SetWeldsVisibity", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        if (!scene) return CAutoValue();
        const int show = a[1].AsBool() ? 1 : 0;
        const std::wstring ids = a[0].AsBstr();
        if (ids.empty())
            CGraphOperation::SetAllWeldsVisibity(scene, show);
        else
            for (const std::wstring& piece : Split(ids, L';'))
                CGraphOperation::SetWeldsVisibity(DecimalId(piece), scene, show);
        if (Doc()) Doc()->UpdateAllViews(2);
        return CAutoValue();
    });
    m_table.BindMethod("SetUserNoteVisibity", [](std::vector<CAutoValue>&) { return CAutoValue(); });
    m_table.BindMethod("GetPMIStateById", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        std::wstring text;
        if (!scene) return Text(text);
        for (const std::wstring& piece : Split(a[0].AsBstr(), L';')) {
            SoKAF_NodeKit* kit = CGraphOperation::GetPMINodeKitById(scene, "", DecimalId(piece));
            Mox_Node* node = kit ? kit->getAttchMoxNode() : nullptr;
            if (!node) continue;
            text += piece + (node->GetDispStat() ? L",true;" : L",false;");
        }
        return Text(text);
    });
}

void CKoltaAutomationP::BindNotes() {
    m_table.BindMethod("CreateNote", [this](std::vector<CAutoValue>& a) {
        if (!Loaded() || !Frame() || a[0].AsLong() != 0) return CAutoValue();
        PostToFrame(WM_COMMAND, kolta::viewer::ID_USER_NOTE);
        return CAutoValue();
    });
    m_table.BindMethod("SetNoteEditModel", [this](std::vector<CAutoValue>& a) {
        if (Loaded() && Frame()) Frame()->m_nNoteEditModel = short(a[0].AsLong());
        return CAutoValue();
    });
    m_table.BindMethod("GetNoteEditModel", [this](std::vector<CAutoValue>&) {
        return CAutoValue::Short(Loaded() && Frame() ? Frame()->m_nNoteEditModel : 0);
    });
    m_table.BindMethod("SetUserInfo", [this](std::vector<CAutoValue>& a) {
        auto* config = m_app.GetOptions();
        if (!config) return CAutoValue();
        auto* pmi = config->mutable_pmi();
        pmi->set_susername(Narrow(a[0].AsBstr()));
        pmi->set_sdepartment(Narrow(a[1].AsBstr()));
        pmi->set_srole(Narrow(a[2].AsBstr()));
        return CAutoValue();
    });
    m_table.BindMethod("GetUserInfo", [this](std::vector<CAutoValue>&) {
        auto* config = m_app.GetOptions();
        if (!config) return Text(L";;");
        const auto& pmi = config->pmi();
        return Text(Mox_Platform::StringToWString(pmi.susername()) + L";" +
                    Mox_Platform::StringToWString(pmi.sdepartment()) + L";" +
                    Mox_Platform::StringToWString(pmi.srole()));
    });
    // Answered TRUE even outside a container; the in-place frame that acts on it is not part
    // of this viewer.
    // The collaboration pane's ";"-list operations; FALSE without a model, a scene state or the
    // pane to act on, so that a caller is not told of a deletion that did not happen.
    const auto withPane = [this](auto act) {
        return [this, act](std::vector<CAutoValue>& a) {
            CTaggingDlg* pane = m_app.GetCollaborationPane();
            if (!pane || !State() || !Loaded()) return Bool(false);
            act(*pane, a);
            return Bool(true);
        };
    };
    m_table.BindMethod("DelTagMethod", withPane([](CTaggingDlg& pane, std::vector<CAutoValue>& a) {
                           pane.DeleteTagsByIds(a[0].AsBstr());
                       }));
    m_table.BindMethod("DelMegneticLine", withPane([](CTaggingDlg& pane, std::vector<CAutoValue>& a) {
                           pane.DeleteMagneticLinesByIds(a[0].AsBstr());
                       }));
    m_table.BindMethod("SetMegneticLineVisible", withPane([](CTaggingDlg& pane, std::vector<CAutoValue>& a) {
                           pane.SetMagneticLinesVisible(a[0].AsBstr(), a[1].AsBool());
                       }));
    m_table.BindMethod("SetMegneticLineEffective",
                       withPane([](CTaggingDlg& pane, std::vector<CAutoValue>& a) {
                           pane.SetMagneticLinesEffective(a[0].AsBstr(), a[1].AsBool());
                       }));
    m_table.BindMethod("GetComponentNote", withPane([](CTaggingDlg& pane, std::vector<CAutoValue>& a) {
                           std::wstring ids, names;
                           pane.GetComponentNotes(Narrow(a[0].AsBstr()), ids, names);
                           a[1] = Text(ids);
                           a[2] = Text(names);
                       }));
    m_table.BindMethod("DeleteNoteByFile", [this](std::vector<CAutoValue>& a) {
        if (CTaggingDlg* pane = m_app.GetCollaborationPane()) pane->RemoveUserNoteGroupOfFile(a[0].AsBstr());
        return Bool(true);
    });
    // The frame writes the note groups to the ";"-list of files, and reads a file into a group
    // shown under a name.
    m_table.BindMethod("ExportNoteByFilePath", [this](std::vector<CAutoValue>& a) {
        const std::vector<std::wstring> files = Split(a[0].AsBstr(), L';');
        if (Doc()) Doc()->SendToFrame(WM_FRAME_EXPORT_NOTE_FILES, 0, reinterpret_cast<LPARAM>(&files));
        return CAutoValue();
    });
    m_table.BindMethod("OpenNoteFile", [this](std::vector<CAutoValue>& a) {
        const std::vector<std::wstring> texts{a[0].AsBstr(), a[1].AsBstr()};
        if (Doc()) Doc()->SendToFrame(WM_FRAME_OPEN_NOTE_FILE, 0, reinterpret_cast<LPARAM>(&texts));
        return CAutoValue();
    });
    for (const char* name : {"GetActiveNoteFilePath", "GetModelChildren"})
        m_table.BindMethod(name, [](std::vector<CAutoValue>&) { return Text(L""); });
}

void CKoltaAutomationP::BindInPlace() {
    // The markup commands started by class name: the starter's answer, FALSE outside.
    const std::pair<const char*, bool (CMainFrame::*)()> starters[] = {
        {"CreateComponentNoteMethod", &CMainFrame::RunNoteCommand},
        {"CreateComponentSNNote", &CMainFrame::StartNoteCommandWithColors},
        {"CreateMegneticLine", &CMainFrame::StartMagneticLineCommand},
        {"AddNoteSuffix", &CMainFrame::StartNoteSuffixAddCommand},
        {"EditNoteSuffix", &CMainFrame::StartNoteSuffixEditCommand}};
    for (const auto& [name, start] : starters)
        m_table.BindMethod(name, [this, start = start](std::vector<CAutoValue>&) {
            return Bool(InPlace() && Frame() && (Frame()->*start)());
        });
    // The view opens the editor of the last selected object; TRUE even outside.
    m_table.BindMethod("EditTagMethod", [this](std::vector<CAutoValue>&) {
        if (InPlace() && View()) View()->GetTarget().SendMessage(WM_VIEW_EDIT_LAST_NOTE, 0, 0);
        return Bool(true);
    });
    m_table.BindMethod("MegneticLinePropertySet", [this](std::vector<CAutoValue>&) {
        if (!InPlace() || !View()) return Bool(false);
        View()->GetTarget().SendMessage(WM_VIEW_MAGLINE_PROPERTIES, 0, 0);
        return Bool(true);
    });
    m_table.BindMethod("CustomScreenShot", [this](std::vector<CAutoValue>&) {
        CInPlaceFrame* compact = InPlace();
        if (!compact) return Bool(false);
        // Queued: the screenshot waits for the user, the caller has its answer meanwhile.
        QMetaObject::invokeMethod(
            compact, [compact] { compact->GetCommandHost().RunCommand(kolta::viewer::ID_SCREENSHOT); },
            Qt::QueuedConnection);
        return Bool(true);
    });
    m_table.BindMethod("ShowHideAllPMI", [this](std::vector<CAutoValue>& a) {
        CViewDialog* views = m_app.GetViewsPane();
        if (!InPlace() || !views) return Bool(false);
        views->SetAllPmiVisible(a[0].AsBool());
        return Bool(true);
    });
}

Mox_ProtoType* CKoltaAutomationP::PrototypeAt(const std::wstring& modelPath) {
    SoKAF_MainDoc* scene = Scene();
    Mox_DocumentManager* manager = scene ? scene->getMoxDocManager() : nullptr;
    Mox_Instance* instance = manager ? manager->GetInstanceByPath(modelPath) : nullptr;
    return instance ? instance->GetProtoType() : nullptr;
}

namespace {

Mox_MetaData* MetaDataTitled(const Mox_ProtoType& proto, const std::wstring& title) {
    for (Mox_MetaData* entry : proto.GetAllMetaDatas())
        if (entry && entry->GetTitle() == title) return entry;
    return nullptr;
}

}  // namespace

void CKoltaAutomationP::BindMetadata() {
    // EditProperty and DeleteProperty take the model's decimal path as given; AddProperty and
    // GetPropertyValueByPropertyName the bare hexadecimal one.
    m_table.BindMethod("EditProperty", [this](std::vector<CAutoValue>& a) {
        const std::wstring path = a[0].AsBstr();
        Mox_ProtoType* proto = path == L"PATH|0" ? nullptr : PrototypeAt(path);
        if (!proto) return Bool(false);
        if (Mox_MetaData* entry = MetaDataTitled(*proto, a[1].AsBstr())) {
            entry->SetValue(a[2].AsBstr());
            Modified();
        }
        return Bool(true);
    });
    m_table.BindMethod("AddProperty", [this](std::vector<CAutoValue>& a) {
        const std::wstring path = ModelPathFromHex(a[0].AsBstr());
        Mox_ProtoType* proto = path == L"PATH|0" ? nullptr : PrototypeAt(path);
        if (!proto) return Bool(false);
        if (MetaDataTitled(*proto, a[1].AsBstr())) return Bool(true);
        auto entry = std::make_unique<Mox_MetaData>(proto);
        entry->SetTitle(a[1].AsBstr());
        entry->SetValue(a[2].AsBstr());
        if (proto->AddMetaData(entry.get()) == MOX_SUCCESS) entry.release();
        Modified();
        return Bool(true);
    });
    m_table.BindMethod("GetPropertyValueByPropertyName", [this](std::vector<CAutoValue>& a) {
        Mox_ProtoType* proto = PrototypeAt(ModelPathFromHex(a[0].AsBstr()));
        const Mox_MetaData* entry = proto ? MetaDataTitled(*proto, a[1].AsBstr()) : nullptr;
        return Text(entry ? entry->GetValue() : std::wstring());
    });
    // Finds the instance only: whether a property may be removed, and from where, is open.
    m_table.BindMethod("DeleteProperty", [this](std::vector<CAutoValue>& a) {
        SoKAF_MainDoc* scene = Scene();
        Mox_DocumentManager* manager = scene ? scene->getMoxDocManager() : nullptr;
        return Bool(manager && manager->GetInstanceByPath(a[0].AsBstr()));
    });
}

void CKoltaAutomationP::Bind() {
    AddKoltaMembers(m_table);
    BindProperties();
    BindOpening();
    BindShowing();
    BindDisplay();
    BindViews();
    BindExports();
    BindSelection();
    BindPmi();
    BindNotes();
    BindInPlace();
    BindMetadata();
    BindModels();
    BindNotAvailable();
}

CKoltaAutomation::CKoltaAutomation(IAutomationApp& app) : m_p(std::make_unique<CKoltaAutomationP>(app)) {
    m_p->Bind();
}

CKoltaAutomation::~CKoltaAutomation() = default;

const CDispatchTable& CKoltaAutomation::Table() const {
    return m_p->m_table;
}

CKoltaEvents& CKoltaAutomation::Events() {
    return m_p->m_events;
}

namespace {

// Members that only read (or export what they read): they answer while the user is asked.
bool OnlyReads(const CDispatchTable::Entry* entry, int kind) {
    if (kind == DISPATCH_PROPERTYGET) return true;
    if (!entry) return true;  // the table answers that the member is unknown
    const std::string& name = entry->info.name;
    if (entry->info.kind == AutoMemberInfo::Kind::Property) return false;
    if (name.rfind("Get", 0) == 0 || name.rfind("Export", 0) == 0) return true;
    return name == "CreateSnap" || name == "AboutBox";
}

}  // namespace

HRESULT CKoltaAutomationP::Check(DISPID id, int kind) const {
    // A question of the user's names the document it acts on: nothing changes it meanwhile.
    if (IsUserQuestionOpen() && !OnlyReads(m_table.Find(id), kind)) return RPC_E_CALL_REJECTED;
    return S_OK;
}

HRESULT CKoltaAutomationP::Run(const std::string& name, int kind, std::vector<CAutoValue>& args,
                               CAutoValue* result) {
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = m_table.GetIDsOfNames(name, id); found != S_OK) return found;
    if (const HRESULT refused = Check(id, kind); refused != S_OK) return refused;
    const CKoltaDoc::AutomationCall call(Doc());
    const ScopedUnattendedPrompts unattended;
    return m_table.Invoke(id, kind, args, result);
}

HRESULT CKoltaAutomation::Invoke(DISPID id, int kind, std::vector<CAutoValue>& args, CAutoValue* result) {
    if (const HRESULT refused = m_p->Check(id, kind); refused != S_OK) return refused;
    const CKoltaDoc::AutomationCall call(m_p->Doc());
    const ScopedUnattendedPrompts unattended;
    return m_p->m_table.Invoke(id, kind, args, result);
}

HRESULT CKoltaAutomation::CallRef(const std::string& name, std::vector<CAutoValue>& args,
                                  CAutoValue* result) {
    return m_p->Run(name, DISPATCH_METHOD, args, result);
}

HRESULT CKoltaAutomation::Call(const std::string& name, std::vector<CAutoValue> args, CAutoValue* result) {
    return CallRef(name, args, result);
}

HRESULT CKoltaAutomation::Get(const std::string& name, CAutoValue& value) {
    std::vector<CAutoValue> none;
    return m_p->Run(name, DISPATCH_PROPERTYGET, none, &value);
}

HRESULT CKoltaAutomation::Put(const std::string& name, const CAutoValue& value) {
    std::vector<CAutoValue> args{value};
    return m_p->Run(name, DISPATCH_PROPERTYPUT, args, nullptr);
}

bool CKoltaAutomation::InstanceOfPath(SoPath* path, std::wstring& placement, std::wstring& name) {
    std::string hex;
    if (!path || ScnStoreTools::SoPathToStrPath(path, hex) != 0) return false;
    name.clear();
    bool found = false;
    for (int i = kafFullLength(path) - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node || !node->isOfType(SoKAF_ComponentKit::getClassTypeId())) continue;
        auto* kit = static_cast<SoKAF_ComponentKit*>(node);
        if (kit->typeEnum.getValue() != SoKAF_ComponentKit::InstanceComponentType) continue;
        kit->getKAFName(name);
        found = true;
        break;
    }
    placement = hex.empty() ? L"PATH|0" : L"PATH|0|" + Mox_Platform::StringToWString(hex);
    return found;
}

bool CKoltaAutomation::ExportPreview(const std::wstring& file) {
    CKoltaDoc* doc = m_p->Doc();
    return doc && !file.empty() && CKoltaSrvrItem(*doc).ExportPreview(Mox_Platform::WStringToPath(file));
}

void CKoltaAutomation::OnScenePick(SoPath* path) {
    CKoltaDoc* doc = m_p->Doc();
    if (!path || !doc || !doc->IsEmbedded()) return;
    std::wstring placement, name;
    if (!InstanceOfPath(path, placement, name) && placement.empty()) return;
    m_p->m_events.FireOnModelSelected(placement, name);
}

std::vector<std::string> CKoltaAutomation::FindInstancesByName(CKoltaDoc& doc,
                                                               const std::vector<std::wstring>& names) {
    std::vector<std::string> found;
    SoKAF_MainDoc* scene = doc.GetSceneDocument();
    const Mox_ProtoType* top = scene ? scene->getDefaultMoxProto() : nullptr;
    if (!top || names.empty()) return found;
    struct Walker {
        const std::vector<std::wstring>& names;
        std::vector<std::string>& found;
        void Walk(const Mox_ProtoType& proto, const Mox_PlacementPath& path, int depth) {
            if (depth > 256) return;
            for (std::uint64_t i = 0; i < proto.GetChildInsNum(); ++i) {
                const Mox_Instance* instance = proto.GetChildIns(i);
                const Mox_ProtoType* child = instance ? instance->GetProtoType() : nullptr;
                if (!instance) continue;
                const Mox_PlacementPath own = path.Child(instance->GetPlcID());
                std::wstring name = instance->GetInsName();
                if (name.empty() && child) name = child->GetProtoName();
                if (std::find(names.begin(), names.end(), name) != names.end()) {
                    found.push_back(own.ToHexText());
                    continue;
                }
                if (child) Walk(*child, own, depth + 1);
            }
        }
    } walker{names, found};
    walker.Walk(*top, Mox_PlacementPath(), 0);
    return found;
}

}  // namespace kolta::automation
