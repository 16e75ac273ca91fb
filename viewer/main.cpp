#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "CKoltaApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CKoltaApp app;
    int status = app.InitInstance(QCoreApplication::arguments());
    if (status == 0) status = app.Run();
    // A screenshot run ends with its picture: the model's scene is not freed node by node.
    if (!app.GetCommandLine().screenshot.empty()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return app.ExitInstance(status);
}
