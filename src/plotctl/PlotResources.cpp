#include "src/plotctl/PlotResources.h"

#include "platform/gdi/Bitmap.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace plotctl {

HINSTANCE ResourceModule() {
    static std::once_flag once;
    HINSTANCE module = platform::ui::ResourceLibrary("plotctl.dll");
    std::call_once(once, [module] {
        // Paths relative to the program folder, resolved when an image is loaded.
        platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(IDB_BR_MARKER),
                                           "definesys\\plotctl\\br_marker.bmp");
        platform::ui::SetImageResourceFile(module, RT_BITMAP, MAKEINTRESOURCE(IDB_MINUTE_MARK),
                                           "definesys\\plotctl\\minute_mark.bmp");
        platform::ui::SetImageResourceFile(module, RT_GROUP_CURSOR, MAKEINTRESOURCE(IDC_PLOT_HAND),
                                           "definesys\\plotctl\\hand.cur");
    });
    return module;
}

HBITMAP LoadPlotBitmap(UINT id) {
    return ::LoadBitmap(ResourceModule(), MAKEINTRESOURCE(id));
}

HCURSOR HandCursor() {
    static HCURSOR hand = nullptr;
    if (!hand) hand = ::LoadCursor(ResourceModule(), MAKEINTRESOURCE(IDC_PLOT_HAND));
    return hand ? hand : ::LoadCursor(nullptr, IDC_ARROW);
}

}  // namespace plotctl
