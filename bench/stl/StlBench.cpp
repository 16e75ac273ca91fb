// STL reading benchmark: Kolta's reader with welding against assimp (with vertex joining) and
// Open CASCADE's RWStl, on a generated sphere (binary and ASCII) and on the real head.stl; plus
// the section of the generated mesh by a plane. Each reading runs in a child process so that
// its peak memory is its own.
//
//   kolta_bench_stl [triangles] [--repeat N] [--dir DIR] [--keep] [--kolta-only]
//
// With --repeat N every figure is the median of N runs.
//
// triangles defaults to 1000000 (about half a minute in all); 5000000 is the large run.

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <algorithm>
#include <assimp/Importer.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "StlBenchFiles.h"
#include "geometry/MeshTools.h"

namespace {

using stlbench::FindHead;
using stlbench::MakeSphere;
using stlbench::Sphere;
using stlbench::WriteAscii;
using stlbench::WriteBinary;

struct Figures {
    int ok = 0;
    double seconds = 0.0;
    unsigned long long triangles = 0;
    unsigned long long vertices = 0;
};

struct Measured {
    Figures f;
    double peakMB = 0.0;
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs `work` in a child process; returns its figures and its peak resident memory.
Measured InChild(const std::function<Figures()>& work) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Figures f = work();
        if (::write(fds[1], &f, sizeof f) != ssize_t(sizeof f)) _exit(2);
        _exit(0);
    }
    ::close(fds[1]);
    Measured m;
    if (::read(fds[0], &m.f, sizeof m.f) != ssize_t(sizeof m.f)) m.f.ok = 0;
    ::close(fds[0]);
    int status = 0;
    struct rusage usage;
    ::wait4(pid, &status, 0, &usage);
    m.peakMB = usage.ru_maxrss / 1024.0;
    return m;
}

// The run of median time among `repeat` runs (failed runs count as the slowest).
Measured Median(int repeat, const std::function<Figures()>& work) {
    std::vector<Measured> runs;
    for (int i = 0; i < repeat; ++i) runs.push_back(InChild(work));
    std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) {
        if (a.f.ok != b.f.ok) return a.f.ok > b.f.ok;
        return a.f.seconds < b.f.seconds;
    });
    return runs[runs.size() / 2];
}

// --- the readers ---

Figures ReadKolta(const std::string& path) {
    std::vector<_vtx> vertices;
    std::vector<int> indices;
    const double t0 = Now();
    const int r = MeshTools::ReadSTL(path.c_str(), vertices, indices);
    Figures f;
    f.seconds = Now() - t0;
    f.ok = r == 0;
    f.triangles = indices.size() / 3;
    f.vertices = vertices.size();
    return f;
}

Figures ReadAssimp(const std::string& path) {
    const double t0 = Now();
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_JoinIdenticalVertices);
    Figures f;
    f.seconds = Now() - t0;
    f.ok = scene != nullptr;
    if (scene)
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) {
            f.triangles += scene->mMeshes[i]->mNumFaces;
            f.vertices += scene->mMeshes[i]->mNumVertices;
        }
    return f;
}

Figures ReadOcct(const std::string& path) {
    const double t0 = Now();
    Handle(Poly_Triangulation) mesh = RWStl::ReadFile(path.c_str());
    Figures f;
    f.seconds = Now() - t0;
    f.ok = !mesh.IsNull();
    if (f.ok) {
        f.triangles = mesh->NbTriangles();
        f.vertices = mesh->NbNodes();
    }
    return f;
}

// The floor of any binary reader: map the file and copy its triangle records into an array.
Figures PlainCopy(const std::string& path) {
    Figures f;
    const double t0 = Now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return f;
    struct stat st;
    ::fstat(fd, &st);
    const std::size_t size = std::size_t(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED || size < 84) return f;
    const std::size_t count = (size - 84) / 50;
    std::vector<unsigned char> records(count * 50);
    std::memcpy(records.data(), static_cast<const unsigned char*>(p) + 84, records.size());
    ::munmap(p, size);
    f.seconds = Now() - t0;
    f.ok = 1;
    f.triangles = count;
    asm volatile("" : : "g"(records.data()) : "memory");  // the copy must not be optimised away
    return f;
}

// --- the generated model ---

void Warm(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    static char buffer[1 << 16];
    while (std::fread(buffer, 1, sizeof buffer, f) > 0) {
    }
    std::fclose(f);
}

void Row(const std::string& file, const char* reader, const Measured& m, double baseMB,
         const std::string& note) {
    if (!m.f.ok) {
        std::printf("%-22s %-18s failed\n", file.c_str(), reader);
        return;
    }
    std::printf("%-22s %-18s %10llu %10llu %9.1f %9.2f %8.1f  %s\n", file.c_str(), reader, m.f.triangles,
                m.f.vertices, m.f.seconds * 1e3, m.f.triangles / m.f.seconds / 1e6,
                std::max(0.0, m.peakMB - baseMB), note.c_str());
}

std::string Ratio(const char* what, double kolta, const Measured& other) {
    if (!other.f.ok || kolta <= 0) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2fx", what, other.f.seconds / kolta);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long triangles = 1000000;
    int repeat = 1;
    bool keep = false;
    bool koltaOnly = false;  // the peers are skipped (for quick runs while working on the reader)
    std::string dir =
        (std::filesystem::temp_directory_path() / ("kolta-bench-stl-" + std::to_string(::getpid()))).string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else if (a == "--kolta-only")
            koltaOnly = true;
        else if (a == "-h" || a == "--help") {
            std::printf("usage: %s [triangles] [--repeat N] [--dir DIR] [--keep] [--kolta-only]\n", argv[0]);
            return 0;
        } else
            triangles = std::strtoull(a.c_str(), nullptr, 10);
    }
    std::filesystem::create_directories(dir);
    const std::string bin = dir + "/sphere.bin.stl", ascii = dir + "/sphere.ascii.stl";
    const Measured made = InChild([&] {
        Sphere s = MakeSphere(triangles);
        Figures f;
        f.ok = WriteBinary(bin, s.corners) && WriteAscii(ascii, s.corners);
        f.triangles = s.indices.size() / 3;
        return f;
    });
    if (!made.f.ok) {
        std::fprintf(stderr, "cannot write the generated files in %s\n", dir.c_str());
        return 1;
    }
    const double baseMB = InChild([] {
                              Figures f;
                              f.ok = 1;
                              return f;
                          }).peakMB;
    char sphereName[32];
    std::snprintf(sphereName, sizeof sphereName, "sphere %.2gM", made.f.triangles / 1e6);

    std::printf("%-22s %-18s %10s %10s %9s %9s %8s\n", "file", "reader", "triangles", "vertices", "ms",
                "Mtri/s", "peak MB");
    struct File {
        std::string name, path;
        bool binary;
    };
    std::vector<File> files{{std::string(sphereName) + " binary", bin, true},
                            {std::string(sphereName) + " ASCII", ascii, false}};
    const std::string head = FindHead();
    if (!head.empty())
        files.push_back({"head.stl (binary)", head, true});
    else
        std::printf("head.stl not found (package occt-misc)\n");

    for (const File& file : files) {
        Warm(file.path);
        const Measured kolta = Median(repeat, [&] { return ReadKolta(file.path); });
        const Measured assimp =
            koltaOnly ? Measured() : Median(repeat, [&] { return ReadAssimp(file.path); });
        const Measured occt = koltaOnly ? Measured() : Median(repeat, [&] { return ReadOcct(file.path); });
        const double k = kolta.f.ok ? kolta.f.seconds : 0.0;
        if (file.binary) {
            const Measured copy = Median(repeat, [&] { return PlainCopy(file.path); });
            char note[64] = "";
            if (copy.f.ok && copy.f.seconds > 0)
                std::snprintf(note, sizeof note, "Kolta / copy %.2fx", k / copy.f.seconds);
            Row(file.name, "plain copy", copy, baseMB, note);
        }
        Row(file.name, "Kolta + weld", kolta, baseMB,
            Ratio("vs assimp", k, assimp) + "  " + Ratio("vs OCCT", k, occt));
        if (koltaOnly) continue;
        Row(file.name, "assimp + join", assimp, baseMB, "");
        Row(file.name, "OCCT RWStl", occt, baseMB, "");
    }

    // The section of the generated mesh by a plane across it.
    const Measured section = Median(repeat, [&] {
        Sphere s = MakeSphere(triangles);
        std::vector<_vtx> points;
        std::vector<std::vector<int>> polylines, loops;
        const double t0 = Now();
        MeshTools::CalculateSections(s.vertices, s.indices, _vtx{0, 0, 0.3}, _vtx{0, 0, 1}, points, polylines,
                                     loops);
        Figures f;
        f.seconds = Now() - t0;
        f.ok = polylines.size() == 1;
        f.triangles = s.indices.size() / 3;
        f.vertices = points.size();
        return f;
    });
    std::printf("\nsection of %s by z = 0.3: %.1f ms, %.1f Mtri/s, %llu section points%s\n", sphereName,
                section.f.seconds * 1e3, section.f.triangles / section.f.seconds / 1e6, section.f.vertices,
                section.f.ok ? ", one closed polyline" : " (unexpected polylines)");

    if (!keep) std::filesystem::remove_all(dir);
    return 0;
}
