#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Mox_File.h"
#include "Mox_KAFLog.h"
#include "Mox_LogFileEx.h"
#include "Mox_Platform.h"
#include "support/kaf_test_bytes.h"

using namespace kaftest;
namespace fs = std::filesystem;

namespace {

Bytes Utf16Le(const std::wstring& text) {
    Bytes b;
    for (char16_t u : Mox_Platform::WStringToUtf16(text)) PutU16(b, u);
    return b;
}

Bytes LogBytes(const std::vector<std::wstring>& lines) {
    Bytes b{0xFF, 0xFE};
    for (const auto& l : lines) Append(b, Utf16Le(l + L"\r\n"));
    return b;
}

std::wstring W(const std::string& s) {
    return Mox_Platform::StringToWString(s);
}

std::size_t FileCount(const std::string& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.is_regular_file() ? 1 : 0;
    return n;
}

}  // namespace

TEST(ContainerLog, NothingIsWrittenWithPrintTypeZero) {
    const std::string dir = TempDir();
    Mox_LogFileEx log(W(dir), Mox_LogFileEx::LOG_DAY);
    ASSERT_NE(log.GetPath(), nullptr);
    log.Log(L"dropped", 0);
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(ContainerLog, LineFormatLevelsAndAppending) {
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    const std::string path = TempDir() + "/m_KAF.log";
    {
        Mox_LogFileEx log;
        log.SetLogFileName(W(path).c_str());
        log.PrintLogType(1);
        log.PrintLogLevel(2);
        log.Log(L"【Title段】版本：2.354", 2);
        log.Log(L"too detailed", 3);
    }
    EXPECT_EQ(ReadFile(path), LogBytes({L"#-09:05:30-# 【Title段】版本：2.354"}));
    clock.Set(2024, 3, 7, 10, 0, 0);
    {
        Mox_LogFileEx log;
        log.SetLogFileName(W(path).c_str());
        log.Log0(L"second");  // written whatever the print type
        EXPECT_EQ(log.GetPrintType(), 0);
    }
    EXPECT_EQ(ReadFile(path), LogBytes({L"#-09:05:30-# 【Title段】版本：2.354", L"#-10:00:00-# second"}));
}

TEST(ContainerLog, DatedFilesFollowTheClock) {
    ClockScope clock(2024, 3, 7, 23, 59, 59);
    const std::string dir = TempDir();
    Mox_LogFileEx daily(W(dir), Mox_LogFileEx::LOG_DAY);
    daily.PrintLogType(2);
    daily.Log(L"before midnight", 0);
    clock.Set(2024, 3, 8, 0, 0, 1);
    daily.Log(L"after midnight", 0);
    EXPECT_EQ(ReadFile(dir + "/20240307.log"), LogBytes({L"#-23:59:59-# before midnight"}));
    EXPECT_EQ(ReadFile(dir + "/20240308.log"), LogBytes({L"#-00:00:01-# after midnight"}));

    Mox_LogFileEx monthly(W(dir), Mox_LogFileEx::LOG_MONTH);
    monthly.PrintLogType(1);
    monthly.Log(L"m", 0);
    Mox_LogFileEx yearly(W(dir), Mox_LogFileEx::LOG_YEAR);
    yearly.PrintLogType(1);
    yearly.Log(L"y", 0);
    monthly.Close();
    yearly.Close();
    EXPECT_TRUE(fs::exists(dir + "/2024-03.log"));
    EXPECT_TRUE(fs::exists(dir + "/2024.log"));
}

TEST(ContainerLog, FolderThatCannotBeMadeLeavesLoggingOff) {
    const std::string dir = TempDir();
    WriteFile(dir + "/file", {1});
    Mox_LogFileEx log(W(dir + "/file/sub"), Mox_LogFileEx::LOG_DAY);
    EXPECT_EQ(log.GetPath(), nullptr);
    log.PrintLogType(1);
    log.Log(L"nowhere", 0);
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(ContainerLog, PlainLogFileWritesUnderItsName) {
    ClockScope clock(2024, 1, 2, 3, 4, 5);
    const std::string path = TempDir() + "/plain.log";
    CLogFile log;
    EXPECT_EQ(log.GetFileName(), L"KAFLog.log");
    log.SetFileName(W(path));
    EXPECT_FALSE(log.IsOpen());
    log.Log(L"x");
    EXPECT_TRUE(log.IsOpen());
    log.Close();
    EXPECT_EQ(ReadFile(path), LogBytes({L"#-03:04:05-# x"}));
}

TEST(ContainerLog, LinesFromSeveralThreadsDoNotInterleave) {
    const std::string path = TempDir() + "/threads.log";
    Mox_LogFileEx log;
    log.SetLogFileName(W(path).c_str());
    log.PrintLogType(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.Log(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i), 0);
        });
    for (auto& th : threads) th.join();
    log.Close();
    const Bytes b = ReadFile(path);
    ASSERT_GE(b.size(), 2u);
    std::u16string units;
    for (std::size_t i = 2; i + 1 < b.size(); i += 2)
        units.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
    const std::wstring text = Mox_Platform::Utf16ToWString(units);
    std::size_t lines = 0, pos = 0;
    for (std::size_t end; (end = text.find(L"\r\n", pos)) != std::wstring::npos; pos = end + 2) {
        const std::wstring line = text.substr(pos, end - pos);
        ++lines;
        EXPECT_EQ(line.compare(0, 2, L"#-"), 0) << lines;
        EXPECT_EQ(line.compare(10, 10, L"-# thread "), 0) << lines;
    }
    EXPECT_EQ(lines, 800u);
    EXPECT_EQ(pos, text.size());
}

TEST(ContainerLog, FormatCutsAtTheLineBuffer) {
    const std::wstring longText(1000, L'x');
    EXPECT_EQ(Mox_LogFileEx::Format(L"%ls", longText.c_str()).size(), 771u);
    EXPECT_EQ(Mox_LogFileEx::Format(L"【Preview段】图片类型：%d", 2), L"【Preview段】图片类型：2");
}

TEST(ContainerLog, SwitchesFile) {
    const std::string dir = TempDir();
    struct Case {
        const char* name;
        std::string text;
        KAFLog expected;
    } cases[] = {
        {"all given",
         "[KAFLogLevelParam]\nLogOutput=1\nPrototype=0\nBody=7\nPMIAndView=1\nMesh=0\nMetaData=-1\n",
         {1, 0, 1, 1, 0, 1}},
        {"missing keys count as 0", "[KAFLogLevelParam]\r\nlogoutput = 1\r\n", {1, 0, 0, 0, 0, 0}},
        {"other section", "[Other]\nLogOutput=1\n[KAFLogLevelParam]\nMesh=1\n", {0, 0, 0, 0, 1, 0}},
        {"not a number", "[KAFLogLevelParam]\nLogOutput=yes\nBody=1x\n", {0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/KAFLog.ini";
        WriteFile(path, Bytes(c.text.begin(), c.text.end()));
        const KAFLog s = Mox_KAFLog::ReadSwitches(path);
        EXPECT_EQ(s.LogOutput, c.expected.LogOutput) << c.name;
        EXPECT_EQ(s.Prototype, c.expected.Prototype) << c.name;
        EXPECT_EQ(s.Body, c.expected.Body) << c.name;
        EXPECT_EQ(s.PMIAndView, c.expected.PMIAndView) << c.name;
        EXPECT_EQ(s.Mesh, c.expected.Mesh) << c.name;
        EXPECT_EQ(s.MetaData, c.expected.MetaData) << c.name;
    }
    const KAFLog none = Mox_KAFLog::ReadSwitches(dir + "/missing.ini");
    EXPECT_EQ(none.LogOutput + none.Prototype + none.Body + none.Mesh, 0);
    const KAFLog defaults;
    EXPECT_EQ(defaults.LogOutput, 0);
    EXPECT_EQ(defaults.Prototype, 1);
    EXPECT_EQ(defaults.Body, 1);
    EXPECT_EQ(defaults.PMIAndView, 0);
    EXPECT_EQ(defaults.Mesh, 1);
    EXPECT_EQ(defaults.MetaData, 0);
}

TEST(ContainerLog, ModelLogBesideTheTargetWithASafeName) {
    const std::string dir = TempDir();
    struct Case {
        std::wstring cad, expectedName;
    } cases[] = {{L"gear.prt", L"gear.prt_KAF.log"},
                 {L"../../x", L".._.._x_KAF.log"},
                 {L"..", L"__KAF.log"},
                 {L"a\nb", L"a_b_KAF.log"}};
    for (const auto& c : cases)
        EXPECT_EQ(Mox_KAFLog::ModelLogPath(W(dir) + L"/out.kaf", c.cad), W(dir) + L"/" + c.expectedName);
    EXPECT_EQ(Mox_KAFLog::ModelLogPath(L"out.kaf", L"g"), L"g_KAF.log");
}

TEST(ContainerLog, SavesReplaceAnOldModelLogThenAppend) {
    HookScope hooks;
    ClockScope clock(2024, 3, 7, 9, 5, 30);
    const std::string dir = TempDir();
    const std::string ini = dir + "/KAFLog.ini";
    const std::string on = "[KAFLogLevelParam]\nLogOutput=1\n";
    WriteFile(ini, Bytes(on.begin(), on.end()));
    const std::string logPath = dir + "/gear.prt_KAF.log";
    WriteFile(logPath, {0xFF, 0xFE, 'o', 0});  // from an earlier run

    TestDoc doc;
    doc.log.SetSwitchesFile(ini);
    Mox_File f(AsDoc(&doc));
    f.SetCADFilePath(L"gear.prt");
    f.SetKAFPath(W(dir + "/out.kaf"));
    f.AddOption(L"A", L"1");
    const std::vector<std::wstring> lines = {L"#-09:05:30-# 【Title段】版本：2.354",
                                             L"#-09:05:30-# 【Option段】Option：A=1"};

    doc.log.InitKAFLog(1, 2, f.GetKAFPath(), &f);
    ASSERT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    EXPECT_EQ(ReadFile(logPath), LogBytes(lines));

    doc.log.InitKAFLog(1, 2, f.GetKAFPath(), &f);  // the same document saves again
    ASSERT_EQ(f.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    std::vector<std::wstring> twice = lines;
    twice.insert(twice.end(), lines.begin(), lines.end());
    EXPECT_EQ(ReadFile(logPath), LogBytes(twice));

    // With LogOutput off no writer writes a line.
    const std::string off = "[KAFLogLevelParam]\nLogOutput=0\nPrototype=1\nBody=1\nMesh=1\n";
    WriteFile(ini, Bytes(off.begin(), off.end()));
    TestDoc quiet;
    quiet.log.SetSwitchesFile(ini);
    const std::string dir2 = TempDir();
    Mox_File g(AsDoc(&quiet));
    g.SetCADFilePath(L"gear.prt");
    g.SetKAFPath(W(dir2 + "/out.kaf"));
    quiet.log.InitKAFLog(1, 2, g.GetKAFPath(), &g);
    ASSERT_EQ(g.WriteCADFile(MoxFileSaveOneFile, false), MOX_SUCCESS);
    EXPECT_FALSE(fs::exists(dir2 + "/gear.prt_KAF.log"));
}
