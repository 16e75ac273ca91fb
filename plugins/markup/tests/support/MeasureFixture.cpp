#include "MeasureFixture.h"

#include <Inventor/SbColor4f.h>
#include <Inventor/SbViewVolume.h>
#include <Inventor/SoSceneManager.h>
#include <Inventor/actions/SoHandleEventAction.h>
#include <Inventor/events/SoLocation2Event.h>
#include <Inventor/nodes/SoCamera.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "CBaseCmdObj.h"
#include "CCommandMgr.h"
#include "MeasureCmdCommon.h"
#include "MessageIds.h"
#include "ModelDocFixtures.h"
#include "Mox_Body.h"
#include "Mox_ComText.h"
#include "Mox_DocumentManager.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_MeshLOD.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_PMI.h"
#include "Mox_ProtoType.h"
#include "Mox_Text.h"
#include "SceneExtInit.h"
#include "View3DInventorViewer.h"
#include "coinext/CoinExt.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_ComponentKit.h"
#include "doc/SoKAF_MainDoc.h"
#include "doc/SoKAF_NodeKit.h"

namespace markup_test {

namespace {

constexpr UINT kFrameId = 311;

// Corners of a side in counter-clockwise order seen from outside, with its outward normal.
struct Side {
    MOX_DIR32 normal;
    MOX_PNT32 corner[4];
};

}  // namespace

bool WriteBoxModel(const std::wstring& file) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* proto = docfix::NewPrototype(*doc, L"Box", MoxProtoPart, true);
    if (doc->SetDefaultTopProto(proto) != MOX_SUCCESS) return false;
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(L"Box");
    auto* mesh = new Mox_Mesh_Com(proto);
    mesh->RegisterID(0);
    auto* level = new MeshLODInfo;
    const float h = kBoxHalf;
    const Side sides[6] = {
        {{1, 0, 0}, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}},
        {{-1, 0, 0}, {{-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}}},
        {{0, 1, 0}, {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}},
        {{0, -1, 0}, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}},
        {{0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}},
        {{0, 0, -1}, {{-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}}},
    };
    std::uint32_t edgeID = 200;
    for (std::uint32_t s = 0; s < 6; ++s) {
        auto* face = new Mox_Mesh_Face(proto);
        face->SetID(100 + s);
        auto* faceLevel = new FaceLODInfo;
        const std::uint32_t first = std::uint32_t(level->vertices.size());
        for (const MOX_PNT32& c : sides[s].corner) {
            level->vertices.push_back(c);
            level->normals.push_back(sides[s].normal);
        }
        faceLevel->indices = {first, first + 1, first + 2, first, first + 2, first + 3};
        face->SetFaceLODInfo(0, faceLevel);
        auto* plane = new Mox_PlaneFaceAttribute;
        plane->SetNormal(sides[s].normal);
        plane->SetOrigin(sides[s].corner[0]);
        face->SetGeoAttr(plane);
        mesh->AddMeshFace(face);
        // The +z and -z sides carry the eight rim edges, the +x and -x sides the four uprights.
        for (std::uint32_t k = 0; k < 4; ++k) {
            const bool rim = s >= 4;
            const bool upright = s < 2 && (k == 1 || k == 3);
            if (!rim && !upright) continue;
            const MOX_PNT32 a = sides[s].corner[k], b = sides[s].corner[(k + 1) % 4];
            auto* edge = new Mox_Mesh_Edge(proto);
            edge->SetID(edgeID++);
            edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{first + k, first + (k + 1) % 4});
            auto* line = new Mox_LineAttribute;
            line->SetStartPoint(a);
            line->SetEndPoint(b);
            line->SetCenterPoint({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
            line->SetDirection({(b.x - a.x) / (2 * h), (b.y - a.y) / (2 * h), (b.z - a.z) / (2 * h)});
            line->SetLength(2 * h);
            edge->SetGeoAttr(line);
            mesh->AddMeshEdge(edge);
        }
    }
    level->triangleNum = 12;
    mesh->SetMeshLODInfo(0, level);
    body->AddMeshCom(mesh);
    proto->AddBody(body);
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

const HoleCircle kCircleA{SbVec3f(-3, 0, 0.5f), 1.0f, SbVec3f(0, 0, 1)};
const HoleCircle kCircleB{SbVec3f(3, 0, 2.5f), 1.0f, SbVec3f(0, 0, 1)};
const HoleCircle kCircleC{SbVec3f(-3, 0, 0.5f), 0.5f, SbVec3f(0, 0, 1)};
const HoleCircle kCircleD{SbVec3f(0, 3, 1), 1.0f, SbVec3f(1, 0, 0)};
const HoleCircle kArcE{SbVec3f(0, -2.5f, 0.5f), 1.0f, SbVec3f(0, 0, 1), 180};

namespace {

// The circle's in-plane axes: x first, then y = normal x x.
void CircleAxes(const HoleCircle& c, SbVec3f& x, SbVec3f& y) {
    x = std::fabs(c.normal[0]) > 0.5f ? SbVec3f(0, 1, 0) : SbVec3f(1, 0, 0);
    y = c.normal.cross(x);
}

MOX_PNT32 Pnt(const SbVec3f& v) {
    return {v[0], v[1], v[2]};
}

MOX_DIR32 Dir(const SbVec3f& v) {
    return {v[0], v[1], v[2]};
}

// A quad face (two triangles) with its plane, or with a cylinder when plane is false.
void AddQuad(Mox_ProtoType* proto, Mox_Mesh_Com* mesh, MeshLODInfo* level, std::uint32_t id,
             std::array<MOX_PNT32, 4> corners, MOX_DIR32 normal, bool plane, float scale = 1.0f) {
    const std::uint32_t first = std::uint32_t(level->vertices.size());
    for (MOX_PNT32& c : corners) {
        c = {c.x * scale, c.y * scale, c.z * scale};
        level->vertices.push_back(c);
        level->normals.push_back(normal);
    }
    auto* face = new Mox_Mesh_Face(proto);
    face->SetID(id);
    auto* faceLevel = new FaceLODInfo;
    faceLevel->indices = {first, first + 1, first + 2, first, first + 2, first + 3};
    face->SetFaceLODInfo(0, faceLevel);
    if (plane) {
        auto* attribute = new Mox_PlaneFaceAttribute;
        attribute->SetNormal(normal);
        attribute->SetOrigin(corners[0]);
        face->SetGeoAttr(attribute);
    } else {
        auto* attribute = new Mox_CylinderFaceAttribute;
        attribute->SetRadius(5 * scale);
        attribute->SetRevoAxis({0, 1, 0});
        attribute->SetAxisOrigin({8 * scale, 0, 5 * scale});
        face->SetGeoAttr(attribute);
    }
    mesh->AddMeshFace(face);
}

// A straight edge with its line.
void AddLine(Mox_ProtoType* proto, Mox_Mesh_Com* mesh, MeshLODInfo* level, std::uint32_t id, const SbVec3f& a,
             const SbVec3f& b) {
    const std::uint32_t first = std::uint32_t(level->vertices.size());
    for (const SbVec3f& p : {a, b}) {
        level->vertices.push_back(Pnt(p));
        level->normals.push_back({0, 0, 1});
    }
    auto* edge = new Mox_Mesh_Edge(proto);
    edge->SetID(id);
    edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline{first, first + 1});
    auto* line = new Mox_LineAttribute;
    line->SetStartPoint(Pnt(a));
    line->SetEndPoint(Pnt(b));
    line->SetCenterPoint(Pnt((a + b) * 0.5f));
    SbVec3f d = b - a;
    line->SetLength(d.normalize());
    line->SetDirection(Dir(d));
    edge->SetGeoAttr(line);
    mesh->AddMeshEdge(edge);
}

}  // namespace

const SbVec3f kLineOnRaised[2] = {SbVec3f(-6, 5, 3), SbVec3f(6, 5, 3)};
const SbVec3f kLineUpright[2] = {SbVec3f(-8, -2, 0), SbVec3f(-8, -2, 3)};
const SbVec3f kLineOnPlate[2] = {SbVec3f(-6, -4, 0), SbVec3f(6, -4, 0)};

HoleCircle HoleCircle::Scaled(float scale) const {
    return {centre * scale, radius * scale, normal, sweep};
}

SbVec3f HoleCircle::At(float degrees) const {
    SbVec3f x, y;
    CircleAxes(*this, x, y);
    const float a = degrees * 3.14159265f / 180.0f;
    return centre + (x * std::cos(a) + y * std::sin(a)) * radius;
}

bool WriteHolesModel(const std::wstring& file, float scale) {
    auto doc = std::make_unique<Mox_DocumentManager>();
    Mox_ProtoType* proto = docfix::NewPrototype(*doc, L"Plate", MoxProtoPart, true);
    if (doc->SetDefaultTopProto(proto) != MOX_SUCCESS) return false;
    auto* body = new Mox_Body(proto);
    body->RegisterID(0);
    body->SetName(L"Plate");
    auto* mesh = new Mox_Mesh_Com(proto);
    mesh->RegisterID(0);
    auto* level = new MeshLODInfo;
    AddQuad(proto, mesh, level, 100, {{{-6, -4, 0}, {6, -4, 0}, {6, 4, 0}, {-6, 4, 0}}}, {0, 0, 1}, true,
            scale);
    AddQuad(proto, mesh, level, 101, {{{-6, 5, 3}, {6, 5, 3}, {6, 7, 3}, {-6, 7, 3}}}, {0, 0, 1}, true,
            scale);
    AddQuad(proto, mesh, level, 102, {{{-6, -7, 0}, {6, -7, 0}, {6, -5, 0}, {-6, -5, 0}}}, {0, 0, 1}, true,
            scale);
    AddQuad(proto, mesh, level, 103, {{{7, -2, 0}, {9, -2, 0}, {9, 2, 0}, {7, 2, 0}}}, {0, 0, 1}, false,
            scale);
    AddQuad(proto, mesh, level, 104, {{{-8, -2, 0}, {-8, 2, 0}, {-8, 2, 3}, {-8, -2, 3}}}, {1, 0, 0}, true,
            scale);
    AddLine(proto, mesh, level, 210, kLineOnRaised[0] * scale, kLineOnRaised[1] * scale);
    AddLine(proto, mesh, level, 211, kLineUpright[0] * scale, kLineUpright[1] * scale);
    AddLine(proto, mesh, level, 212, kLineOnPlate[0] * scale, kLineOnPlate[1] * scale);
    std::uint32_t edgeID = 200;
    for (const HoleCircle* unscaled : {&kCircleA, &kCircleB, &kCircleC, &kCircleD, &kArcE}) {
        const HoleCircle scaled = unscaled->Scaled(scale);
        const HoleCircle* circle = &scaled;
        const std::uint32_t first = std::uint32_t(level->vertices.size());
        constexpr std::uint32_t kSegments = 72;
        const bool full = circle->sweep >= 360;
        std::vector<std::uint32_t> loop;
        for (std::uint32_t k = 0; k < kSegments + (full ? 0 : 1); ++k) {
            level->vertices.push_back(Pnt(circle->At(k * circle->sweep / kSegments)));
            level->normals.push_back(Dir(circle->normal));
            loop.push_back(first + k);
        }
        if (full) loop.push_back(first);
        auto* edge = new Mox_Mesh_Edge(proto);
        edge->SetID(edgeID++);
        edge->SetEdgeLODInfo(0, new Mox_Mesh_Edge::Polyline(loop));
        auto* arc = new Mox_EllipseAttribute;
        SbVec3f x, y;
        CircleAxes(*circle, x, y);
        arc->SetCenterPoint(Pnt(circle->centre));
        arc->SetMajorRadius(circle->radius);
        arc->SetMinorRadius(circle->radius);
        arc->SetStartPoint(Pnt(circle->At(0)));
        arc->SetEndPoint(Pnt(circle->At(circle->sweep >= 360 ? 0 : circle->sweep)));
        arc->SetXYZDir(Dir(x), Dir(y), Dir(circle->normal));
        edge->SetGeoAttr(arc);
        mesh->AddMeshEdge(edge);
    }
    level->triangleNum = 10;
    mesh->SetMeshLODInfo(0, level);
    body->AddMeshCom(mesh);
    proto->AddBody(body);
    return doc->SaveDocumentAs(file, MoxFileSaveOneFile) == MOX_SUCCESS;
}

std::string PluginFolder() {
    return MARKUP_PLUGIN_FOLDER;
}

FrameLog::FrameLog() {
    CreateTarget(nullptr, 59648);
    OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* record = reinterpret_cast<const NMHDR*>(l);
        if (record) notifies.push_back({record->code, record->idFrom});
        return 0;
    });
    OnMessage(WM_FRAME_STATUS_TEXT, [this](WPARAM w, LPARAM) -> LRESULT {
        statusTexts.push_back(reinterpret_cast<const wchar_t*>(w));
        return 0;
    });
}

MeasureScene::MeasureScene(MeasureModel model, float scale) {
    viewer_test::EnsureApplication();
    initCoinExtClass();
    initSceneStoreClass();
    initSceneExtClass();
    m_manager = std::make_unique<CCommandMgr>(std::filesystem::path(PluginFolder()));
    m_manager->Create(kFrameId, m_frame.GetSafeHwnd());

    m_root = new SoSeparator;
    m_root->ref();
    m_doc = new SoKAF_MainDoc;
    m_root->addChild(m_doc);
    const std::wstring file = m_folder.WFile("model.kaf");
    const bool written = model == MeasureModel::Box ? WriteBoxModel(file) : WriteHolesModel(file, scale);
    if (!written || m_doc->openDocument(file) != 0) return;
    Mox_ProtoType* first = m_doc->getMoxProtoByIndex(0);
    if (!first) return;
    m_doc->setDefaultMoxProto(first->GetID());
    if (m_doc->serializeFromMox_DocMgr(nullptr, false) != 0) return;
    // Drawn with its edges, as the viewer draws a model.
    m_doc->getKAFState()->setRenderMod(SoKAF_State::RM_FILLED_WITH_OUTLINE);

    m_root->ref();  // the window's reference, released by it
    m_window = std::make_unique<viewer_test::ViewerWindow>(400, 400, m_root);
    // Seen from above the +x, +y, +z corner, so that the top rim and the near uprights show.
    SoCamera* camera = viewer()->getCamera();
    const SbVec3f from = model == MeasureModel::Box ? SbVec3f(1, 1, 1.4f) : SbVec3f(0.3f, -1, 1.6f);
    camera->orientation = SbRotation(SbVec3f(0, 0, 1), from);
    viewer()->viewAll();
    m_ok = true;
}

MeasureScene::~MeasureScene() {
    m_manager.reset();
    m_window.reset();
    m_root->unref();
}

Mox_ProtoType* MeasureScene::prototype() const {
    return m_doc->getMoxProtoByIndex(0);
}

CBaseCmdObj* MeasureScene::Start(UINT id) {
    if (!m_manager->CreateCommand(id, viewer())) return nullptr;
    m_manager->SetCurrentCmdParamValue(L"ModelRoot", SoKAF_Value(static_cast<SoNode*>(m_doc), ""));
    m_manager->SetCurrentCmdParamValue(L"KoltaCfg_PMI_HLColor", SoKAF_Value(SbColor4f(255, 0, 0, 0), ""));
    m_manager->SetCurrentCmdParamValue(L"KoltaCfg_PMI_DispColor", SoKAF_Value(SbColor4f(0, 0, 255, 255), ""));
    for (const auto& param : m_params) m_manager->SetCurrentCmdParamValue(param.first.c_str(), param.second);
    m_params.clear();
    m_manager->RunCurrentCmd();
    return m_manager->GetCurrentCmd();
}

void MeasureScene::AddParam(const wchar_t* name, const SoKAF_Value& value) {
    m_params.emplace_back(name, value);
}

SbVec2s MeasureScene::PixelOf(const SbVec3f& world) const {
    const SbViewportRegion& region = viewer()->getViewportRegion();
    const SbViewVolume volume = viewer()->getCamera()->getViewVolume(region.getViewportAspectRatio());
    SbVec3f screen;
    volume.projectToScreen(world, screen);
    const SbVec2s size = region.getViewportSizePixels();
    return SbVec2s(short(screen[0] * size[0] + 0.5f), short(screen[1] * size[1] + 0.5f));
}

void MeasureScene::Send(SoEvent& event, const SbVec2s& at) {
    event.setPosition(at);
    SoHandleEventAction action(viewer()->getViewportRegion());
    if (m_pickRadius > 0) action.setPickRadius(m_pickRadius);
    action.setEvent(&event);
    action.apply(viewer()->getSceneManager()->getSceneGraph());
}

void MeasureScene::Move(const SbVec2s& at) {
    SoLocation2Event event;
    Send(event, at);
}

void MeasureScene::Press(SoMouseButtonEvent::Button button, const SbVec2s& at) {
    SoMouseButtonEvent event;
    event.setButton(button);
    event.setState(SoButtonEvent::DOWN);
    Send(event, at);
}

void MeasureScene::Release(SoMouseButtonEvent::Button button, const SbVec2s& at) {
    SoMouseButtonEvent event;
    event.setButton(button);
    event.setState(SoButtonEvent::UP);
    Send(event, at);
}

void MeasureScene::Click(const SbVec2s& at) {
    Move(at);
    Press(SoMouseButtonEvent::BUTTON1, at);
    Release(SoMouseButtonEvent::BUTTON1, at);
}

void MeasureScene::RightClick(const SbVec2s& at) {
    Press(SoMouseButtonEvent::BUTTON2, at);
    Release(SoMouseButtonEvent::BUTTON2, at);
}

void MeasureScene::SavePicture(const char* name) {
    const std::filesystem::path folder = std::filesystem::path(PluginFolder()).parent_path() / "test-images";
    std::filesystem::create_directories(folder);
    m_window->Grab().save(QString::fromStdString((folder / name).string()));
}

std::vector<Mox_PMI*> MeasureScene::Pmis() const {
    Mox_ProtoType* proto = prototype();
    return proto ? proto->GetPMI() : std::vector<Mox_PMI*>();
}

SbVec2s MeasureScene::BesideEdge(const SbVec3f& onEdge, int pixels) const {
    const SbVec2s at = PixelOf(onEdge), centre = PixelOf(SbVec3f(0, 0, 0));
    SbVec2f away(float(at[0] - centre[0]), float(at[1] - centre[1]));
    away.normalize();
    return SbVec2s(short(at[0] + away[0] * pixels), short(at[1] + away[1] * pixels));
}

int MeasureScene::Filter() const {
    return m_doc->getKAFState()->getSelectionFilterType();
}

bool MeasureScene::SawStatus(const std::wstring& text) const {
    const auto& texts = m_frame.statusTexts;
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::wstring MeasureScene::LastStatus() const {
    return m_frame.statusTexts.empty() ? std::wstring() : m_frame.statusTexts.back();
}

SoKAF_FdtKit* MeasureScene::PreviewKit() const {
    SoKAF_NodeKit* root = m_doc->getTopPrototype()->getRootNode();
    return MeasurePmiKit(root->getChildNodeKit(root->getNumChildNodeKit() - 1));
}

std::wstring ValueText(Mox_PMI* pmi) {
    for (Mox_ComText* block : pmi->GetComText())
        for (Mox_Text* text : block->GetTexts())
            if (!text->GetText().empty()) return text->GetText();
    return {};
}

QString EditNote(MeasureScene& scene, const QString& text, bool ok) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        auto* edit = dialog->findChild<QPlainTextEdit*>(QStringLiteral("text"));
        shown = edit->toPlainText();
        edit->setPlainText(text);
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("ok") : QStringLiteral("cancel"))->click();
    });
    scene.Start(24714);
    koltatest::ProcessPendingEvents();
    return shown;
}

}  // namespace markup_test
