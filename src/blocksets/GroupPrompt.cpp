#include "src/blocksets/GroupPrompt.h"

#include "platform/core/Process.h"

#include <atomic>

namespace blocksets {

namespace {
std::atomic<PromptHandler> g_handler{nullptr};
}  // namespace

void SetPromptHandler(PromptHandler handler) {
    g_handler.store(handler);
}

int Prompt(const char* text, const char* caption, UINT style) {
    if (PromptHandler handler = g_handler.load()) return handler(text, caption, style);
    TRACE("group prompt without a message box: %s\n", text ? text : "");
    return (style & 0xF) == kPromptYesNo ? kAnswerNo : kAnswerOk;
}

}  // namespace blocksets
