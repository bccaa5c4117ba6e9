#pragma once
// The quote panels' fixture: a child view with its fonts and measured cells (the panels read
// them), a small stock table, and a recorded canvas to draw a module into.

#include "ChildViewFixture.h"

#include "src/panelbase/PanelView.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStock;

namespace paneltest {

// A stock in the table: market and code from the id, the name, type bits and previous close.
CStock* AddStock(LONG id, const char* name, DWORD type, float prevClose = 10.0f);

// Big-endian bytes of the quote server's bodies.
std::string Be(int64_t v, int width);
std::string BeF(float v);

struct Trade {
    int32_t time;
    float price;
    float volume;
    int8_t side;
    int16_t count;
};
Trade DefaultTrade(int i);  // 09:30:00 + i, 10.00 .. 10.04, 100 shares, a buy of one deal

// A 2007 reply body: trades start .. start + n - 1 made by trade(i).
std::string TickReply(LONG id, int push, int total, int start, int n, bool shortPrices,
                      Trade (*trade)(int) = DefaultTrade);

// A memory context of the given size whose drawing is recorded.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    std::vector<platform::DrawCall> Calls(platform::DrawKind kind) const { return recorder->CallsOf(kind); }
    // The texts drawn, UTF-8.
    std::vector<std::string> Texts() const;
    // The first text call whose text is `utf8`, or null.
    const platform::DrawCall* FindText(const std::string& utf8) const;
    void Clear() { recorder->Clear(); }

    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();

private:
    mutable std::vector<platform::DrawCall> m_texts;
};

// A child view that records the page changes asked of it (it is the modules' child view while
// it lives); give it a RecordingPage as m_pCurView to see what the new page is told.
class PageRecordingChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    void RemovePanelView(int n) override { calls.push_back("RemovePanelView(" + std::to_string(n) + ")"); }
    int ActivePanelView(PanelView_Type type, int n) override {
        calls.push_back("ActivePanelView(" + std::to_string(type) + "," + std::to_string(n) + ")");
        return 1;
    }
    std::vector<std::string> calls;
};

// A page without a window that records the stock and requests it is given.
class RecordingPage : public CPanelView {
public:
    void SetStockID(LONG id) override { calls.push_back("SetStockID(" + std::to_string(id) + ")"); }
    void RequestData() override { calls.push_back("RequestData"); }
    std::vector<std::string> calls;
};

class PanelsFixture : public shelltest::ChildViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The child view's measured cell: character width, line height, large line height.
    int c() const;
    int h() const;
    int H() const;
};

}  // namespace paneltest
