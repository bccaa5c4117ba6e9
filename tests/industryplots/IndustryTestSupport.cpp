/*
 * Gives the panel tests a headless window environment and the records they feed in. PanelTest
 * installs the display and skin images once per test object, then SetUp creates a visible host
 * window and TearDown destroys it. The host stores the two panel notices in arrival order, so a
 * test pumps messages first and reads the list afterwards. PanelCanvas serves drawing code without
 * a window: its recorder collects the calls made on a memory context.
 */
#include "IndustryTestSupport.h"

#include "platform/core/CodePage.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <cstring>
#include <ctime>

namespace industrytest {

// Notices are copied before the base class handles them, so recording does not swallow the
// message.
LRESULT NoticeHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1 || message == WM_USER + 2) notices.push_back(Notice{message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

PanelTest::PanelTest() {
    platform::display::InstallHeadless();
    testsupport::InstallSkinImages();
}

void PanelTest::SetUp() {
    // Parks the pointer outside the host, which spans 100..860 by 100..520, so no test starts with
    // a hover.
    platform::display::headless::MouseMove(POINT{1900, 1060});
    ASSERT_TRUE(
        host_.CreateEx(0, nullptr, "panels", WS_POPUP | WS_VISIBLE, 100, 100, 760, 420, nullptr, nullptr));
}

void PanelTest::TearDown() {
    ::ReleaseCapture();
    if (host_.m_hWnd) host_.DestroyWindow();
    Pump();
}

void PanelTest::SavePicture(const std::string& name) {
    Pump();
    const std::string path = (testsupport::PictureFolder() / (name + ".png")).string();
    EXPECT_TRUE(platform::display::headless::SaveWindowPng(host_.m_hWnd, path)) << path;
}

PanelCanvas::PanelCanvas(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    old = dc.SelectObject(&bitmap);
    dc.SetRecorder(recorder);
}

// The bitmap member is destroyed before the context, so it has to be selected out here first.
PanelCanvas::~PanelCanvas() {
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
}

ST_Monitor_Node MakeNode(const char* name, const char* title, std::vector<std::pair<int, double>> items) {
    ST_Monitor_Node node{};
    // The node is zeroed, so copying at most size - 1 bytes leaves a terminator even when the name
    // is cut.
    strncpy(node.name, name, sizeof node.name - 1);
    strncpy(node.title, title, sizeof node.title - 1);
    // Short names of two to four characters, as the client sends them.
    static const char* const kNames[] = {"招商银行", "平安", "兴业银行", "工行",
                                         "宁波银行", "建行", "浦发",     "中信银行"};
    size_t n = 0;
    for (const auto& [key, value] : items) {
        ST_Monitor_Item item{};
        item.key = key;
        strncpy(item.name, kNames[n++ % 8], sizeof item.name - 1);
        item.value = value;
        node.items.push_back(item);
    }
    return node;
}

ST_IndustryInfo MakeIndustry(int id, const char* name, COLORREF color, double value) {
    ST_IndustryInfo info{};
    info.id = id;
    info.color = color;
    strncpy(info.name, name, sizeof info.name - 1);
    info.value = value;
    return info;
}

int64_t LocalTime(int year, int month, int day, int hour, int minute) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value lets mktime work out daylight saving for the date.
    t.tm_isdst = -1;
    return mktime(&t);
}

std::string Utf8(const char* gbk) {
    return platform::GbkToUtf8(gbk);
}

WithImages::WithImages() {
    testsupport::InstallSkinImages();
}

ST_MinuteData Minute(int64_t time, double value) {
    ST_MinuteData m{};
    m.time = time;
    m.value = value;
    return m;
}

}  // namespace industrytest
