#include "CSectionPlanesCreCmd.h"

#include <Inventor/SbLine.h>
#include <Inventor/SbLinear.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SoPickedPoint.h>
#include <Inventor/events/SoMouseButtonEvent.h>
#include <Inventor/nodes/SoEventCallback.h>

#include <cmath>

#include "CGraphOperation.h"
#include "CStringTable.h"
#include "KoltaPrompt.h"
#include "MessageIds.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Node.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_View.h"
#include "SectionPlanesParams.h"
#include "SectionPlanesStrings.h"
#include "View3DInventorViewer.h"
#include "coinext/SoFiltPinBoundingBoxAction.h"
#include "core/KafPathAccess.h"
#include "core/SoKAF_EntityDetail.h"
#include "core/SoKAF_State.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_ModelDisplay.h"
#include "doc/SoKAF_NodeKit.h"

using kolta::platform::Text;

KOLTA_IMPLEMENT_DYNCREATE(CSectionPlanesCreCmd, CBaseCmdObj)

namespace {

constexpr UINT kFinishCmd = WM_USER + 101;
constexpr UINT kNoFaceAttribute = WM_USER + 102;
constexpr UINT kCreateBy3Points = WM_USER + 103;
constexpr int kFilterPoints = 4;
constexpr int kFilterFaces = 16;
constexpr float kSamePoint = 0.001f;
constexpr float kCollinear = 0.0001f;
constexpr float kFaceOffset = 0.001f;

const SoKAF_EntityDetail* EntityDetail(const SoDetail* detail) {
    return detail && detail->isOfType(SoKAF_EntityDetail::getClassTypeId())
               ? static_cast<const SoKAF_EntityDetail*>(detail)
               : nullptr;
}

// Whether the document's model can keep a section plane: a clip plane is a view of the active
// component's prototype, shown below the top prototype's node tree.
bool HoldsSectionPlanes(SoKAF_MainDoc* doc) {
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    Mox_ProtoType* proto = active ? active->getMoxProto() : nullptr;
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    return proto && proto->GetTopNode() && top && top->getRootNode();
}

KAF_FULL_PATH_ACCESS bool HasComponent(const SoPath* path) {
    for (int i = kafFullLength(path) - 1; i >= 0; --i)
        if (kafAsFull(path)->getNode(i)->isOfType(SoKAF_ComponentKit::getClassTypeId())) return true;
    return false;
}

}  // namespace

using sectionplanes::IntParam;
using sectionplanes::RefColour;

class CSectionPlanesCreCmdP {
public:
    explicit CSectionPlanesCreCmdP(CSectionPlanesCreCmd* owner) : command(owner) {}

    static void mouseCB(void* data, SoEventCallback* cb);
    // The status text of the main window (the command manager's parent).
    void Status(const wchar_t* text) const;
    void CreateBy3Points();

    CSectionPlanesCreCmd* command;
    SoKAF_MainDoc* document = nullptr;
    SoEventCallback* mouseCallback = nullptr;
    int pickCount = 0;
    int threePointMode = 0;
    SbVec3f first, second, third;
    int savedFilterType = 0;
    bool filterSaved = false;
    // Grey as the viewer's default setting, should no colour parameter come.
    MOX_RGBA32 planeColour = RefColour(0xC0C0C0);
};

void CSectionPlanesCreCmdP::Status(const wchar_t* text) const {
    if (HWND frame = sectionplanes::MainWindow(*command))
        SendMessage(frame, WM_FRAME_STATUS_PANE_TEXT, 0, reinterpret_cast<LPARAM>(text));
}

void CSectionPlanesCreCmdP::mouseCB(void* data, SoEventCallback* cb) {
    auto* self = static_cast<CSectionPlanesCreCmdP*>(data);
    if (!self->threePointMode) return;
    const SoEvent* event = cb->getEvent();
    if (!SoMouseButtonEvent::isButtonReleaseEvent(event, SoMouseButtonEvent::BUTTON1)) return;
    const SoPickedPoint* pick = cb->getPickedPoint();
    if (pick) self->command->PickPoint(pick->getPoint());
}

void CSectionPlanesCreCmdP::CreateBy3Points() {
    const SbVec3f c = SbLine(first, second).getClosestPoint(third);
    if (std::fabs(c[0] - third[0]) <= kCollinear && std::fabs(c[1] - third[1]) <= kCollinear &&
        std::fabs(c[2] - third[2]) <= kCollinear) {
        KoltaMessageBox(SectionPlanesText(IDS_COLLINEAR_POINTS), MB_OK);
        threePointMode = 1;
        return;
    }
    const SbPlane plane(first, second, third);
    command->CreateClipPlane(first, plane.getNormal());
    command->SendMessage(kFinishCmd);
}

CSectionPlanesCreCmd::CSectionPlanesCreCmd() : d(std::make_unique<CSectionPlanesCreCmdP>(this)) {
    OnMessage(kFinishCmd, [this](WPARAM, LPARAM) -> LRESULT {
        PostNotify(static_cast<UINT>(-4), 0);
        return 0;
    });
    OnMessage(kNoFaceAttribute, [](WPARAM, LPARAM) -> LRESULT {
        KoltaMessageBox(SectionPlanesText(IDS_NO_FACE_ATTRIBUTE), MB_OK);
        return 0;
    });
    OnMessage(kCreateBy3Points, [this](WPARAM, LPARAM) -> LRESULT {
        d->CreateBy3Points();
        return 0;
    });
}

CSectionPlanesCreCmd::~CSectionPlanesCreCmd() {
    if (d->mouseCallback) d->mouseCallback->unref();
}

int CSectionPlanesCreCmd::GetPickCount() const {
    return d->pickCount;
}

void CSectionPlanesCreCmd::Init() {
    CBaseCmdObj::Init();
    m_nClipPlaneType = IntParam(*this, L"ClipPlaneType", 0);
    m_nCreOption = IntParam(*this, L"ClipPlaneCreOption", 0);
    d->planeColour = sectionplanes::ColourParam(*this, L"ClipPlaneColor", d->planeColour);
    d->document = GetMainDocKit();
    if (!d->document || d->mouseCallback) return;
    d->mouseCallback = new SoEventCallback;
    d->mouseCallback->ref();
    d->mouseCallback->addEventCallback(SoMouseButtonEvent::getClassTypeId(), &CSectionPlanesCreCmdP::mouseCB,
                                       d.get());
    d->document->addTmpChild(d->mouseCallback);
}

int CSectionPlanesCreCmd::Run() {
    CBaseCmdObj::Run();
    if (d->document && !HoldsSectionPlanes(d->document)) {
        // Said before any pick is asked for; the command ends.
        KoltaMessageBox(SectionPlanesText(IDS_NO_NODE_TREE), MB_OK | MB_ICONINFORMATION);
        SendMessage(kFinishCmd);
        return 0;
    }
    SoKAF_State* state = GetKAFState();
    if (state) {
        d->savedFilterType = state->getSelectionFilterType();
        d->filterSaved = true;
    }
    auto mainPlane = [this](const SbVec3f& normal) {
        d->threePointMode = 0;
        d->Status(L"");
        CreateClipPlane(SbVec3f(0, 0, 0), normal);
        SendMessage(kFinishCmd);
    };
    switch (m_nClipPlaneType) {
        case XY:
            mainPlane(SbVec3f(0, 0, 1));
            break;
        case XZ:
            mainPlane(SbVec3f(0, 1, 0));
            break;
        case YZ:
            mainPlane(SbVec3f(1, 0, 0));
            break;
        case ThreePoints:
            d->threePointMode = 1;
            if (state) state->setSelectionFilterType(kFilterPoints);
            d->Status(SectionPlanesText(16004).c_str());
            break;
        case OnFace:
            d->threePointMode = 0;
            if (state) state->setSelectionFilterType(kFilterFaces);
            d->Status(SectionPlanesText(16007).c_str());
            break;
        default:
            break;
    }
    return 0;
}

void CSectionPlanesCreCmd::Finish() {
    if (d->mouseCallback) {
        d->mouseCallback->removeEventCallback(SoMouseButtonEvent::getClassTypeId(),
                                              &CSectionPlanesCreCmdP::mouseCB, d.get());
        if (d->document) d->document->removeTempChild(d->mouseCallback);
        d->mouseCallback->unref();
        d->mouseCallback = nullptr;
    }
    if (d->filterSaved && d->document && d->document->getKAFState())
        d->document->getKAFState()->setSelectionFilterType(d->savedFilterType);
    d->filterSaved = false;
    // However the command ends (Esc among others), its prompt goes with it.
    d->Status(L"");
    CBaseCmdObj::Finish();
}

void CSectionPlanesCreCmd::PickPoint(const SbVec3f& p) {
    if (!d->threePointMode) return;
    switch (d->pickCount) {
        case 0:
            d->first = p;
            d->pickCount = 1;
            d->Status(SectionPlanesText(16005).c_str());
            break;
        case 1:
            if (p.equals(d->first, kSamePoint)) {
                d->Status(Text(L"拾取点与第一个点相同，请重新拾取第二个点",
                               L"The point is the first one again: pick the second point again"));
                break;
            }
            d->Status(SectionPlanesText(16006).c_str());
            d->second = p;
            d->pickCount = 2;
            break;
        default:
            if (p.equals(d->first, kSamePoint) || p.equals(d->second, kSamePoint)) {
                d->Status(Text(L"拾取点与之前点相同，请重新拾取第三个点",
                               L"The point is one picked before: pick the third point again"));
                break;
            }
            d->Status(L"");
            d->third = p;
            d->pickCount = 0;
            d->threePointMode = 0;
            PostMessage(kCreateBy3Points);
            break;
    }
}

long CSectionPlanesCreCmd::SelectioningCB(const SoPickedPoint* pick) {
    if (!pick) return 1;
    const SoKAF_EntityDetail* detail = EntityDetail(pick->getDetail());
    if (!detail) {
        SoNode* filtered = GetFilterNode(kafAsFull(pick->getPath()));
        detail = filtered ? EntityDetail(pick->getDetail(filtered)) : nullptr;
    }
    if (!detail) return 1;
    Mox_GeometryAttribute* attribute = detail->getGeoAttrib();
    if (!attribute || attribute->GetGeoAttrType() != MoxGeoAttrPlane) {
        PostMessage(kNoFaceAttribute);
        return 1;
    }
    const auto* face = static_cast<const Mox_PlaneFaceAttribute*>(attribute);
    const MOX_DIR32 n = face->GetNormal();
    const MOX_PNT32 o = face->GetOrigin();
    d->Status(L"");
    SbVec3f normal(n.x, n.y, n.z);
    SbVec3f point = SbVec3f(o.x, o.y, o.z) + kFaceOffset * normal;
    // The placement of the picked part, with its interactive displacement; its scale left out
    // for the normal.
    SbMatrix matrix = SbMatrix::identity();
    if (HasComponent(pick->getPath())) {
        CGraphOperation::GetInsMatrixBySoPath(d->document, const_cast<SoPath*>(pick->getPath()), matrix, true,
                                              true);
        matrix.multVecMatrix(SbVec3f(point), point);
        SbVec3f translation, scale;
        SbRotation rotation, orientation;
        matrix.getTransform(translation, rotation, scale, orientation);
        matrix.setTransform(translation, rotation, SbVec3f(1, 1, 1));
    }
    matrix.multDirMatrix(SbVec3f(normal), normal);
    CreateClipPlane(point, normal);
    SendMessage(kFinishCmd);
    return 0;
}

bool CSectionPlanesCreCmd::CreateClipPlane(const SbVec3f& point, const SbVec3f& normal) {
    SoKAF_MainDoc* doc = d->document;
    SoKAF_ComponentKit* active = doc ? doc->getActiveComp() : nullptr;
    Mox_ProtoType* proto = active ? active->getMoxProto() : nullptr;
    SoKAF_ComponentKit* top = doc ? doc->getTopPrototype() : nullptr;
    SoKAF_NodeKit* rootKit = top ? top->getRootNode() : nullptr;
    // Everything the scene needs is looked up before the model changes.
    if (!proto || !rootKit) return false;

    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->SetUsageType(MoxViewUserClippingPlane);
    auto* surface = new Mox_PlaneSurface;
    surface->SetNormal(MOX_DIR32{normal[0], normal[1], normal[2]});
    surface->SetOrigin(MOX_PNT32{point[0], point[1], point[2]});
    surface->SetColor(d->planeColour);
    view->AddClippingPlan(surface);
    if (proto->AddView(view) != MOX_SUCCESS) {
        delete view;
        return false;
    }
    Mox_Node* node = view->GetNode();
    // Named before the scene kit is made, which takes the name.
    if (node) view->SetName(SectionPlanesText(IDS_CLIP_PLANE_NAME) + std::to_wstring(node->GetID()));
    SoKAF_NodeKit* kit =
        node ? SoKAF_NodeKit::createNode(SoKAF_NodeKit::ModelDisplayType, rootKit, node, KAF_TYPE_NO_SUBTYPE)
             : nullptr;
    SoKAF_EntityKit* entity = kit ? kit->getNodeEnt() : nullptr;
    if (!entity || !entity->isOfType(SoKAF_ModelDisplay::getClassTypeId())) {
        // A plane the scene cannot show does not stay in the model either.
        if (kit) rootKit->removeChildNodeKit(kit, false);
        proto->DeleteView(view->GetID());
        return false;
    }
    const std::uint32_t nodeId = node->GetID();
    auto* display = static_cast<SoKAF_ModelDisplay*>(entity);

    SoFiltPinBoundingBoxAction box(GetIVOViewer() ? GetIVOViewer()->getViewportRegion() : SbViewportRegion());
    box.setFiltPin(1);
    box.apply(top);
    display->createClipPlane(box.getBoundingBox(), point, normal, 0.0f, d->planeColour);

    if (SoKAF_State* state = doc->getKAFState()) {
        if (m_nCreOption == 1) {
            std::vector<SoKAF_NodeKit*> planes;
            CGraphOperation::GetAllClipPlaneKit(rootKit, planes);
            for (SoKAF_NodeKit* other : planes)
                if (other->getNodeEnt() != display) other->setVisible(false, true);
            state->setClipPlanesNumber(1);
        } else {
            state->setClipPlanesNumber(state->getClipPlanesNumber() + 1);
        }
    }
    doc->deselectAll(1);
    doc->select(display);
    SendNotify(static_cast<UINT>(-76), nodeId);
    display->excuteRecBeginCallback();
    return true;
}
