#pragma once
// Fixture of the industry-monitor tests: the headless display, the drawn images in the program
// folder, a visible top-level host window that records the notifications the panel posts to
// its parent, a recording canvas, and builders of monitor nodes and industries.

#include "src/industryplots/IndustryRecords.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace industrytest {

// A top-level window that keeps the WM_USER + 1 and WM_USER + 2 it receives.
class NoticeHost : public CWnd {
public:
    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Notice> notices;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest();
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(1000); }
    // Writes the host window as build/tests/<name>.png.
    void SavePicture(const std::string& name);

    NoticeHost host_;
};

// A memory context over a w x h bitmap that records its drawing calls.
struct PanelCanvas {
    PanelCanvas(int w, int h);
    ~PanelCanvas();
    PanelCanvas(const PanelCanvas&) = delete;
    PanelCanvas& operator=(const PanelCanvas&) = delete;

    std::vector<platform::DrawCall> Calls(platform::DrawKind kind) const { return recorder->CallsOf(kind); }
    std::vector<std::string> Texts() const { return recorder->Texts(); }

    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

ST_Monitor_Node MakeNode(const char* name, const char* title, std::vector<std::pair<int, double>> items);
ST_IndustryInfo MakeIndustry(int id, const char* name, COLORREF color, double value);
// Seconds since 1970 of a local date and time.
int64_t LocalTime(int year, int month, int day, int hour, int minute);
// A minute record.
ST_MinuteData Minute(int64_t time, double value);
// The UTF-8 form of GBK text, as the recorder keeps drawn texts.
std::string Utf8(const char* gbk);
// Makes the drawn images available to panels made without the fixture.
struct WithImages {
    WithImages();
};

}  // namespace industrytest
