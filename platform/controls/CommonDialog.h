#pragma once
// The common dialogs' shared ground: CCommonDialog (the base of CFileDialog and CColorDialog)
// and the test hook that answers a common dialog without showing it.
//
// The file-open, file-save, folder and colour dialogs are drawn by us (FileDialog.h,
// FolderDialog.h, ColorDialog.h). With a responder set (SetCommonDialogResponder), each asks
// the responder first: an answer becomes the dialog's result as if the user had made that
// choice (the same result filling, default extension and buffers), and no window appears; no
// answer (std::nullopt) shows the dialog as usual. Every request is also logged.

#include "platform/controls/Dialog.h"
#include "platform/controls/TestResponder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

struct CommonDialogRequest {
    enum class Kind { Open, Save, Folder, Color };
    Kind kind = Kind::Open;
    HWND owner = nullptr;
    std::string title;                                        // GBK
    std::string initialFolder;                                // Windows form
    std::string initialFile;                                  // file name or path given
    std::vector<std::pair<std::string, std::string>> filter;  // description, patterns
    int filterIndex = 1;                                      // 1-based
    std::string defaultExtension;
    DWORD flags = 0;     // OFN_, BIF_ or CC_ flags
    COLORREF color = 0;  // colour dialogs: the initial colour
};

struct CommonDialogAnswer {
    std::vector<std::string> paths;  // chosen files (full Windows paths) or the folder
    int filterIndex = 0;             // 0: keep the request's
    COLORREF color = 0;
};

// The responder answers OK with an answer, Cancel with an answer whose `paths` is empty for a
// file or folder dialog (or with cancel = true below), or lets the dialog show (std::nullopt).
struct CommonDialogReply {
    bool cancel = false;
    CommonDialogAnswer answer;
};
using CommonDialogResponder = std::function<std::optional<CommonDialogReply>(const CommonDialogRequest&)>;
CommonDialogResponder SetCommonDialogResponder(CommonDialogResponder responder);
std::vector<CommonDialogRequest> TakeCommonDialogLog();

using ScopedCommonDialogResponder = ScopedResponder<CommonDialogResponder, &SetCommonDialogResponder>;

// Logs the request and asks the responder (used by the dialogs).
std::optional<CommonDialogReply> AskCommonDialogResponder(const CommonDialogRequest& request);

}  // namespace platform::ui
