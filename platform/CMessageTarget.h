#pragma once

// Message targets: the objects (frame, view, panes, command windows, dialogs) that receive the
// viewer's numbered messages. Each target has a handle that is never reused, an optional parent
// and control id, and its own tables from message id, command id and notification code to handler.
//
// Threads. A target belongs to the thread that created it (the user-interface thread in the viewer)
// and is destroyed there. Sending on that thread calls the handler at once. Posting works from any
// thread: the message is queued on the owner thread's Qt event loop and handled there, in the order
// posted. A send from another thread becomes a queued message the sender waits for; with a time-out
// the sender never waits longer than that while the message is still queued, so a blocked or busy
// user-interface thread cannot hold a worker.
//
// Lifetime. Messages name their target by handle. A target destroyed while messages are queued for
// it drops them when they come up: no handler runs and their payloads are freed.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "CRuntimeClass.h"
#include "KoltaPlatformExport.h"
#include "MessageIds.h"

// Data that a queued message owns: a copy made when it is posted, freed when the message has been
// handled or dropped. While the handler runs, the chosen parameter holds the address of the copy.
class KOLTAPLATFORM_API MessagePayload {
public:
    virtual ~MessagePayload();
    virtual void* Data() = 0;
};

template <class T>
class TypedPayload final : public MessagePayload {
public:
    explicit TypedPayload(T value) : m_value(std::move(value)) {}
    void* Data() override { return &m_value; }
    T& Value() { return m_value; }

private:
    T m_value;
};

// A wide text the handler reads as a const wchar_t*.
class KOLTAPLATFORM_API TextPayload final : public MessagePayload {
public:
    explicit TextPayload(std::wstring text) : m_text(std::move(text)) {}
    void* Data() override { return const_cast<wchar_t*>(m_text.c_str()); }

private:
    std::wstring m_text;
};

template <class T>
std::unique_ptr<MessagePayload> MakePayload(T value) {
    return std::make_unique<TypedPayload<T>>(std::move(value));
}
inline std::unique_ptr<MessagePayload> MakeTextPayload(std::wstring text) {
    return std::make_unique<TextPayload>(std::move(text));
}

// Which parameter carries the payload's address when the message is handled.
enum class PayloadSlot { WParam, LParam };

// Outcome of a send that may cross threads.
enum class SendStatus {
    Handled,   // the handler ran; its result is returned
    NoTarget,  // no target has the handle (never made, or destroyed before the send)
    Dropped,   // the target went away (or the event loop ended) before the message was handled
    TimedOut,  // the time-out passed while the message was still queued; it will not be handled
};

constexpr UINT SMTO_NORMAL = 0x0;
constexpr UINT SMTO_BLOCK = 0x1;
constexpr UINT SMTO_ABORTIFHUNG = 0x2;  // the time-out alone decides; accepted for callers that pass it

class KOLTAPLATFORM_API CMessageTarget : public CObject {
    KOLTA_DECLARE_DYNAMIC(CMessageTarget)
public:
    using Handler = std::function<LRESULT(WPARAM, LPARAM)>;

    CMessageTarget();
    ~CMessageTarget() override;
    CMessageTarget(const CMessageTarget&) = delete;
    CMessageTarget& operator=(const CMessageTarget&) = delete;

    // Gives the target its handle, parent and control id; fails (false) when it already has one.
    bool CreateTarget(HWND parent, UINT controlId, std::wstring text = {});
    // Withdraws the handle; messages still queued for it are dropped. Also done by the destructor.
    void DestroyTarget();

    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetParent() const { return m_hParent; }
    UINT GetDlgCtrlID() const { return m_nControlId; }
    const std::wstring& GetWindowText() const { return m_text; }
    // The first live child target with that control id, or null.
    HWND GetDlgItem(UINT controlId) const;

    // Handler tables. WM_COMMAND goes to the command table by the low word of wParam, WM_NOTIFY to
    // the notification table by the record's code, then both fall back to the message table.
    void OnMessage(UINT message, Handler handler);
    void OnCommand(UINT commandId, Handler handler);
    void OnNotify(int code, Handler handler);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The target behind a handle, for code on the target's own thread; null when there is none.
    static CMessageTarget* FromHandle(HWND handle);

    // Entry of every message; the default dispatches the tables and answers 0 for the rest.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // Looks the message up in the tables; false when no handler takes it.
    bool DispatchTables(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND m_hWnd = nullptr;
    HWND m_hParent = nullptr;
    UINT m_nControlId = 0;
    std::wstring m_text;
    std::unordered_map<UINT, Handler> m_messages;
    std::unordered_map<UINT, Handler> m_commands;
    std::unordered_map<int, Handler> m_notifies;
};

// True while a target has the handle.
KOLTAPLATFORM_API bool IsWindow(HWND handle);

// Synchronous send. On the target's thread the handler runs at once and may read data the caller
// points at. From another thread the caller waits until the message is handled or dropped, without a
// limit: a worker whose owner thread may be waiting for it sends with SendMessageWait instead.
// 0 when there is no target.
KOLTAPLATFORM_API LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Queued on the target thread's event loop; false when there is no target or no event loop
// (no QCoreApplication). The payload form copies the data into the message.
KOLTAPLATFORM_API bool PostMessage(HWND handle, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
KOLTAPLATFORM_API bool PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                   std::unique_ptr<MessagePayload> payload, PayloadSlot slot);

// Send with a time-out in milliseconds, for worker threads. Parameters that point at the caller's
// data stay in use only while the message is handled: once the handler has started the caller waits
// for it to return, before that the time-out withdraws the message. With a payload the data is
// copied and the caller never waits past the time-out.
KOLTAPLATFORM_API SendStatus SendMessageWait(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT timeoutMs, LRESULT* result = nullptr);
KOLTAPLATFORM_API SendStatus SendMessageWait(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                             std::unique_ptr<MessagePayload> payload, PayloadSlot slot,
                                             UINT timeoutMs, LRESULT* result = nullptr);
// The same with the familiar result: non-zero when the message was handled.
KOLTAPLATFORM_API LRESULT SendMessageTimeout(HWND handle, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT flags, UINT timeoutMs, LRESULT* result);
