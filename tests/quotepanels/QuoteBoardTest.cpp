// The level-1 board as drawn: labels, separators, volume bars, volume-change texts, marks, the
// index and precious-metals boards; the panel view's strips, offsets and layout keys; PNGs of
// the four board kinds.
#include "PanelsFixture.h"

#include "src/quotepanels/L1QuoteView.h"
#include "src/quotepanels/QuoteModule.h"
#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace quotepanels;
using paneltest::AddStock;
using paneltest::Canvas;
using testsupport::U8;

constexpr LONG kQuoteBoardTestShare = 600036;
const CRect kBoard(0, 0, 300, 460);

class QuoteBoardTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        share = AddStock(kQuoteBoardTestShare, "招商银行", STOCK_SH_A, 10.0f);
        share->m_fValue[1] = 10.1f;  // open: the day has traded
    }
    // Levels: prices from 10.05 down (ask 5 .. bid 5), volumes as given.
    void Levels(CQuoteModule& m, const std::vector<float>& volumes) {
        for (int k = 0; k < 10; ++k) {
            m.m_Fields[2 * k].m_fValue = 10.05f - 0.01f * static_cast<float>(k);
            m.m_Fields[2 * k].m_fPreClose = 10.0f;
            m.m_Fields[2 * k + 1].m_fValue = volumes[static_cast<size_t>(k)];
        }
    }
    // The bars drawn: fills in the rise or fall colour, by their top (one per level row).
    std::vector<CRect> Bars(const Canvas& canvas) const {
        std::vector<CRect> bars;
        for (const platform::DrawCall& call : canvas.Calls(platform::DrawKind::FillRect)) {
            if (call.color != g_MyUiColor[3] && call.color != g_MyUiColor[4]) continue;
            bars.emplace_back(call.rect);
        }
        return bars;
    }
    // Horizontal lines across the board, by y.
    std::vector<int> Separators(const Canvas& canvas) const {
        std::vector<int> ys;
        for (const platform::DrawCall& call : canvas.Calls(platform::DrawKind::Line)) {
            if (call.points.size() == 2 && call.points[0].y == call.points[1].y &&
                call.points[0].x == kBoard.left && call.points[1].x == kBoard.right &&
                call.penColor == g_MyUiColor[6])
                ys.push_back(call.points[0].y);
        }
        std::sort(ys.begin(), ys.end());
        return ys;
    }
    int Row(int k) const { return kBoard.top + H() + 5 + k * (h() + 3); }
    CStock* share = nullptr;
};

TEST_F(QuoteBoardTest, TheStockBoardShowsItsLabelsSeparatorsAndMark) {
    share->m_lUserMark = 3;
    CQuoteModule m;
    m.SetStockID(kQuoteBoardTestShare);
    m.Size(kBoard);
    Canvas canvas(300, 460);
    m.Draw(&canvas.dc, 1);
    for (const char8_t* label :
         {u8"卖⑤", u8"卖①", u8"买①", u8"买⑤", u8"现价", u8"市盈", u8"股本", u8"委差", u8"招商银行", u8"③"}) {
        EXPECT_NE(canvas.FindText(U8(label)), nullptr) << U8(label);
    }
    EXPECT_EQ(canvas.FindText(U8(u8"单位净值")), nullptr);
    // Above positions 0, 10 (three lines), 20, 32 and 36.
    EXPECT_EQ(Separators(canvas), (std::vector<int>{Row(0) - 2, Row(5) - 3, Row(5) - 2, Row(5) - 1,
                                                    Row(10) - 2, Row(16) - 2, Row(18) - 2}));

    // Without a mark (or mark 0) no circled digit.
    for (LONG mark : {-1L, 0L}) {
        share->m_lUserMark = mark;
        canvas.Clear();
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(canvas.FindText(U8(u8"③")), nullptr) << mark;
    }
}

TEST_F(QuoteBoardTest, VolumeBarsAsATable) {
    struct Case {
        const char* what;
        std::vector<float> volumes;
        float open;
        std::vector<int> lengths;  // bar width per level with a bar, top to bottom; -1 the full space
    };
    const Case cases[] = {
        {"equal volumes: full bars", std::vector<float>(10, 500), 10.1f, std::vector<int>(10, -1)},
        {"before the first trade: none", std::vector<float>(10, 500), 0.0f, {}},
        {"a zero volume: no bar there",
         {0, 500, 500, 500, 500, 500, 500, 500, 500, 500},
         10.1f,
         std::vector<int>(9, -1)},
    };
    for (const Case& c : cases) {
        share->m_fValue[1] = c.open;
        CQuoteModule m;
        m.SetStockID(kQuoteBoardTestShare);
        m.Size(kBoard);
        Levels(m, c.volumes);
        Canvas canvas(300, 460);
        m.Draw(&canvas.dc, 1);
        const std::vector<CRect> bars = Bars(canvas);
        ASSERT_EQ(bars.size(), c.lengths.size()) << c.what;
        if (bars.empty()) continue;
        const int full = bars[0].Width();
        for (const CRect& bar : bars) EXPECT_EQ(bar.Width(), full) << c.what;
        EXPECT_GT(full, 10) << c.what;
    }

    // All ten volumes above 10000: the smallest stays 10000, so no bar is empty.
    share->m_fValue[1] = 10.1f;
    CQuoteModule m;
    m.SetStockID(kQuoteBoardTestShare);
    m.Size(kBoard);
    Levels(m, {20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000, 100000, 110000});
    Canvas canvas(300, 460);
    m.Draw(&canvas.dc, 1);
    const std::vector<CRect> bars = Bars(canvas);
    ASSERT_EQ(bars.size(), 10u);
    const int space = bars[9].Width() - 1;  // the largest: space - 2 + 1
    EXPECT_EQ(bars[0].Width(), space * 10000 / 100000 + 1);
    EXPECT_EQ(bars[4].Width(), space * 50000 / 100000 + 1);
    // Ask bars above the previous close in the rise colour, bid bars at or below in the fall colour.
    EXPECT_EQ(Bars(canvas).size(), 10u);
    int rise = 0;
    for (const auto& call : canvas.Calls(platform::DrawKind::FillRect))
        if (call.color == g_MyUiColor[3]) ++rise;
    EXPECT_EQ(rise, 5);
}

TEST_F(QuoteBoardTest, VolumeChangesAreFoundByPrice) {
    g_MySysConfig.IsShowOLTradeChange = 1;
    CQuoteModule m;
    m.SetStockID(kQuoteBoardTestShare);
    m.Size(kBoard);
    Levels(m, std::vector<float>(10, 50000));
    // The price of ask 1 before (10.01, 40000 shares) is now ask 2's: +100 lots there.
    m.m_fPrePrice[4] = 10.02f;
    m.m_fPreVolume[4] = 40000;
    // Bid 1's price before, with more volume than now: -50 lots.
    m.m_fPrePrice[5] = 10.00f;
    m.m_fPreVolume[5] = 55000;
    // A price no level had, and an unchanged volume: nothing.
    m.m_fPrePrice[6] = 9.99f;
    m.m_fPreVolume[6] = 50000;
    m.m_Fields[6].m_fValue = 10.02f;   // ask 2
    m.m_Fields[10].m_fValue = 10.00f;  // bid 1
    m.m_Fields[12].m_fValue = 9.99f;   // bid 2
    Canvas canvas(300, 460);
    m.Draw(&canvas.dc, 1);
    const auto* up = canvas.FindText("+100");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->textColor, g_MyUiColor[3]);
    EXPECT_EQ(up->rect.top, Row(3));
    const auto* down = canvas.FindText("-50");
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->textColor, g_MyUiColor[4]);
    EXPECT_EQ(down->rect.top, Row(5));
    EXPECT_EQ(canvas.FindText("+0"), nullptr);
    EXPECT_EQ(canvas.FindText("-0"), nullptr);

    // Off: the volume cells keep their width and no text is drawn.
    g_MySysConfig.IsShowOLTradeChange = 0;
    m.Size(kBoard);
    EXPECT_EQ(m.m_Fields[1].m_rect.right, kBoard.right - 3);
    canvas.Clear();
    m.Draw(&canvas.dc, 1);
    EXPECT_EQ(canvas.FindText("+100"), nullptr);
}

TEST_F(QuoteBoardTest, BoardModesShowTheirParts) {
    const struct {
        int mode;
        bool title;
        bool levels;
        bool summary;
        bool levelLabels;
    } cases[] = {{0, true, true, true, true}, {2, false, true, false, false}, {3, true, false, true, false}};
    for (const auto& c : cases) {
        CQuoteModule m;
        m.m_nBoardMode = c.mode;
        m.SetStockID(kQuoteBoardTestShare);
        m.Size(kBoard);
        Canvas canvas(300, 460);
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(canvas.FindText(U8(u8"招商银行")) != nullptr, c.title) << c.mode;
        EXPECT_EQ(canvas.FindText(U8(u8"现价")) != nullptr, c.summary) << c.mode;
        EXPECT_EQ(canvas.FindText(U8(u8"卖⑤")) != nullptr, c.levelLabels) << c.mode;
    }
}

TEST_F(QuoteBoardTest, SeparatorsOfEachBoardAndMode) {
    AddStock(500001, "基金金泰", STOCK_SH_FUND, 1.2f);
    auto compact = [this](int k) { return kBoard.top + k * (h() + 3); };
    const struct {
        LONG id;
        int mode;
        std::vector<int> ys;
    } cases[] = {
        {kQuoteBoardTestShare,
         2,
         {compact(0) - 2, compact(5) - 3, compact(5) - 2, compact(5) - 1, compact(10) + 1}},
        {kQuoteBoardTestShare, 3, {Row(0) - 2, Row(6) - 2}},
        {500001, 0, {Row(0) - 2, Row(5) - 3, Row(5) - 2, Row(5) - 1, Row(10) - 2, Row(15) - 2, Row(17) - 2}},
        {500001, 3, {Row(0) - 2, Row(5) - 2, Row(7) - 2}},
    };
    for (const auto& c : cases) {
        CQuoteModule m;
        m.m_nBoardMode = c.mode;
        m.SetStockID(c.id);
        m.Size(kBoard);
        Canvas canvas(300, 460);
        m.Draw(&canvas.dc, 1);
        EXPECT_EQ(Separators(canvas), c.ys) << c.id << " mode " << c.mode;
    }
}

TEST_F(QuoteBoardTest, TheCompactOrderBookMovesItsPricesIntoTheLabelRoom) {
    CQuoteModule full, compact;
    compact.m_nBoardMode = 2;
    for (CQuoteModule* m : {&full, &compact}) {
        m->SetStockID(kQuoteBoardTestShare);
        m->Size(kBoard);
        Levels(*m, std::vector<float>(10, 500));
    }
    Canvas a(300, 460), b(300, 460);
    full.Draw(&a.dc, 1);
    compact.Draw(&b.dc, 1);
    const std::vector<CRect> wide = Bars(a), thin = Bars(b);
    ASSERT_EQ(wide.size(), 10u);
    ASSERT_EQ(thin.size(), 10u);
    CFont* old = a.dc.SelectObject(&view->m_fontSys1);
    const int label = a.dc.GetTextExtent("卖⑤").cx;
    a.dc.SelectObject(old);
    EXPECT_EQ(thin[0].left, wide[0].left - label) << "the price cell and its bar start further left";
    // Two pixels high in the compact book, six (seven for an odd row) in the full board.
    const int room = h() - 5;
    EXPECT_EQ(thin[0].Height(), 2);
    EXPECT_EQ(wide[0].Height(), room - 2 * ((room - 6) / 2));
}

TEST_F(QuoteBoardTest, IndexBoardsShowTheirRows) {
    AddStock(1, "上证指数", STOCK_SH_INDEX, 3000.0f);
    const struct {
        int mode;
        std::vector<const char8_t*> shown;
        std::vector<const char8_t*> hidden;
    } cases[] = {
        {0, {u8"最新指数", u8"总成交额", u8"跌家数"}, {}},
        {2, {u8"最新指数", u8"总成交额"}, {u8"涨家数"}},
        {3, {u8"涨家数", u8"平家数", u8"跌家数"}, {u8"最新指数"}},
    };
    for (const auto& c : cases) {
        CQuoteModule m;
        m.m_nBoardMode = c.mode;
        m.SetStockID(1);
        m.Size(kBoard);
        Canvas canvas(300, 460);
        m.Draw(&canvas.dc, 1);
        for (const char8_t* t : c.shown) EXPECT_NE(canvas.FindText(U8(t)), nullptr) << c.mode << U8(t);
        for (const char8_t* t : c.hidden) EXPECT_EQ(canvas.FindText(U8(t)), nullptr) << c.mode << U8(t);
    }
}

// The summary's figures in their own forms: share capital (kept in 10,000 shares) with its
// unit, 委差 in whole hands, a speed that rounds to zero without a minus sign, and an index's
// member counts as whole numbers.
TEST_F(QuoteBoardTest, SummaryFiguresShowInTheirOwnForms) {
    CQuoteModule m;
    m.SetStockID(kQuoteBoardTestShare);
    m.Size(kBoard);
    auto set = [&m](short id, float value) {
        for (CField& f : m.m_Fields)
            if (f.m_nFieldID == id) f.m_fValue = value;
    };
    set(90, 13635.0f);
    set(94, 10100.0f);
    set(65, -200000.0f);
    set(69, -0.001f);
    Canvas canvas(300, 460);
    m.Draw(&canvas.dc, 1);
    for (const char8_t* text : {u8"1.36亿", u8"1.01亿", u8"-2000", u8"0.00%"})
        EXPECT_NE(canvas.FindText(U8(text)), nullptr) << U8(text);
    for (const char8_t* text : {u8"13635.00", u8"-2000.00", u8"-0.00%"})
        EXPECT_EQ(canvas.FindText(U8(text)), nullptr) << U8(text);

    AddStock(1, "上证指数", STOCK_SH_INDEX, 3000.0f);
    CQuoteModule index;
    index.m_nBoardMode = 3;
    index.SetStockID(1);
    index.Size(kBoard);
    index.m_Fields[0].m_fValue = 75;    // rising
    index.m_Fields[1].m_fValue = 8;     // unchanged
    index.m_Fields[2].m_fValue = 1203;  // falling
    canvas.Clear();
    index.Draw(&canvas.dc, 1);
    for (const char* text : {"75", "8", "1203"}) EXPECT_NE(canvas.FindText(text), nullptr) << text;
    EXPECT_EQ(canvas.FindText("75.00"), nullptr);
}

// Amplitude and turnover are percentages without a direction: each shows its "%" (no "+"),
// on the index board's 指数振幅 row as on the stock board's 换手.
TEST_F(QuoteBoardTest, AmplitudeAndTurnoverShowAsPercentages) {
    AddStock(1, "上证指数", STOCK_SH_INDEX, 3000.0f);
    const struct {
        LONG stock;
        short field;
        float value;
        const char* shown;
        std::vector<const char*> notShown;
    } cases[] = {
        {1, 67, 0.55f, "0.55%", {"0.55", "+0.55%"}},
        {kQuoteBoardTestShare, 71, 1.2f, "1.20%", {"1.20", "+1.20%"}},
    };
    for (const auto& c : cases) {
        CQuoteModule m;
        m.SetStockID(c.stock);
        m.Size(kBoard);
        int cells = 0;
        for (CField& f : m.m_Fields)
            if (f.m_nFieldID == c.field) {
                f.m_fValue = c.value;
                ++cells;
            }
        ASSERT_GT(cells, 0) << c.field;
        Canvas canvas(300, 460);
        m.Draw(&canvas.dc, 1);
        EXPECT_NE(canvas.FindText(c.shown), nullptr) << c.field << " " << c.shown;
        for (const char* text : c.notShown)
            EXPECT_EQ(canvas.FindText(text), nullptr) << c.field << " " << text;
    }
}

TEST_F(QuoteBoardTest, TheMetalsTableFormatsItsOwnValues) {
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    CQuoteModule m;
    m.SetStockID(4395001);
    m.Size(kBoard);
    GjsQuoteRecord rec;
    rec.stockId = 4395001;
    rec.prevClose = 450;
    rec.last = 454.5f;
    rec.open = 449;
    rec.askPrice[0] = 454.6f;
    rec.askVolume[0] = 10;
    std::string packet = std::string(44, '\0') + GjsQuoteRecordBytes(rec);
    ASSERT_TRUE(m.ReadGjsRecord(packet.data(), packet.size()));
    Canvas canvas(300, 460);
    m.Draw(&canvas.dc, 1);
    // Right-aligned numbers are drawn without the blanks that pad them to ten characters.
    const auto* last = canvas.FindText("454.500");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->textColor, RGB(255, 0, 0));
    const auto* open = canvas.FindText("449.000");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->textColor, RGB(0, 255, 0));
    EXPECT_NE(canvas.FindText("4.50"), nullptr) << "the change";
    EXPECT_NE(canvas.FindText(U8(u8"委比%")), nullptr);
    EXPECT_EQ(canvas.FindText(U8(u8"卖⑤")), nullptr) << "not the stock board";

    // Over a previous close of 0 the change and its percentage show the no-value mark.
    rec.prevClose = 0;
    packet = std::string(44, '\0') + GjsQuoteRecordBytes(rec);
    ASSERT_TRUE(m.ReadGjsRecord(packet.data(), packet.size()));
    canvas.Clear();
    m.Draw(&canvas.dc, 1);
    EXPECT_EQ(canvas.FindText("454.50"), nullptr);
    int marks = 0;
    for (const std::string& t : canvas.Texts()) marks += t == "--";
    EXPECT_EQ(marks, 6) << "均价, 量比, 换手, 市盈, 涨跌, 涨幅%";
}

// ---- The panel view --------------------------------------------------------------------------

class L1QuoteViewTest : public QuoteBoardTest {
protected:
    void SetUp() override {
        QuoteBoardTest::SetUp();
        ASSERT_TRUE(panelHost.Make(RECT{0, 0, 300, 460}));
    }
    void TearDown() override {
        if (::IsWindow(panelHost.m_hWnd)) panelHost.DestroyWindow();
        QuoteBoardTest::TearDown();
    }
    shelltest::HostWnd panelHost;
};

TEST_F(L1QuoteViewTest, StripsAndOffsets) {
    auto* v = new CL1QuoteView;
    v->SetBorderLineEnable(1, 0, 1, 1);
    v->SetOffsetRect(4, 6, 3, 0);  // left 4, right 6, top 3, bottom 0
    ASSERT_TRUE(v->Create(CRect(0, 0, 300, 460), &panelHost, 1));
    v->SetStockID(kQuoteBoardTestShare);
    EXPECT_EQ(v->Module()->m_rect, CRect(4, 3, 294, 460)) << "the module area shrinks by every offset";
    v->Invalidate();
    hl::PumpPending();
    const COLORREF border = g_MyUiColor[6];
    EXPECT_EQ(hl::ClientPixel(v->m_hWnd, POINT{1, 200}), border) << "left: flag 1, offset 4";
    EXPECT_EQ(hl::ClientPixel(v->m_hWnd, POINT{297, 200}), border) << "right: flag 1, offset 6";
    EXPECT_NE(hl::ClientPixel(v->m_hWnd, POINT{150, 1}), border) << "top: flag 0, no strip";
    v->DestroyWindow();
    delete v;
}

TEST_F(L1QuoteViewTest, ModeAndStockRoundTripThroughTheLayoutFile) {
    const std::string file = (testsupport::MakeTempDir("layout") / "pane.ws").string();
    CL1QuoteView saved;
    saved.SetMode(2);
    saved.SetStockID(kQuoteBoardTestShare);
    saved.layout_save(file.c_str(), "UNIT3");
    char text[32] = {};
    GetPrivateProfileString("UNIT3", "MODE_TYPE", "", text, sizeof text, file.c_str());
    EXPECT_STREQ(text, "2");
    GetPrivateProfileString("UNIT3", "stockid", "", text, sizeof text, file.c_str());
    EXPECT_STREQ(text, "600036");

    CL1QuoteView loaded;
    loaded.layout_load(file.c_str(), "UNIT3");
    EXPECT_EQ(loaded.Module()->m_nBoardMode, 2);
    EXPECT_EQ(loaded.GetStockID(), kQuoteBoardTestShare);
    EXPECT_EQ(loaded.m_strLayoutSection, "UNIT3");

    // Only the mode present: the stock stays.
    WritePrivateProfileString("UNIT4", "MODE_TYPE", "3", file.c_str());
    loaded.layout_load(file.c_str(), "UNIT4");
    EXPECT_EQ(loaded.Module()->m_nBoardMode, 3);
    EXPECT_EQ(loaded.GetStockID(), kQuoteBoardTestShare);
    // Missing names change nothing.
    loaded.layout_load(nullptr, "UNIT3");
    EXPECT_EQ(loaded.Module()->m_nBoardMode, 3);
}

TEST_F(L1QuoteViewTest, PicturesOfTheFourBoards) {
    AddStock(1, "上证指数", STOCK_SH_INDEX, 3000.0f);
    AddStock(500001, "基金金泰", STOCK_SH_FUND, 1.2f)->m_fValue[1] = 1.21f;
    AddStock(4395001, "黄金9999", STOCK_GJS, 450.0f);
    share->m_lUserMark = 2;
    const struct {
        LONG id;
        const char* png;
    } boards[] = {{kQuoteBoardTestShare, "l1_stock_board.png"},
                  {1, "l1_index_board.png"},
                  {500001, "l1_fund_board.png"},
                  {4395001, "l1_metals_board.png"}};
    for (const auto& b : boards) {
        auto* v = new CL1QuoteView;
        v->SetBorderLineEnable(1, 0, 0, 0);
        ASSERT_TRUE(v->Create(CRect(0, 0, 300, 460), &panelHost, 1));
        v->SetStockID(b.id);
        CQuoteModule& m = *v->Module();
        m.m_crMark[1] = RGB(255, 160, 0);
        CStock* s = g_MyGetStock(b.id);
        const float pre = s->GetValue(0);
        const float step = pre > 100 ? 0.5f : (pre < 5 ? 0.001f : 0.01f);
        // The summary from the stock table (the refresh of every request), the levels after.
        const float last = pre + 12 * step;
        const struct {
            short id;
            float value;
        } fields[] = {{1, pre + 3 * step},
                      {2, last},
                      {3, last + 5 * step},
                      {4, pre - 4 * step},
                      {5, 1284500},
                      {6, 1.28e8f},
                      {48, 320},
                      {60, pre + 6 * step},
                      {61, 1.32f},
                      {62, last - pre},
                      {63, (last - pre) * 100 / pre},
                      {64, 12.5f},
                      {65, 3150},
                      {66, 654300},
                      {51, 630200},
                      {67, 2.1f},
                      {69, 0.12f},
                      {70, 8.4f},
                      {71, 0.37f},
                      {83, 1.214f},
                      {84, 3.02f}};
        for (const auto& f : fields) s->m_fValue[f.id] = f.value;
        v->RequestData();  // not connected: the refresh only
        for (int k = 0; k < 10; ++k) {
            m.m_Fields[2 * k].m_fValue =
                k < 5 ? last + step * static_cast<float>(5 - k) : last - step * static_cast<float>(k - 4);
            m.m_Fields[2 * k].m_fPreClose = pre;
            m.m_Fields[2 * k + 1].m_fValue = static_cast<float>(100 * (3 + (k * 7) % 11));
        }
        if (b.id == 4395001) {
            GjsQuoteRecord rec;
            rec.stockId = 4395001;
            rec.prevClose = 450;
            rec.last = 452.5f;
            rec.open = 449;
            rec.high = 455;
            rec.low = 447.5f;
            rec.settle = 451.2f;
            rec.totalVolume = 12840;
            rec.lastVolume = 6;
            for (int i = 0; i < 5; ++i) {
                rec.askPrice[i] = 452.6f + 0.1f * static_cast<float>(i);
                rec.askVolume[i] = static_cast<float>(4 + i);
                rec.bidPrice[i] = 452.4f - 0.1f * static_cast<float>(i);
                rec.bidVolume[i] = static_cast<float>(9 - i);
            }
            const std::string packet = std::string(44, '\0') + GjsQuoteRecordBytes(rec);
            ASSERT_TRUE(m.ReadGjsRecord(packet.data(), packet.size()));
        }
        v->Invalidate();
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(panelHost.m_hWnd, (testsupport::PictureFolder() / b.png).string()))
            << b.png;
        v->DestroyWindow();
        delete v;
    }
}

// The metals table at the widths the main quote page gives its board on screens of 1024, 1920
// and 2560 pixels (and a column narrower than any of them): a contract of four-digit prices and
// six-digit volumes keeps every figure whole inside the board. Where the board is wide enough
// the prices keep their three decimals; a narrower one drops decimals, never leading digits.
TEST_F(L1QuoteViewTest, TheMetalsTableKeepsEveryFigureWholeAtEveryBoardWidth) {
    AddStock(4400111, "美黄金2512", 0, 2079.5f);
    GjsQuoteRecord rec;
    rec.stockId = 4400111;
    rec.prevClose = 2079.5f;
    rec.last = 2059.33f;
    rec.open = 2101.37f;
    rec.high = 2106.85f;
    rec.low = 2052.15f;
    rec.totalVolume = 346121;
    rec.lastVolume = 166;
    for (int i = 0; i < 5; ++i) {
        rec.askPrice[i] = 2059.43f + 0.1f * static_cast<float>(i);
        rec.bidPrice[i] = 2059.23f - 0.1f * static_cast<float>(i);
        rec.askVolume[i] = 48;
        rec.bidVolume[i] = 13;
    }
    const std::string packet = std::string(44, '\0') + GjsQuoteRecordBytes(rec);
    struct Case {
        int width;
        int decimals;  // the prices show at least these (-1: rounded to whole numbers, not read)
    } cases[] = {{170, -1}, {208, 2}, {390, 3}, {520, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CQuoteModule m;
        m.SetStockID(4400111);
        const CRect board(0, 0, c.width, 460);
        m.Size(board);
        ASSERT_TRUE(m.ReadGjsRecord(packet.data(), packet.size()));
        Canvas canvas(c.width, 460);
        m.Draw(&canvas.dc, 1);
        CFont* old = canvas.dc.SelectObject(&view->m_fontSys1);
        int figures = 0;
        for (const platform::DrawCall& call : canvas.Calls(platform::DrawKind::Text)) {
            if (call.rect.top < board.top + h() + 3) continue;  // the title line
            const int width =
                static_cast<int>(canvas.dc.GetTextExtent(platform::Utf8ToGbk(call.text).c_str()).cx);
            EXPECT_GE(call.rect.left, board.left) << call.text;
            EXPECT_LE(call.rect.right, board.right) << call.text;
            EXPECT_LE(width, call.rect.right - call.rect.left) << call.text << " cut in its cell";
            ++figures;
        }
        canvas.dc.SelectObject(old);
        EXPECT_EQ(figures, 40);
        if (c.decimals < 0) continue;
        for (const std::string price : {"2059.430", "2059.330", "2101.370", "2106.850", "2052.150"}) {
            const std::string shown = price.substr(0, static_cast<size_t>(5 + c.decimals));
            EXPECT_NE(canvas.FindText(shown), nullptr) << shown;
        }
        EXPECT_NE(canvas.FindText("346121"), nullptr);
        EXPECT_NE(canvas.FindText("400111"), nullptr) << "the title's code is the stock table's";
        // The board's own order figures: 外盘 the five bid volumes, 内盘 the five ask volumes, 委差
        // their difference and 委比% its share of their sum.
        for (const char* figure : {"65", "240", "175", "57.38"})
            EXPECT_NE(canvas.FindText(figure), nullptr) << figure;
        // As a person sees it, in a board of that width.
        if (c.width != 208 && c.width != 390) continue;
        panelHost.MoveWindow(0, 0, c.width, 460);
        auto* v = new CL1QuoteView;
        ASSERT_TRUE(v->Create(CRect(0, 0, c.width, 460), &panelHost, 1));
        v->SetStockID(4400111);
        ASSERT_TRUE(v->Module()->ReadGjsRecord(packet.data(), packet.size()));
        v->Invalidate();
        hl::PumpPending();
        const std::string png = "l1_metals_board_" + std::to_string(c.width) + ".png";
        EXPECT_TRUE(hl::SaveWindowPng(panelHost.m_hWnd, (testsupport::PictureFolder() / png).string()))
            << png;
        v->DestroyWindow();
        delete v;
    }
}

}  // namespace
