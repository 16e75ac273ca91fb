// Assembly clash benchmark: generated assemblies of sphere parts in pairs (interpenetrating,
// within the tolerance, clear, and a small sphere nested inside a large one), checked pair by
// pair as the clash engine does it with the project's intersection action, with Coin's
// SoIntersectionDetectionAction over the whole scene, and with FCL 0.7 (OBBRSS models, a dynamic
// AABB tree broad phase, collide and distance). Kolta's pair tests use every CPU the process may
// run on, FCL and Coin one. All work on the same float triangles, each run in a child process of
// its own so that its peak memory is its own; the clashing pairs and their kinds are compared
// with FCL's. With --repeat N every time is the median of N runs (the answers of the first).
//
//   kolta_bench_clash_assembly [--quick] [--repeat N] [--only kolta|fcl|coin] [parts triangles ...]
//
// Without arguments: 10, 100 and 1000 parts at 1000 and 10000 triangles a part; --quick: 10 parts
// at 10000 triangles and 100 parts at 1000.

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTranslation.h>
#include <Inventor/nodes/SoVertexProperty.h>
#include <fcl/fcl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchFigures.h"
#include "ClashBroadPhase.h"
#include "CoinIntersection.h"
#include "SceneExtInit.h"
#include "SoIntersectionDetectionExtAction.h"
#include "coinext/CoinExt.h"
#include "coinext/SoBrepFaceSet.h"

namespace {

using benchfig::Clock;
using benchfig::Seconds;
using benchfig::StatusKiB;

const float kTolerance = 0.1f;
const float kMargin = 0.001f;

struct Mesh {
    std::vector<SbVec3f> points;  // world coordinates
    std::vector<int> triangles;
};

// A UV sphere of about the given number of triangles.
Mesh Sphere(int triangles, const SbVec3f& centre, float radius) {
    const int rings = std::max(4, int(std::sqrt(triangles / 4.0)));
    const int segments = std::max(8, triangles / (2 * rings));
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const double theta = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * M_PI * s / segments;
            m.points.push_back(centre + SbVec3f(float(radius * std::sin(theta) * std::cos(phi)),
                                                float(radius * std::sin(theta) * std::sin(phi)),
                                                float(radius * std::cos(theta))));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const int a = r * segments + s, b = r * segments + (s + 1) % segments;
            const int c = a + segments, d = b + segments;
            if (r > 0) m.triangles.insert(m.triangles.end(), {a, c, b});
            if (r < rings - 1) m.triangles.insert(m.triangles.end(), {b, c, d});
        }
    }
    return m;
}

// Parts in pairs, laid out on a grid; pair k is of kind k % 4: interpenetrating by 0.3, 0.05
// apart (within the tolerance), 0.5 apart (clear), a small sphere inside a large one.
std::vector<Mesh> Assembly(int parts, int triangles) {
    std::vector<Mesh> meshes;
    const int perRow = std::max(1, int(std::sqrt(parts / 2.0)));
    for (int k = 0; 2 * k < parts; ++k) {
        const SbVec3f at(8.0f * float(k % perRow), 8.0f * float(k / perRow), 0);
        switch (k % 4) {
            case 0:
                meshes.push_back(Sphere(triangles, at, 1));
                meshes.push_back(Sphere(triangles, at + SbVec3f(1.7f, 0, 0), 1));
                break;
            case 1:
                meshes.push_back(Sphere(triangles, at, 1));
                meshes.push_back(Sphere(triangles, at + SbVec3f(2.05f, 0, 0), 1));
                break;
            case 2:
                meshes.push_back(Sphere(triangles, at, 1));
                meshes.push_back(Sphere(triangles, at + SbVec3f(2.5f, 0, 0), 1));
                break;
            default:
                meshes.push_back(Sphere(triangles, at, 2));
                meshes.push_back(Sphere(triangles, at, 0.5f));
                break;
        }
    }
    meshes.resize(std::min<size_t>(meshes.size(), size_t(parts)));
    return meshes;
}

SoBrepFaceSet* FaceSet(const Mesh& m) {
    auto* shape = new SoBrepFaceSet;
    auto* vp = new SoVertexProperty;
    vp->vertex.setValues(0, int(m.points.size()), m.points.data());
    shape->vertexProperty = vp;
    std::vector<int> index;
    for (size_t i = 0; i < m.triangles.size(); i += 3)
        index.insert(index.end(), {m.triangles[i], m.triangles[i + 1], m.triangles[i + 2], -1});
    shape->coordIndex.setValues(0, int(index.size()), index.data());
    return shape;
}

// Clashing pairs (i < j) with their kind, 0 interference, 1 within the tolerance.
using Answer = std::map<std::pair<int, int>, int>;

struct Figures {
    double seconds = -1;
    long peakKiB = -1;
    Answer answer;
};

// Runs job in a child process; the answer comes back through a pipe as triples of ints.
Figures InChild(const std::function<Answer()>& job) {
    int pipefd[2];
    Figures f;
    if (pipe(pipefd) != 0) return f;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        const long base = StatusKiB("VmRSS:");
        const Clock::time_point start = Clock::now();
        const Answer answer = job();
        const double seconds = Seconds(start);
        const long peak = StatusKiB("VmHWM:") - base;
        std::vector<int> out;
        for (const auto& e : answer) out.insert(out.end(), {e.first.first, e.first.second, e.second});
        const long count = long(out.size());
        bool ok = write(pipefd[1], &seconds, sizeof seconds) == sizeof seconds &&
                  write(pipefd[1], &peak, sizeof peak) == sizeof peak &&
                  write(pipefd[1], &count, sizeof count) == sizeof count;
        for (size_t done = 0; ok && done < out.size() * sizeof(int);) {
            const ssize_t n = write(pipefd[1], reinterpret_cast<const char*>(out.data()) + done,
                                    out.size() * sizeof(int) - done);
            ok = n > 0;
            done += size_t(std::max<ssize_t>(n, 0));
        }
        std::fflush(stdout);
        _exit(ok ? 0 : 1);
    }
    close(pipefd[1]);
    long count = 0;
    auto readAll = [&](void* to, size_t bytes) {
        for (size_t done = 0; done < bytes;) {
            const ssize_t n = read(pipefd[0], static_cast<char*>(to) + done, bytes - done);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    };
    if (readAll(&f.seconds, sizeof f.seconds) && readAll(&f.peakKiB, sizeof f.peakKiB) &&
        readAll(&count, sizeof count)) {
        std::vector<int> in(size_t(std::max(0L, count)));
        if (readAll(in.data(), in.size() * sizeof(int)))
            for (size_t i = 0; i + 2 < in.size(); i += 3) f.answer[{in[i], in[i + 1]}] = in[i + 2];
    }
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return f;
}

// The clash engine's way: the pairs of parts whose boxes meet, tested as apply1 (first part)
// and apply2 (second part) would.
Answer Kolta(const std::vector<Mesh>& meshes) {
    auto* root = new SoSeparator;
    root->ref();
    std::vector<SoPath*> paths;
    for (const Mesh& m : meshes) {
        auto* sep = new SoSeparator;
        auto* shape = FaceSet(m);
        sep->addChild(shape);
        root->addChild(sep);
        auto* path = new SoPath(root);
        path->append(sep);
        path->append(shape);
        path->ref();
        paths.push_back(path);
    }
    struct State {
        Answer answer;
        std::pair<int, int> pair;
        float best = 1e30f;
        bool hit = false;
    } state;
    SoIntersectionDetectionExtAction action(TRUE);
    action.setIntersectionDetectionEpsilon(kTolerance + kMargin);
    action.addIntersectionCallback(
        [](void* data, const SoIntersectingPrimitive*, const SoIntersectingPrimitive*, float distance) {
            auto* s = static_cast<State*>(data);
            s->hit = true;
            s->best = std::min(s->best, distance);
            return s->best < kMargin ? SoIntersectionDetectionExtAction::ABORT_TESTING
                                     : SoIntersectionDetectionExtAction::NEXT_TRIANGLE_PAIR;
        },
        &state);
    // The engine's broad phase: world boxes grown by the epsilon in their local frames, swept
    // along one axis; the pairs whose grown first box meets the second's world box are tested,
    // their triangle tests spread over the CPUs.
    const float e = kTolerance + kMargin;
    std::vector<SbBox3f> grown, world;
    for (SoPath* p : paths) {
        SoGetBoundingBoxAction box{SbViewportRegion()};
        box.apply(p);
        SbXfBox3f xf = box.getXfBoundingBox();
        world.push_back(xf.project());
        const SbBox3f& local = xf;
        xf.setBounds(local.getMin() - SbVec3f(e, e, e), local.getMax() + SbVec3f(e, e, e));
        grown.push_back(xf.project());
    }
    std::vector<std::pair<int, int>> tested;
    for (const auto& pair : MeetingBoxPairs(grown))
        if (grown[pair.first].intersect(world[pair.second])) tested.push_back(pair);
    std::vector<std::pair<SoPath*, SoPath*>> pairs;
    for (const auto& pair : tested) pairs.emplace_back(paths[pair.first], paths[pair.second]);
    action.applyPairs(
        pairs, 0,
        [&](std::size_t) {
            state.hit = false;
            state.best = 1e30f;
            return true;
        },
        [&](std::size_t k) {
            if (state.hit) state.answer[tested[k]] = state.best < kMargin ? 0 : 1;
        });
    action.clearInsShapeData();
    for (SoPath* p : paths) p->unref();
    root->unref();
    return state.answer;
}

// Coin's action over the whole scene: every shape against every other.
Answer Coin(const std::vector<Mesh>& meshes) {
    auto* root = new SoSeparator;
    root->ref();
    for (const Mesh& m : meshes) {
        auto* sep = new SoSeparator;
        sep->addChild(FaceSet(m));
        root->addChild(sep);
    }
    Answer answer;
    for (const auto& pair : CoinIntersectionPartPairs(root, kTolerance + kMargin)) answer[pair] = -1;
    root->unref();
    return answer;
}

Answer Fcl(const std::vector<Mesh>& meshes, double& broadSeconds) {
    using Model = fcl::BVHModel<fcl::OBBRSSf>;
    std::vector<std::unique_ptr<fcl::CollisionObjectf>> objects;
    std::map<fcl::CollisionObjectf*, int> index;
    for (const Mesh& m : meshes) {
        auto model = std::make_shared<Model>();
        std::vector<fcl::Vector3f> points;
        for (const SbVec3f& p : m.points) points.emplace_back(p[0], p[1], p[2]);
        std::vector<fcl::Triangle> tris;
        for (size_t i = 0; i < m.triangles.size(); i += 3)
            tris.emplace_back(m.triangles[i], m.triangles[i + 1], m.triangles[i + 2]);
        model->beginModel();
        model->addSubModel(points, tris);
        model->endModel();
        objects.push_back(std::make_unique<fcl::CollisionObjectf>(model));
        index[objects.back().get()] = int(objects.size()) - 1;
    }
    struct Data {
        Answer answer;
        std::map<fcl::CollisionObjectf*, int>* index;
        long candidates = 0;
    } data;
    data.index = &index;
    fcl::DynamicAABBTreeCollisionManagerf manager;
    for (auto& o : objects) manager.registerObject(o.get());
    const Clock::time_point start = Clock::now();
    manager.setup();
    // The distance traversal with the threshold kept as the running distance visits every pair
    // whose boxes come within the tolerance, once.
    manager.distance(&data, [](fcl::CollisionObjectf* a, fcl::CollisionObjectf* b, void* cdata, float& dist) {
        auto* d = static_cast<Data*>(cdata);
        ++d->candidates;
        int i = (*d->index)[a], j = (*d->index)[b];
        if (i > j) std::swap(i, j);
        fcl::CollisionRequestf request;
        fcl::CollisionResultf result;
        if (fcl::collide(a, b, request, result) > 0) {
            d->answer[{i, j}] = 0;
        } else {
            fcl::DistanceRequestf dreq;
            fcl::DistanceResultf dres;
            fcl::distance(a, b, dreq, dres);
            if (dres.min_distance < kTolerance + kMargin)
                d->answer[{i, j}] = dres.min_distance < kMargin ? 0 : 1;
        }
        dist = kTolerance + kMargin;
        return false;
    });
    broadSeconds = Seconds(start);
    return data.answer;
}

void Compare(const char* name, const Answer& a, const Answer& reference, bool kinds) {
    int same = 0, kindDiffers = 0;
    for (const auto& e : a) {
        auto it = reference.find(e.first);
        if (it == reference.end()) continue;
        ++same;
        if (kinds && it->second != e.second) ++kindDiffers;
    }
    const bool agree = same == int(a.size()) && same == int(reference.size()) && kindDiffers == 0;
    std::printf("    %-6s %zu pairs, %d shared with FCL's %zu%s: %s\n", name, a.size(), same,
                reference.size(),
                kinds ? (", " + std::to_string(kindDiffers) + " kinds differ").c_str() : " (no kinds)",
                agree ? "agree" : "DIFFER");
}

int g_repeat = 1;
const char* g_only = nullptr;
bool Runs(const char* engine) {
    return !g_only || std::strcmp(g_only, engine) == 0;
}

// The run of median time among g_repeat runs; the answer is the first run's.
Figures Median(const std::function<Answer()>& job) {
    std::vector<Figures> runs;
    for (int i = 0; i < g_repeat; ++i) runs.push_back(InChild(job));
    Answer first = runs[0].answer;
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.seconds < b.seconds; });
    Figures median = runs[runs.size() / 2];
    median.answer = first;
    return median;
}

void Run(int parts, int triangles) {
    const std::vector<Mesh> meshes = Assembly(parts, triangles);
    std::printf("%d parts, %d triangles a part (%zu a sphere), tolerance %g\n", parts, triangles,
                meshes.empty() ? size_t(0) : meshes[0].triangles.size() / 3, kTolerance);
    std::fflush(stdout);
    const Figures fcl = Runs("fcl") ? Median([&] {
        double b = 0;
        Answer a = Fcl(meshes, b);
        std::printf("    FCL broad and narrow phase (collide + distance): %.3f s\n", b);
        return a;
    })
                                    : Figures();
    const Figures kolta = Runs("kolta") ? Median([&] { return Kolta(meshes); }) : Figures();
    const Figures coin = parts <= 100 && Runs("coin") ? Median([&] { return Coin(meshes); }) : Figures();
    auto print = [](const char* name, const Figures& f, const char* note) {
        if (f.seconds < 0) return;
        std::printf("  %-6s %9.3f s %9.1f MiB peak  %s\n", name, f.seconds, f.peakKiB / 1024.0, note);
    };
    print("Kolta", kolta, "boxes swept (broad), the action on the pairs that meet, on every CPU");
    print("FCL", fcl, "model building, dynamic AABB tree, collide + distance");
    if (coin.seconds >= 0)
        print("Coin", coin, "one set over the scene");
    else if (parts > 100)
        std::printf("  Coin   skipped above 100 parts\n");
    if (kolta.seconds >= 0 && fcl.seconds > 0)
        std::printf("  Kolta / FCL %.3fx (medians of %d)\n", kolta.seconds / fcl.seconds, g_repeat);
    if (fcl.seconds < 0) return;
    if (kolta.seconds >= 0) Compare("Kolta", kolta.answer, fcl.answer, true);
    if (coin.seconds >= 0) Compare("Coin", coin.answer, fcl.answer, false);
}

}  // namespace

int main(int argc, char** argv) {
    SoDB::init();
    initCoinExtClass();
    initSceneExtClass();
    std::vector<std::pair<int, int>> cases;
    bool quick = false;
    std::vector<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            g_repeat = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            g_only = argv[++i];
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) cases.emplace_back(numbers[i], numbers[i + 1]);
    if (cases.empty() && quick) cases = {{10, 10000}, {100, 1000}};
    if (cases.empty())
        for (int parts : {10, 100, 1000})
            for (int triangles : {1000, 10000}) cases.emplace_back(parts, triangles);
    for (const auto& c : cases) Run(c.first, c.second);
    return 0;
}
