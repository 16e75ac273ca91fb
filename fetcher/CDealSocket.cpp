#include "CDealSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Waits are cut into slices so that a cancel is seen within one.
constexpr std::chrono::milliseconds kSlice{50};

struct AddrInfoFree {
    void operator()(addrinfo* info) const { freeaddrinfo(info); }
};

}  // namespace

SocketResult WaitForSocket(int fd, short events, const CSocketWaits& waits) {
    const auto start = CSocketWaits::Clock::now();
    const auto until = std::min(waits.deadline, start + waits.timeout);
    for (;;) {
        if (waits.cancel && waits.cancel->load()) return SocketResult::Cancelled;
        const auto now = CSocketWaits::Clock::now();
        if (now >= until) return SocketResult::TimedOut;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        pollfd p{fd, events, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min(left, kSlice).count()) + 1);
        if (ready > 0) return SocketResult::Ok;
        if (ready < 0 && errno != EINTR) return SocketResult::Failed;
    }
}

CHttpSocket& CHttpSocket::operator=(CHttpSocket&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void CHttpSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

namespace {

// One time-out for the whole operation, however often the socket wakes without data.
CSocketWaits Bounded(const CSocketWaits& waits) {
    CSocketWaits bounded = waits;
    bounded.deadline = std::min(waits.deadline, CSocketWaits::Clock::now() + waits.timeout);
    return bounded;
}

}  // namespace

SocketResult CHttpSocket::SendText(const std::string& text, const CSocketWaits& unbounded) {
    const CSocketWaits waits = Bounded(unbounded);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const SocketResult wait = WaitForSocket(m_fd, POLLOUT, waits);
        if (wait != SocketResult::Ok) return wait;
        // No SIGPIPE when the server has gone.
        const ssize_t n = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return SocketResult::Failed;
        }
        sent += static_cast<std::size_t>(n);
    }
    return SocketResult::Ok;
}

SocketResult CHttpSocket::Receive(char* buffer, std::size_t size, std::size_t& count,
                                  const CSocketWaits& unbounded) {
    const CSocketWaits waits = Bounded(unbounded);
    count = 0;
    for (;;) {
        const SocketResult wait = WaitForSocket(m_fd, POLLIN, waits);
        if (wait != SocketResult::Ok) return wait;
        const ssize_t n = ::recv(m_fd, buffer, size, 0);
        if (n > 0) {
            count = static_cast<std::size_t>(n);
            return SocketResult::Ok;
        }
        if (n == 0) return SocketResult::Closed;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return SocketResult::Failed;
    }
}

CHttpSocket CDealSocket::Connect(const std::string& host, int port, const CSocketWaits& waits,
                                 std::string& error, bool& final, FetchReason* reason) const {
    final = false;
    FetchReason ignored;
    FetchReason& why = reason ? *reason : ignored;
    why = {};
    const std::string name = host.substr(0, host.rfind(':'));
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int resolved = getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (resolved != 0 || !found) {
        // A name server that did not answer may answer later; a name it does not know stays so.
        final = resolved != EAI_AGAIN;
        error = "the host " + name + (final ? " was not found" : " could not be looked up");
        why = {final ? FetchFailure::HostNotFound : FetchFailure::HostNotLookedUp, name};
        if (found) freeaddrinfo(found);
        return CHttpSocket();
    }
    std::unique_ptr<addrinfo, AddrInfoFree> info(found);
    sockaddr_in address{};
    std::memcpy(&address, info->ai_addr, sizeof address);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    CHttpSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()) {
        error = "no socket";
        why = {FetchFailure::ConnectFailed, {}};
        return CHttpSocket();
    }
    const int fd = socket.Fd();
    int failure = 0;
    SocketResult wait = SocketResult::Ok;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        failure = errno;
        if (failure == EINPROGRESS) {
            failure = 0;
            wait = WaitForSocket(fd, POLLOUT, waits);
            socklen_t length = sizeof failure;
            if (wait == SocketResult::Ok && getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) != 0)
                failure = errno;
        }
    }
    if (wait == SocketResult::Ok && failure == 0) return socket;
    if (wait == SocketResult::TimedOut) {
        error = "the connection timed out";
        why = {FetchFailure::ConnectTimedOut, {}};
    } else if (wait == SocketResult::Cancelled) {
        error = "cancelled";
        why = {FetchFailure::Cancelled, {}};
        final = true;
    } else if (failure == ECONNREFUSED) {
        // Nothing listens there: the address is wrong, and another try finds the same.
        error = "the connection was refused";
        why = {FetchFailure::Refused, {}};
        final = true;
    } else {
        error = failure ? std::string("the connection failed (") + std::strerror(failure) + ")"
                        : std::string("the connection failed");
        why = {FetchFailure::ConnectFailed, {}};
    }
    return CHttpSocket();
}
