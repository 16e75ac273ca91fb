#include <QApplication>

#include "CKoltaApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    CKoltaApp app;
    int status = app.InitInstance(QCoreApplication::arguments());
    if (status == 0) status = app.Run();
    return app.ExitInstance(status);
}
