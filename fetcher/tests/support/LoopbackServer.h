#pragma once

// A scripted HTTP server on 127.0.0.1 with an ephemeral port, in the test's process: every
// connection's request is recorded and answered by the handler's bytes.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fetchertest {

struct Reply {
    Reply(std::string written = std::string(), bool stalls = false)
        : bytes(std::move(written)), stall(stalls) {}

    std::string bytes;   // written as they stand
    bool stall = false;  // then silent until the client leaves or the server stops
    // Then these, one byte every dripEvery, until the client leaves or the server stops.
    std::string drip;
    std::chrono::milliseconds dripEvery{0};
};

class LoopbackServer {
public:
    // handler(request, index): the reply to the index-th request (from 0).
    using Handler = std::function<Reply(const std::string& request, int index)>;
    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by path.
    std::string Url(const std::string& path) const;
    std::vector<std::string> Requests() const;
    int RequestCount() const;

private:
    void Accept();
    void Serve(int fd);

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

// A server of one file: "Range: bytes=N-" is answered 206 from byte N, else 200.
struct FileServing {
    std::string content;
    std::string etag = "\"v1\"";
    bool ignoreRange = false;    // always 200 with the whole file
    std::int64_t cutAfter = -1;  // the connection ends after this many body bytes
};
Reply ServeFile(const std::string& request, const FileServing& file);

// The first byte of the request's Range field, or -1.
std::int64_t RangeStart(const std::string& request);

// The request the fetcher sends for target on the server at port from byte first.
// The probe's request: the same head asked with HEAD.
std::string ExpectedProbe(int port, const std::string& directory, const std::string& file);
std::string ExpectedRequest(int port, const std::string& directory, const std::string& file,
                            std::int64_t first, const std::string& ifRange = std::string());

// content of n bytes that differ from position to position.
std::string Pattern(std::size_t n);

}  // namespace fetchertest

#include <filesystem>
#include <set>

#include "FetchLimits.h"

namespace fetchertest {

// Limits for tests: one attempt, short pauses, waits that a loaded machine still meets.
FetchLimits QuickLimits(int attempts = 1);
// The names in folder.
std::set<std::string> FolderNames(const std::filesystem::path& folder);
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

}  // namespace fetchertest
