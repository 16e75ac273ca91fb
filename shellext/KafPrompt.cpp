#include "KafPrompt.h"

#include <QMessageBox>

#include "KafPropertyTexts.h"

namespace {

KafPromptFn g_prompt = nullptr;

}  // namespace

void KafPrompt(QWidget* parent, const QString& text) {
    if (g_prompt) {
        g_prompt(parent, text);
        return;
    }
    QMessageBox::warning(parent, KafString(KafText::PageTitle), text);
}

void SetKafPrompt(KafPromptFn prompt) {
    g_prompt = prompt;
}
