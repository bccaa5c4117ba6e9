#include "platform/afx/ClassResources.h"

#include "platform/user/Resources.h"

#include <mutex>

namespace platform::afx {

HINSTANCE ClassLibraryResources() {
    static std::once_flag once;
    HINSTANCE library = platform::ui::ResourceLibrary("afx.dll");
    std::call_once(once, [library] {
        // Paths relative to the program folder, resolved when a cursor is loaded.
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(AFX_IDC_HSPLITBAR),
                                           "definesys\\afx\\split_we.cur");
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(AFX_IDC_VSPLITBAR),
                                           "definesys\\afx\\split_ns.cur");
    });
    return library;
}

}  // namespace platform::afx
