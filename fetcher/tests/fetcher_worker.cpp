// The download worker: tasks in order, one finish call, bounded retries, cancel.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Fetcher.h"
#include "KoltaTestBytes.h"
#include "support/LoopbackServer.h"

using namespace fetchertest;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> g_finishCalls{0};
std::atomic<int> g_requestsAtFinish{-1};
const LoopbackServer* g_server = nullptr;

void CountFinish() {
    ++g_finishCalls;
    if (g_server) g_requestsAtFinish = g_server->RequestCount();
}

struct FinishCounter {
    explicit FinishCounter(const LoopbackServer* server = nullptr) {
        g_finishCalls = 0;
        g_requestsAtFinish = -1;
        g_server = server;
    }
    ~FinishCounter() { g_server = nullptr; }
};

Reply Answer500(const std::string&, int) {
    return Reply{"HTTP/1.1 500 Busy\r\nContent-Length: 0\r\n\r\n"};
}

// Waits (bounded) until the server has seen count requests.
bool WaitForRequests(const LoopbackServer& server, int count) {
    for (int i = 0; i < 400 && server.RequestCount() < count; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return server.RequestCount() >= count;
}

}  // namespace

TEST(FetcherWorker, TasksRunInOrderAndTheFinishCallComesOnceAfterTheLast) {
    const FileServing a{Pattern(700)}, b{Pattern(900)};
    LoopbackServer server([&](const std::string& request, int) {
        return ServeFile(request, request.find("/b.kaf") != std::string::npos ? b : a);
    });
    FinishCounter counter(&server);
    koltatest::TempFolder first, second;
    Fetcher fetcher;
    fetcher.setLimits(QuickLimits());
    fetcher.setOnFinish(CountFinish);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/a.kaf").c_str(), first.path().c_str()));
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/b.kaf").c_str(), second.path().c_str()));
    testing::internal::CaptureStdout();
    const bool downloaded = fetcher.startDownload();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(out, server.Url("/m/a.kaf") + "\n" + server.Url("/m/b.kaf") + "\n");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    // Each file's probe (HEAD), then its body.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(
            requests[i].rfind(std::string(i % 2 ? "GET " : "HEAD ") + (i < 2 ? "/m/a.kaf" : "/m/b.kaf"), 0),
            0u)
            << i;
    EXPECT_EQ(g_finishCalls, 1);
    EXPECT_EQ(g_requestsAtFinish, 4);
    EXPECT_EQ(ReadText(first.path() / "a.kaf"), a.content);
    EXPECT_EQ(ReadText(second.path() / "b.kaf"), b.content);
}

TEST(FetcherWorker, AnEmptyListFinishesAtOnce) {
    FinishCounter counter;
    Fetcher fetcher;
    fetcher.setOnFinish(CountFinish);
    EXPECT_TRUE(fetcher.startDownload());
    EXPECT_EQ(g_finishCalls, 1);
}

TEST(FetcherWorker, AnAddressIsQueuedOnce) {
    Fetcher fetcher;
    EXPECT_TRUE(fetcher.addDownloadTask("http://127.0.0.1:1/a.kaf", "/tmp"));
    EXPECT_FALSE(fetcher.addDownloadTask("http://127.0.0.1:1/a.kaf", "/var/tmp"));
    EXPECT_TRUE(fetcher.addDownloadTask("http://127.0.0.1:1/A.kaf", "/tmp"));
    EXPECT_FALSE(fetcher.addDownloadTask(nullptr, "/tmp"));
}

TEST(FetcherWorker, RetriesAreCountedAndAnOldFileDoesNotPassForANewOne) {
    LoopbackServer server(Answer500);
    FinishCounter counter;
    koltatest::TempFolder folder;
    WriteText(folder.path() / "old.kaf", "yesterday's model");
    Fetcher fetcher;
    fetcher.setLimits(QuickLimits(3));
    fetcher.setOnFinish(CountFinish);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/old.kaf").c_str(), folder.path().c_str()));
    testing::internal::CaptureStdout();
    const bool downloaded = fetcher.startDownload();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(server.RequestCount(), 3);
    EXPECT_EQ(out, server.Url("/m/old.kaf") + "\n网络中断，等待重连...\n网络中断，等待重连...\n");
    EXPECT_EQ(ReadText(folder.path() / "old.kaf"), "yesterday's model");
    EXPECT_EQ(g_finishCalls, 1);
}

TEST(FetcherWorker, AFileTheServerRefusesIsNotTriedAgainAndTheNextTaskRuns) {
    const FileServing good{Pattern(300)};
    LoopbackServer server([&](const std::string& request, int) {
        if (request.find("/gone.kaf") != std::string::npos)
            return Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"};
        return ServeFile(request, good);
    });
    FinishCounter counter;
    koltatest::TempFolder folder;
    Fetcher fetcher;
    fetcher.setLimits(QuickLimits(5));
    fetcher.setOnFinish(CountFinish);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/gone.kaf").c_str(), folder.path().c_str()));
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/good.kaf").c_str(), folder.path().c_str()));
    EXPECT_FALSE(fetcher.startDownload());
    EXPECT_EQ(server.RequestCount(), 3);  // one probe for the refused file, two for the other
    EXPECT_FALSE(fs::exists(folder.path() / "gone.kaf"));
    EXPECT_EQ(ReadText(folder.path() / "good.kaf"), good.content);
    EXPECT_EQ(g_finishCalls, 1);
}

TEST(FetcherWorker, TheTaskTimeEndsRetriesBeforeALongPause) {
    LoopbackServer server(Answer500);
    koltatest::TempFolder folder;
    FetchLimits limits = QuickLimits(5);
    limits.retryDelay = std::chrono::seconds(20);
    limits.taskTime = std::chrono::milliseconds(300);
    Fetcher fetcher;
    fetcher.setLimits(limits);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/a.kaf").c_str(), folder.path().c_str()));
    const auto start = Clock::now();
    EXPECT_FALSE(fetcher.startDownload());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST(FetcherWorker, CancelEndsAStalledTransferAndAPause) {
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;
    };
    const Case cases[] = {
        {"stalled server",
         [](const std::string&, int) {
             return Reply{"", true};
         }},
        {"pause between attempts", Answer500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.handler);
        FinishCounter counter;
        koltatest::TempFolder folder;
        FetchLimits limits = QuickLimits(5);
        limits.receiveTimeout = std::chrono::seconds(20);
        limits.retryDelay = std::chrono::seconds(20);
        limits.taskTime = std::chrono::seconds(60);
        Fetcher fetcher;
        fetcher.setLimits(limits);
        fetcher.setOnFinish(CountFinish);
        ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/a.kaf").c_str(), folder.path().c_str()));
        ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/b.kaf").c_str(), folder.path().c_str()));
        std::thread canceller([&] {
            WaitForRequests(server, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            fetcher.cancel();
        });
        const auto start = Clock::now();
        EXPECT_FALSE(fetcher.startDownload());
        canceller.join();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(server.RequestCount(), 1);  // the second task never starts
        EXPECT_EQ(g_finishCalls, 1);
        EXPECT_TRUE(FolderNames(folder.path()).empty());
    }
}

TEST(FetcherWorker, AFetcherServesOneBatch) {
    const FileServing file{Pattern(100)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    Fetcher fetcher;
    fetcher.setLimits(QuickLimits());
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/one.kaf").c_str(), folder.path().c_str()));
    EXPECT_TRUE(fetcher.startDownload());
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/two.kaf").c_str(), folder.path().c_str()));
    EXPECT_FALSE(fetcher.startDownload());
    EXPECT_EQ(server.RequestCount(), 2);
    EXPECT_FALSE(fs::exists(folder.path() / "two.kaf"));
}

TEST(FetcherWorker, LimitsOutOfRangeStillTryOnceAndEnd) {
    const FileServing file{Pattern(100)};
    LoopbackServer server([&](const std::string& request, int) { return ServeFile(request, file); });
    koltatest::TempFolder folder;
    FetchLimits limits = QuickLimits(0);
    limits.retryDelay = std::chrono::milliseconds(-5);
    limits.taskTime = std::chrono::milliseconds::max();
    Fetcher fetcher;
    fetcher.setLimits(limits);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/once.kaf").c_str(), folder.path().c_str()));
    EXPECT_TRUE(fetcher.startDownload());
    EXPECT_EQ(ReadText(folder.path() / "once.kaf"), file.content);
}

// What another attempt cannot mend ends the task at once, without the retry message and the
// pause: a refused connection, a redirect that cannot be followed, a damaged header, a body that
// stalls and a file too large. The reason stays for the caller to show.
TEST(FetcherWorker, FinalErrorsEndTheTaskAtOnceWithoutTheRetryMessage) {
    struct Case {
        const char* name;
        LoopbackServer::Handler handler;  // null: no server at all
        const char* why;
        FetchFailure code;  // what the caller puts into its own words
    };
    const Case cases[] = {
        {"refused connection", nullptr, "refused", FetchFailure::Refused},
        {"redirect to https",
         [](const std::string&, int) {
             return Reply{"HTTP/1.1 301 Moved\r\nLocation: https://host/a.kaf\r\nContent-Length: 0\r\n\r\n"};
         },
         "only http://", FetchFailure::BadRedirect},
        {"damaged header",
         [](const std::string&, int) { return Reply{"HTTP/1.1 200 OK\r\nContent-Length 3\r\n\r\nabc"}; },
         "damaged", FetchFailure::BadResponse},
        {"body that drips",
         [](const std::string&, int index) {
             Reply reply(index == 0 ? "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"
                                    : "HTTP/1.1 206 Partial\r\nContent-Range: bytes 0-99/100\r\n\r\n");
             if (index > 0) {
                 reply.drip = std::string(100, 'd');
                 reply.dripEvery = std::chrono::milliseconds(100);
             } else {
                 reply.stall = true;
             }
             return reply;
         },
         "too slowly", FetchFailure::TooSlow},
        {"file too large",
         [](const std::string&, int) {
             return Reply{"HTTP/1.1 200 OK\r\nContent-Length: 1000000000000000\r\n\r\n", true};
         },
         "larger than the download limit", FetchFailure::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackServer> server;
        std::string url;
        if (c.handler) {
            server = std::make_unique<LoopbackServer>(c.handler);
            url = server->Url("/m/a.kaf");
        } else {
            const int port = LoopbackServer([](const std::string&, int) { return Reply{}; }).Port();
            url = "http://127.0.0.1:" + std::to_string(port) + "/m/a.kaf";
        }
        koltatest::TempFolder folder;
        FetchLimits limits = QuickLimits(5);
        limits.retryDelay = std::chrono::seconds(20);
        limits.taskTime = std::chrono::seconds(60);
        limits.stallTime = std::chrono::milliseconds(300);
        Fetcher fetcher;
        fetcher.setLimits(limits);
        ASSERT_TRUE(fetcher.addDownloadTask(url.c_str(), folder.path().c_str()));
        testing::internal::CaptureStdout();
        const auto start = Clock::now();
        const bool downloaded = fetcher.startDownload();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(downloaded);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(out, url + "\n");
        EXPECT_NE(fetcher.lastError().find(c.why), std::string::npos) << fetcher.lastError();
        EXPECT_EQ(fetcher.lastReason().code, c.code) << fetcher.lastError();
        EXPECT_TRUE(fetcher.lastReason().detail.empty());
        if (server) {
            EXPECT_LE(server->RequestCount(), 2);  // the probe and one body, no second attempt
        }
    }
}

// The task in hand tells how far it is: the file's length once the server named it, and the bytes
// received, up to the whole file.
TEST(FetcherWorker, ProgressFollowsTheTaskInHand) {
    const std::string content = Pattern(600);
    LoopbackServer server([&](const std::string& request, int index) {
        Reply reply = ServeFile(request, FileServing{content});
        if (index == 0) return reply;
        reply.bytes.resize(reply.bytes.size() - 100);
        reply.drip = content.substr(500);
        reply.dripEvery = std::chrono::milliseconds(5);
        return reply;
    });
    koltatest::TempFolder folder;
    Fetcher fetcher;
    fetcher.setLimits(QuickLimits());
    std::int64_t received = -1, length = -1;
    fetcher.progress(received, length);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(length, 0);
    ASSERT_TRUE(fetcher.addDownloadTask(server.Url("/m/p.kaf").c_str(), folder.path().c_str()));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        EXPECT_TRUE(fetcher.startDownload());
        done = true;
    });
    std::int64_t seenPartly = 0;
    for (int i = 0; i < 1000 && !done; ++i) {
        fetcher.progress(received, length);
        if (received > 0 && received < 600) {
            seenPartly = received;
            EXPECT_EQ(length, 600);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    worker.join();
    EXPECT_GE(seenPartly, 500);
    fetcher.progress(received, length);
    EXPECT_EQ(received, 600);
    EXPECT_EQ(length, 600);
}
