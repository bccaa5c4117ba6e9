/*
 * Maps the drawing tools' cursor and bitmap files into the "sketchpad" resource library, loads
 * them on request and builds the drawing tool bar from them. Both loaders reach the images through
 * Library(), so the files are registered before the first load. The tool bar's factory creates the
 * window first, then gives it sizes, images, command ids and the check-group style, and publishes
 * it in g_MypDrawToolBar last.
 */
#include "outside/sketchpad/ToolResources.h"

#include "outside/sketchpad/BoxTool.h"
#include "src/appstate/GlobalState.h"
#include "src/widgets/DrawToolBar.h"

#include "platform/afx/Frame.h"
#include "platform/gdi/Bitmap.h"
#include "platform/user/Input.h"
#include "platform/user/Resources.h"

#include <mutex>

namespace sketchpad {
namespace {

constexpr UINT kCursorPen = 1;
constexpr UINT kCursorMove = 2;
constexpr UINT kCursorSize = 3;
constexpr UINT kButtonStrip = 10;

HINSTANCE Library() {
    static std::once_flag once;
    HINSTANCE library = platform::ui::ResourceLibrary("sketchpad");
    // The registration runs once even if several threads arrive together: the others wait here
    // until it is done.
    std::call_once(once, [library] {
        // Relative to the program folder, read when loaded. The cursors are the terminal's
        // pen, move and size cursors.
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(kCursorPen),
                                           "definesys\\mktdesk\\cursor_138.cur");
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(kCursorMove),
                                           "definesys\\mktdesk\\cursor_137.cur");
        platform::ui::SetImageResourceFile(library, RT_GROUP_CURSOR, MAKEINTRESOURCE(kCursorSize),
                                           "definesys\\mktdesk\\cursor_139.cur");
        platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(kButtonStrip),
                                           "definesys\\sketchpad\\tools.bmp");
    });
    return library;
}

// The frame's drawing tool bar: the global forgets it when it goes with its window.
class FrameDrawToolBar : public CDrawToolBar {
public:
    ~FrameDrawToolBar() override {
        // Cleared only while it still names this bar, so the end of an older bar does not drop a
        // newer one.
        if (g_MypDrawToolBar == this) g_MypDrawToolBar = nullptr;
    }
};

}  // namespace

HCURSOR LoadToolCursor(ToolCursor shape) {
    UINT id = 0;
    switch (shape) {
        case ToolCursor::Pen:
            id = kCursorPen;
            break;
        case ToolCursor::Move:
            id = kCursorMove;
            break;
        case ToolCursor::Size:
            id = kCursorSize;
            break;
        case ToolCursor::Arrow:
            break;
    }
    // Loaded once each; a cursor is shared, never destroyed.
    static HCURSOR cache[4] = {};
    // The enum value is the slot, Arrow 0 to Size 3, so another shape needs a larger array. A
    // failed load leaves the slot null and is tried again on the next call.
    HCURSOR& cursor = cache[static_cast<int>(shape)];
    if (!cursor && id) cursor = ::LoadCursor(Library(), MAKEINTRESOURCE(id));
    return cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

HBITMAP LoadToolButtons() {
    return platform::LoadResourceBitmap(Library(), MAKEINTRESOURCE(kButtonStrip));
}

}  // namespace sketchpad

CDrawToolBar* g_MyCreateDrawToolBar(CFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return nullptr;
    // Deleted by its window (m_bAutoDelete) once created.
    auto* bar = new sketchpad::FrameDrawToolBar;
    if (!bar->CreateEx(frame, TBSTYLE_FLAT,
                       WS_CHILD | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_FIXED)) {
        delete bar;
        return nullptr;
    }
    // From here on the window deletes the bar, so nothing below may delete it; the failure path
    // above still does so by hand.
    bar->m_bAutoDelete = TRUE;
    // A button is 7 wider and 6 higher than its image, the least room a tool bar needs: 16 + 7 =
    // 23 and 15 + 6 = 22.
    bar->SetSizes(CSize(23, 22), CSize(16, 15));
    bar->SetBitmap(sketchpad::LoadToolButtons());
    UINT ids[sketchpad::kToolBarButtons];
    for (int i = 0; i < sketchpad::kToolBarButtons; ++i)
        ids[i] = sketchpad::kToolCmdFirst + static_cast<UINT>(i);
    bar->SetButtons(ids, sketchpad::kToolBarButtons);
    for (int i = 0; i < sketchpad::kToolBarButtons; ++i) bar->SetButtonStyle(i, TBBS_CHECKGROUP);
    bar->SetColumns(bar->m_nColumns);
    bar->SetWindowText("画线工具");
    g_MypDrawToolBar = bar;
    return bar;
}
