#include "HttpResponse.h"

#include <cctype>

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    return text.substr(first, last - first);
}

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string("!#$%&'*+-.^_`|~").find(c) != std::string::npos;
}

// A decimal number of at most 18 digits: never beyond 64 bits.
bool ParseNumber(const std::string& text, std::int64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool HasControl(const std::string& text) {
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}

// "bytes first-last/total" or "bytes first-last/*".
bool ParseContentRange(const std::string& value, HttpResponse& out) {
    if (value.compare(0, 6, "bytes ") != 0) return false;
    // "bytes */total" comes with 416: no range, only the size.
    if (value.compare(6, 2, "*/") == 0) return ParseNumber(value.substr(8), out.rangeTotal);
    const std::size_t dash = value.find('-', 6), slash = value.find('/', 6);
    if (dash == std::string::npos || slash == std::string::npos || slash < dash) return false;
    if (!ParseNumber(value.substr(6, dash - 6), out.rangeFirst) ||
        !ParseNumber(value.substr(dash + 1, slash - dash - 1), out.rangeLast) ||
        out.rangeLast < out.rangeFirst)
        return false;
    const std::string total = value.substr(slash + 1);
    if (total == "*") {
        out.rangeTotal = -1;
    } else if (!ParseNumber(total, out.rangeTotal) || out.rangeTotal <= out.rangeLast) {
        return false;
    }
    out.hasRange = true;
    return true;
}

bool ParseStatusLine(const std::string& line, HttpResponse& out) {
    if (line.size() < 12 || (line.compare(0, 9, "HTTP/1.1 ") != 0 && line.compare(0, 9, "HTTP/1.0 ") != 0))
        return false;
    if (line.size() > 12 && line[12] != ' ') return false;
    std::int64_t status = 0;
    if (!ParseNumber(line.substr(9, 3), status) || status < 100) return false;
    out.status = static_cast<int>(status);
    return true;
}

bool ParseField(const std::string& line, HttpResponse& out) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsTokenChar(line[i])) return false;
    const std::string name = Lower(line.substr(0, colon));
    const std::string value = TrimBlanks(line.substr(colon + 1));
    if (HasControl(value)) return false;
    if (name == "content-length") {
        std::int64_t length = 0;
        if (!ParseNumber(value, length)) return false;
        // Two different lengths leave the body's end unknown.
        if (out.contentLength >= 0 && out.contentLength != length) return false;
        out.contentLength = length;
    } else if (name == "content-range") {
        return ParseContentRange(value, out);
    } else if (name == "transfer-encoding") {
        out.hasTransferEncoding = true;
    } else if (name == "etag") {
        out.etag = value;
    } else if (name == "last-modified") {
        out.lastModified = value;
    } else if (name == "location") {
        out.location = value;
    }
    return true;
}

}  // namespace

std::string HttpResponse::Validator() const {
    if (!etag.empty() && etag.compare(0, 2, "W/") != 0) return etag;
    return lastModified;
}

bool ParseResponseHeader(const std::string& header, HttpResponse& out, std::string& error) {
    out = HttpResponse();
    std::size_t at = 0;
    bool first = true;
    while (at < header.size()) {
        const std::size_t end = header.find("\r\n", at);
        if (end == std::string::npos) break;
        const std::string line = header.substr(at, end - at);
        at = end + 2;
        if (line.empty()) return !first;
        if (first) {
            if (!ParseStatusLine(line, out)) {
                error = "the server's answer is not an HTTP response";
                return false;
            }
            first = false;
        } else if (line[0] == ' ' || line[0] == '\t' || !ParseField(line, out)) {
            error = "the server's response header is damaged";
            return false;
        }
    }
    error = "the server's response header is damaged";
    return false;
}
