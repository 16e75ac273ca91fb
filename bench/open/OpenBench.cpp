// Open to first picture: a whole process that opens an STL file as a mesh kit and draws its
// first frame offscreen at 800 x 600 into a PNG, timed beside F3D drawing the same file at the
// same size into a PNG. Files: generated binary spheres of the given triangle counts, the first
// also as ASCII, and the real head.stl. Run under Xvfb.
//
//   kolta_bench_open [triangles ...] [--repeat N] [--dir DIR] [--keep]   (medians of N runs)
//   kolta_bench_open --picture FILE.stl OUT.png     (the timed program itself)
//
// triangles default to 1000000 and 5000000.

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
#include "MeshTools.h"
#include "PictureProgram.h"
#include "RenderTest.h"
#include "SoKAF_MeshKit.h"
#include "SoKAF_State.h"
#include "StlBenchFiles.h"

using benchprocess::Now;
using benchprocess::Run;
using benchprocess::Timed;

namespace {

constexpr int kWidth = benchprocess::kPictureWidth;
constexpr int kHeight = benchprocess::kPictureHeight;

// The timed program: 0 when the picture was written.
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
    int repeat = 1;
    bool keep = false;
    std::string dir = std::filesystem::temp_directory_path() / "kolta_bench_open";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else
            counts.push_back(std::strtoull(a.c_str(), nullptr, 10));
    }
    if (counts.empty()) counts = {1000000, 5000000};
    std::filesystem::create_directories(dir);

    struct File {
        std::string name, path;
    };
    std::vector<File> files;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const stlbench::Sphere s = stlbench::MakeSphere(counts[i]);
        const std::string stem = dir + "/sphere-" + std::to_string(s.indices.size() / 3);
        if (!stlbench::WriteBinary(stem + ".stl", s.corners)) return 1;
        files.push_back({"sphere " + std::to_string(s.indices.size() / 3) + " binary", stem + ".stl"});
        if (i == 0) {
            if (!stlbench::WriteAscii(stem + "-ascii.stl", s.corners)) return 1;
            files.push_back(
                {"sphere " + std::to_string(s.indices.size() / 3) + " ASCII", stem + "-ascii.stl"});
        }
    }
    const std::string head = stlbench::FindHead();
    if (!head.empty()) files.push_back({"head.stl (real)", head});

    const std::string self = benchprocess::Self("kolta_bench_open");
    const bool haveF3d = Run({"f3d", "--version"}) >= 0.0;
    if (!haveF3d) std::printf("f3d is missing: install it with bench/open/setup.sh\n");
    std::printf("Open to first picture at %dx%d, whole processes, median of %d (seconds)\n", kWidth, kHeight,
                repeat);
    std::printf("%-26s %10s %10s %8s\n", "file", "Kolta", "F3D", "ratio");
    for (const File& f : files) {
        const std::string koltaPng = dir + "/kolta.png", f3dPng = dir + "/f3d.png";
        Timed koltaRun({self, "--picture", f.path, koltaPng}, koltaPng);
        Timed f3dRun({"f3d", "--output=" + f3dPng,
                      "--resolution=" + std::to_string(kWidth) + "," + std::to_string(kHeight), f.path},
                     f3dPng);
        // Turn about, so that both see the same load of a shared machine.
        for (int i = 0; i < repeat; ++i) {
            koltaRun.RunOnce();
            if (haveF3d) f3dRun.RunOnce();
        }
        const double kolta = koltaRun.Median();
        const double f3d = haveF3d ? f3dRun.Median() : -1.0;
        char ratio[32] = "";
        if (kolta > 0.0 && f3d > 0.0) std::snprintf(ratio, sizeof ratio, "%.2fx", kolta / f3d);
        std::printf("%-26s %10s %10s %8s\n", f.name.c_str(), benchprocess::Seconds(kolta).c_str(),
                    benchprocess::Seconds(f3d).c_str(), ratio);
        std::fflush(stdout);
    }
    if (!keep)
        for (const File& f : files)
            if (f.path.rfind(dir, 0) == 0) std::filesystem::remove(f.path);
    return 0;
}
