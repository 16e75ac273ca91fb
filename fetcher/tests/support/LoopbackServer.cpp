#include "LoopbackServer.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fetchertest {

namespace {

// Reads until the empty line; every wait is short and the request small.
std::string ReadRequest(int fd, const std::atomic<bool>& stop) {
    std::string request;
    for (int waits = 0; waits < 100 && !stop && request.size() < 65536; ++waits) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.find("\r\n\r\n") != std::string::npos) break;
    }
    return request;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;  // the client has gone
        sent += static_cast<std::size_t>(n);
    }
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler) : m_handler(std::move(handler)) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
}

LoopbackServer::~LoopbackServer() {
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& connection : m_connections) connection.join();
    if (m_listen >= 0) close(m_listen);
}

std::string LoopbackServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_requests;
}

int LoopbackServer::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<int>(m_requests.size());
}

void LoopbackServer::Accept() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard<std::mutex> lock(m_lock);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackServer::Serve(int fd) {
    const std::string request = ReadRequest(fd, m_stop);
    int index = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        index = static_cast<int>(m_requests.size());
        m_requests.push_back(request);
    }
    const Reply reply = m_handler(request, index);
    WriteAll(fd, reply.bytes);
    for (std::size_t i = 0; i < reply.drip.size() && !m_stop; ++i) {
        // Waits out the pause unless the client has gone.
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(reply.dripEvery.count())) > 0) {
            char buffer[256];
            if (recv(fd, buffer, sizeof buffer, 0) <= 0) break;
        }
        if (send(fd, &reply.drip[i], 1, MSG_NOSIGNAL) <= 0) break;
    }
    // A stalled reply holds the connection until the client gives up (bounded by the stop).
    while (reply.stall && !m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buffer[256];
            if (recv(fd, buffer, sizeof buffer, 0) <= 0) break;
        }
    }
    close(fd);
}

std::int64_t RangeStart(const std::string& request) {
    const std::string field = "\r\nRange: bytes=";
    const std::size_t at = request.find(field);
    if (at == std::string::npos) return -1;
    return std::stoll(request.substr(at + field.size()));
}

Reply ServeFile(const std::string& request, const FileServing& file) {
    const std::int64_t size = static_cast<std::int64_t>(file.content.size());
    std::int64_t first = RangeStart(request);
    std::string head;
    if (first <= 0 || file.ignoreRange) {
        first = 0;
        head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n";
    } else {
        head = "HTTP/1.1 206 Partial Content\r\nContent-Length: " + std::to_string(size - first) +
               "\r\nContent-Range: bytes " + std::to_string(first) + "-" + std::to_string(size - 1) + "/" +
               std::to_string(size) + "\r\n";
    }
    if (!file.etag.empty()) head += "ETag: " + file.etag + "\r\n";
    // A HEAD request gets the head alone, as from a real server.
    if (request.compare(0, 5, "HEAD ") == 0) return Reply{head + "\r\n", false};
    std::string body = file.content.substr(static_cast<std::size_t>(first));
    if (file.cutAfter >= 0 && file.cutAfter < static_cast<std::int64_t>(body.size()))
        body.resize(static_cast<std::size_t>(file.cutAfter));
    return Reply{head + "\r\n" + body, false};
}

std::string ExpectedProbe(int port, const std::string& directory, const std::string& file) {
    return "HEAD" + ExpectedRequest(port, directory, file, 0).substr(3);
}

std::string ExpectedRequest(int port, const std::string& directory, const std::string& file,
                            std::int64_t first, const std::string& ifRange) {
    const std::string host = "127.0.0.1:" + std::to_string(port);
    std::string text =
        "GET " + directory + file + " HTTP/1.1\r\n" + "Host: " + host + "\r\n" + "Accept: \r\n" +
        "Referer: http://" + host + directory + "\r\n" +
        "User-Agent: Mozilla/4.0 \t\t(compatible; MSIE 5.0; Windows NT; DigExt; DTS Agent;)\r\n" +
        "Range: bytes=" + std::to_string(first) + "-\r\n";
    if (!ifRange.empty()) text += "If-Range: " + ifRange + "\r\n";
    return text + "\r\n";
}

std::string Pattern(std::size_t n) {
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return text;
}

}  // namespace fetchertest

#include <fstream>
#include <sstream>

namespace fetchertest {

FetchLimits QuickLimits(int attempts) {
    FetchLimits limits;
    limits.attempts = attempts;
    limits.retryDelay = std::chrono::milliseconds(10);
    limits.connectTimeout = std::chrono::milliseconds(1000);
    limits.receiveTimeout = std::chrono::milliseconds(3000);
    limits.taskTime = std::chrono::milliseconds(5000);
    return limits;
}

std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace fetchertest
