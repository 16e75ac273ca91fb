#include "Fetcher.h"

#include "CHttpFetcher.h"
#include "HttpUrl.h"

Fetcher::Fetcher() : m_pWorker(new CHttpFetcher) {}

Fetcher::~Fetcher() {
    delete m_pWorker;
}

bool Fetcher::addDownloadTask(const char* url, const char* localFolder) {
    return m_pWorker->addTask(url, localFolder);
}

bool Fetcher::startDownload() {
    m_pWorker->start(0);
    m_pWorker->join();
    return m_pWorker->allDownloaded();
}

void Fetcher::setOnFinish(void (*onFinish)()) {
    m_pWorker->setOnFinish(onFinish);
}

void Fetcher::setLimits(const FetchLimits& limits) {
    m_pWorker->setLimits(limits);
}

void Fetcher::cancel() {
    m_pWorker->cancel();
}

void Fetcher::progress(std::int64_t& received, std::int64_t& length) const {
    m_pWorker->progress(received, length);
}

std::string Fetcher::lastError() const {
    return m_pWorker->lastError();
}

FetchReason Fetcher::lastReason() const {
    return m_pWorker->lastReason();
}

std::string Fetcher::localFileName(const char* url) {
    return url ? LocalFileName(url) : std::string();
}
