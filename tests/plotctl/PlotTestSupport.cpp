#include "PlotTestSupport.h"

#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

namespace plottest {

void PlotTest::SetUp() {
    platform::display::InstallHeadless();
    platform::display::headless::MouseMove(POINT{1900, 1060});
    testsupport::InstallSkinImages();
}

void PlotTest::TearDown() {
    platform::display::headless::DestroyThreadWindows();
}

bool PlotHost::MakeTopLevel(const RECT& screen) {
    return CreateEx(0, nullptr, "plot host", WS_POPUP | WS_VISIBLE, screen.left, screen.top,
                    screen.right - screen.left, screen.bottom - screen.top, nullptr, nullptr) != FALSE;
}

int PlotHost::Count(UINT message) const {
    int n = 0;
    for (const Note& note : notes) n += note.message == message ? 1 : 0;
    return n;
}

LRESULT PlotHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message >= WM_USER) notes.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

Canvas::Canvas(int width, int height, COLORREF fill)
    : m_width(width), m_height(height), m_recorder(std::make_shared<platform::DcRecorder>()) {
    m_dc.CreateCompatibleDC(nullptr);
    m_bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    m_old = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, width, height, fill);
    m_dc.SetRecorder(m_recorder);
}

Canvas::~Canvas() {
    m_dc.SetRecorder(nullptr);
    m_dc.SelectObject(m_old);
}

void Canvas::Draw(plotctl::CChartWnd& control) {
    control.DrawChart(&m_dc, Rect());
}

bool HasText(const std::vector<std::string>& texts, const std::string& text) {
    for (const std::string& t : texts)
        if (t == text) return true;
    return false;
}

const platform::DrawCall* FindText(const std::vector<platform::DrawCall>& calls, const std::string& text) {
    for (const platform::DrawCall& c : calls)
        if (c.kind == platform::DrawKind::Text && c.text == text) return &c;
    return nullptr;
}

bool SavePicture(CWnd& host, const std::string& name) {
    platform::display::headless::PumpPending(500);
    return platform::display::headless::SaveWindowPng(
        host.m_hWnd, (testsupport::PictureFolder() / ("plotctl_" + name + ".png")).string());
}

std::string ClassOf(HWND hwnd) {
    char name[128] = {};
    ::GetClassName(hwnd, name, sizeof name);
    return name;
}

}  // namespace plottest
