#pragma once
// Fixture of the chart-control tests: the headless display with the drawn images in the program
// folder, a top-level host window that records what its children post to it, an off-screen
// canvas that records a control's drawing, and pictures of a host for a person to look at.

#include "src/plotctl/ChartWnd.h"

#include "platform/afx/Wnd.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace plottest {

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump() { platform::display::headless::PumpPending(500); }
};

// A visible top-level window that keeps every message its children post or send to it.
class PlotHost : public CWnd {
public:
    bool MakeTopLevel(const RECT& screen);
    struct Note {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Note> notes;
    int Count(UINT message) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A memory context of a given size that records the drawing calls made on it.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC* dc() { return &m_dc; }
    COLORREF At(int x, int y) { return m_dc.GetPixel(x, y); }
    std::vector<platform::DrawCall> Calls(platform::DrawKind kind) const { return m_recorder->CallsOf(kind); }
    std::vector<std::string> Texts() const { return m_recorder->Texts(); }
    std::string Dump() const { return m_recorder->Dump(); }
    void Clear() { m_recorder->Clear(); }
    // Draws a control over the whole canvas.
    void Draw(plotctl::CChartWnd& control);
    CRect Rect() const { return CRect(0, 0, m_width, m_height); }

private:
    int m_width, m_height;
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
    std::shared_ptr<platform::DcRecorder> m_recorder;
};

// Whether some recorded text equals `text` (UTF-8).
bool HasText(const std::vector<std::string>& texts, const std::string& text);
// The first recorded text call with that text, or null.
const platform::DrawCall* FindText(const std::vector<platform::DrawCall>& calls, const std::string& text);
// Writes the host window as build/tests/plotctl_<name>.png; false on failure.
bool SavePicture(CWnd& host, const std::string& name);
// The window class name of a window.
std::string ClassOf(HWND hwnd);

}  // namespace plottest
