#include "CMagneticLineCmd.h"

#include <Inventor/SbLinear.h>
#include <Inventor/SoPath.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <QWidget>
#include <cmath>
#include <memory>

#include "CMagneticLinePropertyDlg.h"
#include "CPointMarker.h"
#include "MarkupMessages.h"
#include "MessageIds.h"
#include "Mox_Feat.h"
#include "Mox_FeatMagneticLine.h"
#include "Mox_Node.h"
#include "Mox_ProtoType.h"
#include "View3DInventorViewer.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_State.h"
#include "core/SoKAF_Value.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"
#include "pmi/SoKAF_MagneticLineKit.h"

KOLTA_IMPLEMENT_DYNCREATE(CMagneticLineCmd, CBaseCmdObj)
KOLTA_IMPLEMENT_DYNCREATE(CMagneticLinePropertySetCmd, CBaseCmdObj)

namespace {

constexpr UINT kReadyTip = 24755;
constexpr UINT kLineName = 24771;

// A Windows colour value (red in the low byte) as components 0 to 1, alpha 0; a missing
// parameter leaves the colour as it is.
void ReadWindowsColour(const CBaseCmdObj& cmd, const wchar_t* name, SbColor4f& out) {
    SoKAF_Value value;
    int colour = 0;
    if (cmd.GetParamValue(name, value) != 0 || value.getValue(colour) != 0) return;
    out.setValue((colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                 0.0f);
}

SbVec2s ViewSize(const View3DInventorViewer* viewer) {
    return viewer ? viewer->getViewportRegion().getViewportSizePixels() : SbVec2s(0, 0);
}

}  // namespace

float MagneticLineMillimetres(float pixels, float pixelsPerInch) {
    if (pixelsPerInch <= 0) return 0;
    return (pixels - SoKAF_MagneticLineKit::getMarkSquadLength()) / pixelsPerInch * 25.4f;
}

float MagneticLinePixels(float millimetres, float pixelsPerInch) {
    const float handle = SoKAF_MagneticLineKit::getMarkSquadLength();
    const float pixels = millimetres / 25.4f * pixelsPerInch;
    return millimetres > 0 ? pixels + handle : pixels - handle;
}

// ---- drawing a line ----

CMagneticLineCmd::CMagneticLineCmd() = default;

CMagneticLineCmd::~CMagneticLineCmd() {
    removePreview();
    delete m_pMarker;
}

void CMagneticLineCmd::Init() {
    CBaseCmdObj::Init();
    if (m_pMainDocKit) m_pMainDocKit->deselectAll(TRUE);
    ReadWindowsColour(*this, L"KoltaCfg_Magneticline_HLColor", m_highlight);
    ReadWindowsColour(*this, L"KoltaCfg_Magneticline_DispColor", m_display);
    if (SoKAF_State* state = GetKAFState()) {
        m_savedFilter = state->getSelectionFilterType();
        state->setSelectionFilterType(0);
    }
    m_StartPnt.setValue(0, 0);
    m_EndPnt.setValue(0, 0);
}

int CMagneticLineCmd::Run() {
    CBaseCmdObj::Run();
    if (!m_pMarker) {
        m_pMarker = new CPointMarker;
        m_pMarker->Create(GetSafeHwnd(), 1);
    }
    return 0;
}

void CMagneticLineCmd::Finish() {
    removePreview();
    if (SoKAF_State* state = GetKAFState()) state->setSelectionFilterType(m_savedFilter);
    delete m_pMarker;
    m_pMarker = nullptr;
    CBaseCmdObj::Finish();
}

SbVec2f CMagneticLineCmd::relative(const SbVec2s& pixel) const {
    const SbVec2s size = ViewSize(m_pIVOViewer);
    if (size[0] <= 0 || size[1] <= 0) return SbVec2f(0, 0);
    return SbVec2f(float(pixel[0]) / size[0], float(pixel[1]) / size[1]);
}

void CMagneticLineCmd::Mouse_LButtonDown(SoEventCallback* cb) {
    if (!cb || !cb->getEvent() || !m_pMarker) return;
    const SbVec2s pixel = cb->getEvent()->getPosition();
    const SoPickedPoint* pick = cb->getPickedPoint();
    const SbVec3f point = pick ? pick->getPoint() : SbVec3f(pixel[0], pixel[1], 0);
    SoKAF_ComponentKit* top = m_pMainDocKit ? m_pMainDocKit->getTopPrototype() : nullptr;
    if (!top || top != m_pMainDocKit->getActiveComp()) {
        // Lines are drawn only in the top-level component.
        PostUpdateData(UpdateDataType(LINE_END), SoKAF_Value(0, ""));
        return;
    }
    if (m_pMarker->GetNumPoints() == 0) {
        m_pMarker->AddMarkerPoint(point);
        m_StartPnt = relative(pixel);
        return;
    }
    m_EndPnt = relative(pixel);
    if (m_EndPnt.equals(m_StartPnt, 1e-6f)) return;
    PostUpdateData(UpdateDataType(LINE_COMMIT), SoKAF_Value(0, ""));
    SendTips(kReadyTip);
}

void CMagneticLineCmd::Location2EventCB(SoEventCallback* cb) {
    if (!cb || !cb->getEvent() || !m_pMarker || m_pMarker->GetNumPoints() == 0 || IsScheduled()) return;
    m_EndPnt = relative(cb->getEvent()->getPosition());
    PostUpdateData(UpdateDataType(LINE_PREVIEW), SoKAF_Value(0, ""));
}

void CMagneticLineCmd::preview() {
    if (!m_pMainDocKit) return;
    if (!m_pPreview) {
        m_pPreview = new SoKAF_MagneticLineKit(nullptr, nullptr);
        m_pPreview->ref();
        m_pPreview->initData();
        m_pPreview->setBaseColor(SbColor(m_highlight[0], m_highlight[1], m_highlight[2]));
        m_pMainDocKit->addTmpChild(m_pPreview);
    }
    m_pPreview->setMagneticLineScreenCoords(m_StartPnt, m_EndPnt);
}

void CMagneticLineCmd::removePreview() {
    if (!m_pPreview) return;
    if (m_pMainDocKit) m_pMainDocKit->removeTempChild(m_pPreview);
    m_pPreview->unref();
    m_pPreview = nullptr;
}

void CMagneticLineCmd::commit() {
    SoKAF_ComponentKit* active = m_pMainDocKit ? m_pMainDocKit->getActiveComp() : nullptr;
    Mox_ProtoType* target = active ? active->getMoxProto() : nullptr;
    SoKAF_NodeKit* root = active ? active->getRootNode() : nullptr;
    Mox_Node* top = target ? target->GetTopNode() : nullptr;
    if (!top || !root) return;
    auto node = std::make_unique<Mox_Node>(target->GetDocumentManager(), target);
    node->SetNodeType(MoxNodeTypeBody);
    if (node->RegisterID(0) != MOX_SUCCESS) return;
    removePreview();
    Mox_Node* line = node.release();  // the prototype's ID manager files it
    std::uint32_t placement = 0;
    top->AddChildNode(line->GetID(), placement);
    line->SetNodeName(MarkupString(kLineName) + std::to_wstring(line->GetID()));
    auto feature = std::make_unique<Mox_Feat>(target);
    if (feature->RegisterID(0) == MOX_SUCCESS) {
        auto* payload = new Mox_Feat_MagneticLine;
        payload->SetStartPoint(MOX_PNT32{m_StartPnt[0], m_StartPnt[1], 0});
        payload->SetEndPoint(MOX_PNT32{m_EndPnt[0], m_EndPnt[1], 0});
        payload->SetColor(MOX_RGBA32{m_display[0], m_display[1], m_display[2], m_display[3]});
        feature->SetFeatType(MoxFeatTypeMagneticLine);
        feature->SetMagneticLine(payload);
        line->SetFeat(feature.release());
    }
    SoKAF_NodeKit::createNode(SoKAF_NodeKit::BodyType, root, line, KAF_TYPE_NO_SUBTYPE);
    PostNotify(static_cast<UINT>(CMDN_MAGNETICLINE_CREATED), line->GetID());
    if (m_pMarker) m_pMarker->ClearMarkerPoints();
}

void CMagneticLineCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    switch (static_cast<int>(type)) {
        case LINE_PREVIEW:
            preview();
            break;
        case LINE_COMMIT:
            commit();
            break;
        case LINE_END:
            PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
            break;
        default:
            break;
    }
}

// ---- line properties ----

CMagneticLinePropertySetCmd::CMagneticLinePropertySetCmd() = default;

CMagneticLinePropertySetCmd::~CMagneticLinePropertySetCmd() {
    delete m_pDialog;
}

void CMagneticLinePropertySetCmd::Init() {
    CBaseCmdObj::Init();
    const int selected = m_pMainDocKit ? m_pMainDocKit->getNumSelected() : 0;
    if (selected <= 0) {
        PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
        return;
    }
    SoPath* path = m_pMainDocKit->getPath(selected - 1);
    SoNode* tail = path ? kafFullTail(path) : nullptr;
    if (!tail || !tail->isOfType(SoKAF_MagneticLineKit::getClassTypeId())) return;
    m_pLineKit = static_cast<SoKAF_MagneticLineKit*>(tail);
    SoKAF_EntityKit* feature = m_pLineKit->getSoKAFFeatureKit();
    m_pNodeKit = feature ? feature->getNodeKit() : nullptr;
}

int CMagneticLinePropertySetCmd::Run() {
    CBaseCmdObj::Run();
    QWidget* parent = m_pIVOViewer ? m_pIVOViewer->getWidget() : nullptr;
    if (!m_pDialog) m_pDialog = new CMagneticLinePropertyDlg(parent ? parent->window() : nullptr, this);
    if (m_pLineKit && m_pNodeKit) {
        InitPropertySetDlg();
        m_pDialog->InitControls();
        m_pDialog->exec();
    }
    return 0;
}

float CMagneticLinePropertySetCmd::pixelsPerInch() const {
    return m_pIVOViewer ? m_pIVOViewer->getViewportRegion().getPixelsPerInch() : 72.0f;
}

void CMagneticLinePropertySetCmd::GetSEPnt(SbVec2f& start, SbVec2f& end) const {
    start.setValue(0, 0);
    end.setValue(0, 0);
    if (!m_pLineKit) return;
    const SbVec2s size = ViewSize(m_pIVOViewer);
    const SbVec2f a = m_pLineKit->getStartPnt(), b = m_pLineKit->getEndPnt();
    start.setValue(a[0] * size[0], a[1] * size[1]);
    end.setValue(b[0] * size[0], b[1] * size[1]);
}

void CMagneticLinePropertySetCmd::InitPropertySetDlg() {
    if (!m_pDialog || !m_pLineKit || !m_pNodeKit) return;
    std::wstring name;
    m_pNodeKit->getKAFName(name);
    m_pDialog->m_strName = QString::fromStdWString(name);
    m_pDialog->m_bEffective = m_pLineKit->getEffective();
    SbVec2f start, end;
    GetSEPnt(start, end);
    m_pDialog->m_fLength = MagneticLineMillimetres((end - start).length(), pixelsPerInch());
    m_pDialog->m_bCustom = m_pLineKit->getArrangementType() != SoKAF_MagneticLineKit::EQUAL_SPACING;
}

void CMagneticLinePropertySetCmd::FinishPropertySetDlg() {
    if (!m_pDialog || !m_pLineKit || !m_pNodeKit) return;
    const std::wstring name = m_pDialog->m_strName.toStdWString();
    m_pNodeKit->setKAFName(name);
    Mox_Node* node = m_pNodeKit->getAttchMoxNode();
    if (!node) return;
    node->SetNodeName(name);
    m_pLineKit->setEffective(m_pDialog->m_bEffective);
    const SbVec2s size = ViewSize(m_pIVOViewer);
    SbVec2f start, end;
    GetSEPnt(start, end);
    SbVec2f direction = end - start;
    if (direction.normalize() > 0 && size[0] > 0 && size[1] > 0) {
        const SbVec2f newEnd = start + direction * MagneticLinePixels(m_pDialog->m_fLength, pixelsPerInch());
        m_pLineKit->setMagneticLineScreenCoords(SbVec2f(start[0] / size[0], start[1] / size[1]),
                                                SbVec2f(newEnd[0] / size[0], newEnd[1] / size[1]));
    }
    m_pLineKit->setArrangementType(m_pDialog->m_bCustom ? SoKAF_MagneticLineKit::USER_PLACED
                                                        : SoKAF_MagneticLineKit::EQUAL_SPACING);
}

void CMagneticLinePropertySetCmd::UpdateDataCmd(const UpdateDataType& type, const SoKAF_Value&) {
    const int kind = static_cast<int>(type);
    if (kind == PROPERTY_IGNORED) return;
    if (kind == PROPERTY_APPLY && m_pLineKit && m_pNodeKit) {
        FinishPropertySetDlg();
        SendNotify(static_cast<UINT>(CMDN_ENTITY_CHANGED), m_pNodeKit->getID());
    }
    PostNotify(static_cast<UINT>(CMDN_FINISHED), GetID());
}
