// The snapshot program: a KAF assembly written by the model library and a real STL file open
// through the scene document and are drawn; bad files give their open result and a failing
// exit code, never a crash.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "KoltaTestBytes.h"
#include "RenderTest.h"
#include "support/KafModelFixture.h"

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::map<std::string, std::string> lines;  // first word -> rest of the line
    std::string output;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ProgramRun RunSnapshot(const std::string& model, const std::string& png, const std::string& extra = "") {
    ProgramRun run;
    // The program log goes into a documents folder of the tests, not the user's.
    static const std::string documents = koltatest::FolderForProgram() + "/Documents";
    const std::string command = "XDG_DOCUMENTS_DIR=" + Quote(documents) + " " + Quote(KAF_SCENE_SNAPSHOT) +
                                " " + Quote(model) + " " + Quote(png) + " " + extra;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) run.lines.emplace(line.substr(0, space), line.substr(space + 1));
    }
    return run;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A real STL model shipped with the OCCT sample data (package occt-misc).
std::string RealStl() {
    for (const char* path :
         {"/usr/share/opencascade/data/stl/shape.stl", "/usr/share/doc/occt-misc/data/stl/shape.stl",
          "/usr/share/occt/data/stl/shape.stl"})
        if (fs::exists(path)) return path;
    return std::string();
}

// The smallest rectangle of pixels whose red (or green) channel stands out by more than 60.
QRect Bounds(const QImage& image, bool red) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int lead = red ? c.red() - c.green() : c.green() - c.red();
            if (lead > 60 && std::abs(c.green() - c.blue()) < 40 + (red ? 0 : 255))
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// Facets of an ASCII STL file.
long long StlFacets(const std::string& file) {
    std::ifstream in(file);
    std::string word;
    long long facets = 0;
    while (in >> word) facets += word == "facet";
    return facets;
}

void WriteText(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

TEST(SnapshotProgram, DrawsAKafAssemblyOfSharedParts) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("assembly.kaf"), ids));
    const ProgramRun run =
        RunSnapshot(folder.File("assembly.kaf"), folder.File("assembly.png"), "--size 400x300 --view front");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines.at("open"), "0");
    EXPECT_EQ(run.lines.at("instances"), "4");  // the three placements and the active top
    EXPECT_EQ(run.lines.at("bodies"), "3");     // the red part's body is drawn through both of its instances
    EXPECT_EQ(run.lines.at("triangles"), "36");

    const QImage image(QString::fromStdString(folder.File("assembly.png")));
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "snapshot_assembly");
    // Front view of the whole assembly: red boxes left and right, the green one above the middle,
    // white between them.
    const QRect red = Bounds(image, true);
    const QRect green = Bounds(image, false);
    ASSERT_FALSE(red.isEmpty());
    ASSERT_FALSE(green.isEmpty());
    EXPECT_LT(red.left(), image.width() / 4);
    EXPECT_GT(red.right(), image.width() * 3 / 4);
    EXPECT_LT(green.bottom(), image.height() / 2);
    EXPECT_GT(green.center().x(), image.width() * 2 / 5);
    EXPECT_LT(green.center().x(), image.width() * 3 / 5);
    EXPECT_GT(red.bottom(), image.height() / 2);
    // Between the two red boxes, below the green one, the background shows.
    EXPECT_TRUE(rendertest::IsColor(image, image.width() / 2, red.center().y(), SbColor(1, 1, 1)));
    EXPECT_TRUE(
        Bounds(image.copy(image.width() * 2 / 5, 0, image.width() / 5, image.height()), true).isEmpty());
}

TEST(SnapshotProgram, DrawsARealStlFile) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    const std::string stl = RealStl();
    if (stl.empty()) GTEST_SKIP() << "no STL sample data";
    koltatest::TempFolder folder;
    const ProgramRun run = RunSnapshot(stl, folder.File("stl.png"), "--size 400x300");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.lines.at("open"), "1");
    EXPECT_EQ(run.lines.at("meshes"), "1");
    EXPECT_EQ(run.lines.at("triangles"), std::to_string(StlFacets(stl)));

    const QImage image(QString::fromStdString(folder.File("stl.png")));
    ASSERT_FALSE(image.isNull());
    rendertest::SavePng(image, "snapshot_stl");
    const int white = rendertest::CountColor(image, SbColor(1, 1, 1), 8);
    const int all = image.width() * image.height();
    // The shape fills a good part of the view, and the corners show the background.
    EXPECT_GT(all - white, all / 10);
    EXPECT_TRUE(rendertest::IsColor(image, 1, 1, SbColor(1, 1, 1), 8));
}

TEST(SnapshotProgram, BadFilesGiveTheirResultAndFail) {
    koltatest::TempFolder folder;
    kafmodel::Assembly ids;
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("good.kaf"), ids));
    ASSERT_TRUE(kafmodel::WriteAssembly(folder.WFile("locked.kaf"), ids, L"opensesame"));
    const koltatest::Bytes good = koltatest::ReadFile(folder.File("good.kaf"));
    ASSERT_TRUE(koltatest::WriteFile(folder.File("truncated.kaf"),
                                     koltatest::Bytes(good.begin(), good.begin() + good.size() / 2)));
    WriteText(folder.File("text.kaf"), "not a model");
    WriteText(folder.File("short.stl"),
              std::string(80, 'x') + std::string("\x05\0\0\0", 4) + std::string(50, 'y'));
    WriteText(folder.File("model.obj"), "v 0 0 0\n");

    struct Case {
        const char* file;
        const char* extra;
        const char* open;  // null: any negative result
    };
    const Case cases[] = {
        {"missing.kaf", "", "-1"},
        {"text.kaf", "", "-2011"},
        {"truncated.kaf", "", nullptr},
        {"locked.kaf", "", "1002"},
        {"locked.kaf", "--password wrongpass", "-1023"},
        {"missing.stl", "", "-1"},
        {"short.stl", "", "-2"},
        {"model.obj", "", "0"},  // loads nothing, so nothing is built
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.extra);
        const ProgramRun run = RunSnapshot(folder.File(c.file), folder.File("out.png"), c.extra);
        if (run.exitCode == 3) GTEST_SKIP() << "no display";
        EXPECT_EQ(run.exitCode, 1) << run.output;
        ASSERT_EQ(run.lines.count("open"), 1u) << run.output;
        if (c.open)
            EXPECT_EQ(run.lines.at("open"), c.open);
        else
            EXPECT_LT(std::stoi(run.lines.at("open")), 0);
        EXPECT_FALSE(fs::exists(folder.File("out.png")));
    }
    // The right password opens the protected file.
    if (HasDisplay()) {
        const ProgramRun run =
            RunSnapshot(folder.File("locked.kaf"), folder.File("locked.png"), "--password opensesame");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.lines.count("open") ? run.lines.at("open") : "", "0");
    }
}

}  // namespace
