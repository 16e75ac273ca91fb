// The request bytes, the address handling and the segments of one download, against a server
// in the test's process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CHttpGet.h"
#include "Fetcher.h"
#include "KoltaTestBytes.h"
#include "support/LoopbackServer.h"

using namespace fetchertest;

namespace {

struct Download {
    bool ok = false;
    std::string error;
    bool final = false;
    std::int64_t length = -1;
};

Download Get(const std::string& url, const std::string& folder, int segments = 1) {
    CHttpGet get(QuickLimits());
    Download result;
    std::atomic<std::int64_t>* received = nullptr;
    result.ok = get.HttpDownload(url.c_str(), folder.c_str(), &received, &result.length, segments);
    result.error = get.GetLastError();
    result.final = get.IsLastErrorFinal();
    EXPECT_NE(received, nullptr);
    return result;
}

}  // namespace

TEST(HttpRequest, ProbeAndSegmentRequestsAreExactAndTheFileLandsUnderItsName) {
    FileServing file{Pattern(3000)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    const Download result = Get(server.Url("/a/b/data.kaf"), folder.path().string() + "/");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.length, 3000);
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string expected =
        "GET /a/b/data.kaf HTTP/1.1\r\n"
        "Host: 127.0.0.1:" +
        std::to_string(server.Port()) +
        "\r\n"
        "Accept: \r\n"
        "Referer: http://127.0.0.1:" +
        std::to_string(server.Port()) +
        "/a/b/\r\n"
        "User-Agent: Mozilla/4.0 \t\t(compatible; MSIE 5.0; Windows NT; DigExt; DTS "
        "Agent;)\r\n"
        "Range: bytes=0-\r\n"
        "\r\n";
    EXPECT_EQ(requests[0], "HEAD" + expected.substr(3));  // the probe: the head alone
    EXPECT_EQ(requests[1], expected);                     // the segment, from its first byte
    EXPECT_EQ(ReadText(folder.path() / "data.kaf"), file.content);
    // The part file and its tag are gone with the merge.
    EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"data.kaf"});
}

TEST(HttpRequest, TheDownloadedFileGetsTheModeOfAnyNewFile) {
    FileServing file{Pattern(100)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    const mode_t before = ::umask(022);
    const Download result = Get(server.Url("/m.kaf"), folder.path().string() + "/");
    ::umask(before);
    ASSERT_TRUE(result.ok) << result.error;
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() / "m.kaf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(HttpRequest, AddressesAreEncodedAndTheLocalNameIsTheSegmentAsWritten) {
    struct Case {
        const char* path;    // after the authority
        const char* target;  // the request target sent
        const char* local;   // the local file name
    };
    const Case cases[] = {
        {"/m/\xE6\xA8\xA1\xE5\x9E\x8B.kaf", "/m/%E6%A8%A1%E5%9E%8B.kaf", "\xE6\xA8\xA1\xE5\x9E\x8B.kaf"},
        {"/m/caf\xC3\xA9.kaf", "/m/caf%C3%A9.kaf", "caf\xC3\xA9.kaf"},  // two bytes, not three
        {"/my dir/my model.kaf", "/my%20dir/my%20model.kaf", "my model.kaf"},
        {"/m/a\"b<c>.kaf", "/m/a%22b%3Cc%3E.kaf", "a\"b<c>.kaf"},
        {"/m/100%.kaf", "/m/100%25.kaf", "100%.kaf"},
        {"/m/pre%41.kaf", "/m/pre%41.kaf", "pre%41.kaf"},  // an escape stays one
        {"/m/a\tb.kaf", "/m/a%09b.kaf", ""},               // sent encoded, but no local name
        {"/m/x.kaf?v=1 2&k=/a", "/m/x.kaf?v=1%202&k=/a", "x.kaf"},
        {"/m/y.kaf#part", "/m/y.kaf", "y.kaf"},
        {"/m/z.kaf?q#f", "/m/z.kaf?q", "z.kaf"},
    };
    FileServing file{Pattern(100)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        koltatest::TempFolder folder;
        const int before = server.RequestCount();
        const std::string url = server.Url(c.path);
        const Download result = Get(url, folder.path().string());
        EXPECT_EQ(Fetcher::localFileName(url.c_str()), c.local);
        if (*c.local == '\0') {
            EXPECT_FALSE(result.ok);
            EXPECT_TRUE(result.final);
            EXPECT_EQ(server.RequestCount(), before);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), static_cast<std::size_t>(before + 2));
        const std::string line = requests.back().substr(0, requests.back().find("\r\n"));
        EXPECT_EQ(line, std::string("GET ") + c.target + " HTTP/1.1");
        EXPECT_EQ(ReadText(folder.path() / c.local), file.content);
    }
}

TEST(HttpRequest, RefusedAddressesSendNothing) {
    LoopbackServer server([](const std::string&, int) { return Reply{"HTTP/1.1 500 No\r\n\r\n"}; });
    const std::string port = std::to_string(server.Port());
    const std::string cases[] = {
        "https://127.0.0.1:" + port + "/a.kaf",
        "ftp://127.0.0.1:" + port + "/a.kaf",
        "file:///tmp/a.kaf",
        "127.0.0.1:" + port + "/a.kaf",  // no scheme
        "http://127.0.0.1:" + port + "/a.kaf\r\nX-Injected: 1",
        "http://127.0.0.1:" + port + "/a\n.kaf",
        "http://127.0.0.1:0/a.kaf",
        "http://127.0.0.1:70000/a.kaf",
        "http://127.0.0.1:8x/a.kaf",
        "http://127.0.0.1:/a.kaf",
        "http:///a.kaf",
        "http://user:secret@127.0.0.1:" + port + "/a.kaf",
        "http://127.0.0.1:" + port + "/",
        "http://127.0.0.1:" + port,
        "http://127.0.0.1:" + port + "/m/.",
        "http://127.0.0.1:" + port + "/m/..",
        "http://127.0.0.1:" + port + "/m/..?x",
        "http://127.0.0.1:" + port + "/m/a\\b.kaf",
        "http://127.0.0.1:" + port + "/m/" + std::string(201, 'n'),
    };
    koltatest::TempFolder folder;
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        const Download result = Get(url, folder.path().string());
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.final);
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(Fetcher::localFileName(url.c_str()), "");
    }
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_TRUE(FolderNames(folder.path()).empty());
}

TEST(HttpRequest, UpperCaseSchemeAndSurroundingBlanksAreAccepted) {
    FileServing file{Pattern(10)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    const std::string url = "  HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/k/t.kaf \r\n";
    const Download result = Get(url, folder.path().string());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(server.Requests().back(), ExpectedRequest(server.Port(), "/k/", "t.kaf", 0));
}

TEST(HttpRequest, SegmentsAskForTheirRangesAndAreMergedInOrder) {
    FileServing file{Pattern(10000)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    const Download result = Get(server.Url("/s/big.kaf"), folder.path().string(), 3);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0], ExpectedProbe(server.Port(), "/s/", "big.kaf"));
    std::set<std::int64_t> starts;
    for (std::size_t i = 1; i < requests.size(); ++i) starts.insert(RangeStart(requests[i]));
    EXPECT_EQ(starts, (std::set<std::int64_t>{0, 3333, 6666}));
    EXPECT_EQ(ReadText(folder.path() / "big.kaf"), file.content);
    EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"big.kaf"});
}

// The file's body is asked for once; a server that does not take HEAD (405, 501) gets the probe
// as a GET, whose body is left unread.
TEST(HttpRequest, TheProbeAsksForTheHeadAloneUnlessTheServerRefusesHead) {
    FileServing file{Pattern(2000)};
    for (const char* refusal : {"", "405 Method Not Allowed", "501 Not Implemented"}) {
        SCOPED_TRACE(refusal);
        LoopbackServer server([&](const std::string& request, int) {
            if (*refusal && request.compare(0, 5, "HEAD ") == 0)
                return Reply{std::string("HTTP/1.1 ") + refusal + "\r\nContent-Length: 0\r\n\r\n"};
            return ServeFile(request, file);
        });
        koltatest::TempFolder folder;
        const Download result = Get(server.Url("/h/one.kaf"), folder.path().string());
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(ReadText(folder.path() / "one.kaf"), file.content);
        const std::vector<std::string> requests = server.Requests();
        std::vector<std::string> methods;
        for (const std::string& r : requests) methods.push_back(r.substr(0, r.find(' ')));
        if (*refusal)
            EXPECT_EQ(methods, (std::vector<std::string>{"HEAD", "GET", "GET"}));
        else
            EXPECT_EQ(methods, (std::vector<std::string>{"HEAD", "GET"}));
    }
}
