#include "platform/controls/CommonDialog.h"

#include <deque>
#include <mutex>

namespace platform::ui {

namespace {

struct Hook {
    std::mutex mutex;
    CommonDialogResponder responder;
    std::deque<CommonDialogRequest> log;
};

Hook& TheHook() {
    static auto* hook = new Hook;
    return *hook;
}

}  // namespace

CommonDialogResponder SetCommonDialogResponder(CommonDialogResponder responder) {
    Hook& h = TheHook();
    std::lock_guard guard(h.mutex);
    CommonDialogResponder old = std::move(h.responder);
    h.responder = std::move(responder);
    return old;
}

std::vector<CommonDialogRequest> TakeCommonDialogLog() {
    Hook& h = TheHook();
    std::lock_guard guard(h.mutex);
    std::vector<CommonDialogRequest> out(h.log.begin(), h.log.end());
    h.log.clear();
    return out;
}

ScopedCommonDialogResponder::ScopedCommonDialogResponder(CommonDialogResponder responder)
    : m_previous(SetCommonDialogResponder(std::move(responder))) {}

ScopedCommonDialogResponder::~ScopedCommonDialogResponder() { SetCommonDialogResponder(std::move(m_previous)); }

std::optional<CommonDialogReply> AskCommonDialogResponder(const CommonDialogRequest& request) {
    CommonDialogResponder responder;
    {
        Hook& h = TheHook();
        std::lock_guard guard(h.mutex);
        h.log.push_back(request);
        while (h.log.size() > 64) h.log.pop_front();
        responder = h.responder;
    }
    if (!responder) return std::nullopt;
    return responder(request);
}

}  // namespace platform::ui
