#include "KoltaPrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "CStringTable.h"

namespace {

struct PromptState {
    std::mutex mutex;
    PromptHandler handler;
    std::wstring caption = L"Kolta";
};

std::atomic<int> g_openQuestions{0};

PromptState& State() {
    static PromptState* state = new PromptState;  // prompts may come during exit
    return *state;
}

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int answer;
};

std::vector<ButtonAnswer> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, IDABORT},
                    {QMessageBox::Retry, IDRETRY},
                    {QMessageBox::Ignore, IDIGNORE}};
        case MB_YESNOCANCEL:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        case MB_YESNO:
            return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        case MB_RETRYCANCEL:
            return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        default:
            return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

int ShowBox(const PromptRequest& request) {
    const ScopedUserQuestion asking;
    QMessageBox box(IconOf(request.type), QString::fromStdWString(request.caption),
                    QString::fromStdWString(request.text));
    const std::vector<ButtonAnswer> buttons = ButtonsOf(request.type);
    for (const ButtonAnswer& b : buttons) box.addButton(b.button);
    const std::size_t defaultIndex = (request.type & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].button);
    // Closing the box gives the answer that changes nothing.
    const int safe = SafeAnswer(request.type);
    for (const ButtonAnswer& b : buttons) {
        if (b.answer == safe) box.setEscapeButton(b.button);
    }
    box.exec();
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonAnswer& b : buttons) {
        if (b.button == clicked) return b.answer;
    }
    return safe;
}

int DefaultPrompt(const PromptRequest& request) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        std::fprintf(stderr, "%s: %s\n", QString::fromStdWString(request.caption).toUtf8().constData(),
                     QString::fromStdWString(request.text).toUtf8().constData());
        return SafeAnswer(request.type);
    }
    if (QThread::currentThread() == app->thread()) return ShowBox(request);
    // Widgets live on the user-interface thread only.
    if ((request.type & MB_TYPEMASK) == MB_OK) {
        QMetaObject::invokeMethod(
            app, [request] { ShowBox(request); }, Qt::QueuedConnection);
        return IDOK;
    }
    int answer = SafeAnswer(request.type);
    QMetaObject::invokeMethod(
        app, [&] { answer = ShowBox(request); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

PromptHandler SetPromptHandler(PromptHandler handler) {
    PromptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    PromptHandler previous = std::move(state.handler);
    state.handler = std::move(handler);
    return previous;
}

void SetPromptCaption(std::wstring caption) {
    PromptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.caption = std::move(caption);
}

int SafeAnswer(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_RETRYCANCEL:
            return IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
    }
}

namespace {

int AnswerUnattended(const PromptRequest& request) {
    return AnswerOnStandardError(request);
}

}  // namespace

int KoltaMessageBox(const std::wstring& text, UINT type, const std::wstring& caption) {
    PromptRequest request{text, caption, type};
    PromptHandler handler;
    {
        PromptState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        handler = state.handler;
        if (request.caption.empty()) request.caption = state.caption;
    }
    if (!handler) return DefaultPrompt(request);
    // A handler that stands in for the user (a test's, a front end's) answers in the user's place.
    using Function = int (*)(const PromptRequest&);
    const Function* own = handler.target<Function>();
    if (own && *own == AnswerUnattended) return handler(request);
    const ScopedUserQuestion asking;
    return handler(request);
}

int AnswerOnStandardError(const PromptRequest& request) {
    std::fprintf(stderr, "Kolta: %s\n", QString::fromStdWString(request.text).toLocal8Bit().constData());
    return SafeAnswer(request.type);
}

ScopedUnattendedPrompts::ScopedUnattendedPrompts() {
    PromptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.handler) return;
    state.handler = AnswerUnattended;
    m_installed = true;
}

ScopedUnattendedPrompts::~ScopedUnattendedPrompts() {
    if (!m_installed) return;
    PromptState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A handler installed meanwhile for good (the program's ending) stays.
    using Function = int (*)(const PromptRequest&);
    const Function* own = state.handler.target<Function>();
    if (own && *own == AnswerUnattended) state.handler = nullptr;
}

int KoltaMessageBox(UINT stringId, UINT type) {
    return KoltaMessageBox(CStringTable::LoadString(stringId), type);
}

ScopedUserQuestion::ScopedUserQuestion() {
    ++g_openQuestions;
}

ScopedUserQuestion::~ScopedUserQuestion() {
    --g_openQuestions;
}

bool IsUserQuestionOpen() {
    return g_openQuestions.load() > 0;
}
