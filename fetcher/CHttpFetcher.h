#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "FetchFailure.h"
#include "FetchLimits.h"
#include "Thread.h"

// The download worker: the queued tasks one after another, each tried within the limits and
// paused between attempts; a cancel ends the pause and the transfer at once.
class CHttpFetcher : public Thread {
public:
    CHttpFetcher() = default;
    // Cancels a running download and waits for the worker.
    ~CHttpFetcher() override;

    // False when url is queued already.
    bool addTask(const char* url, const char* folder);
    // True when the task's local file exists.
    bool isTaskFileReady(std::size_t index) const;
    void setOnFinish(void (*onFinish)()) { m_onFinish = onFinish; }
    // At least one attempt; waits between none and a day.
    void setLimits(const FetchLimits& limits);
    void cancel();
    // True once the worker has ended with every queued task downloaded.
    bool allDownloaded() const;
    void progress(std::int64_t& received, std::int64_t& length) const {
        received = m_received;
        length = m_length;
    }
    // Why the last attempt that failed did (empty when none failed).
    std::string lastError() const;
    FetchReason lastReason() const;

protected:
    int run(int argument) override;

private:
    bool DownloadTask(const std::string& url, const std::string& folder);
    // Waits out the pause before the next attempt; false when cancelled.
    bool Pause();

    mutable std::mutex m_lock;  // the task lists and the outcome
    std::vector<std::string> m_taskUrls;
    std::vector<std::string> m_taskFolders;
    bool m_bFailed = false;
    bool m_bEnded = false;
    std::string m_lastError;
    FetchReason m_lastReason;
    void (*m_onFinish)() = nullptr;
    FetchLimits m_limits;
    std::atomic<bool> m_cancel{false};
    std::atomic<std::int64_t> m_received{0}, m_length{0};
    std::condition_variable m_wake;
};
