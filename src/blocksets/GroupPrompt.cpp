#include "src/blocksets/GroupPrompt.h"

#include "platform/core/File.h"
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
    const CString reason = FileErrorText(GetLastError());
    CString text;
    text.Format("板块文件 %s 无法写入：%s\n这次对板块的修改没有保存。",
                platform::ShownPath(path ? path : "").c_str(), reason.GetString());
    Prompt(text, "板块", kPromptOk);
}

}  // namespace blocksets
