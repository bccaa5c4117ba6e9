// The main quote page's K-line chart against the quote simulator with the system indicators
// the build ships (defineuser\indi\sindi.dat), read at start-up as the terminal reads them: the
// candles with the moving averages over them, and the volume and MACD panes, calculated from the
// server's day bars and drawn.
#include "BuiltPagesFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/UiColor.h"
#include "src/blocksets/Group.h"
#include "src/datalink/CommData.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/OLQuotes.h"
#include "src/intradaychart/OLQuotesView.h"
#include "src/mktdesk/BuiltPages.h"
#include "src/mktdesk/MainHQPeriodChart.h"
#include "src/periodchart/HisChartModule.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/pricegrid/PageCalls.h"
#include "src/pricegrid/QuoteTablePackingView.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQParts.h"
#include "src/quoteviews/MainHQView.h"
#include "src/shellhost/PageRegistry.h"
#include "src/stockdb/DataMng.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include "platform/controls/MessageBox.h"
#include "platform/core/Path.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace childviewtest;

constexpr LONG kShanghaiShare = 600000;

class SystemIndicatorMainPageTest : public BuiltPagesTest {
protected:
    void PrepareProgram() override {
        // The charts draw in the shipped default scheme.
        const fs::path schemes = testsupport::ProgramFolder() / "defineuser" / "uic";
        fs::create_directories(schemes);
        for (const fs::directory_entry& e :
             fs::directory_iterator(testsupport::BuildProgramFolder() / "defineuser" / "uic"))
            fs::copy_file(e.path(), schemes / e.path().filename(), fs::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        // The shipped file where the terminal reads it, read as at start-up.
        m_sindi = InstallShippedIndicators();
        ASSERT_FALSE(m_sindi.empty()) << "the build ships its indicators";
    }
    void SetUp() override {
        BuiltPagesTest::SetUp();
        if (HasFatalFailure()) return;
        m_hqType = g_MyHQType;
    }
    void TearDown() override {
        BuiltPagesTest::TearDown();
        g_MyHQType = m_hqType;
        fs::remove(m_sindi);
        g_MyRemoveIndicators();
    }

    // The main quote page of the stock on its K-line chart once the stock's day bars are drawn.
    CHisQuotesView* KLineOfPage(LONG stock) {
        g_MyHQType = 1;
        if (view->ActivePanelView(3, 0) != 1) return nullptr;
        auto* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
        if (!page) return nullptr;
        page->SetStockID(stock);
        page->RequestData();
        if (page->get_chart_type() != 1) page->Input("05");
        CHisQuotesView* kline = nullptr;
        const bool drawn = hl::PumpUntil(
            [&] {
                kline = dynamic_cast<CHisQuotesView*>(page->get_main_char());
                return kline && kline->GetChart() && kline->GetChart()->m_lStockID == stock &&
                       kline->GetChart()->m_nCount > 0;
            },
            10000);
        parent.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hl::PumpPending(200);
        return drawn ? kline : nullptr;
    }

    fs::path m_sindi;
    int m_hqType = 1;
    platform::ui::ScopedMessageBoxResponder m_boxes{[](const platform::ui::MessageBoxInfo&) { return IDNO; }};
};

TEST_F(SystemIndicatorMainPageTest, TheKLineChartDrawsTheShippedIndicatorsOverTheServersBars) {
    CHisQuotesView* kline = KLineOfPage(kShanghaiShare);
    ASSERT_NE(kline, nullptr);
    CHisQuotes& q = *kline->GetChart();
    EXPECT_FALSE(q.m_KHit.empty()) << "candles drawn";
    EXPECT_TRUE(hl::SaveWindowPng(
        parent.m_hWnd, (testsupport::PictureFolder() / "mktdesk_mainhq_system_indicators.png").string()));

    std::vector<std::string> panes;
    for (int i = 0; i < q.m_arrChart.GetSize(); ++i) panes.emplace_back(q.Pane(i)->m_strIndName.GetString());
    ASSERT_GE(panes.size(), 3u);
    EXPECT_EQ(panes[0], "MA");
    // Each pane's lines are calculated over the bars on screen and land inside the pane.
    for (int i = 0; i < q.m_arrChart.GetSize(); ++i) {
        CHisChartModule& pane = *q.Pane(i);
        SCOPED_TRACE(pane.m_strIndName.GetString());
        ASSERT_NE(pane.m_pInd, nullptr);
        EXPECT_EQ(pane.m_pInd->m_SysIndex, 1);
        int drawn = 0;
        for (INT_PTR k = 0; k < pane.m_pInd->m_arExp.GetSize(); ++k) {
            const CExpression& line = *pane.m_pInd->m_arExp[k];
            if (line.m_nStyle <= 0 || !line.m_bValid) continue;
            ++drawn;
            const int last = std::min<int>(pane.EndBar(), line.m_nEnd) - 1;
            ASSERT_GE(last, line.m_nFirst) << line.m_strName.GetString();
            const int y = pane.ValueY(line.m_pValue[last]);
            EXPECT_GE(y, pane.PaneRect().top) << line.m_strName.GetString();
            EXPECT_LE(y, pane.PaneRect().bottom) << line.m_strName.GetString();
            // The line shows against the background where its values put it.
            int shown = 0;
            int seen = 0;
            for (int b = std::max<int>(pane.FirstBar(), line.m_nFirst); b <= last; ++b) {
                if (!pane.BarShown(b)) continue;
                ++shown;
                if (hl::ClientPixel(kline->m_hWnd, {pane.BarX(b), pane.ValueY(line.m_pValue[b])}) !=
                    g_MyUiColor[0])
                    ++seen;
            }
            EXPECT_GE(seen * 10, shown * 8) << line.m_strName.GetString() << ": " << seen << " of " << shown;
        }
        EXPECT_GE(drawn, 2);
    }
    EXPECT_NE(std::find(panes.begin(), panes.end(), "VOL"), panes.end());
    EXPECT_NE(std::find(panes.begin(), panes.end(), "MACD"), panes.end());
}

}  // namespace
