#include "CHttpFetcher.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "CHttpGet.h"
#include "HttpUrl.h"

CHttpFetcher::~CHttpFetcher() {
    cancel();
    join();
}

bool CHttpFetcher::addTask(const char* url, const char* folder) {
    if (!url || !folder) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (const std::string& queued : m_taskUrls)
        if (queued == url) return false;
    m_taskUrls.emplace_back(url);
    m_taskFolders.emplace_back(folder);
    return true;
}

bool CHttpFetcher::isTaskFileReady(std::size_t index) const {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (index >= m_taskUrls.size()) return false;
        const std::string name = LocalFileName(m_taskUrls[index]);
        if (name.empty()) return false;
        path = JoinFolder(m_taskFolders[index], name);
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

namespace {

// Longer waits would overflow the clock's arithmetic.
constexpr std::chrono::milliseconds kLongestWait = std::chrono::hours(24);

}  // namespace

void CHttpFetcher::setLimits(const FetchLimits& limits) {
    using std::chrono::milliseconds;
    m_limits = limits;
    m_limits.attempts = std::max(1, limits.attempts);
    for (milliseconds* wait : {&m_limits.retryDelay, &m_limits.connectTimeout, &m_limits.receiveTimeout,
                               &m_limits.taskTime, &m_limits.stallTime})
        *wait = std::clamp(*wait, milliseconds(0), kLongestWait);
}

void CHttpFetcher::cancel() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cancel = true;
    }
    m_wake.notify_all();
}

bool CHttpFetcher::allDownloaded() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bEnded && !m_bFailed && m_taskUrls.empty();
}

std::string CHttpFetcher::lastError() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastError;
}

FetchReason CHttpFetcher::lastReason() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lastReason;
}

bool CHttpFetcher::Pause() {
    std::unique_lock<std::mutex> lock(m_lock);
    return !m_wake.wait_for(lock, m_limits.retryDelay, [this] { return m_cancel.load(); });
}

bool CHttpFetcher::DownloadTask(const std::string& url, const std::string& folder) {
    const auto deadline = std::chrono::steady_clock::now() + m_limits.taskTime;
    for (int attempt = 1; attempt <= m_limits.attempts; ++attempt) {
        CHttpGet get(m_limits, &m_cancel);
        get.SetDeadline(deadline);
        get.SetProgress(&m_received, &m_length);
        std::atomic<std::int64_t>* received = nullptr;
        std::int64_t length = 0;
        // The task in hand is the first of the list.
        if (get.HttpDownload(url.c_str(), folder.c_str(), &received, &length, 1) && isTaskFileReady(0))
            return true;
        std::fprintf(stderr, "Fetcher: %s: %s\n", url.c_str(), get.GetLastError().c_str());
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lastError = get.GetLastError();
            m_lastReason = get.GetLastReason();
        }
        // Only what a later attempt can mend is waited for.
        if (get.IsLastErrorFinal() || m_cancel || attempt == m_limits.attempts ||
            std::chrono::steady_clock::now() + m_limits.retryDelay >= deadline)
            break;
        std::puts("网络中断，等待重连...");
        std::fflush(stdout);
        if (!Pause()) break;
    }
    return false;
}

int CHttpFetcher::run(int) {
    for (;;) {
        std::string url, folder;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_taskUrls.empty() || m_cancel) break;
            url = m_taskUrls.front();
            folder = m_taskFolders.front();
        }
        m_received = 0;
        m_length = 0;
        std::puts(url.c_str());
        std::fflush(stdout);
        const bool downloaded = DownloadTask(url, folder);
        std::lock_guard<std::mutex> lock(m_lock);
        if (!downloaded) m_bFailed = true;
        m_taskUrls.erase(m_taskUrls.begin());
        m_taskFolders.erase(m_taskFolders.begin());
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bEnded = true;
    }
    if (m_onFinish) m_onFinish();
    return 0;
}
