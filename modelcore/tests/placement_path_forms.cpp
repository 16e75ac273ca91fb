#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Mox_PlacementPath.h"
#include "Mox_SafeFile.h"

namespace {

struct FormCase {
    std::wstring text;
    bool ok;
    std::vector<std::uint32_t> levels;
};

void CheckParse(bool (*parse)(const std::wstring&, Mox_PlacementPath&), const FormCase& c) {
    Mox_PlacementPath path({99});
    EXPECT_EQ(parse(c.text, path), c.ok) << std::string(c.text.begin(), c.text.end());
    if (c.ok) {
        EXPECT_EQ(path.Levels(), c.levels) << std::string(c.text.begin(), c.text.end());
    }
}

}  // namespace

TEST(PlacementPathForms, EngineFormParsesAndFormats) {
    const FormCase cases[] = {
        {L"12\\34\\5", true, {12, 34, 5}},
        {L"0\\12", true, {12}},  // leading 0 is the top
        {L"0", true, {}},
        {L"", true, {}},
        {L"\\12\\\\34\\", true, {12, 34}},  // empty pieces skipped
        {L"4294967295", true, {0xFFFFFFFFu}},
        {L"4294967296", false, {}},  // past 32 bits
        {L"12\\x", false, {}},
        {L"-1", false, {}},
        {L"12|34", false, {}},
    };
    for (const FormCase& c : cases) CheckParse(&Mox_PlacementPath::FromEngineText, c);
    EXPECT_EQ(Mox_PlacementPath({12, 34, 5}).ToEngineText(), L"12\\34\\5");
    EXPECT_EQ(Mox_PlacementPath().ToEngineText(), L"0");
}

TEST(PlacementPathForms, SceneHexFormParsesAndFormats) {
    const FormCase cases[] = {
        {L"PATH|0|c|22", true, {12, 34}},
        {L"c|22", true, {12, 34}},
        {L"PATH|0", true, {}},
        {L"0", true, {}},
        {L"", true, {}},
        {L"PATH|0|FF", true, {255}},
        {L"PATH|0|ffffffff", true, {0xFFFFFFFFu}},
        {L"PATH|0|100000000", false, {}},
        {L"PATH|1|c", false, {}},
        {L"PATH|0|g", false, {}},
    };
    for (const FormCase& c : cases) CheckParse(&Mox_PlacementPath::FromSceneHexText, c);
    EXPECT_EQ(Mox_PlacementPath({12, 3, 255}).ToSceneHexText(), L"PATH|0|c|3|ff");
    EXPECT_EQ(Mox_PlacementPath().ToSceneHexText(), L"PATH|0");
}

TEST(PlacementPathForms, FormsConvertIntoEachOther) {
    Mox_PlacementPath path;
    ASSERT_TRUE(Mox_PlacementPath::FromSceneHexText(L"PATH|0|c|22", path));
    EXPECT_EQ(path.ToEngineText(), L"12\\34");
    ASSERT_TRUE(Mox_PlacementPath::FromEngineText(path.ToEngineText(), path));
    EXPECT_EQ(path.ToDecimalText(), L"PATH|0|12|34");
}

TEST(SafeFile, ReplacesTargetAndReportsFailure) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("safefile_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path target = dir / "out.xml";
    { std::ofstream(target) << "old"; }
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(Mox_SafeFile::WriteReplacing(target.string(), "new", 3));
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new");
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // mode kept
    // A missing folder fails and leaves nothing behind.
    EXPECT_FALSE(Mox_SafeFile::WriteReplacing((dir / "none" / "x.xml").string(), "a", 1));
    // A target that is a folder fails; no temporary file stays.
    fs::create_directories(dir / "sub");
    EXPECT_FALSE(Mox_SafeFile::WriteReplacing((dir / "sub").string(), "a", 1));
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    fs::remove_all(dir);
}
