// Clash detection benchmark: two generated sphere meshes (interpenetrating, within tolerance,
// clear) checked by the project's intersection action (one set and two sets, cold and through the
// shape cache) and by Coin's SoIntersectionDetectionAction, each run in a child process so that
// its peak memory is its own.
//
//   kolta_bench_clash [--quick] [--only kolta|coin] [triangles per mesh ...]
//
// Without sizes: 100000 and 1000000 triangles a mesh; --quick: 20000.

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "CoinIntersection.h"
#include "SceneExtInit.h"
#include "SoIntersectionDetectionExtAction.h"
#include "coinext/CoinExt.h"
#include "coinext/SoBrepFaceSet.h"

namespace {

using benchfig::Clock;
using benchfig::Seconds;
using benchfig::StatusKiB;

// A UV sphere of radius 1 with about the given number of triangles.
SoBrepFaceSet* Sphere(int triangles) {
    const int rings = std::max(4, int(std::sqrt(triangles / 4.0)));
    const int segments = std::max(8, triangles / (2 * rings));
    std::vector<SbVec3f> points;
    for (int r = 0; r <= rings; ++r) {
        const double theta = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * M_PI * s / segments;
            points.emplace_back(float(std::sin(theta) * std::cos(phi)),
                                float(std::sin(theta) * std::sin(phi)), float(std::cos(theta)));
        }
    }
    std::vector<int> index;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * segments + s, b = r * segments + (s + 1) % segments;
            const int c = a + segments, d = b + segments;
            if (r > 0) index.insert(index.end(), {a, c, b, -1});
            if (r < rings - 1) index.insert(index.end(), {b, c, d, -1});
        }
    }
    auto* shape = new SoBrepFaceSet;
    auto* vp = new SoVertexProperty;
    vp->vertex.setValues(0, int(points.size()), points.data());
    shape->vertexProperty = vp;
    shape->coordIndex.setValues(0, int(index.size()), index.data());
    return shape;
}

struct Scene {
    SoSeparator* root;
    SoPath* first;
    SoPath* second;
    int triangles;
};

// Two spheres side by side, the second moved by offset along x.
Scene MakeScene(int triangles, float offset) {
    Scene scene;
    scene.root = new SoSeparator;
    scene.root->ref();
    SoBrepFaceSet* shapes[2] = {Sphere(triangles), Sphere(triangles)};
    for (int i = 0; i < 2; ++i) {
        auto* sep = new SoSeparator;
        auto* move = new SoTranslation;
        move->translation = SbVec3f(i * offset, 0, 0);
        sep->addChild(move);
        sep->addChild(shapes[i]);
        scene.root->addChild(sep);
    }
    SoPath* paths[2];
    for (int i = 0; i < 2; ++i) {
        SoSearchAction search;
        search.setNode(shapes[i]);
        search.apply(scene.root);
        paths[i] = search.getPath()->copy();
        paths[i]->ref();
    }
    scene.first = paths[0];
    scene.second = paths[1];
    scene.triangles = (shapes[0]->coordIndex.getNum() / 4);
    return scene;
}

SoIntersectionDetectionExtAction::Resp CountPair(void* closure, const SoIntersectingPrimitive*,
                                                 const SoIntersectingPrimitive*, float) {
    ++*static_cast<long*>(closure);
    return SoIntersectionDetectionExtAction::NEXT_TRIANGLE_PAIR;
}

struct Figures {
    double seconds;
    long pairs;
    long peakKiB;
};

// Runs job in a child process and returns its time, answer and peak memory above the parent's.
Figures InChild(const std::function<long()>& job) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return {-1, -1, -1};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        const long base = StatusKiB("VmRSS:");
        const Clock::time_point start = Clock::now();
        Figures f;
        f.pairs = job();
        f.seconds = Seconds(start);
        f.peakKiB = StatusKiB("VmHWM:") - base;
        std::fflush(stdout);
        if (write(pipefd[1], &f, sizeof f) != sizeof f) _exit(1);
        _exit(0);
    }
    close(pipefd[1]);
    Figures f{-1, -1, -1};
    if (read(pipefd[0], &f, sizeof f) != sizeof f) f = {-1, -1, -1};
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

void Print(const char* engine, const char* mode, const Figures& f) {
    std::printf("  %-8s %-28s %9.3f s %10ld pairs %9.1f MiB\n", engine, mode, f.seconds, f.pairs,
                f.peakKiB / 1024.0);
}

const char* g_only = nullptr;
bool Runs(const char* engine) {
    return !g_only || std::strcmp(g_only, engine) == 0;
}

void RunCase(int triangles, const char* name, float offset, float epsilon) {
    Scene scene = MakeScene(triangles, offset);
    std::printf("%s, %d triangles a mesh, epsilon %g\n", name, scene.triangles, epsilon);
    if (Runs("kolta")) {
        // A fresh action with the epsilon, counting the pairs that apply reports.
        auto kolta = [&](const std::function<void(SoIntersectionDetectionExtAction&)>& apply) {
            return InChild([&] {
                long pairs = 0;
                SoIntersectionDetectionExtAction action;
                action.setIntersectionDetectionEpsilon(epsilon);
                action.addIntersectionCallback(CountPair, &pairs);
                apply(action);
                return pairs;
            });
        };
        Print("Kolta", "one set (apply)",
              kolta([&](SoIntersectionDetectionExtAction& a) { a.apply(scene.root); }));
        Print("Kolta", "two sets (apply1/apply2)", kolta([&](SoIntersectionDetectionExtAction& a) {
                  a.apply1(scene.first);
                  a.apply2(scene.second);
              }));
        Print("Kolta", "two sets in phases, cached", InChild([&] {
                  long pairs = 0;
                  SoIntersectionDetectionExtAction action;
                  action.setIntersectionDetectionEpsilon(epsilon);
                  action.addIntersectionCallback(CountPair, &pairs);
                  SbList<SbTri3f*> tris;
                  Clock::time_point start = Clock::now();
                  action.apply1(scene.first);
                  const double collect = Seconds(start);
                  start = Clock::now();
                  action.GetIns1Triangles(tris);
                  const double triangulate = Seconds(start);
                  start = Clock::now();
                  action.apply2(scene.second);  // collects set 2, triangulates it, builds the octree, tests
                  const double rest = Seconds(start);
                  start = Clock::now();
                  pairs = 0;
                  action.apply1(scene.first);
                  action.apply2(scene.second);  // triangles and octrees come from the cache
                  std::printf(
                      "  %-8s collect set 1 %.3f s, triangulate set 1 %.3f s, set 2 to answer %.3f s, "
                      "again through the cache %.3f s\n",
                      "Kolta", collect, triangulate, rest, Seconds(start));
                  return pairs;
              }));
    }
    if (Runs("coin"))
        Print("Coin", "SoIntersectionDetectionAction",
              InChild([&] { return CoinIntersectionPairs(scene.root, epsilon); }));
    scene.first->unref();
    scene.second->unref();
    scene.root->unref();
}

}  // namespace

int main(int argc, char** argv) {
    SoDB::init();
    initCoinExtClass();
    initSceneExtClass();
    std::vector<int> sizes;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            g_only = argv[++i];
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = quick ? std::vector<int>{20000} : std::vector<int>{100000, 1000000};
    for (int triangles : sizes) {
        RunCase(triangles, "interpenetrating (centres 1.5 apart)", 1.5f, 0.0f);
        RunCase(triangles, "interpenetrating, distance mode", 1.5f, 0.001f);
        RunCase(triangles, "within tolerance (gap 0.0005)", 2.0005f, 0.001f);
        RunCase(triangles, "clear (gap 0.1)", 2.1f, 0.001f);
    }
    return 0;
}
