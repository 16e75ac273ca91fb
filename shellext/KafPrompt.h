#pragma once

// Every message the tool shows goes through one function, so that tests can answer it.

#include <QString>

class QWidget;

using KafPromptFn = void (*)(QWidget* parent, const QString& text);

// A warning box with an OK button, or the function set last.
void KafPrompt(QWidget* parent, const QString& text);
// Null restores the message box.
void SetKafPrompt(KafPromptFn prompt);
