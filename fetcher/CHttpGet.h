#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "FetchFailure.h"
#include "FetchLimits.h"
#include "FetcherExport.h"

class CHttpGetP;

// Downloads one file over HTTP/1.1 into a local folder: a probe for the length, then one
// request per segment that resumes from the segment's part file, then the parts merged into a
// temporary file that replaces the local file only when it holds every byte. A download that
// fails leaves at most the part files that a later download of the address continues.
class FETCHER_API CHttpGet {
public:
    explicit CHttpGet(const FetchLimits& limits = FetchLimits(), const std::atomic<bool>* cancel = nullptr);
    virtual ~CHttpGet();
    CHttpGet(const CHttpGet&) = delete;
    CHttpGet& operator=(const CHttpGet&) = delete;

    // Downloads url into folder, under the address's last path segment, in segments parts
    // (1 to 16). received gets the address of the counter of bytes received by the library,
    // length the file's length. True when the whole file is in place.
    bool HttpDownload(const char* url, const char* folder, std::atomic<std::int64_t>** received,
                      std::int64_t* length, int segments);
    // Counters the download keeps up to date (any may be null): the bytes of the file in hand,
    // resumed ones included, and the file's length once known.
    void SetProgress(std::atomic<std::int64_t>* received, std::atomic<std::int64_t>* length);
    // No wait of the download goes past deadline.
    void SetDeadline(std::chrono::steady_clock::time_point deadline);
    // Why the last download failed (empty after a success).
    std::string GetLastError() const;
    // The same as a code, for the caller's own words.
    FetchReason GetLastReason() const;
    // True when trying again cannot help: the address is refused or the server refuses the file.
    bool IsLastErrorFinal() const;

private:
    std::unique_ptr<CHttpGetP> m_p;
};
