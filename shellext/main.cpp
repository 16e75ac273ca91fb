// kaf-properties FILE: the properties dialog with the metadata page of one KAF file, as the
// desktop's "Properties" action on a .kaf file starts it.

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CKafPropertySheet.h"
#include "CPelvarFileShellExt.h"
#include "KafPropertyTexts.h"

namespace {

const char kUsage[] =
    "usage: kaf-properties FILE.kaf\n"
    "       kaf-properties -h | --help\n"
    "Opens the properties dialog of one KAF model (a file ending in .kaf, any case): its\n"
    "metadata page lists the model's properties, which can be added, edited, deleted and\n"
    "saved back into the file.\n"
    "Options:\n"
    "  -h, --help   print this text and exit\n"
    "  Qt's own options (-platform NAME, -display DISPLAY, ...) are taken as well.\n"
    "Exit status: 0 the dialog was closed or this text printed, 2 not exactly one KAF file\n"
    "was given.\n";

bool IsHelp(const char* arg) {
    return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and a wrong selection need no display: answered before Qt opens one. Qt's own
    // options begin with "-", and with any of them the check waits until Qt has taken them.
    if (argc == 2 && IsHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    bool qtOptions = false;
    for (int i = 1; i < argc; ++i) qtOptions = qtOptions || argv[i][0] == '-';
    if (!qtOptions) {
        CPelvarFileShellExt early;
        early.Initialize(std::vector<std::string>(argv + 1, argv + argc));
        if (!early.AddPages()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    SetKafTextLanguage(KafLanguageFromLocale());

    // Paths are taken as the bytes they are, not through the locale's decoding.
    std::vector<std::string> files(argv + 1, argv + argc);
    CPelvarFileShellExt selection;
    selection.Initialize(files);
    if (!selection.AddPages()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CKafPropertySheet sheet(selection.GetFilePath());
    sheet.show();
    return app.exec();
}
