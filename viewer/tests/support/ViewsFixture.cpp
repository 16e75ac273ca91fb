#include "ViewsFixture.h"

#include "MagneticLineFixtures.h"
#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_NodeConnector.h"
#include "Mox_PMI.h"
#include "Mox_PlaneSurface.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_View.h"

namespace viewsfix {

namespace {

Mox_View* AddView(Mox_ProtoType* proto, const std::wstring& name, MoxViewUsageEnum usage, MOX_PNT32 eye,
                  MOX_DIR32 target) {
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->ChangeName(name);
    view->SetUsageType(usage);
    auto* camera = new Mox_Camera(proto);
    camera->SetOriginPoint(eye);
    camera->SetTargetVector(target);
    camera->SetUpVector({0, 1, 0});
    camera->SetZoomFactor(1);
    camera->SetProjectType(1);
    view->SetCamera(camera);
    if (usage == MoxViewUserClippingPlane) {
        auto* plane = new Mox_PlaneSurface();
        plane->SetNormal({0, 0, 1});
        plane->SetDistance(0);
        view->AddClippingPlan(plane);
    }
    proto->AddView(view);
    return view;
}

std::uint32_t AddMagneticLine(Mox_ProtoType* proto) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->ChangeName(L"Guide line");
    proto->AddBody(body);
    if (!body->GetNode()) return 0;
    magfix::MakeMagneticLine(proto, body->GetNode(), {0.2f, 0.8f, 0}, {0.8f, 0.8f, 0});
    return body->GetNode()->GetID();
}

void LinkLine(Mox_ProtoType* proto, Mox_View* view, std::uint32_t line) {
    auto* connector = new Mox_NodeConnector(proto);
    connector->SetLinkNode(line);
    connector->SetEntityType(MoxEntityTypeView, MoxEntityTypeBody);
    SubEntity entity;
    entity.entityID = line;
    entity.entityType = MoxEntityTypeBody;
    connector->AddSubEntity(entity);
    view->AddNodeConnector(connector);
}

void AddSpareNote(Mox_ProtoType* proto) {
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->ChangeName(L"Spare note");
    pmi->SetType(MoxPMINote);
    MOX_MTX32 plane{};
    plane.m[0] = plane.m[5] = plane.m[10] = plane.m[15] = 1;
    pmi->SetDefPlane(plane);
    auto* comText = new Mox_ComText();
    auto* text = new Mox_Text();
    text->SetText(L"spare");
    text->SetInnerLoc({-40, -20, 0});
    text->SetCharWidthHeight(0, 4);
    text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
    comText->SetTexts({text});
    comText->SetOuterBox({{-40, -20, 0}, {-20, -16, 0}});
    pmi->AddComText(comText);
    proto->AddPMI(pmi);
}

}  // namespace

bool WriteThreeViews(const std::filesystem::path& sample, const std::filesystem::path& file,
                     const Options& options, Ids* ids) {
    Mox_DocumentManager doc;
    if (doc.LoadDocument(sample.wstring()) != MOX_SUCCESS || doc.GetTopProtoTypeNum() != 1) return false;
    Mox_ProtoType* top = doc.GetTopProtoTypeByIndex(0);
    const std::uint32_t line = options.magneticLine ? AddMagneticLine(top) : 0;
    Mox_View* front = AddView(top, L"Front base", MoxViewBase, {0, 20, 200}, {0, 0, -1});
    if (line) LinkLine(top, front, line);
    if (ids) ids->magneticLine = line;
    if (options.clipPlaneView) AddView(top, L"Cut plane", MoxViewUserClippingPlane, {0, 0, 200}, {0, 0, -1});
    if (options.spareNote) AddSpareNote(top);
    return doc.SaveDocumentAs(file.wstring(), MoxFileSaveOneFile) == MOX_SUCCESS;
}

}  // namespace viewsfix
