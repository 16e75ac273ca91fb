#pragma once

#include <QDialog>
#include <QString>
#include <vector>

// The About box: the program's name and version, the model-format version, its own notice and
// the third-party libraries it uses with their licences (the full texts as Debian ships them,
// one click away), and the update check. Modeless; every request opens a new one, which
// deletes itself when closed.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // One library of the notices: what it is, what the viewer uses it for, its licence and the
    // Debian package whose copyright file holds the whole text.
    struct Library {
        const char* name;
        const char* useChinese;
        const char* useEnglish;
        const char* licence;
        const char* package;
    };
    static const std::vector<Library>& Libraries();
    // The version CMake gives the project ("0.1").
    static QString Version();
    // The notices as the box shows them (HTML), in the interface language.
    static QString NoticesHtml();
};
