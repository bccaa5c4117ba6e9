#include "platform/controls/CommonDialog.h"

#include <utility>

namespace platform::ui {

namespace {

// Every request is logged, answered or shown; the log keeps the last 64.
using CommonDialogSlot = ResponderSlot<CommonDialogRequest, std::optional<CommonDialogReply>, 64>;

CommonDialogSlot& Responders() {
    static auto* slot = new CommonDialogSlot;  // never destroyed, like the dialogs' callers
    return *slot;
}

}  // namespace

CommonDialogResponder SetCommonDialogResponder(CommonDialogResponder responder) {
    return Responders().Set(std::move(responder));
}

std::vector<CommonDialogRequest> TakeCommonDialogLog() {
    return Responders().TakeLog();
}

std::optional<CommonDialogReply> AskCommonDialogResponder(const CommonDialogRequest& request) {
    std::optional<std::optional<CommonDialogReply>> answer = Responders().Ask(request);
    return answer ? *answer : std::nullopt;
}

}  // namespace platform::ui
