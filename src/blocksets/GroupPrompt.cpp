#include "src/blocksets/GroupPrompt.h"

#include "src/blocksets/BlockFile.h"

#include "platform/core/File.h"
#include "platform/core/UserFile.h"
#include "platform/core/Path.h"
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

void TellNotSaved(const char* path) {
    // Said as the user-file writer says it (once, when the writer has said it already).
    platform::SayUserFileNotWritten(path, GetLastError(), kBlockFileKind);
}

}  // namespace blocksets
