#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CMessageTarget.h"
#include "QtTestApp.h"

namespace {

constexpr UINT kPing = WM_USER + 7;
constexpr UINT kRecord = WM_USER + 8;

// Counts how many payloads of its kind are alive, to see that dropped messages free theirs.
struct Counted {
    static std::atomic<int> alive;  // payloads are made on workers too
    int value = 0;
    explicit Counted(int v) : value(v) { ++alive; }
    Counted(const Counted& other) : value(other.value) { ++alive; }
    ~Counted() { --alive; }
};
std::atomic<int> Counted::alive{0};

class MessageTargetTest : public ::testing::Test {
protected:
    void SetUp() override { TestApp(); }
    void TearDown() override { ProcessPosted(); }
};

TEST_F(MessageTargetTest, SendReturnsTheValueOfTheHandlerThatTheTablesChoose) {
    CMessageTarget target;
    ASSERT_TRUE(target.CreateTarget(nullptr, 0));
    target.OnMessage(kPing, [](WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) * 10 + l; });
    target.OnMessage(WM_COMMAND, [](WPARAM, LPARAM) { return LRESULT(1); });
    target.OnCommand(ID_VIEW_REAPPLY_OPTIONS, [](WPARAM w, LPARAM) { return LRESULT(1000 + HiWord(w)); });
    target.OnMessage(WM_NOTIFY, [](WPARAM, LPARAM) { return LRESULT(2); });
    target.OnNotify(CMDN_FINISHED, [](WPARAM w, LPARAM l) {
        return static_cast<LRESULT>(reinterpret_cast<const NMHDR*>(l)->idFrom + w);
    });

    NMHDR finished{target.GetSafeHwnd(), 40, CMDN_FINISHED};
    NMHDR tip{target.GetSafeHwnd(), 0, CMDN_TIP};
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT expected;
    } cases[] = {
        {"message table", kPing, 4, 2, 42},
        {"negative result", kPing, 0, -5, -5},
        {"command table by the low word", WM_COMMAND, MakeWParam(ID_VIEW_REAPPLY_OPTIONS, 3), 0, 1003},
        {"unknown command falls back to WM_COMMAND", WM_COMMAND, MakeWParam(555, 0), 0, 1},
        {"notification table by the record's code", WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&finished), 42},
        {"unknown code falls back to WM_NOTIFY", WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip), 2},
        {"WM_NOTIFY without a record", WM_NOTIFY, 0, 0, 2},
        {"no handler answers 0", WM_USER + 999, 1, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(::SendMessage(target.GetSafeHwnd(), c.message, c.wParam, c.lParam), c.expected) << c.what;
        EXPECT_EQ(target.SendMessage(c.message, c.wParam, c.lParam), c.expected) << c.what;
    }
}

TEST_F(MessageTargetTest, HandlesParentsAndIdsOfTargets) {
    auto frame = std::make_unique<CMessageTarget>();
    ASSERT_TRUE(frame->CreateTarget(nullptr, 0, L"Frame"));
    EXPECT_FALSE(frame->CreateTarget(nullptr, 1)) << "a target gets one handle";
    CMessageTarget manager, other, second;
    ASSERT_TRUE(manager.CreateTarget(frame->GetSafeHwnd(), IDW_COMMAND_MANAGER, L"CommandManager"));
    ASSERT_TRUE(other.CreateTarget(frame->GetSafeHwnd(), 12));
    ASSERT_TRUE(second.CreateTarget(frame->GetSafeHwnd(), IDW_COMMAND_MANAGER));

    EXPECT_EQ(manager.GetParent(), frame->GetSafeHwnd());
    EXPECT_EQ(manager.GetDlgCtrlID(), IDW_COMMAND_MANAGER);
    EXPECT_EQ(manager.GetWindowText(), L"CommandManager");
    EXPECT_EQ(frame->GetDlgItem(IDW_COMMAND_MANAGER), manager.GetSafeHwnd()) << "the first child with the id";
    EXPECT_EQ(frame->GetDlgItem(99), nullptr);
    EXPECT_EQ(CMessageTarget::FromHandle(manager.GetSafeHwnd()), &manager);

    const HWND stale = frame->GetSafeHwnd();
    frame.reset();
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_EQ(CMessageTarget::FromHandle(stale), nullptr);
    EXPECT_EQ(::SendMessage(stale, kPing, 1, 1), 0);
    EXPECT_FALSE(::PostMessage(stale, kPing, 1, 1));
    CMessageTarget orphan;
    EXPECT_FALSE(orphan.CreateTarget(stale, 1)) << "a destroyed parent is refused";

    // A new target never gets the handle of a destroyed one.
    CMessageTarget next;
    ASSERT_TRUE(next.CreateTarget(nullptr, 0));
    EXPECT_NE(next.GetSafeHwnd(), stale);
    EXPECT_TRUE(IsWindow(next.GetSafeHwnd()));
}

TEST_F(MessageTargetTest, PostsArriveInOrderEachWithItsOwnCopy) {
    CMessageTarget manager;
    ASSERT_TRUE(manager.CreateTarget(nullptr, IDW_COMMAND_MANAGER));
    std::vector<std::pair<int, std::uintptr_t>> notes;
    std::vector<std::wstring> texts;
    manager.OnMessage(WM_NOTIFY, [&](WPARAM, LPARAM l) {
        const NMHDR* record = reinterpret_cast<const NMHDR*>(l);
        notes.emplace_back(record->code, record->idFrom);
        return LRESULT(0);
    });
    manager.OnMessage(WM_FRAME_STATUS_TEXT, [&](WPARAM w, LPARAM) {
        texts.emplace_back(reinterpret_cast<const wchar_t*>(w));
        return LRESULT(0);
    });

    // One record reused by the sender: a command posts its end, then rewrites the record at once.
    NMHDR record{manager.GetSafeHwnd(), 0, CMDN_FINISHED};
    ASSERT_TRUE(
        PostMessage(manager.GetSafeHwnd(), WM_NOTIFY, 24735, 0, MakePayload(record), PayloadSlot::LParam));
    record.code = CMDN_NOTES_IMPORTED;
    record.idFrom = 0x1234;
    ASSERT_TRUE(
        PostMessage(manager.GetSafeHwnd(), WM_NOTIFY, 24735, 0, MakePayload(record), PayloadSlot::LParam));
    std::wstring text = L"干涉检查进度：1/2";
    ASSERT_TRUE(PostMessage(manager.GetSafeHwnd(), WM_FRAME_STATUS_TEXT, 0, 0, MakeTextPayload(text),
                            PayloadSlot::WParam));
    text = L"就绪";
    ASSERT_TRUE(PostMessage(manager.GetSafeHwnd(), WM_FRAME_STATUS_TEXT, 0, 0, MakeTextPayload(text),
                            PayloadSlot::WParam));
    EXPECT_TRUE(notes.empty()) << "posting only queues";

    ProcessPosted();
    const std::vector<std::pair<int, std::uintptr_t>> expected = {{CMDN_FINISHED, 0},
                                                                  {CMDN_NOTES_IMPORTED, 0x1234}};
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"干涉检查进度：1/2", L"就绪"}));
}

TEST_F(MessageTargetTest, PostsFromAWorkerAreHandledInOrderOnTheOwnerThread) {
    CMessageTarget target;
    ASSERT_TRUE(target.CreateTarget(nullptr, 0));
    std::vector<WPARAM> received;
    bool offThread = false;
    const std::thread::id owner = std::this_thread::get_id();
    target.OnMessage(kPing, [&](WPARAM w, LPARAM) {
        received.push_back(w);
        offThread |= std::this_thread::get_id() != owner;
        return LRESULT(0);
    });
    const HWND handle = target.GetSafeHwnd();
    std::thread worker([handle] {
        for (WPARAM i = 0; i < 200; ++i) PostMessage(handle, kPing, i, 0);
    });
    worker.join();
    ProcessUntil([&] { return received.size() == 200; });
    for (WPARAM i = 0; i < received.size(); ++i) ASSERT_EQ(received[i], i);
    EXPECT_FALSE(offThread);
}

TEST_F(MessageTargetTest, ATargetDestroyedWithQueuedMessagesDropsThem) {
    ASSERT_EQ(Counted::alive, 0);
    auto command = std::make_unique<CMessageTarget>();
    CMessageTarget manager;
    ASSERT_TRUE(command->CreateTarget(nullptr, 24705));
    ASSERT_TRUE(manager.CreateTarget(nullptr, IDW_COMMAND_MANAGER));
    int commandCalls = 0, managerCalls = 0;
    command->OnMessage(kRecord, [&](WPARAM, LPARAM) { return LRESULT(++commandCalls); });
    manager.OnMessage(kRecord, [&](WPARAM, LPARAM l) {
        managerCalls += reinterpret_cast<const Counted*>(l)->value;
        return LRESULT(0);
    });
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(
            PostMessage(command->GetSafeHwnd(), kRecord, 0, 0, MakePayload(Counted(1)), PayloadSlot::LParam));
    }
    ASSERT_TRUE(
        PostMessage(manager.GetSafeHwnd(), kRecord, 0, 0, MakePayload(Counted(5)), PayloadSlot::LParam));
    EXPECT_EQ(Counted::alive, 4);

    command.reset();
    ProcessPosted();
    EXPECT_EQ(commandCalls, 0);
    EXPECT_EQ(managerCalls, 5);
    EXPECT_EQ(Counted::alive, 0) << "dropped and handled messages free their payloads";
}

TEST_F(MessageTargetTest, AHandlerThatDestroysItsTargetDropsTheRestOfItsQueue) {
    auto command = std::make_unique<CMessageTarget>();
    ASSERT_TRUE(command->CreateTarget(nullptr, 24705));
    int calls = 0;
    command->OnMessage(WM_CMDWND_FINISH, [&](WPARAM, LPARAM) {
        ++calls;
        command.reset();  // the command deletes itself while its message is handled
        return LRESULT(0);
    });
    ASSERT_TRUE(command->PostMessage(WM_CMDWND_FINISH));
    ASSERT_TRUE(command->PostMessage(WM_CMDWND_FINISH));
    ProcessPosted();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(command, nullptr);
}

TEST_F(MessageTargetTest, SendAcrossThreadsWaitsForTheOwnersAnswer) {
    CMessageTarget frame;
    ASSERT_TRUE(frame.CreateTarget(nullptr, 0));
    const std::thread::id owner = std::this_thread::get_id();
    std::atomic<bool> onOwner{false};
    std::wstring shown;
    frame.OnMessage(WM_FRAME_STATUS_TEXT, [&](WPARAM w, LPARAM l) {
        onOwner = std::this_thread::get_id() == owner;
        shown = reinterpret_cast<const wchar_t*>(w);
        return static_cast<LRESULT>(l * 2);
    });
    const HWND handle = frame.GetSafeHwnd();
    std::atomic<bool> done{false};
    SendStatus timedStatus = SendStatus::NoTarget;
    LRESULT timedResult = 0, plainResult = 0;
    std::thread worker([&] {
        const std::wstring progress = L"干涉检查进度：3/10";  // the worker's own buffer, read during the call
        timedStatus = SendMessageWait(handle, WM_FRAME_STATUS_TEXT,
                                      reinterpret_cast<WPARAM>(progress.c_str()), 21, 60000, &timedResult);
        plainResult =
            SendMessage(handle, WM_FRAME_STATUS_TEXT, reinterpret_cast<WPARAM>(progress.c_str()), 5);
        done = true;
    });
    ProcessUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(timedStatus, SendStatus::Handled);
    EXPECT_EQ(timedResult, 42);
    EXPECT_EQ(plainResult, 10);
    EXPECT_TRUE(onOwner);
    EXPECT_EQ(shown, L"干涉检查进度：3/10");
}

TEST_F(MessageTargetTest, SendWithTimeOutNeverHangsAWorker) {
    CMessageTarget frame;
    ASSERT_TRUE(frame.CreateTarget(nullptr, 0));
    int calls = 0;
    frame.OnMessage(WM_FRAME_STATUS_TEXT, [&](WPARAM, LPARAM) { return LRESULT(++calls); });

    // The owner thread is busy (here: joining the worker) and handles nothing: the time-out withdraws
    // the message, which is then never handled although it was queued.
    SendStatus busy = SendStatus::Handled;
    LRESULT unchanged = -1;
    std::thread([&] {
        busy = SendMessageWait(frame.GetSafeHwnd(), WM_FRAME_STATUS_TEXT, 0, 0, 50, &unchanged);
    }).join();
    EXPECT_EQ(busy, SendStatus::TimedOut);
    EXPECT_EQ(unchanged, -1);
    LRESULT familiar = 7;
    std::thread([&] {
        EXPECT_EQ(SendMessageTimeout(frame.GetSafeHwnd(), WM_FRAME_STATUS_TEXT, 0, 0, SMTO_ABORTIFHUNG, 20,
                                     &familiar),
                  0);
    }).join();
    EXPECT_EQ(familiar, 7);
    ProcessPosted();
    EXPECT_EQ(calls, 0);

    // No target at all.
    HWND gone = nullptr;
    {
        CMessageTarget closed;
        ASSERT_TRUE(closed.CreateTarget(nullptr, 0));
        gone = closed.GetSafeHwnd();
    }
    SendStatus missing = SendStatus::Handled;
    std::thread([&] { missing = SendMessageWait(gone, WM_FRAME_STATUS_TEXT, 0, 0, 60000); }).join();
    EXPECT_EQ(missing, SendStatus::NoTarget);
}

TEST_F(MessageTargetTest, ASenderWhoseMessageIsBeingHandledWaitsPastItsTimeOut) {
    CMessageTarget frame;
    ASSERT_TRUE(frame.CreateTarget(nullptr, 0));
    std::wstring shown;
    frame.OnMessage(WM_FRAME_STATUS_TEXT, [&](WPARAM w, LPARAM) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a slow handler
        shown = reinterpret_cast<const wchar_t*>(w);                   // still reads the sender's buffer
        return LRESULT(3);
    });
    std::atomic<bool> done{false};
    SendStatus status = SendStatus::NoTarget;
    LRESULT result = 0;
    std::thread worker([&] {
        {
            const std::wstring text = L"就绪";
            status = SendMessageWait(frame.GetSafeHwnd(), WM_FRAME_STATUS_TEXT,
                                     reinterpret_cast<WPARAM>(text.c_str()), 0, 1000, &result);
        }  // the buffer ends here: the handler must be done with it
        done = true;
    });
    ProcessUntil([&] { return done.load(); });
    worker.join();
    EXPECT_EQ(status, SendStatus::Handled);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(shown, L"就绪");
}

TEST_F(MessageTargetTest, AWorkerWaitingOnADestroyedTargetIsReleased) {
    auto dialog = std::make_unique<CMessageTarget>();
    ASSERT_TRUE(dialog->CreateTarget(nullptr, 0));
    int calls = 0;
    dialog->OnMessage(kPing, [&](WPARAM, LPARAM) { return LRESULT(++calls); });
    const HWND handle = dialog->GetSafeHwnd();
    std::atomic<bool> sending{false}, done{false};
    SendStatus status = SendStatus::Handled;
    std::thread worker([&] {
        sending = true;
        status = SendMessageWait(handle, kPing, 0, 0, MakePayload(Counted(1)), PayloadSlot::LParam, 60000);
        done = true;
    });
    while (!sending) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the send be queued
    dialog.reset();
    ProcessUntil([&] { return done.load(); });
    worker.join();
    // Released by the drop (or, had the destruction come first, by the missing target), never by the
    // time-out.
    EXPECT_TRUE(status == SendStatus::Dropped || status == SendStatus::NoTarget) << static_cast<int>(status);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
