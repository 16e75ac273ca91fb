#include "CTDriver.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

#include "HBhvBehaviorManager.h"

namespace NS_AnimEngine {

namespace {

CTDriver* g_current = nullptr;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CTDriver::CTDriver(int intervalMs) : m_interval(intervalMs > 0 ? intervalMs : 10), m_clock(SteadySeconds) {}

CTDriver::~CTDriver() {
    if (g_current == this) g_current = nullptr;
}

void CTDriver::Init() {
    if (!m_timer) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(m_interval);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Tick(); });
    }
    g_current = this;
    UpdateTimer();
}

CTDriver* CTDriver::GetDriver() {
    return g_current;
}

void CTDriver::SetClock(Clock clock) {
    m_clock = clock ? std::move(clock) : Clock(SteadySeconds);
    const double now = m_clock();
    for (Entry& entry : m_entries) entry.last = now;
}

bool CTDriver::IsRunning() const {
    return m_timer && m_timer->isActive();
}

void CTDriver::AddManager(HBhvBehaviorManager* manager) {
    const double now = m_clock();
    for (Entry& entry : m_entries)
        if (entry.manager == manager) {
            entry.last = now;
            return;
        }
    m_entries.push_back({manager, now});
    UpdateTimer();
}

void CTDriver::RemoveManager(HBhvBehaviorManager* manager) {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [manager](const Entry& e) { return e.manager == manager; }),
                    m_entries.end());
    UpdateTimer();
}

bool CTDriver::HasManager(const HBhvBehaviorManager* manager) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [manager](const Entry& e) { return e.manager == manager; });
}

void CTDriver::Tick() {
    const double now = m_clock();
    // A manager may stop (and leave) while it advances; walk a copy.
    const std::vector<Entry> entries = m_entries;
    for (const Entry& entry : entries) {
        if (!HasManager(entry.manager)) continue;
        for (Entry& live : m_entries)
            if (live.manager == entry.manager) live.last = now;
        const double elapsed = now - entry.last;
        entry.manager->Advance(elapsed > 0 ? elapsed : 0);
    }
}

void CTDriver::UpdateTimer() {
    if (!m_timer) return;
    if (m_entries.empty())
        m_timer->stop();
    else if (!m_timer->isActive())
        m_timer->start();
}

}  // namespace NS_AnimEngine
