#include "HttpUrl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t kMaxLocalName = 200;  // room for the part and temporary suffixes

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && IsSpace(text[first])) ++first;
    while (last > first && IsSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool ParsePort(const std::string& text, int& port) {
    if (text.empty() || text.size() > 5) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    port = value;
    return true;
}

bool IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxLocalName) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') return false;
    }
    return true;
}

}  // namespace

std::string PercentEncode(const std::string& text, const char* extra) {
    static const char kKeep[] = "-._~!$&'()*+,;=:@";
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const unsigned char u = static_cast<unsigned char>(c);
        const bool escape = c == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2]);
        if (IsAsciiAlnum(c) || escape || (u != 0 && (std::strchr(kKeep, c) || std::strchr(extra, c)))) {
            out += c;
        } else {
            out += '%';
            out += kDigits[u >> 4];
            out += kDigits[u & 0x0F];
        }
    }
    return out;
}

bool ParseUrl(const std::string& raw, HttpUrl& out, std::string& error) {
    const std::string url = Trim(raw);
    if (url.find_first_of("\r\n") != std::string::npos) {
        error = "the address holds a line break";
        return false;
    }
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) {
        error = "not an http:// address";
        return false;
    }
    std::string scheme = url.substr(0, schemeEnd);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http") {
        error = "unsupported scheme \"" + scheme + "\"";
        return false;
    }
    const std::string rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
    const std::string authority = rest.substr(0, authorityEnd);
    const std::size_t colon = authority.rfind(':');
    const std::string hostName = authority.substr(0, colon);
    int port = 80;
    if (colon != std::string::npos && !ParsePort(authority.substr(colon + 1), port)) {
        error = "bad port in the address";
        return false;
    }
    bool hostOk = !hostName.empty();
    for (char c : hostName) hostOk = hostOk && (IsAsciiAlnum(c) || c == '.' || c == '-');
    if (!hostOk) {
        error = "bad host in the address";
        return false;
    }
    // The fragment never leaves the client; the query goes with the file name.
    std::string target = rest.substr(authorityEnd);
    target = target.substr(0, target.find('#'));
    const std::size_t queryAt = std::min(target.find('?'), target.size());
    std::string path = target.substr(0, queryAt);
    const std::string query = target.substr(queryAt);
    if (path.empty()) path = "/";
    const std::size_t slash = path.rfind('/');
    const std::string segment = path.substr(slash + 1);
    if (!IsSafeName(segment)) {
        error = "the address names no safe file name";
        return false;
    }
    out.host = authority;
    out.hostName = hostName;
    out.port = port;
    out.requestPath = PercentEncode(path.substr(0, slash + 1), "/");
    out.directoryUrl = "http://" + authority + out.requestPath;
    out.fileName = PercentEncode(segment, "");
    if (!query.empty()) out.fileName += "?" + PercentEncode(query.substr(1), "/?");
    out.localName = segment;
    return true;
}

std::string LocalFileName(const std::string& url) {
    HttpUrl parsed;
    std::string error;
    return ParseUrl(url, parsed, error) ? parsed.localName : std::string();
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string RemoveDotSegments(const std::string& path) {
    // RFC 3986 5.2.4: "." segments go, ".." takes the segment before it with it; never above
    // the root.
    std::string input = path, output;
    while (!input.empty()) {
        if (input.compare(0, 3, "../") == 0) {
            input.erase(0, 3);
        } else if (input.compare(0, 2, "./") == 0) {
            input.erase(0, 2);
        } else if (input.compare(0, 3, "/./") == 0) {
            input.erase(0, 2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.compare(0, 4, "/../") == 0 || input == "/..") {
            input = input.size() == 3 ? "/" : input.substr(3);
            const std::size_t last = output.rfind('/');
            output.resize(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input.clear();
        } else {
            const std::size_t next = input.find('/', 1);
            output += input.substr(0, next);
            input.erase(0, next == std::string::npos ? input.size() : next);
        }
    }
    return output;
}

std::string NormalizeHttpUrl(const std::string& url) {
    const std::size_t authority = url.find("://");
    if (authority == std::string::npos) return url;
    const std::size_t pathStart = url.find('/', authority + 3);
    if (pathStart == std::string::npos) return url;
    const std::size_t fragment = url.find('#', pathStart);
    const std::string withoutFragment = url.substr(0, fragment);
    const std::size_t query = withoutFragment.find('?', pathStart);
    const std::size_t pathEnd = query == std::string::npos ? withoutFragment.size() : query;
    return withoutFragment.substr(0, pathStart) +
           RemoveDotSegments(withoutFragment.substr(pathStart, pathEnd - pathStart)) +
           withoutFragment.substr(pathEnd);
}
