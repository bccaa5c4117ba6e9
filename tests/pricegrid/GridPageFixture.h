#pragma once
// A quote grid on a page as the terminal shows it: owned by a small panel view that reports its
// layout view type and paints the grid, with a child view whose fonts set the row height and
// which records the pages the grid opens and the calls those pages get.

#include "GridFixture.h"

#include "ChildViewFixture.h"
#include "src/panelbase/PanelView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <memory>
#include <string>
#include <vector>

namespace gridtest {

// The current page of the recording child view: every call it gets, as text.
class RecordingPage : public CPanelView {
public:
    void SetStockID(LONG id) override;
    void RequestData() override;
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override;
};

class RecordingChildView : public shelltest::TestChildView {
public:
    // Records "view type/flag" and makes the recording page current.
    int ActivePanelView(PanelView_Type type, int n) override;
    RecordingPage page;
};

// The grid's owner: counts repaint requests and paints the grid off-screen.
class OwnerPanel : public CPanelView {
public:
    bool Make(int width, int height);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CGridModule* grid = nullptr;
    int updates = 0;

protected:
    void OnPaint() override;
};

// A memory context of the given size with a recorder.
struct RecordedDc {
    RecordedDc(int cx, int cy);
    ~RecordedDc();
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder;
};

class GridPageFixture : public testing::Test {
protected:
    static constexpr int kCharWidth = 8;    // half the CJK glyph of the list font
    static constexpr int kCharHeight = 14;  // rows of 20 pixels
    static constexpr int kRowHeight = kCharHeight + 6;

    void SetUp() override;
    void TearDown() override;

    // The system group of stocks 600000 .. 600000 + n - 1, filled locally (the code column
    // sorts on the server, so Load fills the lines from the stock table).
    void Page(int n);
    void Columns(std::initializer_list<short> ids);
    // The middle of page row i (left half).
    CPoint RowPoint(int i, int x = 5) const;

    RecordingChildView* child = nullptr;  // owned
    OwnerPanel owner;
    CQuoteTableModule grid;
};

// In call order: the pages activated, the recording page's calls and the calls through the
// seams of the main quote page, the multi-stock view and the group picker.
extern std::vector<std::string> g_calls;
// What the group picker answers (groups chosen after OK, -1 cancelled).
extern int g_pickerAnswer;

}  // namespace gridtest
