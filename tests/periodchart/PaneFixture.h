#pragma once
// The K-line pane fixture: a controller over a child view with fixed metrics, a scheme whose
// line colours are told apart, and panes with their protected parts opened, a recorded index
// choice and recorded repaints.
#include "PaneTestSupport.h"

#include "ShellhostTest.h"

#include "src/panelbase/PanelView.h"
#include "src/periodchart/HisChartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace panetest {

using namespace periodtest;

constexpr int kTitle = 12;  // the child view's pane-title height in these tests

// The pane with its protected parts opened, a recorded index choice and recorded repaints.
class Pane : public CHisChartModule {
public:
    using CHisChartModule::DrawBLine;
    using CHisChartModule::DrawChannelCostLine;
    using CHisChartModule::DrawCircle;
    using CHisChartModule::DrawColorStick;
    using CHisChartModule::DrawCQ;
    using CHisChartModule::DrawFrame;
    using CHisChartModule::DrawHRLine;
    using CHisChartModule::DrawKLine;
    using CHisChartModule::DrawLine;
    using CHisChartModule::DrawMineDiraryRecord;
    using CHisChartModule::DrawMineHisRecord;
    using CHisChartModule::DrawMinMax;
    using CHisChartModule::DrawPLine;
    using CHisChartModule::DrawPosStick;
    using CHisChartModule::DrawRefStocks;
    using CHisChartModule::DrawStick;
    using CHisChartModule::DrawTWR;
    using CHisChartModule::DrawVerticalSplitLine;
    using CHisChartModule::DrawVolumn;
    using CHisChartModule::get_mine_point_by_date;
    using CHisChartModule::get_MineDiraryRecord_point_by_date;
    int LoadIndexBars(CIndicator& indicator, int shanghai) override {
        shanghaiIndex.push_back(shanghai);
        // What the index file would have given, in the indicator's own buffer.
        delete[] indicator.m_pIndexDay;
        indicator.m_pIndexDay = new CHisDay[indexBars.size()];
        std::copy(indexBars.begin(), indexBars.end(), indicator.m_pIndexDay);
        return 1;
    }
    void Repaint() override {
        ++repaints;
        if (onRepaint) onRepaint();
    }
    std::vector<int> shanghaiIndex;
    std::vector<CHisDay> indexBars;
    int repaints = 0;
    std::function<void()> onRepaint;
};

// The chart's host view: a visible window that keeps the indicator names posted to it (message
// 1124) and frees them as the real view does.
class HostView : public CPanelView {
public:
    ~HostView() override {
        if (GetSafeHwnd()) DestroyWindow();
    }
    bool Make() { return host.Make(RECT{0, 0, 300, 200}) && Create(CRect(0, 0, 300, 200), &host, 7); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != WM_USER + 100) return CPanelView::WindowProc(message, wParam, lParam);
        char* name = reinterpret_cast<char*>(wParam);
        names.emplace_back(name);
        delete[] name;
        return 0;
    }
    std::vector<std::string> names;
    shelltest::HostWnd host;
};

// The host view's mine data: the security and the dates of the history (0) and diary (1) lists.
class FakeMine : public IHisMineData {
public:
    LONG GetStockID() override { return stock; }
    int GetCount(int list) override { return static_cast<int>(dates[list].size()); }
    LONG GetDate(int list, int index) override { return dates[list][static_cast<size_t>(index)]; }
    LONG stock = kStock;
    std::vector<LONG> dates[2];
};

class PaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::display::InstallHeadless();
        ASSERT_TRUE(appstate::InitExePath());
        AddStandardStocks();
        g_MyRemoveIndicators();
        g_MyGetDefaultUiColor(g_MyUiColor);
        for (int i = 23; i < 64; ++i) g_MyUiColor[i] = RGB(40 + i * 3, 200 - i * 2, 90 + i);
        view = std::make_unique<shelltest::TestChildView>();
        view->CreateFonts();
        view->m_nDigitHeight = kTitle;
        CModule::m_pChildView = view.get();
        chart = std::make_unique<CHisQuotes>();
        chart->m_rect = CRect(0, 0, 460, 400);
        chart->m_rcChart = chart->m_rect;  // the panes read the chart area
    }
    void TearDown() override {
        chart.reset();
        CModule::m_pChildView = nullptr;
        view.reset();
        g_MyRemoveIndicators();
        g_MyRemoveStocks();
        CHisChartModule::s_fnTipsDialog = nullptr;
        CHisChartModule::s_fnMineData = nullptr;
    }
    // Puts bars into the controller, all of them shown.
    void Load(const std::vector<CHisDay>& bars) {
        chart->m_Drawn = bars;
        chart->m_Drawn.resize(bars.size() + 5);
        chart->m_nSize = static_cast<short>(chart->m_Drawn.size());
        chart->m_nCount = static_cast<short>(bars.size());
        chart->m_nDrawFirst = 0;
        chart->m_nDrawEnd = static_cast<short>(bars.size());
        chart->m_nScreenBars = static_cast<short>(std::max<size_t>(bars.size(), 5));
    }
    // An overlay whose drawn bars are ready.
    void AddOverlay(LONG id, const std::vector<CHisDay>& bars) {
        auto* r = new CHisQuotesRefStocks(HIS_REF_USER);
        r->m_lStockID = id;
        r->m_pOwner = chart.get();
        r->m_Drawn = bars;
        r->m_nCount = static_cast<short>(bars.size());
        r->m_nSize = r->m_nCount;
        chart->m_RefStocks.Add(r);
    }
    std::unique_ptr<Pane> MakePane(int main, CRect rc = CRect(0, 0, 400, 212)) {
        auto pane = std::make_unique<Pane>();
        pane->m_pHisQuotes = chart.get();
        pane->m_bMainChart = main;
        pane->Size(rc);
        return pane;
    }
    std::unique_ptr<shelltest::TestChildView> view;
    std::unique_ptr<CHisQuotes> chart;
};

}  // namespace panetest
