// Open to first picture: the whole `Kolta --screenshot OUT FILE` (the maximised window, its
// ribbon and tree, and the model's first frame) timed beside `f3d --output` drawing the same
// triangles at the same window size. Files: a cube of 12 triangles (the fixed start-up of both),
// generated binary spheres of the given triangle counts, the first also as ASCII, the real
// head.stl and bearing.stl, and a generated KAF of one part (F3D gets its triangles as a binary
// STL). A run of Kolta without a model times the window,
// ribbon and tree alone. The last column is the mesh kit alone drawing an STL file offscreen at
// 800 x 600 (no window), for a look at what the window adds. Run under Xvfb.
//
//   kolta_bench_open [triangles ...] [--kaf N] [--repeat N] [--dir DIR] [--keep]  (medians of N)
//   kolta_bench_open --picture FILE.stl OUT.png   (the mesh kit alone, phases on stderr)
//
// triangles default to 1000000 and 5000000, the KAF to 5000000 (0: none).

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
#include "KafBenchModel.h"
#include "Mox_Platform.h"
#include "PictureProgram.h"
#include "RenderTest.h"
#include "StlBenchFiles.h"
#include "core/SoKAF_State.h"
#include "geometry/MeshTools.h"
#include "geometry/SoKAF_MeshKit.h"

using benchprocess::Load;
using benchprocess::Now;
using benchprocess::Run;
using benchprocess::Timed;

namespace {

// Writes the generated model as KAF and its level-0 triangles as binary STL.
bool WriteKafModel(unsigned long long triangles, const std::string& kaf, const std::string& stl) {
    std::unique_ptr<Mox_DocumentManager> doc = kafbench::BuildDocument(triangles, 1);
    if (doc->SaveDocumentAs(Mox_Platform::PathToWString(kaf), MoxFileSaveOneFile) != MOX_SUCCESS)
        return false;
    return stlbench::WriteBinary(stl, kafbench::DocumentCorners(*doc));
}

// The twelve triangles of a cube of side 1, as an exporter writes them.
std::vector<float> CubeCorners() {
    const float p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                           {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    std::vector<float> corners;
    for (const auto& f : faces)
        for (int corner : {f[0], f[1], f[2], f[0], f[2], f[3]})
            corners.insert(corners.end(), p[corner], p[corner] + 3);
    return corners;
}

// The kit alone, for a look beside the whole program: opens an STL file as a mesh kit and
// draws its first frame offscreen at 800 x 600 into a PNG; 0 when the picture was written.
constexpr int kWidth = benchprocess::kPictureWidth;
constexpr int kHeight = benchprocess::kPictureHeight;

int Picture(const char* stl, const char* png) {
    if (!benchprocess::StartPictureProgram()) return 2;
    SoKAF_State* state = new SoKAF_State;
    state->ref();
    SoKAF_MeshKit* kit = new SoKAF_MeshKit(state);
    SoSeparator* root = rendertest::MakeViewRoot(kit);
    root->ref();
    // The phases go to stderr, for a look by hand: read and weld, kit, first frame, PNG.
    const double t0 = Now();
    _stlMesh mesh;
    if (MeshTools::ReadSTL(stl, mesh.vertices, mesh.indices) != MeshTools::STL_OK) return 3;
    const double t1 = Now();
    if (kit->serializeFromSTL_Mesh(mesh) != 0) return 3;
    std::vector<_vtx>().swap(mesh.vertices);
    std::vector<int>().swap(mesh.indices);
    const double t2 = Now();
    rendertest::ViewAll(root, kWidth, kHeight);
    const QImage image = rendertest::Render(root, kWidth, kHeight);
    const double t3 = Now();
    if (image.isNull() || !image.save(png)) return 4;
    std::fprintf(stderr, "read+weld %.3f s, kit %.3f s, first frame %.3f s, png %.3f s\n", t1 - t0, t2 - t1,
                 t3 - t2, Now() - t3);
    root->unref();
    state->unref();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--picture") == 0) return Picture(argv[2], argv[3]);
    std::vector<unsigned long long> counts;
    unsigned long long kafTriangles = 5000000;
    int repeat = 1;
    bool keep = false;
    std::string dir = std::filesystem::temp_directory_path() / "kolta_bench_open";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--kaf" && i + 1 < argc)
            kafTriangles = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else
            counts.push_back(std::strtoull(a.c_str(), nullptr, 10));
    }
    if (counts.empty()) counts = {1000000, 5000000};
    std::filesystem::create_directories(dir);

    // Kolta keeps its configuration under a home of its own, made by a first run that is not
    // timed; that run's picture gives the window size F3D draws at.
    const std::string kolta =
        (std::filesystem::path(benchprocess::Self("Kolta")).parent_path() / "Kolta").string();
    const std::string home = dir + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string koltaPng = dir + "/kolta.png", f3dPng = dir + "/f3d.png";
    std::filesystem::remove(koltaPng);
    if (Run({kolta, "--screenshot", koltaPng}) < 0.0) {
        std::printf("%s --screenshot failed (run under Xvfb, from a build with Kolta)\n", kolta.c_str());
        return 1;
    }
    const QImage window(QString::fromStdString(koltaPng));
    if (window.isNull()) return 1;
    const int width = window.width(), height = window.height();

    // Paths of Kolta's file and F3D's file; a model of none times the window alone.
    struct File {
        std::string name, kolta, f3d;
    };
    std::vector<File> files{{"no model (window only)", "", ""}};
    const std::string cube = dir + "/cube-12.stl";
    if (!stlbench::WriteBinary(cube, CubeCorners())) return 1;
    files.push_back({"cube 12 binary", cube, cube});
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const stlbench::Sphere s = stlbench::MakeSphere(counts[i]);
        const std::string stem = dir + "/sphere-" + std::to_string(s.indices.size() / 3);
        if (!stlbench::WriteBinary(stem + ".stl", s.corners)) return 1;
        const std::string name = "sphere " + std::to_string(s.indices.size() / 3);
        files.push_back({name + " binary", stem + ".stl", stem + ".stl"});
        if (i == 0) {
            if (!stlbench::WriteAscii(stem + "-ascii.stl", s.corners)) return 1;
            files.push_back({name + " ASCII", stem + "-ascii.stl", stem + "-ascii.stl"});
        }
    }
    for (const char* sample : {"head.stl", "bearing.stl"}) {
        const std::string path = stlbench::FindSample(sample);
        if (!path.empty()) files.push_back({std::string(sample) + " (real)", path, path});
    }
    if (kafTriangles > 0) {
        const std::string stem = dir + "/grid-" + std::to_string(kafTriangles);
        if (!WriteKafModel(kafTriangles, stem + ".kaf", stem + ".stl")) return 1;
        files.push_back(
            {"KAF " + std::to_string(kafTriangles) + " (F3D: STL)", stem + ".kaf", stem + ".stl"});
    }

    const bool haveF3d = Run({"f3d", "--version"}) >= 0.0;
    if (!haveF3d) std::printf("f3d is missing: install it with bench/open/setup.sh\n");
    std::printf("Open to first picture in a %dx%d window, whole processes, median of %d (seconds)\n", width,
                height, repeat);
    std::printf("load average at the start: %s\n", Load().c_str());
    std::printf("%-30s %10s %10s %8s %10s\n", "file", "Kolta", "F3D", "ratio", "kit only");
    const std::string self = benchprocess::Self("kolta_bench_open"), kitPng = dir + "/kit.png";
    for (const File& f : files) {
        std::vector<std::string> koltaCommand{kolta, "--screenshot", koltaPng};
        if (!f.kolta.empty()) koltaCommand.push_back(f.kolta);
        Timed koltaRun(koltaCommand, koltaPng);
        Timed f3dRun({"f3d", "--output=" + f3dPng,
                      "--resolution=" + std::to_string(width) + "," + std::to_string(height), f.f3d},
                     f3dPng);
        Timed kitRun({self, "--picture", f.kolta, kitPng}, kitPng);
        const bool withF3d = haveF3d && !f.f3d.empty();
        const bool withKit = f.kolta.size() > 4 && f.kolta.compare(f.kolta.size() - 4, 4, ".stl") == 0;
        // Turn about, so that both see the same load of a shared machine.
        for (int i = 0; i < repeat; ++i) {
            koltaRun.RunOnce();
            if (withF3d) f3dRun.RunOnce();
            if (withKit) kitRun.RunOnce();
        }
        const double k = koltaRun.Median();
        const double p = withF3d ? f3dRun.Median() : -1.0;
        char ratio[32] = "";
        if (k > 0.0 && p > 0.0) std::snprintf(ratio, sizeof ratio, "%.2fx", k / p);
        std::printf("%-30s %10s %10s %8s %10s\n", f.name.c_str(), benchprocess::Seconds(k).c_str(),
                    withF3d ? benchprocess::Seconds(p).c_str() : "-", ratio,
                    withKit ? benchprocess::Seconds(kitRun.Median()).c_str() : "-");
        std::fflush(stdout);
    }
    std::printf("load average at the end: %s\n", Load().c_str());
    if (!keep)
        for (const File& f : files) {
            if (f.kolta.rfind(dir, 0) == 0) std::filesystem::remove(f.kolta);
            if (f.f3d.rfind(dir, 0) == 0) std::filesystem::remove(f.f3d);
        }
    return 0;
}
