// The recent-file list: newest first, six at most, each file once and absolute, kept in its
// settings file across instances; a hand-edited store gives only what it may.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "KoltaTestBytes.h"
#include "RecentFileList.h"

namespace fs = std::filesystem;
using kolta::shell::RecentFileList;

namespace {

std::vector<fs::path> Paths(const fs::path& folder, std::initializer_list<const char*> names) {
    std::vector<fs::path> out;
    for (const char* name : names) out.push_back(folder / name);
    return out;
}

}  // namespace

TEST(RecentFileList, NewestFirstSixAtMostEachOnceAndKept) {
    koltatest::TempFolder folder;
    const fs::path store = folder.path() / "config" / "QuorixSoft" / "Kolta.conf";
    const fs::path m = folder.path();
    struct Case {
        const char* what;
        std::vector<fs::path> added;
        std::vector<fs::path> listed;
    } cases[] = {
        {"newest first", Paths(m, {"a.kaf", "b.stl"}), Paths(m, {"b.stl", "a.kaf"})},
        {"again goes first, once", Paths(m, {"a.kaf", "b.stl", "a.kaf"}), Paths(m, {"a.kaf", "b.stl"})},
        {"six at most", Paths(m, {"1.kaf", "2.kaf", "3.kaf", "4.kaf", "5.kaf", "6.kaf", "7.kaf"}),
         Paths(m, {"7.kaf", "6.kaf", "5.kaf", "4.kaf", "3.kaf", "2.kaf"})},
        {"the same file by another spelling", {m / "a.kaf", m / "sub" / ".." / "a.kaf"}, Paths(m, {"a.kaf"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(store.parent_path());
        {
            RecentFileList list(store);
            EXPECT_TRUE(list.Files().empty());
            for (const fs::path& file : c.added) list.Add(file);
            EXPECT_EQ(list.Files(), c.listed);
        }
        // Another instance (the next start) reads the same.
        EXPECT_EQ(RecentFileList(store).Files(), c.listed);
    }

    RecentFileList list(store);
    list.Remove(m / "a.kaf");
    EXPECT_TRUE(list.Files().empty());
    EXPECT_TRUE(RecentFileList(store).Files().empty());
}

TEST(RecentFileList, RelativePathsAreMadeAbsolute) {
    koltatest::TempFolder folder;
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    RecentFileList list(folder.path() / "Kolta.conf");
    list.Add("model.kaf");
    fs::current_path(before);
    ASSERT_EQ(list.Files().size(), 1u);
    EXPECT_EQ(list.Files()[0], fs::canonical(folder.path()) / "model.kaf");
}

TEST(RecentFileList, AnEditedStoreGivesOnlyAbsolutePathsOnce) {
    koltatest::TempFolder folder;
    const fs::path store = folder.path() / "Kolta.conf";
    std::ofstream(store)
        << "[Recent%20File%20List]\nFile1=/models/a.kaf\nFile2=relative.kaf\nFile3=/models/a.kaf\n"
           "File4=\nFile5=/models/b.kaf\nFile9=/models/c.kaf\n";
    EXPECT_EQ(RecentFileList(store).Files(), (std::vector<fs::path>{"/models/a.kaf", "/models/b.kaf"}));
    // Without a store the list lives in memory only.
    RecentFileList memory{fs::path()};
    memory.Add("/models/a.kaf");
    EXPECT_EQ(memory.Files(), std::vector<fs::path>{"/models/a.kaf"});
}
