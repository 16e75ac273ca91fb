#pragma once

#include <cstdint>
#include <string>

#include "FetchFailure.h"
#include "FetchLimits.h"
#include "FetcherExport.h"

class CHttpFetcher;

// Downloads queued http:// addresses into local folders on a worker thread. Each file lands
// in its folder under the address's last path segment, and only when it arrived whole.
class FETCHER_API Fetcher {
public:
    Fetcher();
    // Cancels a download still running and waits for the worker.
    virtual ~Fetcher();
    // One worker each: copies would share it.
    Fetcher(const Fetcher&) = delete;
    Fetcher& operator=(const Fetcher&) = delete;

    // Queues url for folder; false when url is queued already.
    bool addDownloadTask(const char* url, const char* localFolder);
    // Runs the worker over the queued tasks and waits for it; true when every task was
    // downloaded. A fetcher serves one batch: a second call downloads nothing.
    bool startDownload();
    // Called once on the worker thread, when the worker ends.
    void setOnFinish(void (*onFinish)());
    // Attempts, pauses and time-outs of the tasks; set before startDownload.
    void setLimits(const FetchLimits& limits);
    // Ends the download at the next wait (any thread); the tasks not done count as failed.
    void cancel();
    // The task in hand: bytes of its file received so far and the file's length (0 until the
    // server named it). Any thread.
    void progress(std::int64_t& received, std::int64_t& length) const;
    // Why the last failed attempt of the batch failed ("the server answered 404", ...); empty
    // when none failed.
    std::string lastError() const;
    // The same as a code, which the caller puts into the words of its interface.
    FetchReason lastReason() const;
    // The name a task's file gets in its folder: the address's last path segment, or empty
    // when the address is refused.
    static std::string localFileName(const char* url);

private:
    CHttpFetcher* m_pWorker;
};
