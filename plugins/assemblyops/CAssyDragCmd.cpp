#include "CAssyDragCmd.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoOrthographicCamera.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOpsCmd.h"
#include "CAnimationAPI.h"
#include "CAssyDragDialog.h"
#include "CGraphOperation.h"
#include "CStringTable.h"
#include "CTransformEdit.h"
#include "Mox_Instance.h"
#include "Mox_Platform.h"
#include "SoDraggerPackKit.h"
#include "SoTranslate1DraggerExt.h"
#include "VArray.h"
#include "View3DInventorViewer.h"
#include "coinext/SoBrepFaceSet.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"

using kolta::platform::Text;

using NS_AnimEngine::CAnimationAPI;
using NS_AnimEngine::CAnimEngineManager;
using NS_AnimEngine::HPoint;
using NS_AnimEngine::HQuat;

KOLTA_IMPLEMENT_DYNCREATE(CAssyDragCmd, CBaseCmdObj)

using assemblyops::CtrlDown;
using assemblyops::IsInstanceKit;
using assemblyops::PlcPath;

namespace {

constexpr UINT kShowMessage = WM_USER + 102;
constexpr int kWholeParts = 1;
constexpr CBaseCmdObj::UpdateDataType kPlaceAxis = static_cast<CBaseCmdObj::UpdateDataType>(1);

}  // namespace

class CAssyDragCmdP {
public:
    explicit CAssyDragCmdP(CAssyDragCmd* owner) : owner(owner) {}
    ~CAssyDragCmdP() {
        delete dialog.data();
        delete editor;
    }

    bool IsTop(SoNode* node) const { return node == doc || (doc && node == doc->getActiveComp()); }
    void Rebuild() {
        editor->CreateCenterball();
        owner->AddDragCallback();
    }
    void Drop() {
        editor->RemoveCenterball();
        editor->RemoveDragger();
    }
    void Post(const wchar_t* text) {
        owner->PostMessage(kShowMessage, 0, 0);
        pending.push_back(text);
    }

    static void OnStart(void*, SoDragger*) {}
    static void OnFinish(void* data, SoDragger*);
    static void OnMotion(void* data, SoDragger*);
    static void OnViewMode(void* data, int type);

    CAssyDragCmd* owner;
    SoKAF_MainDoc* doc = nullptr;
    Mox_DocumentManager* manager = nullptr;
    CAnimationAPI* recorder = nullptr;
    int userDisplacement = 1;
    CAnimEngineManager* animations = nullptr;
    SoKAF_MainDoc* doc2 = nullptr;
    int savedFilter = 513;
    CTransformEdit* editor = nullptr;
    QPointer<CAssyDragDialog> dialog;
    bool filterSaved = false;
    std::vector<std::wstring> pending;  // texts of posted message boxes
};

void CAssyDragCmdP::OnFinish(void* data, SoDragger*) {
    auto* self = static_cast<CAssyDragCmdP*>(data);
    if (self->editor && self->editor->m_mode != CTransformEdit::ModeNone) self->owner->Rec(true);
}

void CAssyDragCmdP::OnMotion(void* data, SoDragger*) {
    auto* self = static_cast<CAssyDragCmdP*>(data);
    CTransformEdit* editor = self->editor;
    if (!editor || editor->m_mode == CTransformEdit::ModeNone || editor->m_count == 0 || !self->dialog)
        return;
    SbVec3f translation;
    SbRotation rotation;
    editor->GetDragValue(translation, rotation);
    if (editor->m_mode == CTransformEdit::ModeTranslate)
        self->dialog->ShowTranslation(translation);
    else
        self->dialog->ShowRotation(rotation);
}

void CAssyDragCmdP::OnViewMode(void* data, int type) {
    auto* self = static_cast<CAssyDragCmdP*>(data);
    View3DInventorViewer* viewer = self->owner->GetIVOViewer();
    if (!self->editor || !viewer) return;
    if (type != 2 && type != 3 && type != 4) return;
    SoCamera* camera = viewer->getCamera();
    if (type != 2 && camera && camera->isOfType(SoOrthographicCamera::getClassTypeId())) return;
    if (self->editor->m_pCenterball) {
        self->editor->RemoveCenterball();
        self->Rebuild();
        if (self->dialog) {
            self->dialog->ShowTranslation(SbVec3f(0, 0, 0));
            self->dialog->ShowRotation(SbRotation::identity());
        }
    } else if (self->editor->m_pPackKit) {
        SoDragger* dragger = self->editor->m_pPackKit->getDragger();
        if (dragger && dragger->isOfType(SoTranslate1DraggerExt::getClassTypeId())) {
            static_cast<SoTranslate1DraggerExt*>(dragger)->translation = SbVec3f(0, 0, 0);
            if (self->dialog) self->dialog->ShowTranslation(SbVec3f(0, 0, 0));
        }
    }
}

CAssyDragCmd::CAssyDragCmd() : d(std::make_unique<CAssyDragCmdP>(this)) {
    assemblyops::MapFinishCmd(*this);
    OnMessage(kShowMessage, [this](WPARAM, LPARAM) -> LRESULT {
        if (d->pending.empty()) return 0;
        const std::wstring text = d->pending.front();
        d->pending.erase(d->pending.begin());
        assemblyops::ShowMessage(text.c_str());
        return 0;
    });
}

CAssyDragCmd::~CAssyDragCmd() = default;

CTransformEdit* CAssyDragCmd::GetEditor() const {
    return d->editor;
}

CAssyDragDialog* CAssyDragCmd::GetDialog() const {
    return d->dialog.data();
}

void CAssyDragCmd::Init() {
    CBaseCmdObj::Init();
    d->animations = assemblyops::AnimationManagerOf(*this);
}

int CAssyDragCmd::Run() {
    CBaseCmdObj::Run();
    d->doc = d->doc2 = CGraphOperation::m_pActiveMainDocKit;
    d->recorder = CAnimationAPI::GetInstance(nullptr, nullptr);
    d->recorder->SetAEManager(d->animations);
    d->recorder->m_bDrag = true;
    if (GetIVOViewer()) GetIVOViewer()->addModeChangedEventCB(&CAssyDragCmdP::OnViewMode, d.get());
    if (!d->doc) return 0;
    if (SoKAF_State* state = d->doc->getKAFState()) {
        d->savedFilter = state->getSelectionFilterType();
        d->filterSaved = true;
        state->setSelectionFilterType(kWholeParts);
    }
    if (assemblyops::EndIfSinglePart(
            *this, d->doc,
            Text(L"单个模型不允许拖拽", L"A single part opened on its own cannot be dragged.")))
        return 0;
    if (!d->editor) {
        d->manager = d->doc->getMoxDocManager();
        d->editor = new CTransformEdit(GetIVOViewer(), d->manager);
        if (!d->recorder->IsEnableRec()) d->userDisplacement = 0;
        d->editor->m_userDisplacement = d->userDisplacement;
        if (d->editor->m_mode == CTransformEdit::ModeNone) d->editor->m_mode = CTransformEdit::ModeTranslate;
    }
    if (!d->dialog)
        d->dialog = new CAssyDragDialog(GetIVOViewer(), d->editor, this, assemblyops::MainWindowOf(*this));
    d->dialog->ResetControls();
    d->dialog->showNormal();
    if (d->doc->getNumSelected() > 0) {
        SoNode* tail = kafFullTail(d->doc->getPath(0));
        if (d->IsTop(tail)) {
            d->doc->deselectAll(1);
        } else {
            d->editor->CreateCenterball();
            AddDragCallback();
            d->editor->LoadSelection();
            d->dialog->ShowObjectNames(d->editor->m_count, d->editor->m_paths);
        }
    }
    d->doc->setSelectPolicy(SoSelection::TOGGLE);
    return 0;
}

void CAssyDragCmd::Finish() {
    if (GetIVOViewer()) GetIVOViewer()->removeModeChangedEventCB(&CAssyDragCmdP::OnViewMode, d.get());
    if (d->recorder) d->recorder->m_bDrag = false;
    if (d->doc && d->filterSaved)
        if (SoKAF_State* state = d->doc->getKAFState()) state->setSelectionFilterType(d->savedFilter);
    if (d->editor && d->editor->m_mode != CTransformEdit::ModeNone) {
        d->editor->m_mode = CTransformEdit::ModeNone;
        d->Drop();
    }
    // The dialog first: it points at the editor.
    delete d->dialog.data();
    delete d->editor;
    d->editor = nullptr;
    if (d->doc) d->doc->setSelectPolicy(SoSelection::SHIFT);
    CBaseCmdObj::Finish();
}

void CAssyDragCmd::AddDragCallback() {
    if (d->editor)
        d->editor->AddDraggerCallbacks(&CAssyDragCmdP::OnStart, &CAssyDragCmdP::OnFinish,
                                       &CAssyDragCmdP::OnMotion, d.get());
}

void CAssyDragCmd::Rec(bool newKey) {
    CTransformEdit* editor = d->editor;
    if (!d->recorder || !d->recorder->IsEnableRec() || !editor || editor->m_mode == CTransformEdit::ModeNone)
        return;
    NS_AnimEngine::VArray<std::string> paths(5), names(5);
    NS_AnimEngine::VArray<HPoint> starts(5), ends(5), pivots(5);
    NS_AnimEngine::VArray<HQuat> startTurns(5), endTurns(5);
    for (int i = 0; i < editor->m_count; ++i) {
        SbVec3f pivot(0, 0, 0);
        editor->GetPivot(pivot, editor->WorldStart(i));
        std::string target;
        CAnimationAPI::ConvertPlcPathToAEPlcPath(PlcPath(editor->m_paths[i]), target, 16);
        std::wstring name;
        SoNode* tail = kafFullTail(editor->m_paths[i]);
        if (tail && tail->isOfType(SoKAF_ComponentKit::getClassTypeId()))
            static_cast<SoKAF_ComponentKit*>(tail)->getKAFName(name);
        SbMatrix local;
        CGraphOperation::GetInsMatrixBySoPath(editor->m_pPlacementDoc, editor->m_paths[i], local, false,
                                              true);
        SbVec3f t, s;
        SbRotation r, so;
        local.getTransform(t, r, s, so);
        // Positions are recorded in units of the instance's own scale.
        const float unit = editor->m_localStartS[i][0] != 0 ? editor->m_localStartS[i][0] : 1.0f;
        const SbVec3f start = editor->m_localStartT[i] / unit, end = t / unit;
        paths.Append(target);
        names.Append(Mox_Platform::WStringToString(name));
        pivots.Append(HPoint(pivot[0], pivot[1], pivot[2]));
        ends.Append(HPoint(end[0], end[1], end[2]));
        endTurns.Append(assemblyops::ToQuat(r));
        starts.Append(HPoint(start[0], start[1], start[2]));
        startTurns.Append(assemblyops::ToQuat(editor->m_localStartR[i]));
    }
    d->recorder->RecInsPosRot(paths.ToVector(), names.ToVector(), starts.ToVector(), ends.ToVector(),
                              startTurns.ToVector(), endTurns.ToVector(), pivots.ToVector(), newKey, true,
                              nullptr);
}

KAF_FULL_PATH_ACCESS void CAssyDragCmd::SelectionPathCB(const SoPath* constPath) {
    CTransformEdit* editor = d->editor;
    if (!constPath || !editor || editor->m_mode == CTransformEdit::ModeNone || !d->doc) return;
    // The selection's own path: it is cut back in place, as the selection keeps it.
    SoFullPath* path = const_cast<SoFullPath*>(kafAsFull(constPath));
    path->ref();
    struct Unref {
        SoFullPath* p;
        ~Unref() { p->unref(); }
    } keep{path};
    if (!d->dialog || d->dialog->m_state != CAssyDragDialog::Ready) {
        d->doc->deselect(path);
        return;
    }
    if (d->IsTop(path->getTail())) {
        d->Post(Text(L"不能拖拽顶级模型！", L"The top assembly cannot be dragged!"));
        d->doc->deselect(path);
        return;
    }
    assemblyops::CutToInstance(path, d->recorder && d->recorder->m_bTopLevel);
    if (assemblyops::IsHiddenInstance(path)) return;
    if (CtrlDown()) {
        const std::string plc = PlcPath(path);
        for (SoFullPath* held : std::vector<SoFullPath*>(editor->m_paths)) {
            if (PlcPath(held) != plc) continue;
            d->doc->deselect(path);
            d->doc->deselect(held);
            d->Rebuild();
            return;
        }
    } else if (d->doc->getNumSelected() > 1) {
        d->doc->deselectAll(1);
        d->doc->select(path);
        return;
    }
    editor->LoadSelection();
    d->dialog->ShowObjectNames(editor->m_count, editor->m_paths);
    if (d->recorder && !d->recorder->m_bKeyFlag) Rec(true);
    d->dialog->ResetControls();
    if (!d->dialog->m_referenceMode) d->Rebuild();
}

void CAssyDragCmd::DeselectionPathCB(const SoPath* path) {
    CTransformEdit* editor = d->editor;
    if (!path || !editor || editor->m_mode == CTransformEdit::ModeNone || !d->dialog) return;
    SoNode* tail = kafFullTail(path);
    if (!tail || !tail->isOfType(SoKAF_ComponentKit::getClassTypeId()) ||
        d->dialog->m_state != CAssyDragDialog::Ready)
        return;
    if (CtrlDown()) {
        const std::string plc = PlcPath(path);
        for (SoFullPath* held : std::vector<SoFullPath*>(editor->m_paths))
            if (PlcPath(held) == plc && !d->dialog->m_referenceMode) d->Rebuild();
    } else if (d->doc && d->doc->getSelectPolicy() == SoSelection::TOGGLE) {
        if (d->dialog->m_referenceMode)
            d->Drop();
        else
            d->Rebuild();
    } else {
        d->Drop();
    }
    editor->LoadSelection();
    d->dialog->ShowObjectNames(editor->m_count, editor->m_paths);
}

void CAssyDragCmd::Location2EventCB(SoEventCallback* cb) {
    if (!d->editor || !d->dialog || d->dialog->m_state != CAssyDragDialog::WaitingForReference || !cb) return;
    const SoPickedPoint* pick = cb->getPickedPoint();
    if (!pick) return;
    SbVec3f direction = m_axisDirection, point = m_axisPoint;
    if (!d->editor->GetAxisFromPick(pick, direction, point)) return;
    m_axisDirection = direction;
    m_axisPoint = point;
    m_bAxisFound = true;
    if (!IsScheduled()) PostUpdateData(kPlaceAxis, SoKAF_Value(pick->getPoint(), ""));
}

void CAssyDragCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    if (type != kPlaceAxis || !d->editor || !d->dialog ||
        d->dialog->m_state != CAssyDragDialog::WaitingForReference)
        return;
    if (!m_bAxisFound) {
        d->editor->RemoveDragger();
        return;
    }
    d->editor->PlaceAxisDragger(m_axisPoint, m_axisDirection);
    AddDragCallback();
    d->editor->LoadSelection();
}

KAF_FULL_PATH_ACCESS long CAssyDragCmd::SelectioningCB(const SoPickedPoint* pick) {
    CTransformEdit* editor = d->editor;
    if (!pick || !editor || editor->m_mode == CTransformEdit::ModeNone || !d->dialog || !d->doc) return 1;
    SoPath* pickPath = pick->getPath();
    if (d->dialog->m_state == CAssyDragDialog::WaitingForReference) {
        SbVec3f direction = m_axisDirection, point = m_axisPoint;
        if (!editor->GetAxisFromPick(pick, direction, point)) {
            d->Post(Text(L"没有找到要素属性数据", L"The picked element has no geometry data."));
            d->doc->deselect(pickPath);
            return 1;
        }
        m_axisDirection = direction;
        m_axisPoint = point;
        m_bAxisFound = true;
        if (!IsScheduled()) PostUpdateData(kPlaceAxis, SoKAF_Value());
        d->dialog->ShowDirection(m_axisDirection);
        d->doc->deselect(pickPath);
        SoNode* picked = kafFullTail(pickPath);
        QString label;
        if (picked && picked->isOfType(SoBrepFaceSet::getClassTypeId()))
            label = Text(":面", ":Face");
        else if (picked && (picked->isOfType(SoIndexedLineSet::getClassTypeId()) ||
                            picked->isOfType(SoLineSet::getClassTypeId())))
            label = Text(":线", ":Edge");
        const SoFullPath* full = kafAsFull(pickPath);
        for (int i = full->getLength() - 1; i >= 1; --i)
            if (IsInstanceKit(full->getNode(i))) {
                std::wstring name;
                static_cast<SoKAF_ComponentKit*>(full->getNode(i))->getKAFName(name);
                label = QString::fromStdWString(name) + label;
                break;
            }
        QComboBox* list = d->dialog->ReferenceList();
        if (list->count() > 1) list->removeItem(1);
        list->insertItem(1, label);
        list->setCurrentIndex(1);
        d->dialog->m_state = CAssyDragDialog::Ready;
        if (SoKAF_State* state = d->doc->getKAFState()) state->setSelectionFilterType(kWholeParts);
        editor->LoadSelection();
        return 0;
    }
    d->doc->deselect(pickPath);
    return 0;
}
