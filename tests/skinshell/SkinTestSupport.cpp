#include "SkinTestSupport.h"

#include "platform/user/Input.h"
#include "platform/user/ThreadQueue.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <unistd.h>

namespace skintest {

void SkinTest::SetUp() {
    platform::display::InstallHeadless();
    platform::ui::InputMouseMove(POINT{1900, 1060});
    testsupport::InstallSkinImages();
}

void SkinTest::TearDown() {
    ::ReleaseCapture();
    Pump();
}

bool HostWnd::MakeTopLevel(const RECT& rc) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, nullptr, nullptr) != FALSE;
}

bool HostWnd::MakeChild(CWnd* parent, const RECT& rc) {
    return CreateEx(0, nullptr, "panel", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, parent->m_hWnd, nullptr) != FALSE;
}

LRESULT HostWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND) {
        commands.push_back(wParam);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

Canvas::Canvas(int w, int h, COLORREF fill) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, w, h, fill);
}

Canvas::~Canvas() {
    dc.SelectObject(old);
}

}  // namespace skintest
