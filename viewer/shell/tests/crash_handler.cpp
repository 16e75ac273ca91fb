// The crash handler in a forked child, the report's name and the note for the next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "CrashHandler.h"

namespace fs = std::filesystem;
using namespace kolta::shell;

namespace {

fs::path MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "kolta-crash-XXXXXX").string();
    return ::mkdtemp(&pattern[0]) ? fs::path(pattern) : fs::path();
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(CrashHandler, ReportNameFollowsTheLogPattern) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    EXPECT_EQ(CrashReportName(t, 3, 4),
              "ERLOG_2026010507080903"
              "04.txt");
    EXPECT_EQ(CrashReportName(t, 999, 99),
              "ERLOG_20260105070809999"
              "99.txt");
}

TEST(CrashHandler, ChildThatRaisesSigsegvLeavesItsBacktrace) {
    const fs::path folder = MakeFolder();
    ASSERT_FALSE(folder.empty());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!InstallCrashHandler(folder)) ::_exit(3);
        ::raise(SIGSEGV);
        ::_exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".txt") reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(std::regex_match(reports[0].filename().string(), std::regex("ERLOG_[0-9]{18,19}\\.txt")))
        << reports[0];
    const std::string text = Read(reports[0]);
    EXPECT_NE(text.find("signal 11 (SIGSEGV)"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:\n"), std::string::npos);
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 4) << text;

    // The next start hears of it once.
    const auto report = TakeCrashReport(folder);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(*report, reports[0]);
    EXPECT_FALSE(TakeCrashReport(folder).has_value());
    EXPECT_NE(CrashNoticeText(*report, kolta::config::TextLanguage::English).find(reports[0].wstring()),
              std::wstring::npos);
    fs::remove_all(folder);
}

TEST(CrashHandler, NoteNamingAnythingButAReportIsIgnored) {
    const fs::path folder = MakeFolder();
    ASSERT_FALSE(folder.empty());
    for (const char* name : {"../etc/passwd", "", "missing.txt", ".."}) {
        std::ofstream(folder / "KoltaCrash.pending") << name;
        EXPECT_FALSE(TakeCrashReport(folder).has_value()) << name;
        EXPECT_FALSE(fs::exists(folder / "KoltaCrash.pending")) << name;
    }
    fs::remove_all(folder);
}

TEST(CrashHandler, AMissingFolderWritesNothingButStillEndsTheProcess) {
    const fs::path folder = MakeFolder();
    ASSERT_FALSE(folder.empty());
    const fs::path gone = folder / "KoltaLog";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallCrashHandler(gone);
        fs::remove_all(gone);
        ::raise(SIGFPE);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGFPE);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}
