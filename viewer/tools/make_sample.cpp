// Writes the bundled sample model: a small bracket assembly (a base plate, two brackets
// and a pin, placed by instances), a note with a leader on the assembly and two saved
// views with cameras, one of them with a clip plane. Y is up, as the standard views assume:
// the plate lies in the XZ plane and Front looks at the assembly from +Z.
//
//   kolta_make_sample OUTPUT.kaf

#include <cstdio>
#include <string>
#include <vector>

#include "Mox_Body.h"
#include "Mox_Camera.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_File.h"
#include "Mox_GlobalIDManager.h"
#include "Mox_Instance.h"
#include "Mox_Leader.h"
#include "Mox_Line.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Node.h"
#include "Mox_PMI.h"
#include "Mox_PlaneSurface.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "Mox_View.h"

namespace {

struct Box {
    float sx, sy, sz;
};

// A box mesh centred on the origin: one mesh face per side, flat normals, and its twelve edges
// (drawn with the faces and alone in wireframe). The box is closed, its sides wound outwards:
// volumes and capped sections take it as a solid.
void AddBoxBody(Mox_ProtoType* proto, const std::wstring& name, const Box& box) {
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->ChangeName(name);
    auto* mesh = new Mox_Mesh_Com(proto);
    mesh->RegisterID(0);
    mesh->SetClosed(true);
    auto* info = new MeshLODInfo;
    const float x = box.sx / 2, y = box.sy / 2, z = box.sz / 2;
    struct Side {
        MOX_DIR32 n;
        MOX_PNT32 c[4];
    } sides[6] = {
        {{0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}},
        {{0, 0, -1}, {{-x, y, -z}, {x, y, -z}, {x, -y, -z}, {-x, -y, -z}}},
        {{1, 0, 0}, {{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}}},
        {{-1, 0, 0}, {{-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}}},
        {{0, 1, 0}, {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}},
        {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}},
    };
    for (std::uint32_t s = 0; s < 6; ++s) {
        auto* face = new Mox_Mesh_Face(proto);
        face->RegisterID(0);
        auto* faceLevel = new FaceLODInfo;
        const std::uint32_t first = std::uint32_t(info->vertices.size());
        for (const MOX_PNT32& corner : sides[s].c) {
            info->vertices.push_back(corner);
            info->normals.push_back(sides[s].n);
        }
        faceLevel->indices = {first, first + 1, first + 2, first, first + 2, first + 3};
        face->SetFaceLODInfo(0, faceLevel);
        mesh->AddMeshFace(face);
    }
    // Corners 0-3 are the +z side's, 4-7 the -z side's: the two rims and the four uprights.
    const std::uint32_t edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                        {6, 7}, {7, 4}, {0, 7}, {1, 6}, {2, 5}, {3, 4}};
    for (const auto& e : edges) {
        auto* edge = new Mox_Mesh_Edge(proto);
        edge->RegisterID(0);
        edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{e[0], e[1]});
        mesh->AddMeshEdge(edge);
    }
    info->triangleNum = 12;
    info->angle = 0.2f;
    info->chordHeight = 0.01f;
    mesh->SetMeshLODInfo(0, info);
    body->AddMeshCom(mesh);
    proto->AddBody(body);
}

Mox_Node* AddRoot(Mox_DocumentManager& doc, Mox_ProtoType* proto) {
    auto* root = new Mox_Node(&doc, proto);
    root->RegisterID(0);
    root->SetNodeType(MoxNodeTypeGroup);
    root->AddRef();
    proto->SetTopNode(root);
    proto->SetNodeMode(true);
    return root;
}

Mox_ProtoType* MakeProto(Mox_DocumentManager& doc, Mox_File* file, const std::wstring& name,
                         MoxProtoTypeEnum type, bool top) {
    const std::wstring link = name + (type == MoxProtoAssembly ? L"*ASM|NewProto" : L"*PRT|NewProto");
    std::uint32_t linkID = 0;
    doc.GetGlobalIDManger()->RegProtoLinkString(link, linkID);
    auto* proto = new Mox_ProtoType(link, &doc);
    proto->RegisterID(0);
    proto->SetProtoName(name);
    proto->SetType(type);
    proto->SetCADFileTop(top);
    proto->SetLODCount(1);
    proto->SetFile(file);
    AddRoot(doc, proto);
    return proto;
}

void Place(Mox_DocumentManager& doc, Mox_ProtoType* assembly, Mox_ProtoType* part, std::uint32_t placementID,
           const std::wstring& name, float tx, float ty, float tz) {
    auto* instance = new Mox_Instance(&doc);
    instance->RegisterID(0);
    instance->SetProtoID(part->GetID());
    instance->SetInsName(name);
    part->AddRef();
    MOX_MTX32 m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1;
    // A model placement is stored by rows for column vectors: the translation ends rows 0 to 2.
    m.m[3] = tx;
    m.m[7] = ty;
    m.m[11] = tz;
    instance->SetPlacement(placementID, m);
    if (part->HasColor()) {
        const MOX_RGBA32 c = part->GetColor();
        instance->SetColor(c.r, c.g, c.b, c.a);
    }
    assembly->AddChild(placementID, instance);
}

void AddNote(Mox_ProtoType* proto) {
    auto* pmi = new Mox_PMI(proto);
    pmi->RegisterID(0);
    pmi->ChangeName(L"Pin note");
    pmi->SetType(MoxPMINote);
    pmi->SetColor({0.1f, 0.2f, 0.8f, 1});
    // The note faces the front view from a plane 35 in front of the plate's middle; its text is
    // 5 high, above the brackets.
    MOX_MTX32 plane{};
    plane.m[0] = plane.m[5] = plane.m[10] = plane.m[15] = 1;
    plane.m[11] = 35;
    pmi->SetDefPlane(plane);
    auto* leader = new Mox_Leader();
    auto* line = new Mox_Line();
    // In the note's plane: from the text down to the top of the pin.
    line->SetStartPoint({30, 45, 0});
    line->SetEndPoint({20, 33, -35});
    leader->AddCurve(line);
    pmi->SetLeaders({leader});
    auto* comText = new Mox_ComText();
    auto* text = new Mox_Text();
    text->SetText(L"Ø6 pin, press fit");
    text->SetInnerLoc({31, 45, 0});
    text->SetCharWidthHeight(0, 5);
    text->SetInnerXYAxis({1, 0, 0}, {0, 1, 0});
    comText->SetTexts({text});
    comText->SetOuterBox({{31, 45, 0}, {71, 49, 0}});
    pmi->AddComText(comText);
    proto->AddPMI(pmi);
}

void AddView(Mox_ProtoType* proto, const std::wstring& name, MOX_PNT32 eye, MOX_DIR32 target, MOX_DIR32 up,
             bool clipped, bool active) {
    auto* view = new Mox_View(proto);
    view->RegisterID(0);
    view->ChangeName(name);
    view->SetUsageType(clipped ? MoxViewUserClip : MoxViewUser);
    view->SetActivated(active);
    auto* camera = new Mox_Camera(proto);
    camera->SetOriginPoint(eye);
    camera->SetTargetVector(target);
    camera->SetUpVector(up);
    camera->SetAngle(0.785398f);
    camera->SetFocus(150);
    camera->SetZoomFactor(1);
    camera->SetProjectType(2);
    view->SetCamera(camera);
    if (clipped) {
        auto* plane = new Mox_PlaneSurface();
        plane->SetNormal({1, 0, 0});
        plane->SetDistance(0);
        view->AddClippingPlan(plane);
    }
    for (Mox_PMI* pmi : proto->GetPMI())
        if (pmi->GetNode()) view->AddPMIConnector(pmi->GetNode()->GetID());
    proto->AddView(view);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kolta_make_sample OUTPUT.kaf\n");
        return 2;
    }
    Mox_DocumentManager doc;
    auto* file = new Mox_File(&doc);
    file->SetCADFilePath(L"bracket-assembly.asm");
    file->SetTopFile(true);
    doc.AddFile(file);

    Mox_ProtoType* assembly = MakeProto(doc, file, L"Bracket assembly", MoxProtoAssembly, true);
    file->AddTopProtoType(assembly);
    doc.AddTopProtoType(assembly);

    Mox_ProtoType* plate = MakeProto(doc, file, L"Base plate", MoxProtoPart, false);
    AddBoxBody(plate, L"Base plate", {80, 8, 60});
    // The fourth colour component is the transparency: 0 is opaque.
    plate->SetColor({0.55f, 0.6f, 0.68f, 0});
    Mox_ProtoType* bracket = MakeProto(doc, file, L"Bracket", MoxProtoPart, false);
    AddBoxBody(bracket, L"Bracket", {8, 36, 40});
    bracket->SetColor({0.9f, 0.55f, 0.15f, 0});
    Mox_ProtoType* pin = MakeProto(doc, file, L"Pin", MoxProtoPart, false);
    AddBoxBody(pin, L"Pin", {56, 6, 6});
    pin->SetColor({0.25f, 0.3f, 0.35f, 0});

    Place(doc, assembly, plate, 1, L"Base plate", 0, 0, 0);
    Place(doc, assembly, bracket, 2, L"Bracket left", -20, 22, 0);
    Place(doc, assembly, bracket, 3, L"Bracket right", 20, 22, 0);
    Place(doc, assembly, pin, 4, L"Pin", 0, 30, 0);
    AddNote(assembly);
    // The up vector is square to the viewing direction: the scene takes both as camera rows.
    AddView(assembly, L"Isometric", {120, 110, 120}, {-0.577f, -0.577f, -0.577f}, {-0.408f, 0.816f, -0.408f},
            false, true);
    AddView(assembly, L"Section at the pin", {0, 30, 160}, {0, 0, -1}, {0, 1, 0}, true, false);
    doc.SetDefaultTopProto(assembly);

    const MOX_STATUS status = doc.SaveDocumentAs(Mox_Platform::PathToWString(argv[1]), MoxFileSaveOneFile);
    if (status != MOX_SUCCESS) {
        std::fprintf(stderr, "kolta_make_sample: saving %s failed (%d)\n", argv[1], int(status));
        return 1;
    }
    return 0;
}
