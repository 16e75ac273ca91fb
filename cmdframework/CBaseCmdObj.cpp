#include "CBaseCmdObj.h"

#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/sensors/SoOneShotSensor.h>

#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoCountInfoAction.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_MainDoc.h"

KOLTA_IMPLEMENT_DYNCREATE(CBaseCmdObj, CMessageTarget)

namespace {

// The notify record shares the tip record's layout, so a receiver that reads a -24 record as a tip
// record never reads past it, whichever way the command sent it.
CmdTipNotify* TipRecordOf(NMHDR* notify) {
    return reinterpret_cast<CmdTipNotify*>(notify);
}

}  // namespace

CBaseCmdObj::CBaseCmdObj()
    : m_pTipNotify(new CmdTipNotify),
      m_pUpdateSensor(new SoOneShotSensor(&CBaseCmdObj::sensorUpdateCB, this)),
      m_pNotify(&(new CmdTipNotify)->hdr) {
    m_pUpdateSensor->setPriority(2);
}

CBaseCmdObj::~CBaseCmdObj() {
    delete m_pTipNotify;
    delete TipRecordOf(m_pNotify);
    delete m_pUpdateSensor;
    releasePressPath();
    ClearPickedPoint();
    // A command deleted without Finish leaves no callback pointing at it.
    detachFromDocument();
}

int CBaseCmdObj::Create(const wchar_t*, HWND parent, UINT id, View3DInventorViewer* viewer) {
    if (!viewer) return 0;
    m_pIVOViewer = viewer;
    m_nID = id;
    return CreateTarget(parent, id) ? 1 : 0;
}

void CBaseCmdObj::Init() {
    SoKAF_Value value;
    if (GetParamValue(L"ModelRoot", value) != 0) return;
    SoNode* node = nullptr;
    if (value.getValue(&node) != 0 || !node || !node->isOfType(SoKAF_MainDoc::getClassTypeId())) return;
    node->ref();
    if (m_pMainDocKit) m_pMainDocKit->unref();
    m_pMainDocKit = static_cast<SoKAF_MainDoc*>(node);
}

int CBaseCmdObj::Run() {
    m_nState = 1;
    if (SoKAF_State* state = GetKAFState()) {
        m_bOldUseLOD = state->getUseLOD();
        state->setUseLOD(false);
    }
    if (!m_pEventCB) {
        m_pEventCB = new SoEventCallback;
        m_pEventCB->ref();
    }
    m_pEventCB->setUserData(m_pIVOViewer);
    m_pEventCB->addEventCallback(SoMouseButtonEvent::getClassTypeId(), &CBaseCmdObj::mouseEventCB, this);
    m_pEventCB->addEventCallback(SoLocation2Event::getClassTypeId(), &CBaseCmdObj::location2EventCB, this);
    if (m_pMainDocKit) {
        m_pMainDocKit->addEventNode(m_pEventCB);
        m_pMainDocKit->addSelectionCallback(&CBaseCmdObj::selectionPathCB, this);
        m_pMainDocKit->addDeselectionCallback(&CBaseCmdObj::deselectionPathCB, this);
    }
    return 0;
}

void CBaseCmdObj::Finish() {
    // Safe for a command that never ran: it releases what Init took and nothing else.
    SoKAF_State* state = GetKAFState();
    if (m_nState == 1 && state) state->setUseLOD(m_bOldUseLOD);
    detachFromDocument();
    m_nState = 0;
}

void CBaseCmdObj::detachFromDocument() {
    if (m_pEventCB) {
        m_pEventCB->removeEventCallback(SoMouseButtonEvent::getClassTypeId(), &CBaseCmdObj::mouseEventCB,
                                        this);
        m_pEventCB->removeEventCallback(SoLocation2Event::getClassTypeId(), &CBaseCmdObj::location2EventCB,
                                        this);
        SoEventCallback* node = m_pEventCB;
        m_pEventCB = nullptr;
        if (m_pMainDocKit) m_pMainDocKit->removeEventNode(node);
        node->unref();
    }
    if (m_pMainDocKit) {
        m_pMainDocKit->removeSelectionCallback(&CBaseCmdObj::selectionPathCB, this);
        m_pMainDocKit->removeDeselectionCallback(&CBaseCmdObj::deselectionPathCB, this);
        SoKAF_MainDoc* doc = m_pMainDocKit;
        m_pMainDocKit = nullptr;
        doc->unref();
    }
}

void CBaseCmdObj::Mouse_LButtonDown(SoEventCallback*) {}
void CBaseCmdObj::Mouse_LButtonUp(SoEventCallback*) {}
void CBaseCmdObj::Mouse_RButtonDown(SoEventCallback*) {}
void CBaseCmdObj::Mouse_RButtonUp(SoEventCallback*) {}
void CBaseCmdObj::Location2EventCB(SoEventCallback*) {}
long CBaseCmdObj::SelectioningCB(const SoPickedPoint*) {
    return 0;
}
long CBaseCmdObj::DeselectioningCB(const SoPickedPoint*) {
    return 1;
}
void CBaseCmdObj::SelectionPathCB(const SoPath*) {}
void CBaseCmdObj::DeselectionPathCB(const SoPath*) {}
void CBaseCmdObj::UpdateDataCmd(const UpdateDataType&, const SoKAF_Value&) {}

SoKAF_State* CBaseCmdObj::GetKAFState() const {
    return m_pMainDocKit ? m_pMainDocKit->getKAFState() : nullptr;
}

int CBaseCmdObj::SetParamValue(const wchar_t* name, const SoKAF_Value& value) {
    if (!name) return -1;
    m_ParamMap[name] = value;
    return 0;
}

int CBaseCmdObj::GetParamValue(const wchar_t* name, SoKAF_Value& out) const {
    if (!name) return -1;
    auto it = m_ParamMap.find(name);
    if (it == m_ParamMap.end()) return -1;
    out = it->second;
    return 0;
}

void CBaseCmdObj::fillNotify(UINT code, std::uintptr_t idFrom) {
    m_pNotify->hwndFrom = GetSafeHwnd();
    m_pNotify->code = static_cast<int>(code);
    m_pNotify->idFrom = idFrom;
    TipRecordOf(m_pNotify)->messageId = 0;
}

void CBaseCmdObj::PostNotify(UINT code, UINT idFrom) {
    fillNotify(code, idFrom);
    // The message owns a copy: it stays whole when the command changes its record, posts again or
    // is deleted before the message is handled.
    ::PostMessage(GetParent(), WM_NOTIFY, m_nID, 0, MakePayload(*TipRecordOf(m_pNotify)),
                  PayloadSlot::LParam);
}

void CBaseCmdObj::PostNotifyItem(UINT code, const void* item) {
    fillNotify(code, reinterpret_cast<std::uintptr_t>(item));
    ::PostMessage(GetParent(), WM_NOTIFY, m_nID, 0, MakePayload(*TipRecordOf(m_pNotify)),
                  PayloadSlot::LParam);
}

void CBaseCmdObj::SendNotify(UINT code, UINT idFrom) {
    fillNotify(code, idFrom);
    if (!IsWindow(GetSafeHwnd())) return;
    ::SendMessage(GetParent(), WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(m_pNotify));
}

void CBaseCmdObj::SendTips(UINT messageId) {
    m_pTipNotify->hdr.hwndFrom = GetSafeHwnd();
    m_pTipNotify->hdr.idFrom = m_nID;
    m_pTipNotify->hdr.code = CMDN_TIP;
    m_pTipNotify->messageId = messageId;
    if (!IsWindow(GetSafeHwnd())) return;
    ::SendMessage(GetParent(), WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(m_pTipNotify));
}

bool CBaseCmdObj::PostUpdateData(const UpdateDataType& type, const SoKAF_Value& value) {
    if (IsScheduled()) return false;
    m_UpdateType = type;
    m_UpdateValue = value;
    const int notified = m_pMainDocKit ? m_pMainDocKit->enableChangeNotify(FALSE) : FALSE;
    sensorUpdateCB(this, m_pUpdateSensor);
    if (m_pMainDocKit) m_pMainDocKit->enableChangeNotify(notified);
    if (m_pIVOViewer) m_pIVOViewer->scheduleRedraw();
    return true;
}

void CBaseCmdObj::SendUpdateData(const UpdateDataType& type, const SoKAF_Value& value) {
    UpdateDataCmd(type, value);
}

bool CBaseCmdObj::IsScheduled() const {
    return m_pUpdateSensor->isScheduled();
}

const SoPickedPoint* CBaseCmdObj::GetPickedPoint(int i) const {
    return i >= 0 && i < m_PickedPoints.getLength() ? m_PickedPoints[i] : nullptr;
}

void CBaseCmdObj::ClearPickedPoint() {
    RemovePickedPoint(0);
}

void CBaseCmdObj::RemovePickedPoint(int i) {
    if (i < 0) return;
    // The list owns its picked points: truncating it deletes them.
    if (i < m_PickedPoints.getLength()) m_PickedPoints.truncate(i);
}

int CBaseCmdObj::HasModEdge() const {
    if (!m_pMainDocKit) return 0;
    SoCountInfoAction count;
    count.apply(m_pMainDocKit);
    return count.getEdgeCount() != 0 ? 1 : 0;
}

void CBaseCmdObj::releasePressPath() {
    if (!m_pPressPath) return;
    m_pPressPath->unref();
    m_pPressPath = nullptr;
}

void CBaseCmdObj::mouseEventCB(void* data, SoEventCallback* cb) {
    auto* self = static_cast<CBaseCmdObj*>(data);
    const auto* event = static_cast<const SoMouseButtonEvent*>(cb->getEvent());
    const SoPickedPoint* picked = cb->getPickedPoint();
    const SoMouseButtonEvent::Button button = event->getButton();
    const bool down = SoMouseButtonEvent::isButtonPressEvent(event, button);
    if (button == SoMouseButtonEvent::BUTTON1) {
        if (down) {
            self->releasePressPath();
            self->Mouse_LButtonDown(cb);
            SoKAF_State* state = self->GetKAFState();
            if (picked && state) {
                if (SoPath* path = pickFilter(state->getSelectionFilterType(), picked->getPath())) {
                    path->ref();
                    self->m_pPressPath = path;
                }
            }
        } else {
            self->Mouse_LButtonUp(cb);
            self->leftButtonReleased(cb, picked);
        }
    } else if (button == SoMouseButtonEvent::BUTTON2) {
        if (down) {
            self->Mouse_RButtonDown(cb);
        } else {
            self->Mouse_RButtonUp(cb);
        }
    }
}

void CBaseCmdObj::leftButtonReleased(SoEventCallback*, const SoPickedPoint* picked) {
    if (!picked) {
        if (m_pPressPath) {
            releasePressPath();
        } else if (DeselectioningCB(nullptr) == 0 && m_Policy == SINGLE_PICK) {
            ClearPickedPoint();
        }
        return;
    }
    if (!m_pPressPath) return;
    SoKAF_State* state = GetKAFState();
    SoPath* release = state ? pickFilter(state->getSelectionFilterType(), picked->getPath()) : nullptr;
    if (release) release->ref();
    const bool same = release && *release == *m_pPressPath;
    const int length = kafFullLength(release);
    if (release) release->unref();
    if (!same) {
        releasePressPath();
        return;
    }
    SoPickedPoint* copy = picked->copy();
    copy->getPath()->truncate(length);
    if (m_Policy == SINGLE_PICK && m_PickedPoints.getLength() > 0 && DeselectioningCB(m_PickedPoints[0]) == 0)
        ClearPickedPoint();
    if (m_bFiltSamePath) {
        const SoKAF_EntityDetail* detail = pickedEntityDetail(copy, false);
        for (int i = 0; i < m_PickedPoints.getLength(); ++i) {
            const SoPickedPoint* held = m_PickedPoints[i];
            const SoKAF_EntityDetail* heldDetail = pickedEntityDetail(held, false);
            if (*held->getPath() == *copy->getPath() && detail && heldDetail &&
                heldDetail->getEntityID() == detail->getEntityID()) {
                delete copy;
                return;
            }
        }
    }
    if (SelectioningCB(copy) != 0) {
        delete copy;
        return;
    }
    m_PickedPoints.append(copy);
}

void CBaseCmdObj::location2EventCB(void* data, SoEventCallback* cb) {
    static_cast<CBaseCmdObj*>(data)->Location2EventCB(cb);
}

void CBaseCmdObj::selectionPathCB(void* data, SoPath* path) {
    static_cast<CBaseCmdObj*>(data)->SelectionPathCB(path);
}

void CBaseCmdObj::deselectionPathCB(void* data, SoPath* path) {
    static_cast<CBaseCmdObj*>(data)->DeselectionPathCB(path);
}

void CBaseCmdObj::sensorUpdateCB(void* data, SoSensor*) {
    auto* self = static_cast<CBaseCmdObj*>(data);
    self->UpdateDataCmd(self->m_UpdateType, self->m_UpdateValue);
    self->m_UpdateType = UPDATE_NONE;
    self->m_UpdateValue = SoKAF_Value(0, std::string());
}
