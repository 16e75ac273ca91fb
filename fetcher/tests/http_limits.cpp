// The bounds of one download: redirects followed to other http:// addresses within a limit, the
// file's size, the room in the download folder before and while it is written, and a body that
// stalls. What can never finish ends at once, with its reason, and leaves no part file.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>

#include "CHttpGet.h"
#include "KoltaTestBytes.h"
#include "support/LoopbackServer.h"

using namespace fetchertest;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Outcome {
    bool downloaded = false;
    bool final = false;
    std::string error;
};

Outcome Download(const std::string& url, const fs::path& folder, const FetchLimits& limits) {
    CHttpGet get(limits);
    Outcome outcome;
    outcome.downloaded = get.HttpDownload(url.c_str(), folder.c_str(), nullptr, nullptr, 1);
    outcome.final = get.IsLastErrorFinal();
    outcome.error = get.GetLastError();
    return outcome;
}

std::string Redirect(int status, const std::string& location) {
    return "HTTP/1.1 " + std::to_string(status) + " Moved\r\nLocation: " + location +
           "\r\nContent-Length: 0\r\n\r\n";
}

// The free space the test gives the download folder: a figure per call of the download.
std::atomic<int> g_spaceCalls{0};
std::atomic<std::uint64_t> g_spaceFirst{0}, g_spaceLater{0};
bool TestSpace(const char*, std::uint64_t& bytes) {
    bytes = g_spaceCalls++ == 0 ? g_spaceFirst.load() : g_spaceLater.load();
    return true;
}

}  // namespace

// A redirect to another http:// address is followed, relative or not, and to another server;
// the file keeps the name of the address asked for.
TEST(HttpLimits, RedirectsToHttpAddressesAreFollowed) {
    const FileServing file{Pattern(3000)};
    LoopbackServer store([&](const std::string& request, int) { return ServeFile(request, file); });
    struct Case {
        const char* name;
        std::string location;
        std::string served;  // the request line the file is served for
    };
    const Case cases[] = {
        {"absolute path", "/store/real.kaf", "/store/real.kaf "},
        {"relative to the folder", "real.kaf?v=2", "/m/real.kaf?v=2 "},
        {"other server", store.Url("/other/real.kaf"), "/other/real.kaf "},
        {"without scheme", "//127.0.0.1:" + std::to_string(store.Port()) + "/x/real.kaf", "/x/real.kaf "},
        {"two hops", "/hop/1", "/hop/2 "},
        {"up a folder", "../good/model.kaf", "/good/model.kaf "},
        {"dot segments of an absolute path", "/a/./b/../../c/real.kaf#part", "/c/real.kaf "},
        {"above the root", "../../../x/real.kaf?v=1", "/x/real.kaf?v=1 "},
        {"dot segments of a whole address", store.Url("/p/q/../r.kaf"), "/p/r.kaf "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const std::string& request, int) {
            // The probe asks with HEAD, the body with GET: the same answers.
            const std::string target = request.substr(request.find(' ') + 1);
            if (target.compare(0, 10, "/m/asked.k") == 0) return Reply{Redirect(302, c.location)};
            if (target.compare(0, 7, "/hop/1 ") == 0) return Reply{Redirect(301, "/hop/2")};
            if (target.compare(0, c.served.size(), c.served) == 0) return ServeFile(request, file);
            return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        });
        koltatest::TempFolder folder;
        const Outcome outcome = Download(server.Url("/m/asked.kaf"), folder.path(), QuickLimits());
        ASSERT_TRUE(outcome.downloaded) << outcome.error;
        EXPECT_EQ(ReadText(folder.path() / "asked.kaf"), file.content);
        EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"asked.kaf"});
    }
}

// A file larger than the limit, or than the folder can hold beside its parts, is given up at
// once: the reason says which, and the part file of an earlier attempt goes with its tag.
TEST(HttpLimits, AFileThatCannotFitIsGivenUpAndItsPartFileGoes) {
    const FileServing file{Pattern(5000)};
    struct Case {
        const char* name;
        std::string declared;  // the probe's answer; empty: the file itself
        std::int64_t maxFileSize;
        std::uint64_t free;
        const char* why;
    };
    const std::uint64_t plenty = std::uint64_t(1) << 40;
    const Case cases[] = {
        {"a petabyte declared", "HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\n",
         std::int64_t(16) << 30, plenty, "larger than the download limit"},
        {"over the set limit", "", 4999, plenty,
         "of 5000 bytes is larger than the download limit of 4999 bytes"},
        {"no room for the rest and the merged file", "", std::int64_t(16) << 30, 7999,
         "not enough free space"},
        {"a full folder", "", std::int64_t(16) << 30, 0, "not enough free space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const std::string& request, int) {
            return c.declared.empty() ? ServeFile(request, file) : Reply{c.declared, true};
        });
        koltatest::TempFolder folder;
        // Left by an earlier attempt at this version of the file.
        const std::string tag = std::to_string(c.declared.empty() ? 5000 : 1000000000000000) + "\n\"v1\"\n";
        WriteText(folder.path() / "big.kaf_0", file.content.substr(0, 2000));
        WriteText(folder.path() / "big.kaf_0.tag", tag);
        FetchLimits limits = QuickLimits();
        limits.maxFileSize = c.maxFileSize;
        limits.keepFree = 0;
        limits.freeSpace = TestSpace;
        g_spaceCalls = 0;
        g_spaceFirst = c.free;
        g_spaceLater = c.free;
        const auto start = Clock::now();
        const Outcome outcome = Download(server.Url("/m/big.kaf"), folder.path(), limits);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_TRUE(outcome.final) << outcome.error;
        EXPECT_NE(outcome.error.find(c.why), std::string::npos) << outcome.error;
        EXPECT_TRUE(FolderNames(folder.path()).empty());
    }
}

// The room is looked at again while the body is written: a folder that fills meanwhile ends the
// download before the disk is full, and the file that exists stays.
TEST(HttpLimits, AFolderThatFillsDuringTheDownloadEndsIt) {
    const FileServing file{Pattern(6 << 20)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    WriteText(folder.path() / "grow.kaf", "the old model");
    FetchLimits limits = QuickLimits();
    limits.keepFree = 1 << 20;
    limits.freeSpace = TestSpace;
    g_spaceCalls = 0;
    g_spaceFirst = std::uint64_t(100) << 20;  // room before the body
    g_spaceLater = std::uint64_t(2) << 20;    // and then another program fills the disk
    const Outcome outcome = Download(server.Url("/m/grow.kaf"), folder.path(), limits);
    EXPECT_FALSE(outcome.downloaded);
    EXPECT_TRUE(outcome.final);
    EXPECT_NE(outcome.error.find("not enough free space"), std::string::npos) << outcome.error;
    EXPECT_GE(g_spaceCalls, 2);
    EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"grow.kaf"});
    EXPECT_EQ(ReadText(folder.path() / "grow.kaf"), "the old model");
}

// A body that comes too slowly to be worth waiting for, a byte at a time, ends the download
// after the stall time and not at the task's limit; a slow body that keeps its pace does not.
TEST(HttpLimits, ABodyThatStallsEndsTheDownload) {
    const std::string content = Pattern(400);
    struct Case {
        const char* name;
        std::size_t dripped;  // the last bytes, one every 20 ms
        std::int64_t stallBytes;
        bool downloaded;
    };
    // The floor in use: a server sending 200 bytes a second is below it.
    const FetchLimits defaults;
    EXPECT_GE(defaults.stallBytes * 1000 / defaults.stallTime.count(), 1000);
    EXPECT_LE(defaults.stallTime, std::chrono::seconds(30));
    const Case cases[] = {
        {"a byte at a time", 300, 20, false},
        {"slow but steady", 30, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const std::string& request, int index) {
            if (index == 0)
                return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 400\r\nETag: \"v1\"\r\n\r\n", false};
            Reply reply = ServeFile(request, FileServing{content});
            reply.bytes.resize(reply.bytes.size() - c.dripped);
            reply.drip = content.substr(content.size() - c.dripped);
            reply.dripEvery = std::chrono::milliseconds(20);
            return reply;
        });
        koltatest::TempFolder folder;
        FetchLimits limits = QuickLimits();
        limits.stallTime = std::chrono::milliseconds(250);
        limits.stallBytes = c.stallBytes;
        const auto start = Clock::now();
        const Outcome outcome = Download(server.Url("/m/slow.kaf"), folder.path(), limits);
        EXPECT_EQ(outcome.downloaded, c.downloaded) << outcome.error;
        if (!c.downloaded) {
            EXPECT_TRUE(outcome.final);
            EXPECT_NE(outcome.error.find("too slowly"), std::string::npos) << outcome.error;
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
        } else {
            EXPECT_EQ(ReadText(folder.path() / "slow.kaf"), content);
        }
    }
}

// A header that comes a byte at a time ends when the receive time-out is over, and is not asked
// for again; a server that sends nothing at all may be busy and is.
TEST(HttpLimits, AHeaderThatDripsEndsWithoutAnotherAttempt) {
    struct Case {
        const char* name;
        std::string drip;
        bool final;
    };
    const Case cases[] = {
        {"dripping header", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", true},
        {"silent server", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](const std::string&, int) {
            Reply reply{"", c.drip.empty()};
            reply.drip = c.drip;
            reply.dripEvery = std::chrono::milliseconds(40);
            return reply;
        });
        koltatest::TempFolder folder;
        FetchLimits limits = QuickLimits();
        limits.receiveTimeout = std::chrono::milliseconds(400);
        const auto start = Clock::now();
        const Outcome outcome = Download(server.Url("/m/drip.kaf"), folder.path(), limits);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_EQ(outcome.final, c.final) << outcome.error;
        if (c.final) {
            EXPECT_NE(outcome.error.find("header too slowly"), std::string::npos) << outcome.error;
        }
        EXPECT_TRUE(FolderNames(folder.path()).empty());
    }
}

// What a failed download leaves in the folder: a part file only when a later download can
// continue it (the server named the file's version), and that download does; nothing else.
TEST(HttpLimits, AFailedDownloadLeavesOnlyAPartFileThatResumes) {
    const std::string content = Pattern(2000);
    struct Case {
        const char* name;
        std::string etag;
        std::int64_t cutAfter;  // body bytes before the server stalls
        bool kept;
    };
    const Case cases[] = {
        {"stalled after some bytes of a tagged file", "\"v7\"", 700, true},
        {"stalled after some bytes of an untagged file", "", 700, false},
        {"stalled before the first byte", "\"v7\"", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileServing file{content, c.etag};
        LoopbackServer stalling([&](const std::string& request, int) {
            FileServing cut = file;
            cut.cutAfter = c.cutAfter;
            Reply reply = ServeFile(request, cut);
            reply.stall = true;
            return reply;
        });
        koltatest::TempFolder folder;
        FetchLimits limits = QuickLimits();
        limits.stallTime = std::chrono::milliseconds(300);
        limits.stallBytes = 100;
        const Outcome failed = Download(stalling.Url("/m/part.kaf"), folder.path(), limits);
        ASSERT_FALSE(failed.downloaded);
        EXPECT_NE(failed.error.find("too slowly"), std::string::npos) << failed.error;
        if (!c.kept) {
            EXPECT_TRUE(FolderNames(folder.path()).empty());
            continue;
        }
        EXPECT_EQ(FolderNames(folder.path()), (std::set<std::string>{"part.kaf_0", "part.kaf_0.tag"}));
        EXPECT_EQ(ReadText(folder.path() / "part.kaf_0"), content.substr(0, 700));
        LoopbackServer whole([&](const std::string& request, int) { return ServeFile(request, file); });
        const Outcome resumed = Download(whole.Url("/m/part.kaf"), folder.path(), QuickLimits());
        ASSERT_TRUE(resumed.downloaded) << resumed.error;
        const std::vector<std::string> requests = whole.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1], ExpectedRequest(whole.Port(), "/m/", "part.kaf", 700, c.etag));
        EXPECT_EQ(ReadText(folder.path() / "part.kaf"), content);
        EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"part.kaf"});
    }
}

// A download folder that is not there, or is a file, is said to be so before anything is asked.
TEST(HttpLimits, AMissingDownloadFolderIsNamed) {
    LoopbackServer server([](const std::string&, int) { return Reply{"", true}; });
    koltatest::TempFolder folder;
    WriteText(folder.path() / "file", "x");
    const struct {
        fs::path folder;
        const char* why;
    } cases[] = {{folder.path() / "gone", " does not exist"},
                 {folder.path() / "file" / "below", " does not exist"},
                 {folder.path() / "file", " is not a folder"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const Outcome outcome = Download(server.Url("/m/a.kaf"), c.folder, QuickLimits());
        EXPECT_FALSE(outcome.downloaded);
        EXPECT_TRUE(outcome.final);
        EXPECT_EQ(outcome.error, "the download folder " + c.folder.string() + c.why);
    }
    EXPECT_EQ(server.RequestCount(), 0);
}
