// `cmake --install` into a temporary data folder: the viewer's plug-ins sit beside it and find
// their libraries, the viewer's KAF type is known to xdg-mime,
// the properties entry is offered for it without taking the viewer's place as the opener, the
// tool's own component goes alone and leaves the viewer's type, and the uninstall removes exactly
// the installed files, leaving other programs' files alone.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KoltaTestBytes.h"
#include "support/KafPropsFixture.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

Result RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Result r;
    if (!process.waitForFinished(300000)) return r;
    r.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = process.readAllStandardOutput().trimmed().toStdString();
    r.err = process.readAllStandardError().toStdString();
    return r;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The build tree's own install list is put back as it was: the test's install writes there.
class ManifestGuard {
public:
    explicit ManifestGuard(fs::path manifest)
        : m_manifest(std::move(manifest)), m_had(fs::exists(m_manifest)) {
        if (m_had) m_text = ReadText(m_manifest);
    }
    ~ManifestGuard() {
        if (m_had) {
            WriteText(m_manifest, m_text);
        } else {
            std::error_code ec;
            fs::remove(m_manifest, ec);
        }
    }

private:
    fs::path m_manifest;
    bool m_had;
    std::string m_text;
};

// xdg-mime as on a desktop without a desktop environment, seeing only the system's data and
// the install folder.
QProcessEnvironment DesktopOf(const fs::path& root, const fs::path& share) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
          "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS", "XDG_MENU_PREFIX"})
        env.remove(name);
    const QString home = QString::fromStdString((root / "home").string());
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_CONFIG_DIRS", home + "/.config");
    env.insert("XDG_DATA_DIRS", QString::fromStdString(share.string()) + ":/usr/share");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

std::string FileType(const fs::path& file, const QProcessEnvironment& env) {
    const Result r =
        RunProgram("xdg-mime", {"query", "filetype", QString::fromStdString(file.string())}, env);
    return r.code == 0 ? r.out : "(failed: " + r.err + ")";
}

QStringList Uninstall(const fs::path& manifest) {
    return {"-DMANIFEST=" + QString::fromStdString(manifest.string()), "-P", KOLTA_UNINSTALL_SCRIPT};
}

std::vector<std::string> Listed(const fs::path& manifest) {
    std::vector<std::string> files;
    std::ifstream list(manifest);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);
    return files;
}

const char* kOtherType = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-app"><comment>Other</comment><glob pattern="*.qxother"/></mime-type>
</mime-info>
)";

}  // namespace

TEST(KafPropertiesInstall, TheKafTypeAndThePropertiesEntryComeAndGoWithTheProject) {
    koltatest::TempFolder root;
    const fs::path prefix = root.path() / "prefix";
    const fs::path share = prefix / "share";
    // Another program's type and entry, there before and after.
    const fs::path otherType = share / "mime/packages/other-app.xml";
    const fs::path otherEntry = share / "applications/other-app.desktop";
    WriteText(otherType, kOtherType);
    WriteText(otherEntry,
              "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n"
              "MimeType=application/x-other-app;\n");
    const fs::path files = root.path() / "files";
    fs::create_directories(files);
    ASSERT_TRUE(kafprops::WriteModel((files / "model.kaf").string(), kafprops::ThreeEntries()));
    fs::copy_file(files / "model.kaf", files / "PART.KAF");
    fs::copy_file(files / "model.kaf", files / "model.kaf.bak");
    WriteText(files / "notes.qxother", "other\n");
    const QProcessEnvironment env = DesktopOf(root.path(), share);

    // The whole project, then the tool's own component over it, each listing what it installed.
    const fs::path manifest = root.path() / "manifest.txt";
    const fs::path toolManifest = root.path() / "tool-manifest.txt";
    {
        const fs::path build(KOLTA_BUILD_DIR);
        ManifestGuard guard(build / "install_manifest.txt");
        ManifestGuard toolGuard(build / "install_manifest_kaf-properties.txt");
        const QString target = QString::fromStdString(prefix.string());
        const Result install =
            RunProgram(CMAKE_PROGRAM, {"--install", KOLTA_BUILD_DIR, "--prefix", target}, env);
        ASSERT_EQ(install.code, 0) << install.out << install.err;
        fs::copy_file(build / "install_manifest.txt", manifest);
        const Result tool = RunProgram(
            CMAKE_PROGRAM,
            {"--install", KOLTA_BUILD_DIR, "--prefix", target, "--component", "kaf-properties"}, env);
        ASSERT_EQ(tool.code, 0) << tool.out << tool.err;
        fs::copy_file(build / "install_manifest_kaf-properties.txt", toolManifest);
    }

    const fs::path entry = share / "applications/kolta.kaf-properties.desktop";
    ASSERT_TRUE(fs::is_regular_file(entry));
    const std::string entryText = ReadText(entry);
    EXPECT_NE(entryText.find("\nMimeType=application/x-kolta-kaf;\n"), std::string::npos);
    EXPECT_NE(entryText.find("\nExec=kaf-properties %F\n"), std::string::npos);
    const Result valid = RunProgram("desktop-file-validate", {QString::fromStdString(entry.string())}, env);
    EXPECT_EQ(valid.code, 0) << valid.out << valid.err;
    // One KAF type, the viewer's.
    EXPECT_TRUE(fs::is_regular_file(share / "mime/packages/kolta-kaf.xml"));
    std::size_t kafTypes = 0;
    for (const auto& p : fs::directory_iterator(share / "mime/packages"))
        kafTypes += ReadText(p.path()).find("*.kaf") != std::string::npos;
    EXPECT_EQ(kafTypes, 1u);

    EXPECT_EQ(FileType(files / "model.kaf", env), "application/x-kolta-kaf");
    EXPECT_EQ(FileType(files / "PART.KAF", env), "application/x-kolta-kaf");
    EXPECT_NE(FileType(files / "model.kaf.bak", env), "application/x-kolta-kaf");
    EXPECT_EQ(FileType(files / "notes.qxother", env), "application/x-other-app");
    const Result opener = RunProgram("xdg-mime", {"query", "default", "application/x-kolta-kaf"}, env);
    EXPECT_EQ(opener.out, "kolta.desktop");

    // The installed program finds its libraries and refuses a selection of two files.
    const QString installed = QString::fromStdString((prefix / "bin/kaf-properties").string());
    const QString model = QString::fromStdString((files / "model.kaf").string());
    const Result two = RunProgram(installed, {model, model}, env);
    EXPECT_EQ(two.code, 2) << two.err;

    // The viewer's command plug-ins and the modules loaded on demand are installed where the
    // program looks for them, and each finds the libraries it links.
    for (const char* module : {"bin/libMarkupCmds.so", "bin/libAssemblyOps.so",
                               "bin/libAssemblyOpsTrackFit.so", "bin/libSectionPlanes.so",
                               "bin/libClashCmds.so", "bin/libUtilityCmds.so", "lib/libAnimEngineVideo.so"}) {
        const fs::path file = prefix / module;
        ASSERT_TRUE(fs::is_regular_file(file)) << module;
        const Result linked = RunProgram("ldd", {QString::fromStdString(file.string())}, env);
        EXPECT_EQ(linked.code, 0) << module << linked.err;
        EXPECT_EQ(linked.out.find("not found"), std::string::npos) << module << "\n" << linked.out;
    }

    // Taking the tool away alone leaves the viewer's type and entry as they were.
    const Result toolGone = RunProgram(CMAKE_PROGRAM, Uninstall(toolManifest), env);
    ASSERT_EQ(toolGone.code, 0) << toolGone.out << toolGone.err;
    EXPECT_EQ(Listed(toolManifest).size(), 2u);
    for (const std::string& file : Listed(toolManifest))
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    EXPECT_TRUE(fs::is_regular_file(share / "applications/kolta.desktop"));
    EXPECT_EQ(FileType(files / "model.kaf", env), "application/x-kolta-kaf");
    EXPECT_EQ(RunProgram("xdg-mime", {"query", "default", "application/x-kolta-kaf"}, env).out,
              "kolta.desktop");

    // The whole project goes; other programs' files stay.
    const Result removed = RunProgram(CMAKE_PROGRAM, Uninstall(manifest), env);
    ASSERT_EQ(removed.code, 0) << removed.out << removed.err;
    const std::vector<std::string> listed = Listed(manifest);
    EXPECT_GE(listed.size(), 4u);
    for (const std::string& file : listed) EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    EXPECT_EQ(ReadText(otherType), kOtherType);
    EXPECT_TRUE(fs::is_regular_file(otherEntry));
    EXPECT_TRUE(fs::is_directory(share / "mime/packages"));
    EXPECT_NE(FileType(files / "model.kaf", env), "application/x-kolta-kaf");
    EXPECT_EQ(FileType(files / "notes.qxother", env), "application/x-other-app");
    EXPECT_EQ(kafprops::FileBytes((files / "model.kaf").string()),
              kafprops::FileBytes((files / "PART.KAF").string()));

    // Again: what is gone already counts as removed.
    const Result again = RunProgram(CMAKE_PROGRAM, Uninstall(manifest), env);
    EXPECT_EQ(again.code, 0) << again.err;
}
