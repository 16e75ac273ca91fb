// What a download makes of servers that answer wrongly, too little, too much or not at all:
// a clear failure within the time-outs, and the local file untouched.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "CHttpGet.h"
#include "KoltaTestBytes.h"
#include "support/LoopbackServer.h"

using namespace fetchertest;
namespace fs = std::filesystem;

namespace {

std::string Head(const std::string& fields) {
    return "HTTP/1.1 200 OK\r\n" + fields + "\r\n";
}

}  // namespace

TEST(HttpFaults, BadAnswersFailAndLeaveTheLocalFileAlone) {
    using Handler = LoopbackServer::Handler;
    const FileServing whole{Pattern(5000)};
    // The probe's answer, or a file served with a fault in the segment's answer.
    auto probe = [](std::string bytes, bool stall = false) -> Handler {
        return [bytes, stall](const std::string&, int) { return Reply{bytes, stall}; };
    };
    auto segment = [whole](std::function<Reply(const std::string&)> fault) -> Handler {
        return [whole, fault](const std::string& request, int index) {
            return index == 0 ? ServeFile(request, whole) : fault(request);
        };
    };
    struct Case {
        const char* name;
        const char* why;  // in the reason given
        Handler handler;
        bool final;  // not worth another attempt
    };
    const Case cases[] = {
        {"not found", "answered 404", probe("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"),
         true},
        {"forbidden", "answered 403", probe("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"), true},
        {"server error", "answered 500",
         probe("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"), false},
        {"redirect to no file", "redirects to http://elsewhere/",
         probe("HTTP/1.1 301 Moved\r\nLocation: http://elsewhere/\r\nContent-Length: 0\r\n\r\n"), true},
        {"redirect to https", "only http://",
         probe("HTTP/1.1 302 Found\r\nLocation: https://host/m/model.kaf\r\nContent-Length: 0\r\n\r\n"),
         true},
        {"redirect nowhere", "without saying where", probe("HTTP/1.1 307 Moved\r\nContent-Length: 0\r\n\r\n"),
         true},
        {"redirect in circles", "redirected more than 5 times",
         probe("HTTP/1.1 302 Found\r\nLocation: /m/model.kaf\r\nContent-Length: 0\r\n\r\n"), true},
        {"no content", "answered 204", probe("HTTP/1.1 204 No Content\r\n\r\n"), true},
        {"not HTTP", "not an HTTP response", probe("SSH-2.0-OpenSSH_9.2\r\n\r\n"), true},
        {"four-digit status", "not an HTTP response",
         probe("HTTP/1.1 2000 OK\r\nContent-Length: 3\r\n\r\nabc"), true},
        {"HTTP/2 status line", "not an HTTP response", probe("HTTP/2 200\r\nContent-Length: 3\r\n\r\nabc"),
         true},
        {"no length", "no length", probe(Head("") + "abc"), true},
        {"empty file", "empty", probe(Head("Content-Length: 0\r\n")), true},
        {"negative length", "damaged", probe(Head("Content-Length: -5\r\n") + "abc"), true},
        {"length with text", "damaged", probe(Head("Content-Length: 12abc\r\n") + "abc"), true},
        {"two lengths", "damaged", probe(Head("Content-Length: 3\r\nContent-Length: 4\r\n") + "abcd"), true},
        {"chunked", "chunks",
         probe(Head("Transfer-Encoding: chunked\r\nContent-Length: 3\r\n") + "3\r\nabc\r\n0\r\n\r\n"), true},
        {"folded field", "damaged", probe(Head("Content-Length: 3\r\n X: folded\r\n") + "abc"), true},
        {"field without colon", "damaged", probe(Head("Content-Length 3\r\n") + "abc"), true},
        {"range not from 0", "range",
         probe("HTTP/1.1 206 Partial\r\nContent-Range: bytes 5-9/10\r\n\r\n56789"), true},
        {"range of unknown size", "range",
         probe("HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-9/*\r\n\r\n0123456789"), true},
        {"header too long", "too long",
         probe(Head("X-Padding: " + std::string(20000, 'p') + "\r\nContent-Length: 3\r\n") + "abc"), true},
        {"no header end", "too long", probe("HTTP/1.1 200 OK\r\n" + std::string(20000, 'h')), true},
        {"silent server", "in time", probe("", true), false},
        {"header stalls", "in time", probe("HTTP/1.1 200 OK\r\nContent-Le", true), false},
        {"closed at once", "closed", probe(""), false},
        {"short body", "closed the connection (body)", segment([whole](const std::string& request) {
             FileServing cut = whole;
             cut.cutAfter = 1000;
             return ServeFile(request, cut);
         }),
         false},
        {"body stalls", "in time (body)", segment([whole](const std::string& request) {
             FileServing cut = whole;
             cut.cutAfter = 1000;
             Reply reply = ServeFile(request, cut);
             reply.stall = true;
             return reply;
         }),
         false},
        {"segment answers 404", "answered 404", segment([](const std::string&) {
             return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
         }),
         true},
        {"file grew", "changed",
         segment([](const std::string& request) { return ServeFile(request, FileServing{Pattern(6000)}); }),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.handler);
        koltatest::TempFolder folder;
        WriteText(folder.path() / "model.kaf", "the old model");
        FetchLimits limits = QuickLimits();
        limits.receiveTimeout = std::chrono::milliseconds(250);
        CHttpGet get(limits);
        std::atomic<std::int64_t>* received = nullptr;
        std::int64_t length = 0;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(get.HttpDownload(server.Url("/m/model.kaf").c_str(), folder.path().c_str(), &received,
                                      &length, 1));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(get.IsLastErrorFinal(), c.final) << get.GetLastError();
        EXPECT_NE(get.GetLastError().find(c.why), std::string::npos) << get.GetLastError();
        EXPECT_EQ(ReadText(folder.path() / "model.kaf"), "the old model");
        // At most the part file to resume from; no temporary file stays.
        for (const std::string& name : FolderNames(folder.path()))
            EXPECT_TRUE(name == "model.kaf" || name == "model.kaf_0" || name == "model.kaf_0.tag") << name;
    }
}

TEST(HttpFaults, OnlyTheStatusLineDecidesNotANumberElsewhere) {
    // 14040 bytes: "404" in the length field; another in a field of its own.
    const FileServing file{Pattern(14040)};
    LoopbackServer server([&](const std::string& request, int) {
        Reply reply = ServeFile(request, file);
        reply.bytes.insert(reply.bytes.find("\r\n") + 2, "X-Request-Id: 404-404\r\n");
        return reply;
    });
    koltatest::TempFolder folder;
    CHttpGet get(QuickLimits());
    std::int64_t length = 0;
    ASSERT_TRUE(
        get.HttpDownload(server.Url("/m/f404.kaf").c_str(), folder.path().c_str(), nullptr, &length, 1))
        << get.GetLastError();
    EXPECT_EQ(length, 14040);
    EXPECT_EQ(ReadText(folder.path() / "f404.kaf"), file.content);
}

TEST(HttpFaults, LengthsBeyondThirtyTwoBitsAreRead) {
    const std::int64_t big = 5'000'000'000;
    LoopbackServer server([&](const std::string&, int) {
        return Reply{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big) + "\r\n\r\nonly this"};
    });
    koltatest::TempFolder folder;
    CHttpGet get(QuickLimits());
    std::int64_t length = 0;
    EXPECT_FALSE(
        get.HttpDownload(server.Url("/m/huge.kaf").c_str(), folder.path().c_str(), nullptr, &length, 1));
    EXPECT_EQ(length, big);
    EXPECT_FALSE(fs::exists(folder.path() / "huge.kaf"));
}

TEST(HttpFaults, LinksInTheFolderAreReplacedNotWrittenThrough) {
    const FileServing file{Pattern(2000)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder, outside;
    const fs::path victim = outside.path() / "victim.txt";
    WriteText(victim, "keep me");
    for (const char* name : {"linked.kaf", "linked.kaf_0", "linked.kaf_0.tag"})
        fs::create_symlink(victim, folder.path() / name);
    CHttpGet get(QuickLimits());
    ASSERT_TRUE(
        get.HttpDownload(server.Url("/m/linked.kaf").c_str(), folder.path().c_str(), nullptr, nullptr, 1))
        << get.GetLastError();
    EXPECT_EQ(ReadText(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder.path() / "linked.kaf"));
    EXPECT_EQ(ReadText(folder.path() / "linked.kaf"), file.content);
}

// A named pipe under a part file's or its tag's name is not waited on: it is replaced as well.
TEST(HttpFaults, NamedPipesInTheFolderDoNotBlock) {
    const FileServing file{Pattern(2000)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    for (const char* name : {"piped.kaf_0", "piped.kaf_0.tag"})
        ASSERT_EQ(::mkfifo((folder.path() / name).c_str(), 0600), 0);
    CHttpGet get(QuickLimits());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(
        get.HttpDownload(server.Url("/m/piped.kaf").c_str(), folder.path().c_str(), nullptr, nullptr, 1))
        << get.GetLastError();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_EQ(ReadText(folder.path() / "piped.kaf"), file.content);
    EXPECT_EQ(FolderNames(folder.path()), std::set<std::string>{"piped.kaf"});
}

TEST(HttpFaults, NoServerFailsAtOnceAndIsNotTriedAgain) {
    int port = 0;
    {
        LoopbackServer gone([](const std::string&, int) { return Reply{}; });
        port = gone.Port();
    }
    koltatest::TempFolder folder;
    CHttpGet get(QuickLimits());
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/m/a.kaf";
    EXPECT_FALSE(get.HttpDownload(url.c_str(), folder.path().c_str(), nullptr, nullptr, 1));
    // Nothing listens there: another attempt finds the same.
    EXPECT_TRUE(get.IsLastErrorFinal());
    EXPECT_NE(get.GetLastError().find("refused"), std::string::npos) << get.GetLastError();
    EXPECT_TRUE(FolderNames(folder.path()).empty());
}
