// The K-line chart's texts and pictures: bar and ex-rights tip texts, the tooltips' shared state,
// the date strip's labels, and whole charts drawn through the controller.
#include "ChartFixture.h"

#include "src/widgets/ToolTipCtrlEx.h"

#include "platform/core/Thread.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cmath>

namespace charttest {
namespace {

class ChartTipsTest : public ChartTest {
protected:
    CHisDay& Bar(int i) { return chart->m_Drawn[static_cast<size_t>(i)]; }
    static CHisDay Day(LONG date, float open, float high, float low, float close, float preClose) {
        CHisDay b{};
        b.m_lDate = date;
        b.m_fOpen = open;
        b.m_fHigh = high;
        b.m_fLow = low;
        b.m_fClose = close;
        b.m_fPreClose = preClose;
        b.m_fVolume = 123456;
        b.m_fAmount = 2.5e8f;
        return b;
    }
};

TEST_F(ChartTipsTest, BarTipTexts) {
    LoadDays(3);
    Bar(0) = Day(20131213, 10, 11, 9.5f, 10.5f, 10);
    periodchart::SetFloatShares(Bar(0), 5000);
    EXPECT_EQ(std::string(chart->GetTooKlineTipInfo(0).GetString()),
              "五2013/12/13\n开盘:10.00\n最高:11.00\n最低:9.50\n收盘:10.50\n涨幅:0.50(5.00%)\n"
              "振幅:15.00%(宽-5.00%)\n成交量:1234手\n成交额:2.50亿\n换手率:0.25%\n流通股:5000.00万\n");

    // No previous close: no division, zeros in the amplitude; no float shares: no last lines.
    Bar(1) = Day(20131214, 10, 11, 9.5f, 10.5f, 0);
    Bar(1).m_fAmount = 50000;
    EXPECT_EQ(std::string(chart->GetTooKlineTipInfo(1).GetString()),
              "六2013/12/14\n开盘:10.00\n最高:11.00\n最低:9.50\n收盘:10.50\n涨幅:10.50(-)\n"
              "振幅:0.00%(0.00%)\n成交量:1234手\n成交额:5.00万\n");

    chart->m_nPeriod = periodchart::kPeriod5Min;
    Bar(2).m_lDate = static_cast<LONG>(1312131035u);
    const std::string minute = chart->GetTooKlineTipInfo(2).GetString();
    EXPECT_EQ(minute.substr(0, minute.find('\n')), "12/13/10:35");
    EXPECT_EQ(chart->turn_date_to_str(periodchart::kPeriodDay, 20131213), "2013/12/13");
    EXPECT_EQ(chart->GetTooKlineTipInfo(5), "");
}

TEST_F(ChartTipsTest, VolumeUnitsFollowTheSecurity) {
    LoadDays(1);
    Bar(0) = Day(20230102, 10, 10, 10, 10, 10);
    Bar(0).m_fVolume = 12345;
    periodchart::SetFloatShares(Bar(0), 100);
    const struct Case {
        int handUnit, bond;
        const char* volume;
        const char* turnover;
    } cases[] = {{0, 0, "成交量:123手", "换手率:1.23%"},
                 {1, 0, "成交量:12345股", "换手率:123.45%"},
                 {0, 1, "成交量:1235\n", "换手率:1.23%"},
                 {1, 1, "成交量:12345股", "换手率:12.35%"}};
    for (const Case& c : cases) {
        chart->m_bHandUnit = c.handUnit;
        chart->m_bZQ = c.bond;
        const std::string text = chart->GetTooKlineTipInfo(0).GetString();
        EXPECT_NE(text.find(c.volume), std::string::npos) << text;
        EXPECT_NE(text.find(c.turnover), std::string::npos) << text;
    }
}

TEST_F(ChartTipsTest, ExRightsTipTexts) {
    chart->m_Power.m_bAscend = 0;  // newest first, as a stock's records are kept
    chart->m_Power.Add(Power(kStock, 20130620, 0, 0, 0, 0.5f));
    CPowerData capital = Power(kStock, 20120105, 0, 0, 0, 0, 3000);
    capital.m_fTotalShares = 8000;
    chart->m_Power.Add(capital);
    chart->m_Power.Add(Power(kStock, 20110301, 2, 3, 4.5f, 0));
    EXPECT_EQ(chart->GetToolTipText_CQ(0), "除权,除息: 2013/06/20\r\n每10股派现金0.500元");
    EXPECT_EQ(chart->GetToolTipText_CQ(1),
              "股本变化: 2012/01/05\r\n变化后总股本  : 8000万\r\n变化后流通股本: 3000万");
    EXPECT_EQ(chart->GetToolTipText_CQ(2),
              "除权,除息: 2011/03/01\r\n每10股送2.000股\r\n每10股配3.000股,配股价4.500元");
    EXPECT_EQ(chart->GetToolTipText_CQ(3), "");
    EXPECT_EQ(chart->GetToolTipText_CQ(-1), "");
}

TEST_F(ChartTipsTest, BarTooltipIsSentOnlyWhenTheBarChanges) {
    chart->CreateChart();
    chart->Size(CRect(0, 0, 700, 420));
    LoadDays(50);
    chart->InitToolTipCtrl();
    const CPoint pt(100, 100);
    P(0)->bar = 7;
    chart->UpdateToolTips(pt);
    ASSERT_EQ(std::count(tips.begin(), tips.end(), "3 show"), 1);
    tips.clear();
    chart->UpdateToolTips(pt);  // the same bar: nothing sent again
    EXPECT_EQ(std::count(tips.begin(), tips.end(), "3 show"), 0);
    P(0)->bar = -1;
    chart->UpdateToolTips(pt);  // off every bar: hidden
    EXPECT_EQ(std::count(tips.begin(), tips.end(), "3 hide"), 1);
    EXPECT_EQ(CHisQuotes::s_tip.bar, -1);
    EXPECT_EQ(CHisQuotes::s_tip.barShown, 0);
}

// The tooltip windows of the calling thread owned by owner.
std::vector<CToolTipCtrlEx*> OwnerDrawnTips(HWND owner) {
    struct Walk {
        HWND owner;
        std::vector<CToolTipCtrlEx*> found;
    } walk{owner, {}};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM p) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(p);
            CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
            if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CToolTipCtrlEx)) &&
                ::GetWindow(hwnd, GW_OWNER) == w->owner)
                w->found.push_back(static_cast<CToolTipCtrlEx*>(wnd));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

TEST_F(ChartTipsTest, TheThreeTooltipsAreOwnerDrawn) {
    periodchart::SetToolTipMaker(nullptr);  // what the terminal runs with
    chart->CreateChart();
    chart->Size(CRect(0, 0, 700, 420));
    chart->InitToolTipCtrl();
    const std::vector<CToolTipCtrlEx*> found = OwnerDrawnTips(m_host.m_hWnd);
    ASSERT_EQ(found.size(), 3u);
    for (CToolTipCtrlEx* tip : found) {
        EXPECT_EQ(tip->GetStyle() & (TTS_ALWAYSTIP | TTS_NOPREFIX),
                  static_cast<DWORD>(TTS_ALWAYSTIP | TTS_NOPREFIX));
        EXPECT_EQ(tip->GetMaxTipWidth(), 500);
        EXPECT_EQ(tip->GetDelayTime(TTDT_AUTOPOP), 30000);
        EXPECT_EQ(tip->GetToolCount(), 1);
    }
}

TEST_F(ChartTipsTest, TooltipStateIsSharedByEveryChart) {
    chart->CreateChart();
    chart->Size(CRect(0, 0, 700, 420));
    LoadDays(50);
    chart->InitToolTipCtrl();
    chart->m_Power.Add(Power(kStock, 20230104, 0, 0, 0, 1));
    P(0)->cq = 0;
    chart->UpdateToolTips(CPoint(50, 50));
    EXPECT_EQ(CHisQuotes::s_tip.cq, 0);
    EXPECT_NE(std::find(tips.begin(), tips.end(), "1 text:除权,除息: 2023/01/04\r\n每10股派现金1.000元"),
              tips.end());

    // A second chart reaching an ex-rights mark while the first's is still recorded sends nothing.
    CHisQuotes other;
    other.m_pOwner = &m_host;
    other.m_fnMakePane = [] { return new ScriptedPane; };
    other.m_lStockID = kStock;
    other.CreateChart();
    other.Size(CRect(0, 0, 700, 420));
    other.InitToolTipCtrl();
    static_cast<ScriptedPane*>(other.Pane(0))->cq = 0;
    tips.clear();
    other.UpdateToolTips(CPoint(50, 50));
    EXPECT_EQ(std::count(tips.begin(), tips.end(), "1 show"), 0);
    static_cast<ScriptedPane*>(other.Pane(0))->cq = -1;
    other.UpdateToolTips(CPoint(50, 50));
    EXPECT_EQ(CHisQuotes::s_tip.cq, -1);
}

// ---- date strip ------------------------------------------------------------------------------

std::vector<std::string> Labels(const std::vector<platform::DrawCall>& calls) {
    std::vector<std::string> out;
    for (const platform::DrawCall& c : calls)
        if (c.kind == platform::DrawKind::Text) out.push_back(c.text);
    return out;
}

TEST_F(ChartTipsTest, DayStripShowsTheYearOnTheFirstLabelAndAtAYearChange) {
    chart->CreateChart();
    chart->Size(CRect(0, 0, 900, 420));
    std::vector<periodtest::Bar> bars;
    for (LONG date : {20131128, 20131129, 20131202, 20131203, 20131230, 20131231, 20140102, 20140103,
                      20140203, 20140204, 20140303})
        bars.push_back(Flat(static_cast<uint32_t>(date), 10));
    ASSERT_TRUE(periodtest::Load(*chart, bars));
    chart->m_nScreenBars = 11;
    chart->m_nDrawFirst = 0;
    chart->m_nDrawEnd = 11;
    Canvas canvas(900, 420, g_MyUiColor[0]);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    chart->DrawAxe(&canvas.dc, 1);
    canvas.dc.SetRecorder(nullptr);
    const std::vector<std::string> labels = Labels(rec->Calls());
    // The UTF-8 recording of "日线", then the month labels.
    ASSERT_GE(labels.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.end()),
              (std::vector<std::string>{"2013/11", "12", "2014/01", "02", "03"}));
    // The period name, its mode image and the layout arrow stand apart, in that order.
    const CRect arrow = chart->get_arrow_up_down_rc();
    const platform::DrawCall* name = nullptr;
    std::vector<CRect> images;
    for (const platform::DrawCall& c : rec->Calls()) {
        if (c.kind == platform::DrawKind::Text && !name) name = &c;
        if (c.kind == platform::DrawKind::AlphaBlend || c.kind == platform::DrawKind::Blit)
            images.emplace_back(c.rect);
    }
    ASSERT_NE(name, nullptr);
    ASSERT_FALSE(images.empty());
    for (const CRect& image : images) {
        if (image.left >= arrow.left) continue;  // the arrow itself
        EXPECT_LE(image.right + 2, arrow.left) << "the mode image keeps clear of the arrow";
        EXPECT_GE(image.left, name->rect.right) << "the name ends before its image";
    }
}

// Month labels packed close (a month chart of five years) keep a space between them: a tick
// alone between two labels made "2023/092024/01" read as one.
TEST_F(ChartTipsTest, MonthLabelsKeepASpaceBetweenThem) {
    chart->CreateChart();
    chart->Size(CRect(0, 0, 900, 420));
    chart->m_nPeriod = periodchart::kPeriodMonth;
    std::vector<periodtest::Bar> bars;
    for (int m = 0; m < 60; ++m)
        bars.push_back(Flat(static_cast<uint32_t>((2019 + m / 12) * 10000 + (m % 12 + 1) * 100 + 28), 10));
    ASSERT_TRUE(periodtest::Load(*chart, bars));
    chart->m_nScreenBars = 60;
    chart->m_nDrawFirst = 0;
    chart->m_nDrawEnd = 60;
    Canvas canvas(900, 420, g_MyUiColor[0]);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    chart->DrawAxe(&canvas.dc, 1);
    canvas.dc.SetRecorder(nullptr);
    std::vector<CRect> labels;
    for (const platform::DrawCall& c : rec->Calls())
        if (c.kind == platform::DrawKind::Text && !c.text.empty() &&
            c.text.find_first_not_of("0123456789/") == std::string::npos)
            labels.push_back(c.rect);
    ASSERT_GE(labels.size(), 3u);
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GE(labels[i].left - labels[i - 1].right, 4) << "label " << i;
}

TEST_F(ChartTipsTest, MinuteStripLabelsDayThenTimes) {
    chart->CreateChart();
    chart->Size(CRect(0, 0, 900, 420));
    chart->m_nPeriod = periodchart::kPeriod5Min;
    std::vector<periodtest::Bar> bars;
    for (int i = 0; i < 40; ++i)
        bars.push_back(Flat(1312130935u + static_cast<uint32_t>(i / 5 * 100 + i % 5 * 5), 10));
    ASSERT_TRUE(periodtest::Load(*chart, bars));
    chart->m_nScreenBars = 40;
    chart->m_nDrawFirst = 0;
    chart->m_nDrawEnd = 40;
    Canvas canvas(900, 420, g_MyUiColor[0]);
    auto rec = std::make_shared<platform::DcRecorder>();
    canvas.dc.SetRecorder(rec);
    chart->DrawAxe(&canvas.dc, 1);
    canvas.dc.SetRecorder(nullptr);
    const std::vector<std::string> labels = Labels(rec->Calls());
    ASSERT_GE(labels.size(), 3u);
    EXPECT_EQ(labels[1], reinterpret_cast<const char*>(u8"12月/13日"));  // recorded as UTF-8
    EXPECT_EQ(labels[2].size(), 5u);                                     // hh:mm
    EXPECT_EQ(labels[2][2], ':');
}

// ---- pictures -----------------------------------------------------------------------------------

class ChartPictureTest : public ChartTest {
protected:
    void Paint(const std::string& name) {
        chart->m_fnMakePane = nullptr;  // real panes
        chart->CreateChart();
        chart->Size(CRect(0, 0, 900, 520));
        std::vector<periodtest::Bar> bars;
        const std::vector<LONG> dates = Weekdays(120);
        float price = 12;
        for (int i = 0; i < 120; ++i) {
            const float close = price * (1.0f + 0.03f * std::sin(i * 0.31f) + 0.01f * std::cos(i * 1.3f));
            periodtest::Bar b{static_cast<uint32_t>(dates[static_cast<size_t>(i)]),
                              price,
                              std::max(price, close) * 1.01f,
                              std::min(price, close) * 0.99f,
                              close,
                              0,
                              1e5f * (2 + std::sin(i * 0.2f)),
                              0};
            b.amount = b.volume * close;
            bars.push_back(b);
            price = close;
        }
        ASSERT_TRUE(periodtest::Load(*chart, bars));
        chart->m_nScreenBars = 100;
        chart->m_nRightMargin = 0;
        chart->m_nDrawEnd = 120;
        chart->m_nDrawFirst = 20;
        std::vector<float> closes, volumes, diff, dea, macd, ma;
        for (int i = 0; i < 120; ++i) {
            closes.push_back(chart->m_Drawn[static_cast<size_t>(i)].m_fClose);
            volumes.push_back(chart->m_Drawn[static_cast<size_t>(i)].m_fVolume);
            diff.push_back(0.4f * std::sin(i / 7.0f));
            dea.push_back(0.4f * std::sin((i - 3) / 7.0f));
            macd.push_back(2 * (diff.back() - dea.back()));
            float sum = 0;
            for (int k = std::max(0, i - 4); k <= i; ++k) sum += closes[static_cast<size_t>(k)];
            ma.push_back(sum / static_cast<float>(std::min(i + 1, 5)));
        }
        CIndicator* inds[] = {MakeIndicator("MA", {{1, ma}}, {}, 1), MakeIndicator("VOL", {{2, volumes}}),
                              MakeIndicator("MACD", {{1, diff}, {1, dea}, {3, macd}})};
        for (int i = 0; i < PaneCount(); ++i) {
            CHisChartModule* pane = chart->Pane(i);
            delete pane->m_pInd;
            pane->m_pInd = inds[i];
            pane->MakeMaxMin();
        }
        chart->m_nCursorPos = 90;
        chart->m_nCursorY = chart->Pos2Y(90);
        chart->m_nMouseBar = 90;
        chart->m_strValueTag = "12.34";
        const int x = chart->Pos2X(90);
        const int w = 14 * view->m_nDigitWidth;
        chart->m_rcDateTag = CRect(x - w / 2, chart->m_rcDateAxe.top, x + w / 2, chart->m_rcDateAxe.bottom);
        const int h = chart->m_rcDateAxe.Height();
        chart->m_rcValueTag = CRect(chart->m_rcChart.right, chart->m_nCursorY - h / 2, chart->m_rect.right,
                                    chart->m_nCursorY + h - h / 2);
        Canvas canvas(900, 520, g_MyUiColor[0]);
        chart->Draw(&canvas.dc, 1);  // the panes' pass draws the cross-hair
        EXPECT_TRUE(canvas.Save(name));
    }
};

TEST_F(ChartPictureTest, ThreePanesWithCursorTagsAndDateStrip) {
    Paint("kline_chart_three_panes.png");
    EXPECT_EQ(PaneCount(), 3);
}

TEST_F(ChartPictureTest, ZoomedSubPane) {
    chart->m_fnMakePane = nullptr;
    Paint("kline_chart_unzoomed.png");
    ASSERT_TRUE(chart->chat_number_switch(chart->Pane(2)->m_rect.CenterPoint()));
    Canvas canvas(900, 520, g_MyUiColor[0]);
    chart->Draw(&canvas.dc, 1);
    EXPECT_TRUE(canvas.Save("kline_chart_zoomed_sub_pane.png"));
    EXPECT_EQ(chart->Pane(1)->m_rect.bottom, chart->m_rcChart.bottom);
}

}  // namespace
}  // namespace charttest
