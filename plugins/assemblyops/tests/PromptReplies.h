#pragma once

// Message boxes recorded and answered from a queue (OK once the queue is used up), for tests
// that drive a dialog's questions.

#include <vector>

#include "KoltaPrompt.h"

struct PromptReplies {
    std::vector<PromptRequest> prompts;
    std::vector<int> replies;
    // The answers the next prompts get; forgets the prompts seen so far.
    void Answer(std::vector<int> answers) {
        prompts.clear();
        replies = std::move(answers);
    }
    ScopedPromptHandler handler{[this](const PromptRequest& request) {
        prompts.push_back(request);
        if (replies.empty()) return IDOK;
        const int reply = replies.front();
        replies.erase(replies.begin());
        return reply;
    }};
};
