#pragma once

#include <string>

// Why a download failed, as a code that the caller puts into words of its own; the detail is
// the number or name the reason refers to (the HTTP status, the host), empty when none.
enum class FetchFailure {
    None,
    Cancelled,
    BadAddress,       // not an http:// address the fetcher can take
    HostNotFound,     // detail: the host
    HostNotLookedUp,  // the name server did not answer; detail: the host
    Refused,          // nothing listens at the address
    ConnectTimedOut,
    ConnectFailed,
    NoAnswer,     // the server did not answer in time
    Closed,       // the server closed the connection
    BadResponse,  // no HTTP response, a damaged or too long header
    HttpStatus,   // detail: the status
    NoLength,     // the server gave no length (or sent chunks)
    EmptyFile,
    TooLarge,     // the file is above the limit, or the folder has no room for it
    BadRedirect,  // a redirect without a target, to what cannot be fetched, or too many
    Changed,      // the file changed on the server, or a resume did not fit
    TooSlow,
    LocalWrite,  // the local or part file cannot be written
    BadFolder,   // the download folder is missing or no folder
};

struct FetchReason {
    FetchFailure code = FetchFailure::None;
    std::string detail;
};
