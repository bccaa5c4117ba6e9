/*
 * Builds the surroundings of a chart test and reads back what was drawn. SetUp opens a host window
 * for the charts to be created in, and a RecordingCanvas lets a test call DrawAll and then search
 * the recorded calls. Pictures are taken of the host itself.
 */
#include "ValueplotsTestSupport.h"

#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

namespace valuetest {

ChartTest::ChartTest() {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
}

void ChartTest::SetUp() {
    // The host covers 100..740 by 100..440, so here the pointer hovers over no chart.
    platform::display::headless::MouseMove(POINT{1900, 1060});
    ASSERT_TRUE(
        host_.CreateEx(0, nullptr, "charts", WS_POPUP | WS_VISIBLE, 100, 100, 640, 340, nullptr, nullptr));
}

void ChartTest::TearDown() {
    ::ReleaseCapture();
    if (host_.m_hWnd) host_.DestroyWindow();
    Pump();
}

void ChartTest::SavePicture(const std::string& name) {
    Pump();
    const std::string path = (testsupport::PictureFolder() / (name + ".png")).string();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(host_.m_hWnd, path)) << path;
}

RecordingCanvas::RecordingCanvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.SetRecorder(recorder);
}

RecordingCanvas::~RecordingCanvas() {
    dc.SetRecorder(nullptr);
    // bitmap is destroyed before dc, so it must be selected out first.
    dc.SelectObject(old);
}

// The pointer is valid until the next FindText, which refills m_texts.
const platform::DrawCall* RecordingCanvas::FindText(const std::string& utf8) {
    m_texts = recorder->CallsOf(platform::DrawKind::Text);
    for (const platform::DrawCall& call : m_texts)
        if (call.text == utf8) return &call;
    return nullptr;
}

std::vector<RECT> LinesOf(const std::vector<platform::DrawCall>& lines, COLORREF color) {
    std::vector<RECT> out;
    for (const platform::DrawCall& call : lines) {
        if (call.penColor != color || call.points.size() < 2) continue;
        out.push_back(RECT{call.points[0].x, call.points[0].y, call.points[1].x, call.points[1].y});
    }
    return out;
}

}  // namespace valuetest
