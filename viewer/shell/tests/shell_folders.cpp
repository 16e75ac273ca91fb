// The program, user and work folders of the viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "ShellFolders.h"

namespace fs = std::filesystem;
using namespace kolta::shell;

TEST(ShellFolders, ProgramFolderIsTheExecutablesFolder) {
    const fs::path folder = GetProgramFolder();
    EXPECT_TRUE(fs::exists(folder / "KoltaShell_tests"));
}

TEST(ShellFolders, WorkFolderIsPrivateAndOnePerProcess) {
    const fs::path first = GetTempWorkDir();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(GetTempWorkDir(), first);
    struct stat st;
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(first.filename().string().rfind("KoltaWork-", 0), 0u);

    // Another process gets a folder of its own.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        const std::string mine = GetTempWorkDir().string();
        ssize_t written = ::write(pipeFds[1], mine.data(), mine.size());
        (void)written;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string other;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) other.append(buffer, n);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(other.empty());
    EXPECT_NE(other, first.string());
    std::error_code ec;
    fs::remove_all(other, ec);

    RemoveTempWorkDir();
    EXPECT_FALSE(fs::exists(first));
    const fs::path next = GetTempWorkDir();
    EXPECT_NE(next, first);
    RemoveTempWorkDir();
}

TEST(ShellFolders, UserFolderAndConversionTaskFileInAFreshHome) {
    std::string pattern = (fs::temp_directory_path() / "kolta-shell-XXXXXX").string();
    ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
    const fs::path root = pattern;
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", pattern.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    fs::create_directories(root / "share");
    std::ofstream(root / "share" / "KAFConvertConfig.cfg") << "seed";
    kolta::config::SetTemplateFolder(root / "share");

    const fs::path user = root / "Documents" / "QuorixSoft" / "Kolta";
    EXPECT_EQ(GetKoltaUserFolder(), user);
    std::ofstream(user / "KAFConvertConfig.cfg") << "mine";
    EXPECT_EQ(GetConvertConfigPath(), user / "KAFConvertConfig.cfg");
    std::ifstream in(user / "KAFConvertConfig.cfg");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "mine");

    kolta::config::SetTemplateFolder({});
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    fs::remove_all(root);
}
