#pragma once
// Stand-ins for the main quote page's parts: panels titled by the class they stand for, charts
// whose module records the replay calls, and a replay dialog that records the times it is sent.
// Everything writes to one journal so the order across parts shows.

#include "src/intradaychart/OLQuotes.h"
#include "src/panelbase/Module.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/quoteviews/MainHQLayout.h"
#include "src/quoteviews/MainHQParts.h"

#include "platform/afx/Wnd.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mainhqtest {

inline std::vector<std::string> g_journal;

// A panel standing in for a part, titled by its class so the journal shows who was called.
class NamedPanel : public CPlaceholderPage {
public:
    explicit NamedPanel(const char* className) : CPlaceholderPage(className, className, "test") {}
    int keyResult = 0;
    int KeyDown(UINT nChar) override {
        CPlaceholderPage::KeyDown(nChar);
        return keyResult;
    }
};

// The chart's drawn module: records replay calls into the journal.
class FakeChartModule : public CModule {
public:
    explicit FakeChartModule(std::string name) : m_name(std::move(name)) {}
    void Review(LONG t) override { g_journal.push_back(m_name + " module: Review " + std::to_string(t)); }
    void StartReview() override { g_journal.push_back(m_name + " module: StartReview"); }
    void EndReview() override { g_journal.push_back(m_name + " module: EndReview"); }
    int OnMenu(UINT id) override {
        g_journal.push_back(m_name + " module: OnMenu " + std::to_string(id));
        return 7;
    }

private:
    std::string m_name;
};

// A chart view's information-mine data: it holds the stock of the view it belongs to.
class FakeChartMines : public IOLQuotesMineData {
public:
    explicit FakeChartMines(CPanelView& view) : m_view(view) {}
    LONG GetStockID() override { return m_view.GetStockID(); }
    void SetStockID(LONG) override {}
    int GetCount(int) override { return 0; }
    LONG GetTime(int, int) override { return 0; }
    CString GetMineCaption(int, int, int) override { return CString(); }

private:
    CPanelView& m_view;
};

class FakeChart : public quoteviews::IMainHQChart {
public:
    explicit FakeChart(int mode)
        : view(mode ? "CHisQuotesView" : "COLQuotesView"), module(mode ? "period" : "intraday"), mode(mode) {}
    CPanelView* View() override { return &view; }
    CModule* Module() override { return &module; }
    IOLQuotesMineData* MineData() override { return &mines; }
    void SetOverlaySwitch(int on) override { overlay = on; }
    int OverlaySwitch() override { return overlay; }
    void SetSizeFlags(int l, int lv, int m) override { flags = {l, m, lv}; }
    void SetLargeFlag(int l) override { flags.large = l; }
    short BarCount() override { return 100; }
    short CursorPos() override { return cursor; }
    int RefStocksAdd(LONG id) override {
        refs.push_back(id);
        return 1;
    }
    int RefStocksRemove(LONG id) override {
        refs.erase(std::remove(refs.begin(), refs.end(), id), refs.end());
        return 1;
    }
    int RefStocksFind(LONG id) override { return std::count(refs.begin(), refs.end(), id) ? 1 : 0; }
    void RefStocksRemoveAll() override { refs.clear(); }
    void EnterReplayData(LONG id) override { g_journal.push_back("enter replay " + std::to_string(id)); }
    void LeaveReplayData() override { g_journal.push_back("leave replay"); }
    int LastReplayTime() override { return lastReplay; }
    int OnMenu(UINT id) override { return module.OnMenu(id); }
    int OnUpdateMenu(CCmdUI*) override { return 0; }

    NamedPanel view;
    FakeChartModule module;
    FakeChartMines mines{view};
    int mode;
    int overlay = 0;
    quoteviews::MainHQFlags flags;
    short cursor = -1;
    std::vector<LONG> refs;
    int lastReplay = 0;
};

inline FakeChart* g_charts[2] = {};

inline std::unique_ptr<quoteviews::IMainHQChart> MakeFakeChart(int mode) {
    auto chart = std::make_unique<FakeChart>(mode);
    g_charts[mode] = chart.get();
    return chart;
}

inline CPanelView* MakeNamedPanel(const char* className) {
    return new NamedPanel(className);
}

// A dialog that records the replay times the page sends it.
class RecordingDialog : public CWnd {
public:
    std::vector<std::pair<UINT, LPARAM>> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 22054 || message == 22035) got.emplace_back(message, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace mainhqtest
