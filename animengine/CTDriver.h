#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "AnimEngineExport.h"

class QTimer;

namespace NS_AnimEngine {

class HBhvBehaviorManager;

// The animation clock: a timer on the user-interface thread that, while any behaviour
// manager plays, moves each playing one on by the time passed since its last step (so ticks
// follow the tick rate, whatever the timer's own jitter). One driver is current at a time.
class ANIMENGINE_API CTDriver {
public:
    // Seconds on a steady clock; tests inject their own.
    using Clock = std::function<double()>;

    // intervalMs is the timer period.
    explicit CTDriver(int intervalMs = 10);
    ~CTDriver();
    CTDriver(const CTDriver&) = delete;
    CTDriver& operator=(const CTDriver&) = delete;

    // Creates the timer and makes this the current driver.
    void Init();
    static CTDriver* GetDriver();

    void SetClock(Clock clock);
    int GetInterval() const { return m_interval; }
    bool IsRunning() const;

    // A manager that starts playing joins; one that stops leaves. Joining restarts its step
    // time, so the time before it joined does not count.
    void AddManager(HBhvBehaviorManager* manager);
    void RemoveManager(HBhvBehaviorManager* manager);
    bool HasManager(const HBhvBehaviorManager* manager) const;

    // One timer step: every joined manager advances by its elapsed time.
    void Tick();

private:
    struct Entry {
        HBhvBehaviorManager* manager;
        double last;
    };
    void UpdateTimer();

    int m_interval;
    Clock m_clock;
    std::unique_ptr<QTimer> m_timer;
    std::vector<Entry> m_entries;
};

}  // namespace NS_AnimEngine
