// Builds the model tree of a flat assembly of N instances (default 10000) and prints how long
// the rebuild, a rebuild with hidden instances stored, a scene selection shown in the tree and a
// tree selection sent to the scene take.
//
//   kolta_bench_tree [N]

#include <Inventor/SoDB.h>
#include <Inventor/SoPath.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CAssemblyDlg.h"
#include "CAssemblyTreeSync.h"
#include "CDragTreeCtrl.h"
#include "Mox_Platform.h"
#include "core/KafPathAccess.h"
#include "core/ScnStoreTools.h"
#include "core/SoKAF_State.h"
#include "doc/SceneStoreInit.h"
#include "doc/SoKAF_MainDoc.h"
#include "support/AssemblyTreeFixture.h"

namespace {

double Ms(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

int CountItems(QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += CountItems(item->child(i));
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setSceneStoreEnvironment();  // before Qt's threads, which read the environment
    QApplication app(argc, argv);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolta_bench_tree";
    std::filesystem::create_directories(folder);
    const std::wstring file = Mox_Platform::PathToWString(folder / "flat.kaf");
    treefix::Ids ids;
    auto t0 = std::chrono::steady_clock::now();
    if (!treefix::WriteAssembly(file, ids, L"Top", count)) {
        std::fprintf(stderr, "the model could not be written\n");
        return 1;
    }
    std::printf("instances                      %d\n", count);
    std::printf("write model                    %8.1f ms\n", Ms(t0));
    t0 = std::chrono::steady_clock::now();
    double rebuild = 0, hidden = 0, reveal = 0, select = 0;
    int items = 0;
    {
        treefix::Scene scene(file);
        if (!scene.ok()) {
            std::fprintf(stderr, "the model could not be opened\n");
            return 1;
        }
        std::printf("open and build scene           %8.1f ms\n", Ms(t0));
        CAssemblyDlg pane(nullptr);
        pane.resize(300, 800);
        pane.show();
        t0 = std::chrono::steady_clock::now();
        pane.RebuildTree(scene.doc());
        rebuild = Ms(t0);
        items = CountItems(pane.GetSync()->GetRootItem());

        // The last item clicked in the tree: its scene path is found (nothing cached yet) and
        // selected.
        CAssemblyTreeSync& sync = *pane.GetSync();
        QTreeWidgetItem* root = sync.GetRootItem();
        root->child(root->childCount() - 1)->setSelected(true);
        t0 = std::chrono::steady_clock::now();
        sync.SelectToScene();
        select = Ms(t0);
        pane.GetTree()->clearSelection();
        scene.doc()->deselectAll(TRUE);

        // Hide the last instance, store it, and rebuild.
        QTreeWidgetItem* last = root->child(root->childCount() - 1);
        sync.OnCheckBoxClick(last);
        t0 = std::chrono::steady_clock::now();
        pane.RebuildTree(scene.doc());
        hidden = Ms(t0);
        root = sync.GetRootItem();
        if (CDragTreeCtrl::GetCheck(root->child(root->childCount() - 1)))
            std::fprintf(stderr, "the hidden instance shows checked after the rebuild\n");

        // A part picked in the scene: its item is found, selected and revealed.
        auto* path = new SoPath;
        path->ref();
        ScnStoreTools::StrPathToSoPath(scene.doc(), treefix::Hex(count), *path);
        t0 = std::chrono::steady_clock::now();
        scene.doc()->select(path);
        reveal = Ms(t0);
        scene.doc()->deselectAll(TRUE);
        path->unref();

        pane.RebuildTree(nullptr);
    }
    std::printf("tree items                     %d\n", items);
    std::printf("rebuild tree                   %8.1f ms\n", rebuild);
    std::printf("rebuild with a hidden instance %8.1f ms\n", hidden);
    std::printf("scene selection to tree        %8.1f ms\n", reveal);
    std::printf("tree selection to scene        %8.1f ms\n", select);
    std::filesystem::remove_all(folder);
    SoDB::finish();
    return 0;
}
