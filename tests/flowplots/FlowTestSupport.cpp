/*
 * Prepares the surroundings of a chart test and reads back what a chart drew. The fixture installs
 * the headless display in its constructor, before SetUp creates the host window on it. A canvas
 * selects its bitmap into a memory context and attaches a recorder, so tests compare drawing calls
 * instead of pixels.
 */
#include "FlowTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

namespace flowtest {

FlowChartTest::FlowChartTest() {
    platform::display::InstallHeadless();
}

void FlowChartTest::SetUp() {
    // Parks the mouse outside the host window, which spans 100 to 940 by 100 to 540.
    platform::display::headless::MouseMove(POINT{1900, 1060});
    ASSERT_TRUE(
        host_.CreateEx(0, nullptr, "flows", WS_POPUP | WS_VISIBLE, 100, 100, 840, 440, nullptr, nullptr));
}

void FlowChartTest::TearDown() {
    if (host_.m_hWnd) host_.DestroyWindow();
    Pump();
}

void FlowChartTest::SavePicture(const std::string& name) {
    Pump();
    const std::string path = (testsupport::PictureFolder() / (name + ".png")).string();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(host_.m_hWnd, path)) << path;
}

FlowCanvas::FlowCanvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.SetRecorder(recorder);
}

FlowCanvas::~FlowCanvas() {
    dc.SetRecorder(nullptr);
    // The bitmap must leave the context before its member is destroyed.
    dc.SelectObject(old);
}

platform::DrawCall FlowCanvas::Text(const std::string& gbk) const {
    const std::string utf8 = platform::GbkToUtf8(gbk);
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
        if (call.text == utf8) return call;
    ADD_FAILURE() << "no text " << utf8 << "\n" << recorder->Dump();
    // ADD_FAILURE does not stop the test, so the caller carries on with an empty call.
    return {};
}

bool FlowCanvas::HasText(const std::string& gbk) const {
    const std::string utf8 = platform::GbkToUtf8(gbk);
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text))
        if (call.text == utf8) return true;
    return false;
}

}  // namespace flowtest
