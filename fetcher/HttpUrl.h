#pragma once

#include <string>

// An http:// address split into what a request needs. Texts are UTF-8.
struct HttpUrl {
    std::string host;      // the authority as written: host name, ":" and port when named
    std::string hostName;  // without the port
    int port = 80;
    std::string directoryUrl;  // "http://" host and the encoded path up to its last "/"
    std::string requestPath;   // the encoded path up to and including its last "/"
    std::string fileName;      // the encoded last segment with the encoded query, if any
    std::string localName;     // the last segment as written, a safe file name
};

// Splits url (leading and trailing white space removed). False, with the reason in error,
// for anything but an http:// address with a host, a valid port and a last path segment that
// makes a safe file name; a CR or LF anywhere refuses the address.
bool ParseUrl(const std::string& url, HttpUrl& out, std::string& error);

// Percent-encodes every byte outside RFC 3986's unreserved and sub-delimiter characters, ":"
// and "@", and extra (for example "/" in a path). "%" followed by two hexadecimal digits is an
// escape already and stays.
std::string PercentEncode(const std::string& text, const char* extra);

// The last path segment of url as a local file name, or empty when the address is refused.
std::string LocalFileName(const std::string& url);

// The path with its "." and ".." segments resolved (RFC 3986 5.2.4).
std::string RemoveDotSegments(const std::string& path);
// An absolute address with the dot segments of its path resolved and its fragment dropped.
std::string NormalizeHttpUrl(const std::string& url);

// folder joined with name by one separator.
std::string JoinFolder(const std::string& folder, const std::string& name);
