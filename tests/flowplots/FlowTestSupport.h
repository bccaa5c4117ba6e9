#pragma once
// Fixture of the fund-flow chart tests: the headless display, a visible top-level host window
// for the charts, and a recording canvas to draw a chart into.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace flowtest {

class FlowChartTest : public ::testing::Test {
protected:
    FlowChartTest();
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(1000); }
    // Writes the host window as build/tests/<name>.png.
    void SavePicture(const std::string& name);

    CWnd host_;
};

// A memory context over a w x h bitmap that records its drawing calls.
struct FlowCanvas {
    FlowCanvas(int w, int h);
    ~FlowCanvas();
    FlowCanvas(const FlowCanvas&) = delete;
    FlowCanvas& operator=(const FlowCanvas&) = delete;

    std::vector<platform::DrawCall> Calls(platform::DrawKind kind) const { return recorder->CallsOf(kind); }
    std::vector<std::string> Texts() const { return recorder->Texts(); }
    // The first text call whose text is `gbk` (as written in the tests); fails the test when
    // there is none.
    platform::DrawCall Text(const std::string& gbk) const;
    bool HasText(const std::string& gbk) const;

    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

}  // namespace flowtest
