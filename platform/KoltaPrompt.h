#pragma once

// The one function behind which every message box of the viewer sits. By default it shows a
// QMessageBox; tests (and a non-interactive front end) install a handler that answers instead.
// Button sets, icons and answers keep the numbers that callers compare with.

#include <functional>
#include <string>

#include "KoltaPlatformExport.h"
#include "PlatformTypes.h"

// Buttons (low four bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button (the first unless one of these is given).
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct PromptRequest {
    std::wstring text;
    std::wstring caption;
    UINT type = MB_OK;
};

using PromptHandler = std::function<int(const PromptRequest&)>;

// Installs a handler (called on the caller's thread) and returns the one it replaces; an empty
// handler brings back the message box.
KOLTAPLATFORM_API PromptHandler SetPromptHandler(PromptHandler handler);

// The caption used when a prompt names none ("Kolta" at start).
KOLTAPLATFORM_API void SetPromptCaption(std::wstring caption);

// Shows a prompt and returns the answer (IDOK, IDYES, ...). The message box runs on the user-interface
// thread: from another thread an OK-only box is queued there and answered IDOK at once, any other box
// waits for the user. Without a widget application the text goes to standard error and the answer is
// the one that changes nothing: IDCANCEL when offered, else IDNO when offered, else IDOK.
KOLTAPLATFORM_API int KoltaMessageBox(const std::wstring& text, UINT type = MB_OK,
                                      const std::wstring& caption = {});
// The same with a text of the string table.
KOLTAPLATFORM_API int KoltaMessageBox(UINT stringId, UINT type = MB_OK);

// The answer a prompt of this type gets when nobody can answer it.
KOLTAPLATFORM_API int SafeAnswer(UINT type);

// Writes the prompt's text to standard error ("Kolta: ...") and gives SafeAnswer's answer.
KOLTAPLATFORM_API int AnswerOnStandardError(const PromptRequest& request);

// While it lives nobody is there to answer (an automation call): a prompt that would show a message
// box goes to standard error with the answer that changes nothing. A handler installed before (a
// test's, a non-interactive run's) goes on answering.
class KOLTAPLATFORM_API ScopedUnattendedPrompts {
public:
    ScopedUnattendedPrompts();
    ~ScopedUnattendedPrompts();
    ScopedUnattendedPrompts(const ScopedUnattendedPrompts&) = delete;
    ScopedUnattendedPrompts& operator=(const ScopedUnattendedPrompts&) = delete;

private:
    bool m_installed = false;
};

// While it lives the user is asked something about the document (a message box, the save
// dialog): automation calls that would change the document are refused until the answer is in.
// Nests; user-interface thread.
class KOLTAPLATFORM_API ScopedUserQuestion {
public:
    ScopedUserQuestion();
    ~ScopedUserQuestion();
    ScopedUserQuestion(const ScopedUserQuestion&) = delete;
    ScopedUserQuestion& operator=(const ScopedUserQuestion&) = delete;
};

// True while a question of the user's is open (see ScopedUserQuestion).
KOLTAPLATFORM_API bool IsUserQuestionOpen();

// Installs a handler for the lifetime of the object and restores the previous one.
class ScopedPromptHandler {
public:
    explicit ScopedPromptHandler(PromptHandler handler) : m_previous(SetPromptHandler(std::move(handler))) {}
    ~ScopedPromptHandler() { SetPromptHandler(std::move(m_previous)); }
    ScopedPromptHandler(const ScopedPromptHandler&) = delete;
    ScopedPromptHandler& operator=(const ScopedPromptHandler&) = delete;

private:
    PromptHandler m_previous;
};
