// kaf-properties FILE: the properties dialog with the metadata page of one KAF file, as the
// desktop's "Properties" action on a .kaf file starts it.

#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "CKafPropertySheet.h"
#include "CPelvarFileShellExt.h"
#include "KafPropertyTexts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    SetKafTextLanguage(KafLanguageFromLocale());

    // Paths are taken as the bytes they are, not through the locale's decoding.
    std::vector<std::string> files(argv + 1, argv + argc);
    CPelvarFileShellExt selection;
    selection.Initialize(files);
    if (!selection.AddPages()) {
        std::fprintf(stderr, "usage: kaf-properties FILE.kaf (one KAF file)\n");
        return 2;
    }
    CKafPropertySheet sheet(selection.GetFilePath());
    sheet.show();
    return app.exec();
}
