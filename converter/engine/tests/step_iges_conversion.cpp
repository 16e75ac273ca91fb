// The engine converting STEP and IGES files that Open CASCADE writes here, read back
// through ModelCore; and the documented failures.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CKoltaConfigOption.h"
#include "KAFconvert.pb.h"
#include "KoltaTestBytes.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_GeometryAttribute.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Mesh_Edge.h"
#include "Mox_Mesh_Face.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "kaTrelonAPI.h"

namespace fs = std::filesystem;
using QUORIXSOFT::KA::TASK::ConvertConfig;

namespace {

// Colours as a CAD system shows them (sRGB).
const MOX_RGBA32 kOrange{0.8f, 0.4f, 0.2f, 0}, kBlue{0, 0, 1, 0}, kGreen{0, 1, 0, 0};

// A bench assembly: the block (orange, one face green) twice, the second placement named, and
// the pin (blue) once.
Handle(TDocStd_Document) MakeBench() {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    const Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    const Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    const TDF_Label bench = shapes->NewShape();
    TDataStd_Name::Set(bench, "Bench");
    const TopoDS_Shape blockShape = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    const TDF_Label block = shapes->AddShape(blockShape, false);
    TDataStd_Name::Set(block, "Block");
    colours->SetColor(block, Quantity_Color(0.8, 0.4, 0.2, Quantity_TOC_sRGB), XCAFDoc_ColorSurf);
    const TDF_Label face = shapes->AddSubShape(block, TopExp_Explorer(blockShape, TopAbs_FACE).Current());
    colours->SetColor(face, Quantity_Color(0, 1, 0, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    const TDF_Label pin = shapes->AddShape(BRepPrimAPI_MakeCylinder(5, 40).Shape(), false);
    TDataStd_Name::Set(pin, "Pin");
    colours->SetColor(pin, Quantity_Color(0, 0, 1, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    const std::pair<TDF_Label, gp_Vec> placed[] = {
        {block, gp_Vec(0, 0, 0)}, {block, gp_Vec(50, 0, 0)}, {pin, gp_Vec(0, 60, 0)}};
    for (const auto& p : placed) {
        gp_Trsf t;
        t.SetTranslation(p.second);
        const TDF_Label component = shapes->AddComponent(bench, p.first, TopLoc_Location(t));
        if (p.second.X() > 0) TDataStd_Name::Set(component, "Block right");
    }
    shapes->UpdateAssemblies();
    return doc;
}

bool WriteStep(const std::string& path) {
    Handle(TDocStd_Document) doc = MakeBench();
    STEPCAFControl_Writer writer;
    const bool ok = writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    XCAFApp_Application::GetApplication()->Close(doc);
    return ok;
}

// One shape, named "Shape", alone in a STEP file.
bool WriteStepShape(const std::string& path, const TopoDS_Shape& shape) {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    TDataStd_Name::Set(XCAFDoc_DocumentTool::ShapeTool(doc->Main())->AddShape(shape, false), "Shape");
    STEPCAFControl_Writer writer;
    const bool ok = writer.Transfer(doc, STEPControl_AsIs) && writer.Write(path.c_str()) == IFSelect_RetDone;
    XCAFApp_Application::GetApplication()->Close(doc);
    return ok;
}

bool WriteIges(const std::string& path) {
    Handle(TDocStd_Document) doc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", doc);
    const TDF_Label box =
        XCAFDoc_DocumentTool::ShapeTool(doc->Main())->AddShape(BRepPrimAPI_MakeBox(4, 5, 6).Shape(), false);
    XCAFDoc_DocumentTool::ColorTool(doc->Main())
        ->SetColor(box, Quantity_Color(0, 0, 1, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    IGESCAFControl_Writer writer;
    const bool ok = writer.Transfer(doc) && writer.Write(path.c_str());
    XCAFApp_Application::GetApplication()->Close(doc);
    return ok;
}

struct Conversion {
    int result = 1;
    std::vector<std::pair<int, int>> progress;
};

// A task converting input into folder/out with the given levels and tolerances (none: the
// task's defaults).
ConvertConfig TaskFor(const koltatest::TempFolder& folder, const std::string& input,
                      const std::vector<std::pair<double, double>>& tolerances = {}, int levels = 3) {
    ConvertConfig task;
    task.set_strinputfilename(input);
    task.set_stroutputfilename(folder.File("out"));
    task.set_strlogfullpath(folder.File("run.log"));
    task.set_imaxlodlevel(levels);
    for (const auto& t : tolerances) {
        auto* entity = task.add_lodtolsetting()->mutable_generaltolcfg()->mutable_tol_entity();
        entity->set_dlinertol(t.first);
        entity->set_dangletol(t.second);
    }
    return task;
}

// Runs the task through a task file in folder.
Conversion Execute(const koltatest::TempFolder& folder, const ConvertConfig& task) {
    Conversion c;
    if (!kolta::config::WriteMessageFile(folder.path() / "task.cfg", task)) return c;
    const std::wstring taskPath = folder.WFile("task.cfg");
    c.result = executeEx(0, 0, taskPath.c_str(),
                         [&c](int kind, int value, const wchar_t*) { c.progress.emplace_back(kind, value); });
    return c;
}

Conversion Convert(const koltatest::TempFolder& folder, const std::string& input,
                   const std::vector<std::pair<double, double>>& tolerances = {}, int levels = 3) {
    return Execute(folder, TaskFor(folder, input, tolerances, levels));
}

std::string ReadText(const fs::path& path) {
    const koltatest::Bytes bytes = koltatest::ReadFile(path.string());
    return std::string(bytes.begin(), bytes.end());
}

std::string Name(const std::wstring& text) {
    return Mox_Platform::WStringToString(text);
}

bool Same(const MOX_RGBA32& a, const MOX_RGBA32& b) {
    return std::fabs(a.r - b.r) < 0.01f && std::fabs(a.g - b.g) < 0.01f && std::fabs(a.b - b.b) < 0.01f &&
           std::fabs(a.a - b.a) < 0.01f;
}

// The model's one top prototype after a load (the viewer then makes it the default).
Mox_ProtoType* LoadTop(Mox_DocumentManager& doc, const std::string& path) {
    if (doc.LoadDocument(Mox_Platform::StringToWString(path)) != MOX_SUCCESS || doc.GetTopProtoTypeNum() != 1)
        return nullptr;
    return doc.GetTopProtoTypeByIndex(0);
}

Mox_Mesh_Com* MeshOf(Mox_ProtoType* part) {
    if (!part || part->GetBodyNum() != 1) return nullptr;
    Mox_Body* body = part->GetBody(0);
    return body->GetMeshComNum() == 1 ? body->GetMeshCom(0) : nullptr;
}

std::uint32_t Triangles(Mox_ProtoType* part, std::uint32_t level) {
    Mox_Mesh_Com* mesh = MeshOf(part);
    const MeshLODInfo* info = mesh ? mesh->GetMeshLODInfo(level) : nullptr;
    return info ? info->triangleNum : 0;
}

class EngineConversion : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(initDtkAPI(), 0u); }
    static void TearDownTestSuite() { closeAPI(0, 0); }
    koltatest::TempFolder folder;
};

TEST_F(EngineConversion, StepAssemblyKeepsStructureNamesColoursAndTwoLevels) {
    const std::string step = folder.File("bench.step");
    ASSERT_TRUE(WriteStep(step));
    // The file holds the colour as shown.
    EXPECT_NE(ReadText(step).find("COLOUR_RGB('',0.8000"), std::string::npos);
    const Conversion c = Convert(folder, step, {{0.05, 10}, {1, 40}});
    ASSERT_EQ(c.result, kKaTrelonOk) << ReadText(folder.path() / "run.log");

    Mox_DocumentManager doc;
    Mox_ProtoType* top = LoadTop(doc, folder.File("out/bench.kaf"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Name(top->GetProtoName()), "Bench");
    EXPECT_EQ(top->GetType(), MoxProtoAssembly);
    ASSERT_EQ(top->GetChildInsNum(), 3u);

    std::map<std::string, std::vector<float>> placedX;
    std::map<std::string, Mox_ProtoType*> parts;
    std::multiset<std::string> names;
    for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i) {
        Mox_Instance* instance = top->GetChildIns(i);
        Mox_ProtoType* part = instance->GetProtoType();
        ASSERT_NE(part, nullptr);
        std::uint32_t placementID = 0;
        MOX_MTX32 m{};
        ASSERT_EQ(instance->GetPlacement(placementID, m), MOX_SUCCESS);
        placedX[Name(part->GetProtoName())].push_back(m.m[3] + m.m[7]);
        parts[Name(part->GetProtoName())] = part;
        names.insert(Name(instance->GetInsName()));
        EXPECT_FALSE(instance->HasColor()) << "an instance colour would cover the face colours";
    }
    ASSERT_EQ(parts.size(), 2u) << "the block's two instances share one prototype";
    // An unnamed component takes its part's name.
    EXPECT_EQ(names, (std::multiset<std::string>{"Block", "Block right", "Pin"}));
    EXPECT_EQ(placedX["Block"].size(), 2u);
    EXPECT_EQ(placedX["Pin"], std::vector<float>{60});

    Mox_ProtoType* block = parts["Block"];
    Mox_ProtoType* pin = parts["Pin"];
    EXPECT_EQ(block->GetLODCount(), 2u);
    EXPECT_EQ(Triangles(block, 0), 12u);
    EXPECT_EQ(Triangles(block, 1), 12u);
    EXPECT_GT(Triangles(pin, 1), 0u);
    EXPECT_GT(Triangles(pin, 0), Triangles(pin, 1)) << "level 0 is the finer";
    ASSERT_TRUE(block->HasColor());
    EXPECT_TRUE(Same(block->GetColor(), kOrange));
    ASSERT_TRUE(MeshOf(pin)->HasColor());
    EXPECT_TRUE(Same(MeshOf(pin)->GetColor(), kBlue));

    Mox_Mesh_Com* mesh = MeshOf(block);
    ASSERT_TRUE(mesh->HasColor());
    EXPECT_TRUE(Same(mesh->GetColor(), kOrange));
    ASSERT_EQ(mesh->GetMeshFaceNum(), 6u);
    int green = 0;
    for (std::size_t f = 0; f < mesh->GetMeshFaceNum(); ++f) {
        Mox_Mesh_Face* face = mesh->GetMeshFace(f);
        ASSERT_NE(face->GetFaceLODInfo(0), nullptr);
        EXPECT_EQ(face->GetFaceLODInfo(0)->indices.size(), 6u);
        if (face->HasColor() && Same(face->GetColor(), kGreen)) ++green;
    }
    EXPECT_EQ(green, 1) << "the face's own colour";
    EXPECT_EQ(mesh->GetMeshEdgeIDs().size(), 12u);

    // The block's vertices span its size (the mesh is in the part's own frame).
    const MeshLODInfo* level0 = mesh->GetMeshLODInfo(0);
    float maxZ = 0;
    for (const MOX_PNT32& p : level0->vertices) maxZ = std::max(maxZ, p.z);
    EXPECT_FLOAT_EQ(maxZ, 30);
    EXPECT_EQ(level0->normals.size(), level0->vertices.size());
}

TEST_F(EngineConversion, ProgressRisesToOneHundredInKindZero) {
    const std::string step = folder.File("bench.stp");
    ASSERT_TRUE(WriteStep(step));
    const Conversion c = Convert(folder, step);
    ASSERT_EQ(c.result, kKaTrelonOk);
    ASSERT_FALSE(c.progress.empty());
    int last = 0;
    for (const auto& p : c.progress) {
        EXPECT_EQ(p.first, 0);
        EXPECT_GT(p.second, last);
        last = p.second;
    }
    EXPECT_EQ(last, 100);
}

TEST_F(EngineConversion, LevelCountFollowsTheTask) {
    const std::string step = folder.File("bench.step");
    ASSERT_TRUE(WriteStep(step));
    struct Case {
        int maxLevels;
        std::uint32_t levels;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {0, 1}};
    for (const Case& k : cases) {
        ASSERT_EQ(Convert(folder, step, {}, k.maxLevels).result, kKaTrelonOk) << k.maxLevels;
        Mox_DocumentManager doc;
        Mox_ProtoType* top = LoadTop(doc, folder.File("out/bench.kaf"));
        ASSERT_NE(top, nullptr);
        Mox_ProtoType* pin = nullptr;
        for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i)
            if (Name(top->GetChildIns(i)->GetProtoType()->GetProtoName()) == "Pin")
                pin = top->GetChildIns(i)->GetProtoType();
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(pin->GetLODCount(), k.levels) << k.maxLevels;
        EXPECT_EQ(MeshOf(pin)->GetAllMeshLOD().size(), k.levels) << k.maxLevels;
    }
}

TEST_F(EngineConversion, IgesShapesGoUnderATopNamedAfterTheFile) {
    const std::string iges = folder.File("plate.IGS");
    ASSERT_TRUE(WriteIges(iges));
    ASSERT_EQ(Convert(folder, iges).result, kKaTrelonOk) << ReadText(folder.path() / "run.log");
    Mox_DocumentManager doc;
    Mox_ProtoType* top = LoadTop(doc, folder.File("out/plate.kaf"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Name(top->GetProtoName()), "plate");
    ASSERT_EQ(top->GetChildInsNum(), 1u);
    Mox_ProtoType* part = top->GetChildIns(0)->GetProtoType();
    EXPECT_EQ(Triangles(part, 0), 12u);
    // IGES keeps colours on the faces: each face is blue by its own colour or its mesh's.
    Mox_Mesh_Com* mesh = MeshOf(part);
    ASSERT_EQ(mesh->GetMeshFaceNum(), 6u);
    for (std::size_t f = 0; f < mesh->GetMeshFaceNum(); ++f) {
        Mox_Mesh_Face* face = mesh->GetMeshFace(f);
        ASSERT_TRUE(face->HasColor() || mesh->HasColor()) << f;
        EXPECT_TRUE(Same(face->HasColor() ? face->GetColor() : mesh->GetColor(), kBlue)) << f;
    }
}

// A file the CAD kernel crashes on ends the conversion process only.
TEST_F(EngineConversion, FailuresAreReportedWithTheirCodesAndLeaveTheOldModel) {
    std::ofstream(folder.File("part.prt")) << "not a format the engine reads";
    std::ofstream(folder.File("damaged.step")) << "ISO-10303-21;\nHEADER;\nFILE_NAME('x'";
    std::ofstream(folder.File("empty.igs")) << "";
    ASSERT_TRUE(WriteStep(folder.File("bench.step")));
    const std::string truncated = ReadText(folder.path() / "bench.step");
    std::ofstream(folder.File("cut.step")) << truncated.substr(0, truncated.size() / 2);
    // Dangling references that make Open CASCADE's reader dereference null.
    fs::copy_file(fs::path(KOLTA_FIXTURES) / "kernel-crash.step", folder.path() / "kernel-crash.step");
    struct Case {
        const char* input;
        int result;
    } cases[] = {
        {"part.prt", kKaTrelonUnsupportedFormat}, {"missing.step", kKaTrelonInputMissing},
        {"damaged.step", kKaTrelonReadFailed},    {"empty.igs", kKaTrelonReadFailed},
        {"cut.step", kKaTrelonReadFailed},        {"kernel-crash.step", kKaTrelonWorkerFailed},
    };
    fs::create_directories(folder.path() / "out");
    for (const Case& c : cases) {
        const std::string stem = fs::path(c.input).stem().string();
        std::ofstream(folder.File("out/" + stem + ".kaf")) << "old";
        const int result = Convert(folder, folder.File(c.input)).result;
        // A cut file may still hold shapes; whatever is read must then convert.
        if (std::string(c.input) == "cut.step" && (result == kKaTrelonOk || result == kKaTrelonNoGeometry))
            continue;
        EXPECT_EQ(result, c.result) << c.input;
        EXPECT_EQ(ReadText(folder.path() / "out" / (stem + ".kaf")), "old") << c.input;
    }
    const std::string log = ReadText(folder.path() / "run.log");
    EXPECT_NE(
        log.find("unsupported format: only STEP (.stp, .step) and IGES (.igs, .iges) files are converted "
                 "(-2002)"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("the conversion process ended by signal"), std::string::npos) << log;
}

TEST_F(EngineConversion, WithoutAnOutputFolderTheModelGoesBesideTheInput) {
    fs::create_directories(folder.path() / "cad");
    const std::string step = folder.File("cad/bench.step");
    ASSERT_TRUE(WriteStep(step));
    ConvertConfig task = TaskFor(folder, step);
    task.set_stroutputfilename("");
    ASSERT_EQ(Execute(folder, task).result, kKaTrelonOk);
    Mox_DocumentManager doc;
    EXPECT_NE(LoadTop(doc, folder.File("cad/bench.kaf")), nullptr);
}

TEST_F(EngineConversion, ToleranceFarTooFineForThePartIsBounded) {
    // A kilometre-wide cylinder at a micrometre would be millions of triangles.
    const std::string step = folder.File("silo.step");
    ASSERT_TRUE(WriteStepShape(step, BRepPrimAPI_MakeCylinder(500000, 100000).Shape()));
    ASSERT_EQ(Convert(folder, step, {{0.001, 1}}, 1).result, kKaTrelonOk);
    Mox_DocumentManager doc;
    Mox_ProtoType* top = LoadTop(doc, folder.File("out/silo.kaf"));
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetChildInsNum(), 1u);
    const std::uint32_t triangles = Triangles(top->GetChildIns(0)->GetProtoType(), 0);
    EXPECT_GT(triangles, 100u);
    EXPECT_LT(triangles, 20000u);
    EXPECT_NE(ReadText(folder.path() / "run.log").find("1 parts meshed coarser than asked"),
              std::string::npos);
}

TEST_F(EngineConversion, FacesAndEdgesCarryTheirAnalyticShapes) {
    // A cylinder of radius 10 and height 30 on the XY plane: two plane caps facing out, the
    // side, two circles and the seam line.
    const std::string step = folder.File("pin.step");
    ASSERT_TRUE(WriteStepShape(step, BRepPrimAPI_MakeCylinder(10, 30).Shape()));
    ASSERT_EQ(Convert(folder, step, {{0.1, 5}}, 1).result, kKaTrelonOk);
    Mox_DocumentManager doc;
    Mox_ProtoType* top = LoadTop(doc, folder.File("out/pin.kaf"));
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->GetChildInsNum(), 1u);
    Mox_Mesh_Com* mesh = MeshOf(top->GetChildIns(0)->GetProtoType());
    ASSERT_NE(mesh, nullptr);
    std::multiset<float> capNormals;
    int sides = 0;
    for (std::size_t i = 0; i < mesh->GetMeshFaceNum(); ++i) {
        const Mox_GeometryAttribute* attr = mesh->GetMeshFace(i)->GetGeoAttr();
        ASSERT_NE(attr, nullptr);
        if (attr->GetGeoAttrType() == MoxGeoAttrPlane) {
            const auto* plane = static_cast<const Mox_PlaneFaceAttribute*>(attr);
            capNormals.insert(plane->GetNormal().z);
            // Anchored at the cap's centre.
            EXPECT_NEAR(plane->GetOrigin().x, 0, 1e-3);
            EXPECT_NEAR(plane->GetOrigin().y, 0, 1e-3);
            EXPECT_NEAR(plane->GetOrigin().z, plane->GetNormal().z > 0 ? 30 : 0, 1e-3);
        } else {
            ASSERT_EQ(attr->GetGeoAttrType(), MoxGeoAttrCylinder);
            const auto* side = static_cast<const Mox_CylinderFaceAttribute*>(attr);
            EXPECT_NEAR(side->GetRadius(), 10, 1e-6);
            EXPECT_NEAR(std::fabs(side->GetRevoAxis().z), 1, 1e-6);
            ++sides;
        }
    }
    EXPECT_EQ(capNormals, (std::multiset<float>{-1.0f, 1.0f}));
    EXPECT_EQ(sides, 1);
    std::multiset<float> circleHeights;
    int lines = 0;
    for (std::uint32_t id : mesh->GetMeshEdgeIDs()) {
        const Mox_GeometryAttribute* attr = mesh->GetMeshEdgeByID(id)->GetGeoAttr();
        ASSERT_NE(attr, nullptr);
        if (attr->GetGeoAttrType() == MoxGeoAttrEllipse) {
            const auto* circle = static_cast<const Mox_EllipseAttribute*>(attr);
            EXPECT_NEAR(circle->GetMajorRadius(), 10, 1e-5);
            EXPECT_NEAR(circle->GetMinorRadius(), 10, 1e-5);
            MOX_DIR32 x, y, z;
            circle->GetXYZDir(x, y, z);
            EXPECT_NEAR(std::fabs(z.z), 1, 1e-6);
            circleHeights.insert(std::round(circle->GetCenterPoint().z));
        } else {
            ASSERT_EQ(attr->GetGeoAttrType(), MoxGeoAttrLine);
            const auto* line = static_cast<const Mox_LineAttribute*>(attr);
            EXPECT_NEAR(line->GetLength(), 30, 1e-4);
            EXPECT_NEAR(std::fabs(line->GetDirection().z), 1, 1e-6);
            EXPECT_NEAR(line->GetCenterPoint().z, 15, 1e-4);
            ++lines;
        }
    }
    EXPECT_EQ(circleHeights, (std::multiset<float>{0.0f, 30.0f}));
    EXPECT_EQ(lines, 1);
}

#ifdef SEED_TASK
namespace {

// The widest step, in degrees, between points seen along an axis through origin, leaving out the
// widest one (a face or an arc may cover part of the circle only); 0 for fewer than two points.
double WidestTurn(const std::vector<MOX_PNT32>& points, const MOX_PNT32& o, const MOX_DIR32& a) {
    // Two directions square to the axis.
    const double ax = a.x, ay = a.y, az = a.z;
    const bool alongX = std::fabs(ax) >= 0.9;
    double ux = alongX ? -ay : 0, uy = alongX ? ax : -az, uz = alongX ? 0 : ay;
    const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul, uy /= ul, uz /= ul;
    const double vx = ay * uz - az * uy, vy = az * ux - ax * uz, vz = ax * uy - ay * ux;
    std::set<double> angles;
    for (const MOX_PNT32& p : points) {
        const double dx = p.x - o.x, dy = p.y - o.y, dz = p.z - o.z;
        const double degrees =
            std::atan2(dx * vx + dy * vy + dz * vz, dx * ux + dy * uy + dz * uz) * 180 / M_PI;
        angles.insert(std::round(degrees * 100) / 100);
    }
    if (angles.size() < 2) return 0;
    std::vector<double> steps;
    for (auto it = std::next(angles.begin()); it != angles.end(); ++it) steps.push_back(*it - *std::prev(it));
    steps.push_back(*angles.begin() + 360 - *angles.rbegin());
    std::sort(steps.begin(), steps.end());
    return steps[steps.size() - 2];
}

}  // namespace

// The shipped task converts Open CASCADE's samples with round holes: every face of revolution and
// every circle of the finer level turns in steps of at most 12 degrees about its axis (at the
// schema's 0.5 mm and 30 degrees the link rods' circles take 30 degree steps and the bearing's
// holes are squares), and the models stay small.
TEST_F(EngineConversion, TheShippedTaskDrawsRoundHolesAtASaneSize) {
    // The bearing's faces are all free-form (no axis to measure about): finer than the 547
    // triangles of its squares is what can be counted.
    const struct {
        const char* file;
        std::uint32_t fewest, most;
        bool analytic;
    } cases[] = {
        {"/usr/share/opencascade/data/iges/bearing.iges", 2000, 20000, false},
        {"/usr/share/opencascade/data/step/screw.step", 1000, 20000, true},
        {"/usr/share/opencascade/data/step/linkrods.step", 5000, 60000, true},
    };
    int checked = 0;
    for (const auto& c : cases) {
        if (!fs::exists(c.file)) continue;
        SCOPED_TRACE(c.file);
        ConvertConfig task;
        ASSERT_TRUE(kolta::config::ReadMessageFile(SEED_TASK, task));
        task.set_strinputfilename(c.file);
        task.set_stroutputfilename(folder.File("out"));
        task.set_strlogfullpath(folder.File("run.log"));
        ASSERT_EQ(Execute(folder, task).result, kKaTrelonOk);
        Mox_DocumentManager doc;
        Mox_ProtoType* top = LoadTop(doc, folder.File("out/" + fs::path(c.file).stem().string() + ".kaf"));
        ASSERT_NE(top, nullptr);
        std::uint32_t triangles = 0;
        int round = 0;
        for (std::uint64_t i = 0; i < top->GetChildInsNum(); ++i) {
            Mox_Mesh_Com* mesh = MeshOf(top->GetChildIns(i)->GetProtoType());
            const MeshLODInfo* level = mesh ? mesh->GetMeshLODInfo(0) : nullptr;
            if (!level) continue;
            triangles += level->triangleNum;
            auto pointsOf = [&](const std::vector<std::uint32_t>& indices) {
                std::vector<MOX_PNT32> points;
                for (std::uint32_t index : indices)
                    if (index < level->vertices.size()) points.push_back(level->vertices[index]);
                return points;
            };
            // Faces of revolution about their axes.
            for (std::size_t f = 0; f < mesh->GetMeshFaceNum(); ++f) {
                const Mox_Mesh_Face* face = mesh->GetMeshFace(f);
                const Mox_GeometryAttribute* attr = face->GetGeoAttr();
                const MoxGeoAttrTypeEnum type = attr ? attr->GetGeoAttrType() : MoxGeoAttrNone;
                if ((type != MoxGeoAttrCylinder && type != MoxGeoAttrCone && type != MoxGeoAttrRevolution) ||
                    !face->GetFaceLODInfo(0))
                    continue;
                const auto* axis = static_cast<const Mox_RevolutionFaceAttribute*>(attr);
                ++round;
                EXPECT_LE(WidestTurn(pointsOf(face->GetFaceLODInfo(0)->indices), axis->GetAxisOrigin(),
                                     axis->GetRevoAxis()),
                          12.5)
                    << "face of radius " << axis->GetRadius();
            }
            // Circles and arcs about their centres.
            for (std::uint32_t id : mesh->GetMeshEdgeIDs()) {
                const Mox_Mesh_Edge* edge = mesh->GetMeshEdgeByID(id);
                const Mox_GeometryAttribute* attr = edge ? edge->GetGeoAttr() : nullptr;
                if (!attr || attr->GetGeoAttrType() != MoxGeoAttrEllipse) continue;
                const auto* circle = static_cast<const Mox_EllipseAttribute*>(attr);
                const auto levels = edge->GetAllEdgeLODInfo();
                if (std::fabs(circle->GetMajorRadius() - circle->GetMinorRadius()) > 1e-4f ||
                    !levels.count(0) || !levels.at(0))
                    continue;
                MOX_DIR32 x, y, z;
                circle->GetXYZDir(x, y, z);
                ++round;
                EXPECT_LE(WidestTurn(pointsOf(*levels.at(0)), circle->GetCenterPoint(), z), 12.5)
                    << "circle of radius " << circle->GetMajorRadius();
            }
        }
        EXPECT_EQ(round > 0, c.analytic);
        EXPECT_GE(triangles, c.fewest);
        EXPECT_LE(triangles, c.most);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "occt-misc is not installed";
}
#endif

TEST_F(EngineConversion, UnwritableOutputFolderIsAWriteFailure) {
    const std::string step = folder.File("bench.step");
    ASSERT_TRUE(WriteStep(step));
    std::ofstream(folder.File("out")) << "a file where the folder should be";
    EXPECT_EQ(Convert(folder, step).result, kKaTrelonWriteFailed);
    EXPECT_EQ(ReadText(folder.path() / "out"), "a file where the folder should be");
}

TEST_F(EngineConversion, BadTaskFilesAndCallsOutOfOrderAreRefused) {
    const std::wstring missing = folder.WFile("none.cfg");
    EXPECT_EQ(executeEx(0, 0, missing.c_str(), nullptr), kKaTrelonBadTask);
    std::ofstream(folder.File("bad.cfg"), std::ios::binary) << std::string("\x0a\x09/x", 4);
    const std::wstring bad = folder.WFile("bad.cfg");
    EXPECT_EQ(executeEx(0, 0, bad.c_str(), nullptr), kKaTrelonBadTask);
    ASSERT_TRUE(kolta::config::WriteMessageFile(folder.path() / "empty.cfg", ConvertConfig()));
    const std::wstring empty = folder.WFile("empty.cfg");
    EXPECT_EQ(executeEx(0, 0, empty.c_str(), nullptr), kKaTrelonBadTask) << "no input file named";

    closeAPI(0, 0);
    EXPECT_EQ(executeEx(0, 0, empty.c_str(), nullptr), kKaTrelonNotStarted);
    EXPECT_NE(initDtkAPI(), 0u);
}

}  // namespace
