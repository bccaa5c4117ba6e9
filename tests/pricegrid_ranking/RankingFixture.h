#pragma once
// Fixtures of the ranking tests: the headless display, a host window, a child view that records
// the pages it is asked to activate (its current page a recording main quote page), the
// precious-metals session of that child view against the simulator, and record builders.

#include "src/pricegrid/GridView.h"
#include "src/shellhost/ChildView.h"

#include "tests/datalink/SessionTestSupport.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ranktest {

// The main quote page as the list drives it: every call recorded in order.
class FakeMainPage : public CPanelView {
public:
    void SetStockID(LONG id) override { calls.push_back("SetStockID(" + std::to_string(id) + ")"); }
    void RequestData() override { calls.push_back("RequestData"); }
    std::vector<std::string> calls;
};

class RecordingChildView : public CChildView {
public:
    void OnKeyboardChar(int) override {}
    void ClosePanelViewByType(int) override {}
    int ActivePanelView(PanelView_Type type, int n) override {
        activations.emplace_back(type, n);
        m_pCurView = page;
        return 1;
    }
    std::vector<std::pair<int, int>> activations;
    CPanelView* page = nullptr;  // what activation makes current (null: nothing)
};

// A grid view that records its timers as they fire.
class TimedGridView : public grid_view {
public:
    using grid_view::grid_view;
    std::vector<UINT_PTR> fired;

protected:
    void OnTimer(UINT_PTR id) override {
        fired.push_back(id);
        grid_view::OnTimer(id);
    }
};

// A host window painting one colour.
class Host : public CWnd {
public:
    bool Make(const RECT& rc);

protected:
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnPaint() override;
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Drain();
    static bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000);
    // Puts a contract into the stock table.
    static void AddContract(int32_t id, const char* name, float prevClose);

    Host host;
    RecordingChildView* child = nullptr;
};

// A grid view in the host with the simulator's precious-metals server connected.
class ServerFixture : public UiFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Frames of type 2004 the server got, in order.
    std::vector<quotesim::Frame> RankRequests() const;

    linktest::NotifyWindow notify;
    quotesim::Market market{7, 40};
    quotesim::FrameServer server{quotesim::FrameFlavor::PreciousMetals};
};

// A 160-byte record and a reply body.
struct Rec {
    int32_t id = 0;
    std::string code;
    std::string name;
    float prev = 0, curVol = 0, oi = 0, settle = 0, open = 0, high = 0, low = 0, last = 0, total = 0,
          amount = 0, bid = 0, bidVol = 0, ask = 0, askVol = 0;
};
std::string RecordBytes(const Rec& r);
std::string ReplyBody(uint16_t market, uint16_t first, uint16_t total, const std::vector<Rec>& records);

std::string PngFolder();

}  // namespace ranktest
