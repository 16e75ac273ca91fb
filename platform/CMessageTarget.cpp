#include "CMessageTarget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

KOLTA_IMPLEMENT_DYNAMIC(CMessageTarget, CObject)

MessagePayload::~MessagePayload() = default;

// Qt's event queue hands a posted message to the owner thread under locks that ThreadSanitizer does
// not see; the queue's happens-before edge is told to it here.
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#define KOLTA_QUEUE_RELEASE(event) __tsan_release(event)
#define KOLTA_QUEUE_ACQUIRE(event) __tsan_acquire(event)
#else
#define KOLTA_QUEUE_RELEASE(event) ((void)(event))
#define KOLTA_QUEUE_ACQUIRE(event) ((void)(event))
#endif

namespace {

constexpr UINT kWaitForever = std::numeric_limits<UINT>::max();

std::uintptr_t HandleValue(HWND handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

// Where a sender on another thread waits for its message.
struct PendingSend {
    enum class State { Queued, Running, Done, Dropped, Abandoned };
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Queued;
    LRESULT result = 0;
};

QEvent::Type MessageEventType() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class MessageEvent final : public QEvent {
public:
    MessageEvent(HWND target, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<MessagePayload> payload, PayloadSlot slot, std::shared_ptr<PendingSend> send)
        : QEvent(MessageEventType()),
          target(target),
          message(message),
          wParam(wParam),
          lParam(lParam),
          payload(std::move(payload)),
          slot(slot),
          send(std::move(send)) {}

    // Qt deletes events that are never delivered (their receiver or the application went away):
    // a sender still waiting learns that its message was dropped.
    ~MessageEvent() override {
        if (!send) return;
        std::lock_guard<std::mutex> lock(send->mutex);
        if (send->state == PendingSend::State::Queued || send->state == PendingSend::State::Running) {
            send->state = PendingSend::State::Dropped;
            send->done.notify_all();
        }
    }

    HWND target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::unique_ptr<MessagePayload> payload;
    PayloadSlot slot;
    std::shared_ptr<PendingSend> send;
};

// Receives the queued messages of the targets of one thread.
class MessageDispatcher final : public QObject {
public:
    bool event(QEvent* e) override {
        KOLTA_QUEUE_ACQUIRE(e);
        if (e->type() != MessageEventType()) return QObject::event(e);
        Deliver(*static_cast<MessageEvent*>(e));
        return true;
    }

private:
    static void Deliver(MessageEvent& m);
};

struct TargetEntry {
    CMessageTarget* target;
    HWND parent;
    UINT controlId;
    std::thread::id owner;
    MessageDispatcher* dispatcher;
};

struct TargetRegistry {
    std::mutex mutex;
    std::unordered_map<std::uintptr_t, TargetEntry> targets;
    // One per thread that has owned a target; kept for the life of the process, so a pointer read
    // under the lock stays valid after it.
    std::unordered_map<std::thread::id, MessageDispatcher*> dispatchers;
    std::uintptr_t lastHandle = 0;
};

TargetRegistry& Registry() {
    static TargetRegistry* registry = new TargetRegistry;  // outlives every target, even at exit
    return *registry;
}

// False when no target has the handle. `own` is the target when it belongs to the calling thread,
// the only thread that may call it; null otherwise.
bool FindTarget(HWND handle, CMessageTarget*& own) {
    own = nullptr;
    TargetRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto it = registry.targets.find(HandleValue(handle));
    if (it == registry.targets.end()) return false;
    if (it->second.owner == std::this_thread::get_id()) own = it->second.target;
    return true;
}

CMessageTarget* OwnedTarget(HWND handle) {
    CMessageTarget* own = nullptr;
    FindTarget(handle, own);
    return own;
}

void FinishSend(PendingSend& send, PendingSend::State state, LRESULT result) {
    std::lock_guard<std::mutex> lock(send.mutex);
    send.state = state;
    send.result = result;
    send.done.notify_all();
}

void PointAtPayload(MessagePayload* payload, PayloadSlot slot, WPARAM& wParam, LPARAM& lParam) {
    if (!payload) return;
    void* data = payload->Data();
    if (slot == PayloadSlot::WParam) {
        wParam = reinterpret_cast<WPARAM>(data);
    } else {
        lParam = reinterpret_cast<LPARAM>(data);
    }
}

void MessageDispatcher::Deliver(MessageEvent& m) {
    if (m.send) {
        std::lock_guard<std::mutex> lock(m.send->mutex);
        if (m.send->state != PendingSend::State::Queued) return;  // withdrawn by its time-out
        m.send->state = PendingSend::State::Running;
    }
    CMessageTarget* target = OwnedTarget(m.target);
    if (!target) {
        if (m.send) FinishSend(*m.send, PendingSend::State::Dropped, 0);
        return;
    }
    WPARAM wParam = m.wParam;
    LPARAM lParam = m.lParam;
    PointAtPayload(m.payload.get(), m.slot, wParam, lParam);
    // The handler may destroy the target; nothing here touches it afterwards.
    const LRESULT result = target->WindowProc(m.message, wParam, lParam);
    if (m.send) FinishSend(*m.send, PendingSend::State::Done, result);
}

bool Enqueue(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, std::unique_ptr<MessagePayload> payload,
             PayloadSlot slot, std::shared_ptr<PendingSend> send) {
    if (!QCoreApplication::instance()) return false;
    MessageDispatcher* dispatcher = nullptr;
    {
        TargetRegistry& registry = Registry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto it = registry.targets.find(HandleValue(handle));
        if (it == registry.targets.end()) return false;
        dispatcher = it->second.dispatcher;
    }
    auto* event =
        new MessageEvent(handle, message, wParam, lParam, std::move(payload), slot, std::move(send));
    KOLTA_QUEUE_RELEASE(event);
    QCoreApplication::postEvent(dispatcher, event);
    return true;
}

SendStatus SendAcrossThreads(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                             std::unique_ptr<MessagePayload> payload, PayloadSlot slot, UINT timeoutMs,
                             LRESULT* result) {
    const bool ownsData = payload != nullptr;
    auto send = std::make_shared<PendingSend>();
    if (!Enqueue(handle, message, wParam, lParam, std::move(payload), slot, send))
        return SendStatus::NoTarget;

    using State = PendingSend::State;
    std::unique_lock<std::mutex> lock(send->mutex);
    auto finished = [&] { return send->state == State::Done || send->state == State::Dropped; };
    if (timeoutMs == kWaitForever) {
        send->done.wait(lock, finished);
    } else if (!send->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
        if (send->state == State::Queued) {
            send->state = State::Abandoned;  // the dispatcher skips it
            return SendStatus::TimedOut;
        }
        if (ownsData) return SendStatus::TimedOut;  // the handler works on the message's own copy
        send->done.wait(lock, finished);            // the handler may be reading the caller's data
    }
    if (send->state == State::Dropped) return SendStatus::Dropped;
    if (result) *result = send->result;
    return SendStatus::Handled;
}

SendStatus Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                std::unique_ptr<MessagePayload> payload, PayloadSlot slot, UINT timeoutMs, LRESULT* result) {
    CMessageTarget* own = nullptr;
    if (!FindTarget(handle, own)) return SendStatus::NoTarget;
    if (own) {
        PointAtPayload(payload.get(), slot, wParam, lParam);
        const LRESULT r = own->WindowProc(message, wParam, lParam);
        if (result) *result = r;
        return SendStatus::Handled;
    }
    return SendAcrossThreads(handle, message, wParam, lParam, std::move(payload), slot, timeoutMs, result);
}

}  // namespace

CMessageTarget::CMessageTarget() = default;

CMessageTarget::~CMessageTarget() {
    DestroyTarget();
}

bool CMessageTarget::CreateTarget(HWND parent, UINT controlId, std::wstring text) {
    TargetRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (m_hWnd) return false;
    if (parent && registry.targets.find(HandleValue(parent)) == registry.targets.end()) return false;
    const std::thread::id owner = std::this_thread::get_id();
    MessageDispatcher*& dispatcher = registry.dispatchers[owner];
    if (!dispatcher) dispatcher = new MessageDispatcher;  // lives in the owner thread
    m_hWnd = reinterpret_cast<HWND>(++registry.lastHandle);
    m_hParent = parent;
    m_nControlId = controlId;
    m_text = std::move(text);
    registry.targets.emplace(HandleValue(m_hWnd), TargetEntry{this, parent, controlId, owner, dispatcher});
    return true;
}

void CMessageTarget::DestroyTarget() {
    if (!m_hWnd) return;
    TargetRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.targets.erase(HandleValue(m_hWnd));
    m_hWnd = nullptr;
}

HWND CMessageTarget::GetDlgItem(UINT controlId) const {
    if (!m_hWnd) return nullptr;
    TargetRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    std::uintptr_t first = 0;
    for (const auto& [handle, entry] : registry.targets) {
        if (entry.parent == m_hWnd && entry.controlId == controlId && (first == 0 || handle < first)) {
            first = handle;
        }
    }
    return reinterpret_cast<HWND>(first);
}

void CMessageTarget::OnMessage(UINT message, Handler handler) {
    m_messages[message] = std::move(handler);
}
void CMessageTarget::OnCommand(UINT commandId, Handler handler) {
    m_commands[commandId] = std::move(handler);
}
void CMessageTarget::OnNotify(int code, Handler handler) {
    m_notifies[code] = std::move(handler);
}

LRESULT CMessageTarget::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

bool CMessageTarget::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

CMessageTarget* CMessageTarget::FromHandle(HWND handle) {
    return OwnedTarget(handle);
}

LRESULT CMessageTarget::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (DispatchTables(message, wParam, lParam, result)) return result;
    return DefWindowProc(message, wParam, lParam);
}

bool CMessageTarget::DispatchTables(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const Handler* handler = nullptr;
    if (message == WM_COMMAND) {
        auto it = m_commands.find(LoWord(wParam));
        if (it != m_commands.end()) handler = &it->second;
    } else if (message == WM_NOTIFY && lParam != 0) {
        auto it = m_notifies.find(reinterpret_cast<const NMHDR*>(lParam)->code);
        if (it != m_notifies.end()) handler = &it->second;
    }
    if (!handler) {
        auto it = m_messages.find(message);
        if (it != m_messages.end()) handler = &it->second;
    }
    if (!handler || !*handler) return false;
    // A copy: the handler may change this target's tables or destroy the target.
    const Handler call = *handler;
    result = call(wParam, lParam);
    return true;
}

LRESULT CMessageTarget::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

bool IsWindow(HWND handle) {
    if (!handle) return false;
    TargetRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.targets.count(HandleValue(handle)) != 0;
}

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    Send(handle, message, wParam, lParam, nullptr, PayloadSlot::LParam, kWaitForever, &result);
    return result;
}

bool PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    return Enqueue(handle, message, wParam, lParam, nullptr, PayloadSlot::LParam, nullptr);
}

bool PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                 std::unique_ptr<MessagePayload> payload, PayloadSlot slot) {
    return Enqueue(handle, message, wParam, lParam, std::move(payload), slot, nullptr);
}

SendStatus SendMessageWait(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs,
                           LRESULT* result) {
    return Send(handle, message, wParam, lParam, nullptr, PayloadSlot::LParam, timeoutMs, result);
}

SendStatus SendMessageWait(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                           std::unique_ptr<MessagePayload> payload, PayloadSlot slot, UINT timeoutMs,
                           LRESULT* result) {
    return Send(handle, message, wParam, lParam, std::move(payload), slot, timeoutMs, result);
}

LRESULT SendMessageTimeout(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeoutMs,
                           LRESULT* result) {
    return SendMessageWait(handle, message, wParam, lParam, timeoutMs, result) == SendStatus::Handled ? 1 : 0;
}
