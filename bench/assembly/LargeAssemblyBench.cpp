// Large flat assemblies: generated models of 10,000, 30,000 and 100,000 instances of one part
// and of 1,000 parts (a bracket with its edges, or the box of the tree tests). For each: the
// placement of the instances through the model document (`AddAssemble`), the scene build and the
// model tree in a process of their own with their peak memory and a tree selection sent to the
// scene and a scene selection shown in the tree, the whole `Kolta --screenshot OUT FILE` (the
// maximised window to the model's first picture) with its peak memory, beside the scene build
// plus the tree and beside the empty window's, and an orbit: the median frame of the scene drawn
// offscreen as the viewer draws it, beside the same triangles as one bare mesh. Run under Xvfb.
//
//   kolta_bench_assembly [N ...] [--prototypes P,...] [--part bracket,box] [--repeat R] [--frames F]
//                        [--no-orbit] [--dir DIR] [--keep]  (medians of R)
//   kolta_bench_assembly --open FILE OUT   (the scene and tree alone, figures written to OUT)
//   kolta_bench_assembly --write N P PART FILE OUT   (a model written, its placement time to OUT)
//   kolta_bench_assembly --orbit FILE OUT PNG F | --bare FILE OUT PNG F   (the orbits' frames)
//   kolta_bench_assembly --fanout L [--dir DIR]   (a small file whose prototypes each place the
//                        next twice, L levels deep, opened by Kolta: its time, memory and end)
//   kolta_bench_assembly --write-fanout L FILE   (that file written)

#include <Inventor/SoPath.h>
#include <sys/wait.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AssemblyOrbit.h"
#include "BenchProcess.h"
#include "BracketPart.h"
#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CDragTreeCtrl.h"
#include "ModelDocFixtures.h"
#include "Mox_DocumentManager.h"
#include "Mox_Instance.h"
#include "Mox_Platform.h"
#include "core/ScnStoreTools.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/AssemblyTreeFixture.h"

using benchprocess::Load;
using benchprocess::Median;
using benchprocess::Now;
using benchprocess::Run;

namespace {

// The figures of one open of the scene and tree, as the child process writes them.
struct OpenFigures {
    double scene = -1, tree = -1, toScene = -1, toTree = -1;
};

// Selections spread over the instances: the first, the last and some between.
std::vector<int> Picks(int count) {
    std::vector<int> picks;
    for (int k = 0; k < 9; ++k) picks.push_back(std::min(count - 1, k * (count - 1) / 8));
    return picks;
}

// The scene and tree of FILE, timed in this process; the figures go to OUT.
int OpenAlone(const char* file, const char* out) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "kolta_bench_assembly";
    char* argv[] = {name, nullptr};
    setSceneStoreEnvironment();  // before Qt's threads, which read the environment
    QApplication app(argc, argv);
    OpenFigures f;
    {
        double t0 = Now();
        treefix::Scene scene(Mox_Platform::PathToWString(file));
        if (!scene.ok()) return 3;
        f.scene = Now() - t0;
        CAssemblyDlg pane(nullptr);
        pane.resize(300, 800);
        pane.show();
        t0 = Now();
        pane.RebuildTree(scene.doc());
        f.tree = Now() - t0;

        CAssemblyTreeSync& sync = *pane.GetSync();
        QTreeWidgetItem* root = sync.GetRootItem();
        std::vector<double> toScene, toTree;
        for (int pick : Picks(root->childCount())) {
            root->child(pick)->setSelected(true);
            t0 = Now();
            sync.SelectToScene();
            toScene.push_back(Now() - t0);
            pane.GetTree()->clearSelection();
            scene.doc()->deselectAll(TRUE);
        }
        // Parts picked in the scene: each item found, selected and revealed.
        Mox_DocumentManager* model = scene.doc()->getMoxDocManager();
        Mox_ProtoType* top = model ? model->GetDefaultTopProtoType() : nullptr;
        for (int pick : Picks(top ? int(top->GetChildInsNum()) : 0)) {
            auto* path = new SoPath;
            path->ref();
            ScnStoreTools::StrPathToSoPath(scene.doc(), treefix::Hex(top->GetChildIns(pick)->GetPlcID()),
                                           *path);
            t0 = Now();
            scene.doc()->select(path);
            toTree.push_back(Now() - t0);
            scene.doc()->deselectAll(TRUE);
            path->unref();
        }
        f.toScene = Median(toScene);
        f.toTree = Median(toTree);
        pane.RebuildTree(nullptr);
    }
    std::ofstream o(out);
    o << f.scene << ' ' << f.tree << ' ' << f.toScene << ' ' << f.toTree << '\n';
    return o ? 0 : 4;
}

// One generated model: its file and the time the placement of its instances took.
struct Model {
    int instances = 0, prototypes = 0;
    std::string part;
    std::string file;
    double place = -1;
    double megabytes = 0;
};

// `count` bracket parts named and coloured as the tree fixture's boxes.
std::vector<Mox_ProtoType*> AddBrackets(Mox_DocumentManager& doc, int count) {
    std::vector<Mox_ProtoType*> parts;
    for (int i = 0; i < count; ++i) {
        const std::wstring name = i == 0 ? L"Red" : L"Part" + std::to_wstring(i + 1);
        Mox_ProtoType* part = docfix::NewPrototype(doc, name, MoxProtoPart, false);
        const float shade = float(i % 10) / 10.0f;
        bracket::AddBracket(part, i == 0 ? MOX_RGBA32{1, 0, 0, -1} : MOX_RGBA32{shade, 0.5f, 1 - shade, -1});
        parts.push_back(part);
    }
    return parts;
}

// Writes the model in this process; the placement time goes to OUT.
int WriteAlone(int instances, int prototypes, const std::string& part, const char* file, const char* out) {
    std::unique_ptr<Mox_DocumentManager> doc = treefix::FlatTop(L"Top");
    if (!doc) return 3;
    const std::vector<Mox_ProtoType*> parts =
        part == "box" ? treefix::AddParts(*doc, prototypes) : AddBrackets(*doc, prototypes);
    const double t0 = Now();
    if (!treefix::PlaceGrid(*doc, parts, instances)) return 3;
    const double place = Now() - t0;
    if (doc->SaveDocumentAs(Mox_Platform::PathToWString(file), MoxFileSaveOneFile) != MOX_SUCCESS) return 4;
    std::ofstream o(out);
    o << place << '\n';
    return o ? 0 : 4;
}

// Writes the fan-out model: Top places L1 twice, L1 places L2 twice, ..., the last level the box
// part, so that the box has 2^levels placement paths over levels + 2 prototypes.
int WriteFanOutAlone(int levels, const char* file) {
    std::unique_ptr<Mox_DocumentManager> doc = treefix::FlatTop(L"Top");
    if (!doc || levels < 1) return 3;
    std::wstring target = L"PATH|0";
    for (int level = 1; level <= levels; ++level) {
        Mox_ProtoType* proto = level == levels ? treefix::AddParts(*doc, 1).front()
                                               : docfix::NewPrototype(*doc, L"L" + std::to_wstring(level),
                                                                      MoxProtoAssembly, false);
        std::wstring first;
        for (int copy = 0; copy < 2; ++copy) {
            std::wstring path;
            if (doc->AddAssemble(target, proto, path) != MOX_SUCCESS) return 3;
            if (first.empty()) first = path;
        }
        target = first;
    }
    return doc->SaveDocumentAs(Mox_Platform::PathToWString(file), MoxFileSaveOneFile) == MOX_SUCCESS ? 0 : 4;
}

// The model is written by a process of its own: a child's peak memory counts its parent's at
// the time it starts, so this one stays small.
bool WriteModel(Model& m, const std::string& self, const std::string& figures) {
    std::filesystem::remove(figures);
    if (Run({self, "--write", std::to_string(m.instances), std::to_string(m.prototypes), m.part, m.file,
             figures}) < 0.0)
        return false;
    std::ifstream in(figures);
    if (!(in >> m.place)) return false;
    m.megabytes = double(std::filesystem::file_size(m.file)) / 1e6;
    return true;
}

std::string Figure(double value, const char* format) {
    if (value < 0) return "failed";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// How a failed child ended, from its wait status.
std::string Ended(int status) {
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "did not start";
}

std::vector<std::string> Names(const std::string& text) {
    if (text == "both") return {"bracket", "box"};
    std::vector<std::string> names;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t comma = text.find(',', at);
        names.push_back(text.substr(at, comma - at));
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    return names;
}

std::vector<int> List(const std::string& text) {
    std::vector<int> values;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t comma = text.find(',', at);
        values.push_back(std::atoi(text.substr(at, comma - at).c_str()));
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    return values;
}

// The fan-out model written and opened by Kolta: how long the open took, its peak memory and how
// it ended (a refusal writes the empty window's picture).
int FanOut(int levels, const std::string& dir) {
    const std::string self = benchprocess::Self("kolta_bench_assembly");
    const std::string file = dir + "/fanout-" + std::to_string(levels) + ".kaf";
    if (Run({self, "--write-fanout", std::to_string(levels), file}) < 0.0) {
        std::printf("the fan-out model could not be written\n");
        return 1;
    }
    const std::string kolta = (std::filesystem::path(self).parent_path() / "Kolta").string();
    const std::string home = dir + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string png = dir + "/fanout.png";
    long kb = 0;
    int status = 0;
    const double t = Run({kolta, "--screenshot", png, file}, &kb, &status);
    std::printf("fan-out of %d levels: %.0f KB file, 2^%d placements of one part\n", levels,
                double(std::filesystem::file_size(file)) / 1e3, levels);
    std::printf("Kolta %s, peak %.0f MB, %s\n", Figure(t, "%.2f s").c_str(), double(kb) * 1024.0 / 1e6,
                t < 0.0 ? Ended(status).c_str() : "ended");
    std::printf("load average at the end: %s\n", Load().c_str());
    std::filesystem::remove(file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0) return OpenAlone(argv[2], argv[3]);
    if (argc == 7 && std::strcmp(argv[1], "--write") == 0)
        return WriteAlone(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5], argv[6]);
    if (argc == 6 && std::strcmp(argv[1], "--orbit") == 0)
        return orbit::SceneOrbit(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    if (argc == 6 && std::strcmp(argv[1], "--bare") == 0)
        return orbit::BareOrbit(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    if (argc == 4 && std::strcmp(argv[1], "--write-fanout") == 0)
        return WriteFanOutAlone(std::atoi(argv[2]), argv[3]);
    int fanOut = 0;
    std::vector<int> sizes, prototypes{1, 1000};
    int repeat = 3, frames = 24;
    bool keep = false, orbits = true;
    std::vector<std::string> parts{"bracket", "box"};
    std::string dir = std::filesystem::temp_directory_path() / "kolta_bench_assembly";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--repeat" && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--prototypes" && i + 1 < argc)
            prototypes = List(argv[++i]);
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (a == "--keep")
            keep = true;
        else if (a == "--part" && i + 1 < argc)
            parts = Names(argv[++i]);
        else if (a == "--frames" && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--no-orbit")
            orbits = false;
        else if (a == "--fanout" && i + 1 < argc)
            fanOut = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(a.c_str()));
    }
    if (sizes.empty()) sizes = {10000, 30000, 100000};
    for (const std::string& part : parts)
        if (part != "bracket" && part != "box") {
            std::printf("--part is bracket, box or both, separated by a comma\n");
            return 1;
        }
    std::filesystem::create_directories(dir);
    std::printf("load average at the start: %s\n", Load().c_str());
    if (fanOut > 0) return FanOut(fanOut, dir);

    // The models, and the placement of their instances through the model document.
    const std::string self = benchprocess::Self("kolta_bench_assembly");
    const std::string figures = dir + "/figures.txt";
    std::vector<Model> models;
    std::printf("parts: bracket (208 triangles), box (12 triangles)\n");
    std::printf("%-10s %-8s %-10s %12s %14s %10s\n", "instances", "part", "prototypes", "AddAssemble",
                "per instance", "file");
    for (int n : sizes)
        for (int p : prototypes)
            for (const std::string& part : parts) {
                Model m;
                m.instances = n;
                m.prototypes = p;
                m.part = part;
                m.file = dir + "/flat-" + part + "-" + std::to_string(n) + "-" + std::to_string(p) + ".kaf";
                if (!WriteModel(m, self, figures)) {
                    std::printf("the model of %d instances could not be written\n", n);
                    return 1;
                }
                std::printf("%-10d %-8s %-10d %10.3f s %11.2f us %7.1f MB\n", n, part.c_str(), p, m.place,
                            m.place / n * 1e6, m.megabytes);
                std::fflush(stdout);
                models.push_back(m);
            }

    // Kolta keeps its configuration under a home of its own, made by a first run that is not timed.
    const std::string kolta = (std::filesystem::path(self).parent_path() / "Kolta").string();
    const std::string home = dir + "/home";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const std::string png = dir + "/kolta.png";
    if (Run({kolta, "--screenshot", png}) < 0.0) {
        std::printf("%s --screenshot failed (run under Xvfb, from a build with Kolta)\n", kolta.c_str());
        return 1;
    }

    std::printf(
        "\nmedians of %d; memory is the peak resident size in MB (10^6 bytes, as the file), \"above\" the "
        "part above the empty window's peak; selection in ms (tree to scene / scene to tree)\n",
        repeat);
    std::printf("%-10s %-8s %-6s %8s %8s %8s %9s %8s %10s %9s %8s %7s %13s\n", "instances", "part", "protos",
                "scene", "tree", "sum", "open mem", "Kolta", "Kolta mem", "mem/file", "above/f", "ratio",
                "select");
    const auto megabytes = [](long kb) { return double(kb) * 1024.0 / 1e6; };
    for (const Model& m : models) {
        std::vector<double> scene, tree, sum, toScene, toTree, program, openMem, programMem, emptyMem;
        bool failed = false;
        std::string why;
        for (int i = 0; i < repeat && !failed; ++i) {
            long kb = 0;
            int status = 0;
            std::filesystem::remove(figures);
            failed = Run({self, "--open", m.file, figures}, &kb, &status) < 0.0;
            OpenFigures f;
            std::ifstream in(figures);
            failed = failed || !(in >> f.scene >> f.tree >> f.toScene >> f.toTree);
            if (failed) {
                why = "the scene and tree alone: " + Ended(status);
                break;
            }
            scene.push_back(f.scene);
            tree.push_back(f.tree);
            sum.push_back(f.scene + f.tree);
            toScene.push_back(f.toScene * 1e3);
            toTree.push_back(f.toTree * 1e3);
            openMem.push_back(megabytes(kb));
            std::filesystem::remove(png);
            const double t = Run({kolta, "--screenshot", png, m.file}, &kb, &status);
            failed = t < 0.0 || !std::filesystem::exists(png);
            if (failed) why = "Kolta: " + (t < 0.0 ? Ended(status) : std::string("no picture"));
            program.push_back(t);
            programMem.push_back(megabytes(kb));
            if (!failed && Run({kolta, "--screenshot", png}, &kb) >= 0.0) emptyMem.push_back(megabytes(kb));
        }
        if (failed) {
            std::printf("%-10d %-8s %-6d failed (%s)\n", m.instances, m.part.c_str(), m.prototypes,
                        why.c_str());
            continue;
        }
        const double memory = Median(programMem);
        char select[32];
        std::snprintf(select, sizeof select, "%.2f / %.2f", Median(toScene), Median(toTree));
        std::printf("%-10d %-8s %-6d %8s %8s %8s %6.0f MB %8s %7.0f MB %8.2fx %7.2fx %6.2fx %13s\n",
                    m.instances, m.part.c_str(), m.prototypes, Figure(Median(scene), "%.2f s").c_str(),
                    Figure(Median(tree), "%.2f s").c_str(), Figure(Median(sum), "%.2f s").c_str(),
                    Median(openMem), Figure(Median(program), "%.2f s").c_str(), memory, memory / m.megabytes,
                    (memory - Median(emptyMem)) / m.megabytes, Median(program) / Median(sum), select);
        std::fflush(stdout);
    }
    if (orbits) {
        std::printf(
            "\norbit: median frame of %d turning once round the model at %s, medians of %d; the bare mesh is "
            "the same triangles in one buffer and one draw (and with the edges, one more)\n",
            frames, "1024x768", repeat);
        std::printf("%-10s %-8s %-6s %10s %10s %12s %12s %9s %11s\n", "instances", "part", "protos", "first",
                    "frame", "bare tris", "bare+edges", "ratio", "/ +edges");
        for (const Model& m : models) {
            std::vector<double> first, frame, bare, bareEdges;
            std::string why;
            const std::string tag = dir + "/orbit-" + m.part + "-" + std::to_string(m.instances) + "-" +
                                    std::to_string(m.prototypes);
            for (int i = 0; i < repeat && why.empty(); ++i) {
                int status = 0;
                orbit::Frames f;
                std::filesystem::remove(figures);
                if (Run({self, "--orbit", m.file, figures, tag + ".png", std::to_string(frames)}, nullptr,
                        &status) < 0.0 ||
                    !orbit::ReadScene(figures, f)) {
                    why = "the scene's orbit: " + Ended(status);
                    break;
                }
                std::filesystem::remove(figures);
                if (Run({self, "--bare", m.file, figures, tag + "-bare.png", std::to_string(frames)}, nullptr,
                        &status) < 0.0 ||
                    !orbit::ReadBare(figures, f)) {
                    why = "the bare mesh's orbit: " + Ended(status);
                    break;
                }
                first.push_back(f.first * 1e3);
                frame.push_back(f.median * 1e3);
                bare.push_back(f.bareTriangles * 1e3);
                bareEdges.push_back(f.bareWithEdges * 1e3);
            }
            if (!why.empty()) {
                std::printf("%-10d %-8s %-6d failed (%s)\n", m.instances, m.part.c_str(), m.prototypes,
                            why.c_str());
                continue;
            }
            std::printf("%-10d %-8s %-6d %7.0f ms %7.1f ms %9.1f ms %9.1f ms %8.2fx %10.2fx\n", m.instances,
                        m.part.c_str(), m.prototypes, Median(first), Median(frame), Median(bare),
                        Median(bareEdges), Median(frame) / Median(bare), Median(frame) / Median(bareEdges));
            std::fflush(stdout);
        }
    }
    std::printf("load average at the end: %s\n", Load().c_str());
    if (!keep)
        for (const Model& m : models) std::filesystem::remove(m.file);
    return 0;
}
