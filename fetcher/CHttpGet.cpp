#include "CHttpGet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "CDealSocket.h"
#include "CMyFile.h"
#include "HttpResponse.h"
#include "HttpUrl.h"

namespace {

constexpr int kMaxSegments = 16;
constexpr std::size_t kChunk = 65536;
constexpr std::int64_t kRoomCheckBytes = std::int64_t(4) << 20;

// Bytes received by every download since the library was loaded.
std::atomic<std::int64_t> s_receivedBytes{0};
// One request at a time, from its first line to the end of its response header.
std::mutex s_requestLock;
const CDealSocket s_connector;
const CMyFile s_fileTests;

struct DownloadSegment {
    std::string partPath;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// A response header and the first body bytes that came with it.
struct ResponseStart {
    HttpResponse response;
    std::string body;
};

std::string TagPath(const std::string& partPath) {
    return partPath + ".tag";
}

std::string ReadSmallFile(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(s_fileTests.OpenForRead(path));
    if (!file) return std::string();
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    return std::string(buffer, n);
}

bool WriteSmallFile(const std::string& path, const std::string& text) {
    ::unlink(path.c_str());
    std::unique_ptr<std::FILE, FileCloser> file(s_fileTests.OpenForUpdate(path));
    if (!file) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fflush(file.get()) == 0 && written;
}

void RemovePart(const std::string& partPath) {
    ::unlink(partPath.c_str());
    ::unlink(TagPath(partPath).c_str());
}

// A part file that a later download of the address continues: it holds bytes, not all of the
// file its tag names, and the tag names the file's version, which the resume sends as If-Range
// so that the server answers with the whole file when it changed.
bool IsResumable(const std::string& partPath) {
    const std::string tag = ReadSmallFile(TagPath(partPath));
    const std::size_t lengthEnd = tag.find('\n');
    if (lengthEnd == std::string::npos || lengthEnd == 0) return false;
    const std::string validator = tag.substr(lengthEnd + 1);
    if (validator.size() < 2 || validator.back() != '\n') return false;
    char* end = nullptr;
    const long long length = std::strtoll(tag.c_str(), &end, 10);
    const std::int64_t have = s_fileTests.GetSize(partPath);
    return end == tag.c_str() + lengthEnd && have > 0 && have < length;
}

// Only a busy or failing server (5xx), a request time-out (408) and too many requests (429) may
// answer otherwise the next time.
bool IsFinalStatus(int status) {
    return status < 500 && status != 408 && status != 429;
}

bool IsRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The written-out address a redirect's Location names, seen from the address it came from.
bool RedirectTarget(const HttpUrl& from, const std::string& location, std::string& target,
                    std::string& error) {
    std::string lower = location;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::size_t scheme = lower.find("://");
    if (location.empty()) {
        error = "the server redirects without saying where";
        return false;
    }
    if (lower.compare(0, 7, "http://") == 0) {
        target = location;
    } else if (scheme != std::string::npos && lower.find_first_of("/?#") > scheme) {
        error = "the server redirects to " + location + ", and only http:// addresses are fetched";
        return false;
    } else if (location.compare(0, 2, "//") == 0) {
        target = "http:" + location;
    } else if (location[0] == '/') {
        target = "http://" + from.host + location;
    } else {
        target = from.directoryUrl + location;
    }
    // "../good/model.kaf" names the file the server means, not a path the server would refuse.
    target = NormalizeHttpUrl(target);
    return true;
}

// "4999 bytes", "12.3 MB", "1000000.0 GB".
std::string SizeText(std::uint64_t bytes) {
    if (bytes < 10000) return std::to_string(bytes) + " bytes";
    static const char* const kUnits[] = {"kB", "MB", "GB"};
    double value = double(bytes) / 1e3;
    std::size_t unit = 0;
    while (unit + 1 < 3 && value >= 1e4) {
        value /= 1e3;
        ++unit;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
    return text;
}

// "30 s", "400 ms".
std::string DurationText(std::chrono::milliseconds time) {
    if (time.count() % 1000 == 0) return std::to_string(time.count() / 1000) + " s";
    return std::to_string(time.count()) + " ms";
}

// A new file beside path with an unpredictable name, made by open() so that it gets the mode of
// any new file (0666 less the umask), not mkstemp's 0600.
int CreateBeside(const std::string& path, std::string& temp) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        temp = path + suffix;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

class CHttpGetP {
public:
    FetchLimits limits;
    const std::atomic<bool>* cancel = nullptr;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    HttpUrl url;
    std::int64_t fileLength = 0;
    std::string validator;
    std::atomic<int> finishedSegments{0};

    std::string folder;  // the download folder
    // Where the caller follows the download: bytes of the file in hand, and its length.
    std::atomic<std::int64_t>* progress = nullptr;
    std::atomic<std::int64_t>* total = nullptr;
    // Set when the download can never finish (too large, no room): its part files go.
    std::atomic<bool> discardParts{false};

    mutable std::mutex errorLock;
    std::string error;
    FetchReason reason;
    bool final = false;

    // The first failure is kept: its text for the log, its code for the caller's own words.
    bool Fail(FetchFailure code, const std::string& why, bool isFinal = false,
              const std::string& detail = {}) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (error.empty()) {
            error = why;
            reason = {code, detail};
            final = isFinal;
        }
        return false;
    }
    bool GiveUp(FetchFailure code, const std::string& why) {
        discardParts = true;
        return Fail(code, why, true);
    }
    // True when the download folder has room for bytes more and still keeps its reserve free.
    bool RoomFor(std::uint64_t bytes) const;
    bool NeedRoom(std::uint64_t bytes) {
        return RoomFor(bytes) ||
               GiveUp(FetchFailure::TooLarge, "the download folder has not enough free space (" +
                                                  SizeText(bytes) + " more are needed for the file of " +
                                                  SizeText(std::uint64_t(fileLength)) + ")");
    }
    CSocketWaits Waits(std::chrono::milliseconds timeout) const {
        CSocketWaits waits;
        waits.timeout = timeout;
        waits.deadline = deadline;
        waits.cancel = cancel;
        return waits;
    }
    bool Failed(SocketResult result, const char* what) {
        if (result == SocketResult::Cancelled) return Fail(FetchFailure::Cancelled, "cancelled", true);
        if (result == SocketResult::TimedOut)
            return Fail(FetchFailure::NoAnswer,
                        std::string("the server did not answer in time (") + what + ")");
        if (result == SocketResult::Closed)
            return Fail(FetchFailure::Closed, std::string("the server closed the connection (") + what + ")");
        return Fail(FetchFailure::ConnectFailed, std::string("the connection failed (") + what + ")");
    }
    // The tag of a part file: which version of the file its bytes belong to.
    std::string TagText() const { return std::to_string(fileLength) + "\n" + validator + "\n"; }

    std::string RequestText(std::int64_t firstByte, const std::string& ifRange,
                            const char* method = "GET") const;
    bool ReadHeader(CHttpSocket& socket, ResponseStart& out);
    bool SendRequest(CHttpSocket& socket, std::int64_t firstByte, const std::string& ifRange,
                     ResponseStart& out, const char* method = "GET");
    bool JudgeWhole(const HttpResponse& response, std::int64_t& total);
    bool Probe(ResponseStart& probe);
    std::int64_t UsablePartBytes(const DownloadSegment& segment) const;
    int FailSegment(FetchFailure code, const std::string& why, bool isFinal = false) {
        Fail(code, why, isFinal);
        return 1;
    }
    bool DownloadDirect(const std::string& localPath, int segments, std::int64_t* length);
    bool DownloadSegments(const std::string& localPath, int segments);
    int SegmentThread(const DownloadSegment& segment);
    bool ReceiveBody(CHttpSocket& socket, std::string& pending, std::FILE* part, std::int64_t count);
    bool MergePart(const DownloadSegment& segment, std::FILE* out);
    bool Merge(const std::string& localPath, const std::vector<DownloadSegment>& parts);
};

std::string CHttpGetP::RequestText(std::int64_t firstByte, const std::string& ifRange,
                                   const char* method) const {
    std::string text = std::string(method) + " " + url.requestPath + url.fileName + " HTTP/1.1\r\n";
    text += "Host: " + url.host + "\r\n";
    text += "Accept: \r\n";
    text += "Referer: " + url.directoryUrl + "\r\n";
    text += "User-Agent: Mozilla/4.0 \t\t(compatible; MSIE 5.0; Windows NT; DigExt; DTS Agent;)\r\n";
    text += "Range: bytes=" + std::to_string(firstByte) + "-\r\n";
    if (!ifRange.empty()) text += "If-Range: " + ifRange + "\r\n";
    text += "\r\n";
    return text;
}

bool CHttpGetP::ReadHeader(CHttpSocket& socket, ResponseStart& out) {
    // The whole header within one receive time-out: a server that trickles it still ends.
    CSocketWaits waits = Waits(limits.receiveTimeout);
    waits.deadline = std::min(deadline, std::chrono::steady_clock::now() + limits.receiveTimeout);
    std::string header;
    auto lastBytes = std::chrono::steady_clock::now();
    std::vector<char> buffer(4096);
    for (;;) {
        std::size_t count = 0;
        const SocketResult result = socket.Receive(buffer.data(), buffer.size(), count, waits);
        // A header that still drips in when its time is over (bytes in the later half of it) is
        // what the server sends the next time too; one that stopped may have met a passing fault.
        const auto now = std::chrono::steady_clock::now();
        if (result == SocketResult::TimedOut && !header.empty() && deadline > now &&
            now - lastBytes < limits.receiveTimeout / 2)
            return Fail(FetchFailure::TooSlow,
                        "the server sends its response header too slowly (" + std::to_string(header.size()) +
                            " bytes in " + DurationText(limits.receiveTimeout) + ")",
                        true);
        if (result != SocketResult::Ok) return Failed(result, "response header");
        lastBytes = std::chrono::steady_clock::now();
        const std::size_t searchFrom = header.size() < 3 ? 0 : header.size() - 3;
        header.append(buffer.data(), count);
        const std::size_t end = header.find("\r\n\r\n", searchFrom);
        if (end != std::string::npos && end + 4 <= limits.headerLimit) {
            out.body = header.substr(end + 4);
            header.resize(end + 4);
            break;
        }
        if (header.size() >= limits.headerLimit)
            return Fail(FetchFailure::BadResponse, "the server's response header is too long", true);
    }
    // A damaged header comes the same way the next time.
    std::string error;
    if (!ParseResponseHeader(header, out.response, error))
        return Fail(FetchFailure::BadResponse, error, true);
    return true;
}

bool CHttpGetP::SendRequest(CHttpSocket& socket, std::int64_t firstByte, const std::string& ifRange,
                            ResponseStart& out, const char* method) {
    std::lock_guard<std::mutex> lock(s_requestLock);
    const SocketResult sent =
        socket.SendText(RequestText(firstByte, ifRange, method), Waits(limits.receiveTimeout));
    if (sent != SocketResult::Ok) {
        socket.Close();
        return Failed(sent, "request");
    }
    return ReadHeader(socket, out);
}

// A response that carries the file from its first byte: 200 with its length, or 206 from 0.
bool CHttpGetP::JudgeWhole(const HttpResponse& response, std::int64_t& total) {
    if (response.status != 200 && response.status != 206)
        return Fail(FetchFailure::HttpStatus, "the server answered " + std::to_string(response.status),
                    IsFinalStatus(response.status), std::to_string(response.status));
    // What the server does not send the file as, it will not send it as the next time either.
    if (response.hasTransferEncoding)
        return Fail(FetchFailure::NoLength, "the server sent the file in chunks, without a length", true);
    total = response.contentLength;
    if (response.status == 206) {
        if (!response.hasRange || response.rangeFirst != 0 || response.rangeTotal < 0)
            return Fail(FetchFailure::BadResponse, "the server's range does not start the file", true);
        total = response.rangeTotal;
    }
    if (total < 0) return Fail(FetchFailure::NoLength, "the server gave no length", true);
    if (total == 0) return Fail(FetchFailure::EmptyFile, "the file is empty", true);
    if (total > limits.maxFileSize)
        return GiveUp(FetchFailure::TooLarge, "the file of " + SizeText(std::uint64_t(total)) +
                                                  " is larger than the download limit of " +
                                                  SizeText(std::uint64_t(limits.maxFileSize)));
    return true;
}

bool CHttpGetP::RoomFor(std::uint64_t bytes) const {
    std::uint64_t free = 0;
    if (limits.freeSpace) {
        if (!limits.freeSpace(folder.c_str(), free)) return false;
    } else {
        struct statvfs fs {};
        if (::statvfs(folder.c_str(), &fs) != 0) return false;
        free = std::uint64_t(fs.f_bavail) * fs.f_frsize;
    }
    return free >= limits.keepFree && free - limits.keepFree >= bytes;
}

// Asks for the file from its first byte; a redirect to another http:// address is followed
// (the file keeps the name of the first address), up to the limit. The probe only reads the
// length and the version of the file, so it asks with HEAD: the server sends the file once, to
// the segments. A server that does not take HEAD is asked with GET, whose body is left unread.
bool CHttpGetP::Probe(ResponseStart& probe) {
    const char* method = "HEAD";
    for (int hop = 0;; ++hop) {
        std::string error;
        bool final = false;
        FetchReason connectFailure;
        CHttpSocket socket = s_connector.Connect(url.host, url.port, Waits(limits.connectTimeout), error,
                                                 final, &connectFailure);
        if (!socket.IsOpen()) return Fail(connectFailure.code, error, final, connectFailure.detail);
        if (!SendRequest(socket, 0, std::string(), probe, method)) return false;
        const int status = probe.response.status;
        if (std::string(method) == "HEAD" && (status == 405 || status == 501)) {
            method = "GET";
            --hop;
            continue;
        }
        if (!IsRedirect(status)) return true;
        if (hop >= limits.redirects)
            return Fail(FetchFailure::BadRedirect,
                        "the server redirected more than " + std::to_string(limits.redirects) + " times",
                        true);
        std::string next;
        if (!RedirectTarget(url, probe.response.location, next, error))
            return Fail(FetchFailure::BadRedirect, error, true);
        HttpUrl target;
        if (!ParseUrl(next, target, error))
            return Fail(FetchFailure::BadRedirect,
                        "the server redirects to " + next + ", which cannot be fetched: " + error, true);
        target.localName = url.localName;
        url = target;
    }
}

// Bytes of the segment's part file that a resume keeps: those of this version of the file.
std::int64_t CHttpGetP::UsablePartBytes(const DownloadSegment& segment) const {
    const std::int64_t have = s_fileTests.GetSize(segment.partPath);
    if (have > segment.end - segment.start || ReadSmallFile(TagPath(segment.partPath)) != TagText()) return 0;
    return have;
}

bool CHttpGetP::DownloadDirect(const std::string& localPath, int segments, std::int64_t* length) {
    ResponseStart probe;
    if (!Probe(probe) || !JudgeWhole(probe.response, fileLength)) return false;
    validator = probe.response.Validator();
    if (length) *length = fileLength;
    return DownloadSegments(localPath, segments);
}

bool CHttpGetP::DownloadSegments(const std::string& localPath, int segments) {
    finishedSegments = 0;
    const std::int64_t segmentLength = fileLength / segments;
    std::vector<DownloadSegment> parts(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        DownloadSegment& part = parts[static_cast<std::size_t>(i)];
        part.partPath = localPath + "_" + std::to_string(i);
        part.start = i * segmentLength;
        part.end = i + 1 == segments ? fileLength : (i + 1) * segmentLength;
    }
    // Room for what is still to come and for the merged file beside the parts.
    std::int64_t toCome = fileLength;
    for (const DownloadSegment& part : parts) toCome -= UsablePartBytes(part);
    if (!NeedRoom(std::uint64_t(toCome) + std::uint64_t(fileLength))) return false;
    if (progress) *progress = 0;
    if (total) *total = fileLength;
    std::vector<std::thread> threads;
    for (const DownloadSegment& part : parts) threads.emplace_back([this, &part] { SegmentThread(part); });
    for (std::thread& thread : threads) thread.join();
    if (finishedSegments != segments) return false;
    return Merge(localPath, parts);
}

int CHttpGetP::SegmentThread(const DownloadSegment& segment) {
    const std::int64_t needed = segment.end - segment.start;
    std::int64_t have = s_fileTests.GetSize(segment.partPath);
    // Bytes of another version of the file, or more than the segment holds, are dropped.
    if (have > needed || ReadSmallFile(TagPath(segment.partPath)) != TagText()) {
        RemovePart(segment.partPath);
        have = 0;
    }
    if (have == needed && (needed == 0 || s_fileTests.Exists(segment.partPath))) {
        if (progress) *progress += needed;
        std::fputs("文件下载成功！下载结束！\n", stdout);
        ++finishedSegments;
        return 0;
    }
    std::string error;
    bool final = false;
    FetchReason connectFailure;
    CHttpSocket socket =
        s_connector.Connect(url.host, url.port, Waits(limits.connectTimeout), error, final, &connectFailure);
    if (!socket.IsOpen()) {
        Fail(connectFailure.code, error, final, connectFailure.detail);
        return 1;
    }
    if (have == 0 && !WriteSmallFile(TagPath(segment.partPath), TagText()))
        return FailSegment(FetchFailure::LocalWrite, "the part file cannot be written", true);
    std::unique_ptr<std::FILE, FileCloser> part(s_fileTests.OpenForUpdate(segment.partPath));
    if (!part) return FailSegment(FetchFailure::LocalWrite, "the part file cannot be opened", true);

    const std::int64_t first = segment.start + have;
    ResponseStart start;
    if (!SendRequest(socket, first, have > 0 ? validator : std::string(), start)) return 1;
    const HttpResponse& response = start.response;
    std::int64_t bodyLength = 0;
    if (first == 0 || (response.status == 200 && segment.start == 0)) {
        // The whole file from its first byte: a resume the server did not honour starts over.
        std::int64_t total = 0;
        if (!JudgeWhole(response, total)) return 1;
        if (total != fileLength)
            return FailSegment(FetchFailure::Changed, "the file changed during the download");
        have = 0;
        if (::ftruncate(::fileno(part.get()), 0) != 0)
            return FailSegment(FetchFailure::LocalWrite, "the part file cannot be written", true);
        bodyLength = fileLength;
    } else if (response.status == 206) {
        if (!response.hasRange || response.rangeFirst != first || response.rangeTotal != fileLength ||
            (response.contentLength >= 0 && response.contentLength != response.rangeLast - first + 1)) {
            RemovePart(segment.partPath);
            return FailSegment(FetchFailure::Changed, "the server's range does not continue the part file");
        }
        bodyLength = response.rangeLast - first + 1;
    } else {
        // 416 and the like: the part file does not fit the file any more.
        if (response.status == 416 || response.status == 200) RemovePart(segment.partPath);
        return FailSegment(FetchFailure::Changed,
                           "the server answered " + std::to_string(response.status) + " to a resume",
                           IsFinalStatus(response.status) && response.status != 416);
    }
    if (::fseeko(part.get(), static_cast<off_t>(have), SEEK_SET) != 0)
        return FailSegment(FetchFailure::LocalWrite, "the part file cannot be written", true);
    if (progress) *progress += have;
    if (!ReceiveBody(socket, start.body, part.get(), std::min(needed - have, bodyLength))) return 1;
    if (std::fflush(part.get()) != 0)
        return FailSegment(FetchFailure::LocalWrite, "the part file cannot be written", true);
    if (s_fileTests.GetSize(segment.partPath) != needed)
        return FailSegment(FetchFailure::Changed, "the server sent too little");
    ++finishedSegments;
    return 0;
}

bool CHttpGetP::ReceiveBody(CHttpSocket& socket, std::string& pending, std::FILE* part, std::int64_t count) {
    using Clock = std::chrono::steady_clock;
    std::vector<char> buffer(kChunk);
    CSocketWaits waits = Waits(limits.receiveTimeout);
    std::int64_t left = count;
    // The body's pace over windows of stallTime, and the folder's room every few megabytes.
    Clock::time_point windowStart = Clock::now();
    std::int64_t windowBytes = 0, sinceRoomCheck = 0;
    while (left > 0) {
        if (limits.stallTime.count() > 0 && Clock::now() - windowStart >= limits.stallTime) {
            if (windowBytes < limits.stallBytes)
                return Fail(FetchFailure::TooSlow,
                            "the server sends the file too slowly (" + std::to_string(windowBytes) +
                                " bytes in " + DurationText(limits.stallTime) + ")",
                            true);
            windowStart = Clock::now();
            windowBytes = 0;
        }
        if (sinceRoomCheck >= kRoomCheckBytes) {
            if (!NeedRoom(std::uint64_t(left) + std::uint64_t(fileLength))) return false;
            sinceRoomCheck = 0;
        }
        std::size_t n = 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
        if (!pending.empty()) {
            n = std::min(want, pending.size());
            std::copy(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin());
            pending.erase(0, n);
        } else {
            // A receive waits no longer than the pace window: a trickle is judged when it ends.
            if (limits.stallTime.count() > 0)
                waits.deadline = std::min(deadline, windowStart + limits.stallTime);
            const SocketResult result = socket.Receive(buffer.data(), want, n, waits);
            if (result == SocketResult::TimedOut && Clock::now() < deadline &&
                Clock::now() - windowStart >= limits.stallTime && limits.stallTime.count() > 0)
                continue;
            if (result != SocketResult::Ok) return Failed(result, "body");
        }
        if (std::fwrite(buffer.data(), 1, n, part) != n)
            return Fail(FetchFailure::LocalWrite, "the part file cannot be written", true);
        s_receivedBytes += static_cast<std::int64_t>(n);
        if (progress) *progress += static_cast<std::int64_t>(n);
        left -= static_cast<std::int64_t>(n);
        windowBytes += static_cast<std::int64_t>(n);
        sinceRoomCheck += static_cast<std::int64_t>(n);
    }
    return true;
}

bool CHttpGetP::MergePart(const DownloadSegment& segment, std::FILE* out) {
    if (segment.end == segment.start) return true;
    std::unique_ptr<std::FILE, FileCloser> part(s_fileTests.OpenForRead(segment.partPath));
    if (!part || ::fseeko(out, static_cast<off_t>(segment.start), SEEK_SET) != 0) return false;
    std::vector<char> buffer(kChunk);
    std::int64_t left = segment.end - segment.start;
    while (left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
        const std::size_t n = std::fread(buffer.data(), 1, want, part.get());
        if (n == 0 || std::fwrite(buffer.data(), 1, n, out) != n) return false;
        left -= static_cast<std::int64_t>(n);
    }
    return true;
}

bool CHttpGetP::Merge(const std::string& localPath, const std::vector<DownloadSegment>& parts) {
    if (!NeedRoom(std::uint64_t(fileLength))) return false;
    std::string temp;
    const int fd = CreateBeside(localPath, temp);
    if (fd < 0) return Fail(FetchFailure::LocalWrite, "the local file cannot be written", true);
    std::unique_ptr<std::FILE, FileCloser> out(::fdopen(fd, "w+b"));
    if (!out) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(FetchFailure::LocalWrite, "the local file cannot be written", true);
    }
    bool merged = true;
    for (const DownloadSegment& part : parts) merged = merged && MergePart(part, out.get());
    merged = merged && std::fflush(out.get()) == 0 && ::fsync(fd) == 0;
    out.reset();
    // The local file is replaced only by a whole one.
    if (!merged || s_fileTests.GetSize(temp) != fileLength ||
        std::rename(temp.c_str(), localPath.c_str()) != 0) {
        ::unlink(temp.c_str());
        return Fail(FetchFailure::LocalWrite, "the parts could not be merged into the local file");
    }
    for (const DownloadSegment& part : parts) RemovePart(part.partPath);
    return true;
}

CHttpGet::CHttpGet(const FetchLimits& limits, const std::atomic<bool>* cancel)
    : m_p(std::make_unique<CHttpGetP>()) {
    m_p->limits = limits;
    m_p->cancel = cancel;
}

CHttpGet::~CHttpGet() = default;

void CHttpGet::SetProgress(std::atomic<std::int64_t>* received, std::atomic<std::int64_t>* length) {
    m_p->progress = received;
    m_p->total = length;
}

void CHttpGet::SetDeadline(std::chrono::steady_clock::time_point deadline) {
    m_p->deadline = deadline;
}

std::string CHttpGet::GetLastError() const {
    std::lock_guard<std::mutex> lock(m_p->errorLock);
    return m_p->error;
}

FetchReason CHttpGet::GetLastReason() const {
    std::lock_guard<std::mutex> lock(m_p->errorLock);
    return m_p->reason;
}

bool CHttpGet::IsLastErrorFinal() const {
    std::lock_guard<std::mutex> lock(m_p->errorLock);
    return m_p->final;
}

bool CHttpGet::HttpDownload(const char* url, const char* folder, std::atomic<std::int64_t>** received,
                            std::int64_t* length, int segments) {
    {
        std::lock_guard<std::mutex> lock(m_p->errorLock);
        m_p->error.clear();
        m_p->final = false;
    }
    m_p->fileLength = 0;
    m_p->validator.clear();
    m_p->discardParts = false;
    if (received) *received = &s_receivedBytes;
    if (length) *length = 0;
    std::string error;
    if (!url || !folder || !*folder)
        return m_p->Fail(FetchFailure::BadAddress, "no address or no folder", true);
    if (!ParseUrl(url, m_p->url, error)) return m_p->Fail(FetchFailure::BadAddress, error, true);
    if (segments < 1 || segments > kMaxSegments)
        return m_p->Fail(FetchFailure::BadAddress, "bad segment count", true);
    m_p->folder = folder;
    // A folder that is not there is said to be missing, before any request.
    struct stat folderInfo {};
    if (::stat(folder, &folderInfo) != 0)
        return m_p->Fail(FetchFailure::BadFolder,
                         std::string("the download folder ") + folder +
                             (errno == ENOENT || errno == ENOTDIR ? " does not exist"
                                                                  : ": " + std::string(std::strerror(errno))),
                         true);
    if (!S_ISDIR(folderInfo.st_mode))
        return m_p->Fail(FetchFailure::BadFolder,
                         std::string("the download folder ") + folder + " is not a folder", true);
    const std::string localPath = JoinFolder(folder, m_p->url.localName);
    if (m_p->DownloadDirect(localPath, segments, length)) return true;
    // What can never be finished leaves no part file to resume from, and neither does one that
    // the next attempt could not continue.
    for (int i = 0; i < segments; ++i) {
        const std::string part = localPath + "_" + std::to_string(i);
        if (m_p->discardParts || !IsResumable(part)) RemovePart(part);
    }
    return false;
}
