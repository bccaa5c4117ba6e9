#pragma once
// Fixture of the value-chart tests: the headless display, the drawn images in the program
// folder, a visible top-level host window for the charts, a recording canvas to draw a chart
// into, and helpers over the recorded calls.

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace valuetest {

class ChartTest : public ::testing::Test {
protected:
    // The display and the images are ready before a derived fixture's chart members load them.
    ChartTest();
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(1000); }
    // Writes the host window as build/tests/<name>.png.
    void SavePicture(const std::string& name);

    CWnd host_;
};

// A memory context over a w x h bitmap that records its drawing calls.
struct RecordingCanvas {
    RecordingCanvas(int w, int h);
    ~RecordingCanvas();
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    std::vector<platform::DrawCall> Calls(platform::DrawKind kind) const { return recorder->CallsOf(kind); }
    // The recorded texts (UTF-8) in drawing order.
    std::vector<std::string> Texts() const { return recorder->Texts(); }
    // The first text call whose text is `utf8`, or null.
    const platform::DrawCall* FindText(const std::string& utf8);

    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();

private:
    std::vector<platform::DrawCall> m_texts;
};

// The recorded line segments drawn with a pen of `color` (as (x1, y1, x2, y2)).
std::vector<RECT> LinesOf(const std::vector<platform::DrawCall>& lines, COLORREF color);

}  // namespace valuetest
