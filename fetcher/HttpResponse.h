#pragma once

#include <cstdint>
#include <string>

// The parts of a response header that a download judges.
struct HttpResponse {
    int status = 0;
    std::int64_t contentLength = -1;  // -1 without the field
    bool hasRange = false;            // a "Content-Range: bytes first-last/total" field
    std::int64_t rangeFirst = 0, rangeLast = 0;
    std::int64_t rangeTotal = -1;  // -1 for "*"
    bool hasTransferEncoding = false;
    std::string etag, lastModified;
    std::string location;  // where a redirect points, as the server wrote it

    // What names this version of the file for If-Range: a strong entity tag, else the date.
    std::string Validator() const;
};

// Parses a header that ends with its empty line. False, with the reason in error, for a
// status line other than "HTTP/1.x DDD ...", a field line without a name and a colon,
// folded lines, or a length or range that is no plain number.
bool ParseResponseHeader(const std::string& header, HttpResponse& out, std::string& error);
