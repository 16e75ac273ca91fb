#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <string>

#include "KoltaTestBytes.h"
#include "Mox_SafeFile.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const std::string& path) {
    const koltatest::Bytes bytes = koltatest::ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text) {
    ASSERT_TRUE(koltatest::WriteFile(path, koltatest::Bytes(text.begin(), text.end())));
}

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Sets the umask for the scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_kept(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_kept); }

private:
    mode_t m_kept;
};

}  // namespace

TEST(SafeFile, CommitKeepsTheTargetsModeAndANewFileGetsTheUmasks) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("model.kaf");
    WriteText(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    {
        UmaskScope mask(077);
        Mox_SafeFile file;
        ASSERT_TRUE(file.Open(target));
        // On the target's file system (an unnamed file has its /proc name), so the rename stays there.
        struct stat temp {
        }, folder{};
        ASSERT_EQ(::stat(file.TempPath().c_str(), &temp), 0);
        ASSERT_EQ(::stat(dir.path().c_str(), &folder), 0);
        EXPECT_EQ(temp.st_dev, folder.st_dev);
        EXPECT_TRUE(file.Write("new ", 4));
        EXPECT_TRUE(file.Write("bytes", 5));
        EXPECT_EQ(ReadText(target), "old");  // untouched until the commit
        EXPECT_TRUE(file.Commit());
        EXPECT_FALSE(file.IsOpen());
    }
    EXPECT_EQ(ReadText(target), "new bytes");
    EXPECT_EQ(ModeOf(target), 0604u);

    const struct {
        mode_t umask;
        unsigned mode;
    } cases[] = {{022, 0644}, {027, 0640}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        UmaskScope mask(c.umask);
        const std::string fresh = dir.File("new-" + std::to_string(c.mode) + ".kaf");
        ASSERT_TRUE(Mox_SafeFile::WriteReplacing(fresh, "x", 1));
        EXPECT_EQ(ModeOf(fresh), c.mode) << std::oct << c.umask;
    }
    EXPECT_EQ(EntriesIn(dir.path()), 5u);  // no temporary file stays
}

TEST(SafeFile, AbandonLeavesTheTargetUntouched) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("config.cfg");
    WriteText(target, "old");
    {
        Mox_SafeFile file;
        ASSERT_TRUE(file.Open(target));
        file.Write("new", 3);
        file.Abandon();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_FALSE(file.Commit());
    }
    {
        Mox_SafeFile dropped;  // never committed: the destructor abandons it
        ASSERT_TRUE(dropped.Open(target));
        dropped.Write("new", 3);
        Mox_SafeFile moved = std::move(dropped);
        EXPECT_TRUE(moved.IsOpen());
    }
    EXPECT_EQ(ReadText(target), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A write that fails (here the process's file size limit) fails the commit: the old file
// stays whole and the temporary file goes.
TEST(SafeFile, FailedWriteLeavesTheOldFileWhole) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("big.kaf");
    WriteText(target, "old content");
    const std::string bytes(64 * 1024, 'n');
    rlimit kept{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &kept), 0);
    auto* keptHandler = std::signal(SIGXFSZ, SIG_IGN);
    bool wrote = true, committed = true;
    {
        Mox_SafeFile file;
        ASSERT_TRUE(file.Open(target));
        rlimit small = kept;
        small.rlim_cur = 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        wrote = file.Write(bytes.data(), bytes.size());
        ::setrlimit(RLIMIT_FSIZE, &kept);
        committed = file.Commit();
    }
    std::signal(SIGXFSZ, keptHandler);
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(committed);
    EXPECT_EQ(ReadText(target), "old content");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A library that writes by name fills the temporary file itself; the commit flushes it
// through that name.
TEST(SafeFile, WritesThroughTheTemporaryName) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("clip.avi");
    Mox_SafeFile file;
    ASSERT_TRUE(file.Open(target));
    ASSERT_TRUE(file.Close());
    EXPECT_FALSE(file.Write("x", 1));
    WriteText(file.TempPath(), "by name");
    EXPECT_TRUE(file.Sync());
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadText(target), "by name");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// CommitNew never replaces a file that exists already.
TEST(SafeFile, CommitNewRefusesAnExistingTarget) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("seed.cfg");
    Mox_SafeFile first;
    ASSERT_TRUE(first.Open(target));
    first.Write("first", 5);
    Mox_SafeFile second;
    ASSERT_TRUE(second.Open(target));
    second.Write("second", 6);
    EXPECT_TRUE(first.CommitNew());
    EXPECT_FALSE(second.CommitNew());
    EXPECT_EQ(ReadText(target), "first");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// Where a file system takes no unnamed files, the named temporary file beside the target does
// the same: replaced, refused and abandoned writes leave only the target.
TEST(SafeFile, NamedTemporaryFilesKeepTheSameContract) {
    Mox_SafeFile::UseUnnamedFiles(false);
    koltatest::TempFolder dir;
    const std::string target = dir.File("named.cfg");
    WriteText(target, "old");
    {
        Mox_SafeFile file;
        ASSERT_TRUE(file.Open(target));
        EXPECT_EQ(fs::path(file.TempPath()).parent_path(), dir.path());
        EXPECT_EQ(fs::path(file.TempPath()).filename().string().rfind(".named.cfg.kolta-", 0), 0u);
        EXPECT_TRUE(file.Write("new", 3));
        EXPECT_EQ(EntriesIn(dir.path()), 2u);
        EXPECT_TRUE(file.Commit());
    }
    EXPECT_EQ(ReadText(target), "new");
    {
        Mox_SafeFile file;
        ASSERT_TRUE(file.Open(target));
        ASSERT_TRUE(file.Close());
        WriteText(file.TempPath(), "by name");
        EXPECT_FALSE(file.CommitNew());  // the target exists
        ASSERT_TRUE(file.Open(target));
        file.Write("dropped", 7);
    }
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    Mox_SafeFile::UseUnnamedFiles(true);
}

// An unnamed file that is closed to be written by name gets its temporary name, and the name
// goes again with the commit.
TEST(SafeFile, ClosingAnUnnamedFileNamesIt) {
    koltatest::TempFolder dir;
    const std::string target = dir.File("video.avi");
    Mox_SafeFile file;
    ASSERT_TRUE(file.Open(target));
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
    ASSERT_TRUE(file.Write("head ", 5));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(fs::path(file.TempPath()).parent_path(), dir.path());
    EXPECT_EQ(ReadText(file.TempPath()), "head ");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    EXPECT_TRUE(file.Commit());
    EXPECT_EQ(ReadText(target), "head ");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}
