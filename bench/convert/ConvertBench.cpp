// STEP and IGES to first picture: the converter console turns each file into a KAF model
// (a whole process), then a second process opens the model through the scene document and
// draws its first frame offscreen at 800 x 600 into a PNG; timed beside F3D opening the same
// STEP or IGES file and drawing it at the same size into a PNG. Files: the STEP and IGES
// samples of Open CASCADE's data (package occt-misc), or those given. Run under Xvfb, from a
// Release build folder (kaTrelonApp and libkaTrelon.so beside this program). The triangles are
// those of the model's level 0, at the task's tolerances (F3D meshes at its own).
//
//   kolta_bench_convert [FILE ...] [--repeat N] [--task TASK.cfg] [--dir DIR]   (medians of N)
//   kolta_bench_convert --picture MODEL.kaf OUT.png      (the timed open itself)
//
// The task defaults to the seed task file beside the program (KAFConvertConfig.cfg).

#include <Inventor/nodes/SoSeparator.h>

#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "Mox_Body.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_Mesh_Com.h"
#include "Mox_Platform.h"
#include "Mox_ProtoType.h"
#include "PictureProgram.h"
#include "RenderTest.h"
#include "core/SoCountInfoAction.h"
#include "doc/SoKAF_MainDoc.h"

namespace fs = std::filesystem;
using benchprocess::Now;
using benchprocess::Run;
using benchprocess::Timed;

namespace {

constexpr int kWidth = benchprocess::kPictureWidth;
constexpr int kHeight = benchprocess::kPictureHeight;

// The timed open: 0 when the picture was written.
int Picture(const char* kaf, const char* png) {
    if (!benchprocess::StartPictureProgram()) return 2;
    SoKAF_MainDoc* doc = new SoKAF_MainDoc;
    doc->ref();
    const double t0 = Now();
    if (doc->openDocument(Mox_Platform::PathToWString(kaf)) != 0) return 3;
    Mox_ProtoType* first = doc->getMoxProtoByIndex(0);
    if (!first) return 3;
    doc->setDefaultMoxProto(first->GetID());
    if (doc->serializeFromMox_DocMgr(nullptr, false) != 0) return 3;
    const double t1 = Now();
    SoSeparator* root = rendertest::MakeViewRoot(doc);
    root->ref();
    rendertest::ViewAll(root, kWidth, kHeight);
    const QImage image = rendertest::Render(root, kWidth, kHeight);
    const double t2 = Now();
    if (image.isNull() || !image.save(png)) return 4;
    SoCountInfoAction count;
    count.apply(doc);
    // The phases go to stderr, for a look by hand.
    std::fprintf(stderr, "open+scene %.3f s, first frame %.3f s, %llu triangles\n", t1 - t0, t2 - t1,
                 static_cast<unsigned long long>(count.getTrianCount(0)));
    root->unref();
    doc->clearData();
    doc->unref();
    return 0;
}

// Level-0 triangles of the prototype and everything placed below it, once per instance.
std::uint64_t Triangles(Mox_ProtoType* proto, int depth) {
    if (!proto || depth > 64) return 0;
    std::uint64_t triangles = 0;
    for (std::uint64_t b = 0; b < proto->GetBodyNum(); ++b)
        for (std::uint32_t m = 0; m < proto->GetBody(b)->GetMeshComNum(); ++m)
            if (const MeshLODInfo* level = proto->GetBody(b)->GetMeshCom(m)->GetMeshLODInfo(0))
                triangles += level->triangleNum;
    for (std::uint64_t i = 0; i < proto->GetChildInsNum(); ++i)
        triangles += Triangles(proto->GetChildIns(i)->GetProtoType(), depth + 1);
    return triangles;
}

std::uint64_t ModelTriangles(const std::string& kaf) {
    Mox_DocumentManager doc;
    if (doc.LoadDocument(Mox_Platform::PathToWString(kaf)) != MOX_SUCCESS || doc.GetTopProtoTypeNum() == 0)
        return 0;
    return Triangles(doc.GetTopProtoTypeByIndex(0), 0);
}

std::vector<std::string> SampleFiles() {
    std::vector<std::string> files;
    for (const char* folder : {"/usr/share/opencascade/data/step", "/usr/share/opencascade/data/iges"}) {
        std::error_code ec;
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder, ec)) found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--picture") == 0) return Picture(argv[2], argv[3]);

    const std::string self = benchprocess::Self("kolta_bench_convert");
    const fs::path programs = fs::path(self).parent_path();
    std::vector<std::string> files;
    int repeat = 1;
    std::string task = (programs / "KAFConvertConfig.cfg").string();
    std::string dir = fs::temp_directory_path() / "kolta_bench_convert";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--task" && i + 1 < argc)
            task = argv[++i];
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else
            files.push_back(a);
    }
    if (files.empty()) files = SampleFiles();
    if (files.empty()) {
        std::printf("no STEP or IGES files: install occt-misc or name them\n");
        return 1;
    }
    fs::create_directories(dir);
    const std::string console = (programs / "kaTrelonApp").string();

    const bool haveF3d = Run({"f3d", "--version"}) >= 0.0;
    if (!haveF3d) std::printf("f3d is missing: install it with bench/open/setup.sh\n");
    std::printf("STEP/IGES to first picture at %dx%d, whole processes, median of %d (seconds)\n", kWidth,
                kHeight, repeat);
    std::printf("%-16s %10s %9s %9s %9s %9s %8s\n", "file", "triangles", "convert", "open", "Kolta", "F3D",
                "ratio");
    for (const std::string& file : files) {
        const std::string stem = fs::path(file).stem().string();
        const std::string kaf = dir + "/" + stem + ".kaf";
        const std::string koltaPng = dir + "/" + stem + "-kolta.png", f3dPng = dir + "/" + stem + "-f3d.png";
        Timed convert({console, file, dir, dir + "/convert.log", "0", "0", task}, kaf);
        Timed open({self, "--picture", kaf, koltaPng}, koltaPng);
        Timed f3d({"f3d", "--output=" + f3dPng,
                   "--resolution=" + std::to_string(kWidth) + "," + std::to_string(kHeight), file},
                  f3dPng);
        std::vector<double> totals;
        // Turn about, so that both see the same load of a shared machine.
        for (int i = 0; i < repeat; ++i) {
            convert.RunOnce();
            open.RunOnce();
            if (!convert.failed && !open.failed) totals.push_back(convert.times.back() + open.times.back());
            if (haveF3d) f3d.RunOnce();
        }
        const double kolta = convert.failed || open.failed ? -1.0 : benchprocess::Median(totals);
        const double other = haveF3d ? f3d.Median() : -1.0;
        char ratio[32] = "";
        if (kolta > 0.0 && other > 0.0) std::snprintf(ratio, sizeof ratio, "%.2fx", kolta / other);
        std::printf("%-16s %10llu %9s %9s %9s %9s %8s\n", fs::path(file).filename().string().c_str(),
                    static_cast<unsigned long long>(ModelTriangles(kaf)),
                    benchprocess::Seconds(convert.Median()).c_str(),
                    benchprocess::Seconds(open.Median()).c_str(), benchprocess::Seconds(kolta).c_str(),
                    benchprocess::Seconds(other).c_str(), ratio);
        std::fflush(stdout);
    }
    std::printf("pictures in %s\n", dir.c_str());
    return 0;
}
