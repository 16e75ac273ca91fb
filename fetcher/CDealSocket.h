#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "FetchFailure.h"

// How long a socket operation may wait: its time-out, never past the download's deadline,
// and not at all once the cancel flag is set (seen within 50 ms).
struct CSocketWaits {
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds timeout{30000};
    Clock::time_point deadline = Clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;
};

// What a send or receive came to.
enum class SocketResult { Ok, Closed, TimedOut, Cancelled, Failed };

// A connected TCP socket, closed with the object.
class CHttpSocket {
public:
    CHttpSocket() = default;
    explicit CHttpSocket(int fd) : m_fd(fd) {}
    ~CHttpSocket() { Close(); }
    CHttpSocket(CHttpSocket&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    CHttpSocket& operator=(CHttpSocket&& other) noexcept;
    CHttpSocket(const CHttpSocket&) = delete;
    CHttpSocket& operator=(const CHttpSocket&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    void Close();
    // All of text, or a failure.
    SocketResult SendText(const std::string& text, const CSocketWaits& waits);
    // Up to size bytes into buffer; count receives how many (Closed when the peer ended).
    SocketResult Receive(char* buffer, std::size_t size, std::size_t& count, const CSocketWaits& waits);

private:
    int m_fd = -1;
};

// Name resolution and connection.
class CDealSocket {
public:
    virtual ~CDealSocket() = default;
    // Resolves host (an IPv4 name or address; a ":port" suffix is stripped) and connects on
    // port within waits' time-out; a closed socket on failure, with the reason in error and
    // final set when trying again cannot help (a host that does not exist, a refused
    // connection, a cancel), clear for what may pass (a time-out, an unreachable network); the
    // reason as a code in reason when given.
    CHttpSocket Connect(const std::string& host, int port, const CSocketWaits& waits, std::string& error,
                        bool& final, FetchReason* reason = nullptr) const;
};

// Waits until the descriptor is ready for events: Ok, TimedOut, Cancelled or Failed.
SocketResult WaitForSocket(int fd, short events, const CSocketWaits& waits);
