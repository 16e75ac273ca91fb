#include "CLightAssemblyOps.h"

#include <Inventor/SoPickedPoint.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <QPointer>

#include "AssemblyCmdHelpers.h"
#include "AssemblyOpsCmd.h"
#include "CGraphOperation.h"
#include "CLightAssyDialog.h"
#include "CStringTable.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "geometry/SoKAF_FaceSetKit.h"
#include "geometry/SoKAF_Marker.h"

using kolta::platform::Text;

KOLTA_IMPLEMENT_DYNCREATE(CLightAssemblyOps, CBaseCmdObj)

namespace {

constexpr int kWholeParts = 1;

}  // namespace

class CLightAssemblyOpsP {
public:
    explicit CLightAssemblyOpsP(CLightAssemblyOps& owner) : owner(owner), texts(owner) {}
    ~CLightAssemblyOpsP() {
        delete dialog.data();
        DropMarkers();
    }

    void DropMarkers() {
        for (SoKAF_Marker*& marker : {std::ref(sourceMarker), std::ref(targetMarker)}) {
            if (!marker) continue;
            if (doc) doc->removeMarker(marker);
            marker->unref();
            marker = nullptr;
        }
    }
    void ClearMarkers() {
        for (SoKAF_Marker* marker : {sourceMarker, targetMarker})
            if (marker) marker->clearMarker(true);
    }
    // The document when a pick or path may be handled: an active component that it does not end at.
    bool Usable(const SoPath* path) const {
        if (!doc || !dialog || !path) return false;
        SoKAF_ComponentKit* active = doc->getActiveComp();
        return active && kafFullTail(path) != active;
    }

    CLightAssemblyOps& owner;
    assemblyops::PostedTexts texts;
    QPointer<CLightAssyDialog> dialog;
    SoKAF_MainDoc* doc = nullptr;
    SoKAF_Marker* sourceMarker = nullptr;
    SoKAF_Marker* targetMarker = nullptr;
    int savedFilter = 513;
    bool savedFrameSelection = false;
    bool saved = false;
};

CLightAssemblyOps::CLightAssemblyOps() : d(std::make_unique<CLightAssemblyOpsP>(*this)) {
    assemblyops::MapFinishCmd(*this);
}

CLightAssemblyOps::~CLightAssemblyOps() = default;

CLightAssyDialog* CLightAssemblyOps::GetDialog() const {
    return d->dialog.data();
}

void CLightAssemblyOps::PostText(const wchar_t* text) {
    d->texts.Post(text);
}

void CLightAssemblyOps::Request(Update type, int value) {
    if (!IsScheduled()) PostUpdateData(static_cast<UpdateDataType>(type), SoKAF_Value(value, ""));
}

void CLightAssemblyOps::Init() {
    CBaseCmdObj::Init();
}

int CLightAssemblyOps::Run() {
    CBaseCmdObj::Run();
    d->doc = CGraphOperation::m_pActiveMainDocKit;
    SoKAF_State* state = d->doc ? d->doc->getKAFState() : nullptr;
    if (!state) return 0;
    d->savedFilter = state->getSelectionFilterType();
    d->savedFrameSelection = state->getFrameSelectionStatus();
    d->saved = true;
    state->setFrameSelectionStatus(false);
    if (!d->sourceMarker) {
        for (SoKAF_Marker** marker : {&d->sourceMarker, &d->targetMarker}) {
            *marker = new SoKAF_Marker(state);
            (*marker)->ref();
            d->doc->addMarkerNode(*marker);
        }
    }
    if (assemblyops::EndIfSinglePart(
            *this, d->doc,
            Text(L"单个模型不允许装配", L"A single part opened on its own cannot be assembled.")))
        return 0;
    if (!d->dialog) {
        d->dialog = new CLightAssyDialog(GetIVOViewer(), this, assemblyops::MainWindowOf(*this));
        d->dialog->show();
        assemblyops::PlaceInMainCorner(d->dialog);
    }
    if (GetIVOViewer()) GetIVOViewer()->enableCustomRotCenter(true);
    return 0;
}

void CLightAssemblyOps::Finish() {
    delete d->dialog.data();
    if (d->saved && d->doc)
        if (SoKAF_State* state = d->doc->getKAFState()) {
            state->setSelectionFilterType(d->savedFilter);
            state->setFrameSelectionStatus(d->savedFrameSelection);
        }
    d->DropMarkers();
    if (GetIVOViewer()) GetIVOViewer()->enableCustomRotCenter(false);
    CBaseCmdObj::Finish();
}

long CLightAssemblyOps::SelectioningCB(const SoPickedPoint* pick) {
    if (!pick || !d->doc || !d->dialog) return 1;
    CLightAssyDialog* dialog = d->dialog;
    // Coordinate systems come from whole instances only.
    if (dialog->m_method == 0 || CLightAssyDialog::MethodOfPick(pick) != dialog->m_method) return 1;
    if (!d->Usable(pick->getPath())) return 1;
    return dialog->TakePick(pick) ? 0 : 1;
}

void CLightAssemblyOps::SelectionPathCB(const SoPath* path) {
    if (d->Usable(path)) d->dialog->TakePath(path);
}

void CLightAssemblyOps::DeselectionPathCB(const SoPath*) {}

KAF_FULL_PATH_ACCESS void CLightAssemblyOps::Location2EventCB(SoEventCallback* cb) {
    d->ClearMarkers();
    CLightAssyDialog* dialog = d->dialog;
    const SoPickedPoint* pick = cb ? cb->getPickedPoint() : nullptr;
    if (!dialog || !pick || dialog->m_method == 0 || CLightAssyDialog::MethodOfPick(pick) != dialog->m_method)
        return;
    const SoFullPath* path = kafAsFull(pick->getPath());
    for (int i = path->getLength() - 1; i >= 0; --i) {
        SoNode* node = path->getNode(i);
        if (!node->isOfType(SoKAF_FaceSetKit::getClassTypeId())) continue;
        const SoDetail* detail = pick->getDetail(node);
        if (!detail || !detail->isOfType(SoKAF_EntityDetail::getClassTypeId())) return;
        SoKAF_Marker* marker = nullptr;
        if (dialog->m_role == CLightAssyDialog::RoleSource && !dialog->m_sourceFlag) marker = d->sourceMarker;
        if (dialog->m_role == CLightAssyDialog::RoleTarget && !dialog->m_targetFlag) marker = d->targetMarker;
        if (!marker) return;
        marker->serializeFromEntityDetail(static_cast<const SoKAF_EntityDetail*>(detail), true);
        marker->setTransMat(pick->getObjectToWorld());
        return;
    }
}

void CLightAssemblyOps::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value& value) {
    d->ClearMarkers();
    if (!d->dialog) return;
    int role = 2;
    value.getValue(role);
    switch (static_cast<int>(type)) {
        case UpdateRecompute:
            d->dialog->Recompute();
            break;
        case UpdateShowCross:
            d->dialog->ShowCross(role);
            break;
        case UpdateRemoveCross:
            d->dialog->RemoveCross(role);
            break;
        default:
            break;
    }
}
