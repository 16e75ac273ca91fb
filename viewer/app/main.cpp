#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "CKoltaApp.h"
#include "ShellFolders.h"
#include "doc/SceneStoreInit.h"

int main(int argc, char** argv) {
    // The usage needs no display: printed before Qt opens one.
    if (AsksForKoltaUsage(argc, argv)) {
        std::fputs(KoltaUsageText(), stdout);
        return 0;
    }
    // Mesa runs the driver's work on a thread of its own, beside the scene's traversal: a large
    // assembly's first frame makes tens of thousands of small draw calls. A setting of the
    // user's own stays. Mesa says on standard error that the environment changed an option,
    // unless its messages are silent: the program's own choice is no news to the user (a release
    // Mesa prints nothing else that this silences).
    const char* thread = std::getenv("mesa_glthread");
    if (!thread || !*thread) {
        setenv("mesa_glthread", "true", 1);
        if (!std::getenv("MESA_DEBUG")) setenv("MESA_DEBUG", "silent", 1);
    }
    // Before Qt starts its threads, which read the environment.
    setSceneStoreEnvironment();
    QApplication application(argc, argv);
    CKoltaApp app;
    int status = app.InitInstance(QCoreApplication::arguments());
    if (status == 0) status = app.Run();
    // A screenshot run ends with its picture: the model's scene is not freed node by node.
    if (!app.GetCommandLine().screenshot.empty()) {
        std::fflush(nullptr);
        kolta::shell::RemoveTempWorkDir();
        std::_Exit(status);
    }
    status = app.ExitInstance(status);
    // The scene libraries go down last, once nothing holds a node any more.
    CKoltaApp::EndSceneLibraries();
    return status;
}
