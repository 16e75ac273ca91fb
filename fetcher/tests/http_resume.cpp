// Resuming from a part file: the range asked for, the version check, and what happens when
// the server does not honour the range.
#include <gtest/gtest.h>

#include "CHttpGet.h"
#include "Fetcher.h"
#include "KoltaTestBytes.h"
#include "support/LoopbackServer.h"

using namespace fetchertest;
namespace fs = std::filesystem;

namespace {

// The tag beside a part file of the 5000-byte file with the entity tag "v1".
const char kTag[] = "5000\n\"v1\"\n";

struct Fixture {
    FileServing file{Pattern(5000)};
    koltatest::TempFolder folder;
    fs::path Local() const { return folder.path() / "data.kaf"; }
    fs::path Part() const { return folder.path() / "data.kaf_0"; }
    fs::path Tag() const { return folder.path() / "data.kaf_0.tag"; }
    bool Download(LoopbackServer& server, int attempts = 1) {
        Fetcher fetcher;
        fetcher.setLimits(QuickLimits(attempts));
        EXPECT_TRUE(fetcher.addDownloadTask(server.Url("/a/b/data.kaf").c_str(), folder.path().c_str()));
        return fetcher.startDownload();
    }
};

}  // namespace

TEST(HttpResume, APartFileFromAnEarlierAttemptIsContinued) {
    Fixture f;
    // The first attempt's segment ends after 1000 bytes; the second attempt resumes.
    LoopbackServer server([&](const std::string& request, int index) {
        FileServing file = f.file;
        if (index == 1) file.cutAfter = 1000;
        return ServeFile(request, file);
    });
    ASSERT_TRUE(f.Download(server, 2));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    const int port = server.Port();
    EXPECT_EQ(requests[0], ExpectedProbe(port, "/a/b/", "data.kaf"));
    EXPECT_EQ(requests[1], ExpectedRequest(port, "/a/b/", "data.kaf", 0));
    EXPECT_EQ(requests[2], ExpectedProbe(port, "/a/b/", "data.kaf"));
    EXPECT_EQ(requests[3], ExpectedRequest(port, "/a/b/", "data.kaf", 1000, "\"v1\""));
    EXPECT_EQ(ReadText(f.Local()), f.file.content);
    EXPECT_EQ(FolderNames(f.folder.path()), std::set<std::string>{"data.kaf"});
}

TEST(HttpResume, APartFileLeftByAnotherRunOfTheSameVersionIsContinued) {
    Fixture f;
    WriteText(f.Part(), f.file.content.substr(0, 1000));
    WriteText(f.Tag(), kTag);
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, f.file); });
    ASSERT_TRUE(f.Download(server));
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], ExpectedRequest(server.Port(), "/a/b/", "data.kaf", 1000, "\"v1\""));
    EXPECT_EQ(ReadText(f.Local()), f.file.content);
}

TEST(HttpResume, AWholePartFileIsMergedWithoutARequestAfterTheProbe) {
    Fixture f;
    WriteText(f.Part(), f.file.content);
    WriteText(f.Tag(), kTag);
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, f.file); });
    testing::internal::CaptureStdout();
    const bool downloaded = f.Download(server);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_NE(out.find("文件下载成功！下载结束！\n"), std::string::npos);
    EXPECT_EQ(ReadText(f.Local()), f.file.content);
}

TEST(HttpResume, PartFilesThatDoNotBelongToThisVersionStartOver) {
    struct Case {
        const char* name;
        std::string part;
        std::string tag;  // empty: no tag file
    };
    const std::string content = Pattern(5000);
    const Case cases[] = {
        {"no tag", content.substr(0, 1000), ""},
        {"another entity tag", content.substr(0, 1000), "5000\n\"v0\"\n"},
        {"another length", content.substr(0, 1000), "4000\n\"v1\"\n"},
        {"longer than the file", content + "more", kTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        WriteText(f.Part(), c.part);
        if (!c.tag.empty()) WriteText(f.Tag(), c.tag);
        LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, f.file); });
        ASSERT_TRUE(f.Download(server));
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(RangeStart(requests[1]), 0);
        EXPECT_EQ(requests[1].find("If-Range"), std::string::npos);
        EXPECT_EQ(ReadText(f.Local()), f.file.content);
    }
}

TEST(HttpResume, AServerThatIgnoresTheRangeIsTakenFromTheStart) {
    Fixture f;
    WriteText(f.Part(), f.file.content.substr(0, 1000));
    WriteText(f.Tag(), kTag);
    f.file.ignoreRange = true;
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, f.file); });
    ASSERT_TRUE(f.Download(server));
    EXPECT_EQ(RangeStart(server.Requests().back()), 1000);
    // Not the first 1000 bytes twice.
    EXPECT_EQ(ReadText(f.Local()), f.file.content);
}

TEST(HttpResume, ARangeThatDoesNotContinueThePartFailsAndTheNextAttemptStartsOver) {
    struct Case {
        const char* name;
        std::string reply;
    };
    const std::string content = Pattern(5000);
    const Case cases[] = {
        {"other offset",
         "HTTP/1.1 206 Partial\r\nContent-Range: bytes 900-4999/5000\r\nContent-Length: 4100\r\n\r\n" +
             content.substr(900)},
        {"other total",
         "HTTP/1.1 206 Partial\r\nContent-Range: bytes 1000-5999/6000\r\n\r\n" + content.substr(1000)},
        {"length and range disagree",
         "HTTP/1.1 206 Partial\r\nContent-Range: bytes 1000-4999/5000\r\nContent-Length: 10\r\n\r\n" +
             content.substr(1000)},
        {"no range", "HTTP/1.1 206 Partial\r\nContent-Length: 4000\r\n\r\n" + content.substr(1000)},
        {"range not satisfiable",
         "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */5000\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        WriteText(f.Part(), f.file.content.substr(0, 1000));
        WriteText(f.Tag(), kTag);
        LoopbackServer server([&](const std::string& request, int index) {
            return index == 1 ? Reply{c.reply} : ServeFile(request, f.file);
        });
        ASSERT_TRUE(f.Download(server, 2));
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_EQ(RangeStart(requests[1]), 1000);
        EXPECT_EQ(RangeStart(requests[3]), 0);
        EXPECT_EQ(ReadText(f.Local()), f.file.content);
    }
}

TEST(HttpResume, WithoutAnEntityTagTheDateNamesTheVersion) {
    Fixture f;
    f.file.etag.clear();
    const std::string date = "Tue, 15 Nov 1994 12:45:26 GMT";
    WriteText(f.Part(), f.file.content.substr(0, 2500));
    WriteText(f.Tag(), "5000\n" + date + "\n");
    LoopbackServer server([&](const std::string& request, int) {
        Reply reply = ServeFile(request, f.file);
        reply.bytes.insert(reply.bytes.find("\r\n") + 2,
                           "ETag: W/\"weak\"\r\nLast-Modified: " + date + "\r\n");
        return reply;
    });
    ASSERT_TRUE(f.Download(server));
    EXPECT_EQ(server.Requests().back(), ExpectedRequest(server.Port(), "/a/b/", "data.kaf", 2500, date));
    EXPECT_EQ(ReadText(f.Local()), f.file.content);
}
