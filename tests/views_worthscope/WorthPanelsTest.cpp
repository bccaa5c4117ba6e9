// The value panels against the simulator: the finance analysis shows the company's reports as
// F10 and the finance file have them, the dynamic valuation values today as the quote board
// does and moves with the price, and the value radar scores the stock and its industry from
// the finance file and the board's ratios; their pictures at the side column's widths and on a
// page.
#include "TickerFixture.h"

#include "views/worthscope/FinanceTable.h"
#include "views/worthscope/WorthData.h"
#include "views/worthscope/WorthPanels.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/FinanceData.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/CodePage.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Paint.h"
#include "platform/user/PaintRecording.h"

#include "tools/quotesim/BaseDataPackage.h"
#include "tools/quotesim/Company.h"
#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include "support/TestSupport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace hl = platform::display::headless;
using testsupport::U8;

constexpr LONG kShare = 600000;

std::string Fixed(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

class WorthPanelsTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        ASSERT_TRUE(host.Make(RECT{0, 0, 1000, 640}));
        // The shipped colour scheme: red rises, green falls on black.
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(m_savedColours));
        const fs::path uic = testsupport::ProgramFolder() / "defineuser" / "uic";
        fs::create_directories(uic);
        fs::copy_file(testsupport::SourceDir() / fs::path(u8"resources/defineuser/uic/传统配色.uic"),
                      uic / fs::path(u8"传统配色.uic"), fs::copy_options::overwrite_existing);
        g_MyLoadUIColor("传统配色", g_MyUiColor);
        // The base data as the package brings them: finance and ex-rights files, block files.
        std::vector<quotesim::PackageEntry> package;
        quotesim::AddExRightsFiles(package, market);
        for (const quotesim::PackageEntry& e : package) {
            const int file = e.name == "base/Finance.dat" ? FILE_FINANCE : FILE_POWER;
            const fs::path path(platform::ToNativePath(g_MyGetFilePath(file).GetString()));
            fs::create_directories(path.parent_path());
            testsupport::WriteBytes(path, e.data);
        }
        g_MyLoadFinance();
        g_MyLoadPower();
        const fs::path groups(platform::ToNativePath(g_MyGetFilePath(FILE_GROUP_DIR).GetString()));
        fs::remove_all(groups);
        ASSERT_TRUE(quotesim::WriteBlockFiles(market, groups));
        // The industry marks the terminal sets from the block files.
        for (const auto& [id, place] : quotesim::Placements(market))
            if (CStock* s = g_MyGetStock(static_cast<LONG>(id)))
                s->m_lIndustryID = static_cast<LONG>(place.industryId);
    }
    void TearDown() override {
        host.DestroyWindow();
        g_MyRemoveFinance();
        std::copy(std::begin(m_savedColours), std::end(m_savedColours), std::begin(g_MyUiColor));
        TickerFixture::TearDown();
    }
    // The company's report file where the downloader puts it.
    CString PutReports(LONG id) {
        const CStock* stock = g_MyGetStock(id);
        const CString local = worthscope::ReportLocalPath(*stock);
        const fs::path path(platform::ToNativePath(local.GetString()));
        fs::create_directories(path.parent_path());
        testsupport::WriteBytes(
            path, quotesim::ReportFileBytes(quotesim::CompanyOf(*market.Find(static_cast<uint32_t>(id)))));
        return local;
    }
    std::string Drawn(CWnd& panel) {
        std::string out;
        for (const std::string& t : platform::ui::RecordRepaint(panel.m_hWnd)->Texts()) out += t + "|";
        return out;
    }
    // The panel's picture: the host window cut to the panel.
    void Png(CWnd& panel, const char* name) {
        CRect rc;
        panel.GetWindowRect(&rc);
        host.MoveWindow(0, 0, rc.Width(), rc.Height());
        ::RedrawWindow(host.m_hWnd, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Drain();
        EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / name).string()));
        host.MoveWindow(0, 0, 1000, 640);
        Drain();
    }
    std::vector<float> Row(LONG id) {
        std::lock_guard<std::mutex> lock(market.Mutex());
        return quotesim::FinanceRow(*market.Find(static_cast<uint32_t>(id)));
    }

    shelltest::HostWnd host;

private:
    DWORD m_savedColours[64] = {};
};

TEST_F(WorthPanelsTest, TheFinanceAnalysisIsTheCompanysReports) {
    CStockFinanceAnalView finance;
    ASSERT_TRUE(finance.Create(CRect(0, 0, 226, 520), &host, 100));
    finance.SetStockID(kShare);
    const CString local = PutReports(kShare);
    // The downloader's report of the stock's file loads it; another stock's file is not taken.
    EXPECT_FALSE(finance.TakeReportFile(local + ".other"));
    finance.SendMessage(kMsgDownLoadFileComplete, reinterpret_cast<WPARAM>(local.GetString()), 1);
    ASSERT_TRUE(finance.ReportsHeld());
    const std::vector<float> row = Row(kShare);
    const worthscope::Report& newest = finance.Reports().front();
    // The newest report is the finance file's row: earnings and book value per share, capital.
    EXPECT_EQ(Fixed("%.3f", newest.Eps()), Fixed("%.3f", row[10]));
    EXPECT_EQ(Fixed("%.2f", newest.BookPerShare()), Fixed("%.2f", row[5]));
    EXPECT_FLOAT_EQ(newest.totalShares, row[0]);
    EXPECT_FLOAT_EQ(newest.DebtRatio(), row[18]);
    std::string texts = Drawn(finance);
    for (const worthscope::FinanceMetric& m : worthscope::kFinanceMetricRows) {
        EXPECT_NE(texts.find(platform::GbkToUtf8(m.label)), std::string::npos) << texts;
        EXPECT_NE(texts.find(platform::GbkToUtf8(worthscope::MetricText(m, newest).GetString())),
                  std::string::npos)
            << texts;
    }
    Png(finance, "worthscope_finance_analysis_narrow.png");
    // A wider column shows more reports, newest first.
    finance.MoveWindow(0, 0, 587, 520);
    texts = Drawn(finance);
    EXPECT_NE(texts.find(platform::GbkToUtf8(finance.Reports()[3].Name().GetString())), std::string::npos)
        << texts;
    Png(finance, "worthscope_finance_analysis_wide.png");
    // Another stock: nothing of the first stays.
    finance.SetStockID(1000001);
    EXPECT_FALSE(finance.ReportsHeld());
}

TEST_F(WorthPanelsTest, TheDynamicValuationValuesTodayAsTheBoard) {
    CDynamicValueView value;
    ASSERT_TRUE(value.Create(CRect(0, 0, 226, 520), &host, 100));
    value.SetStockID(kShare);
    PutReports(kShare);
    value.RequestData();
    ASSERT_TRUE(PumpUntil(
        [&] {
            value.ProcData(1);
            return value.PeBands().count > 0;
        },
        5000));
    float boardPe = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        boardPe = quotesim::SnapshotValue(*market.Find(kShare), 70);
    }
    EXPECT_NEAR(value.PeBands().current, boardPe, 0.005) << "today's ratio is the board's";
    EXPECT_LE(value.PeBands().least, value.PeBands().median);
    EXPECT_LE(value.PeBands().median, value.PeBands().largest);
    EXPECT_GT(value.Ratios().size(), 600u) << "three years of days";
    const std::string texts = Drawn(value);
    EXPECT_NE(texts.find(U8(u8"市盈率(TTM) ") + Fixed("%.2f", value.PeBands().current)), std::string::npos)
        << texts;
    EXPECT_NE(texts.find(U8(u8"历史分位")), std::string::npos) << texts;
    Png(value, "worthscope_dynamic_value_narrow.png");
    // The price moves: today's ratio moves with it.
    const float before = value.PeBands().current;
    for (int i = 0; i < 10 && value.PeBands().current == before; ++i) {
        market.Advance();
        PumpUntil(
            [&] {
                value.ProcData(1);
                return value.PeBands().current != before;
            },
            300);
    }
    EXPECT_NE(value.PeBands().current, before);
    value.MoveWindow(0, 0, 587, 600);
    Png(value, "worthscope_dynamic_value_wide.png");
}

// Without a stock the radar page says so in its middle, not in the middle of the radar's
// square at its left.
TEST_F(WorthPanelsTest, TheValueRadarWithoutAStockSaysSoInTheMiddleOfThePage) {
    g_MyCurStockID = 1;  // an index: no company to score
    CValueRaderView radar;
    ASSERT_TRUE(radar.Create(CRect(0, 0, 1000, 600), &host, 51));
    radar.RequestData();
    ASSERT_EQ(g_MyGetStock(radar.GetStockID()), nullptr);
    const std::string notice = platform::GbkToUtf8(CValueRaderView::kNoStockNotice);
    const auto recording = platform::ui::RecordRepaint(radar.m_hWnd);
    const platform::DrawCall* shown = nullptr;
    for (const platform::DrawCall& c : recording->CallsOf(platform::DrawKind::Text))
        if (c.text == notice) shown = &c;
    ASSERT_NE(shown, nullptr);
    const CRect rc(shown->rect);
    EXPECT_NEAR(rc.CenterPoint().x, 500, 2);
    EXPECT_GT(rc.CenterPoint().y, 200);
    EXPECT_LT(rc.CenterPoint().y, 400);
    Png(radar, "worthscope_value_radar_no_stock.png");
}

TEST_F(WorthPanelsTest, TheValueRadarOfTheCurrentStockOverItsIndustry) {
    g_MyCurStockID = kShare;
    CValueRaderView radar;
    ASSERT_TRUE(radar.Create(CRect(0, 0, 1000, 600), &host, 51));
    radar.RequestData();
    EXPECT_EQ(radar.GetStockID(), kShare) << "the page takes the current stock";
    ASSERT_TRUE(PumpUntil(
        [&] {
            radar.ProcData(1);
            return radar.StockFigures().pe.has_value() && radar.StockFigures().momentum.has_value() &&
                   radar.IndustryFigures().momentum.has_value();
        },
        5000));
    const std::vector<float> row = Row(kShare);
    float boardPe = 0, sum = 0;
    int earning = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        boardPe = quotesim::SnapshotValue(*market.Find(kShare), 70);
        const quotesim::SimPlacement place = quotesim::PlacementOf(market, kShare);
        for (const quotesim::NamedBlock& b : quotesim::NamedBlocks(market)) {
            if (b.indexId != place.industryId) continue;
            for (uint32_t id : b.ids) {
                const float pe = quotesim::SnapshotValue(*market.Find(id), 70);
                if (pe > 0) {
                    sum += pe;
                    ++earning;
                }
            }
        }
    }
    EXPECT_FLOAT_EQ(*radar.StockFigures().pe, boardPe);
    EXPECT_FLOAT_EQ(*radar.StockFigures().growth, row[13]);
    EXPECT_FLOAT_EQ(*radar.StockFigures().debtRatio, row[18]);
    ASSERT_GT(earning, 0);
    EXPECT_NEAR(*radar.IndustryFigures().pe, sum / static_cast<float>(earning), 0.01);
    const auto scores = radar.StockScores();
    for (bool held : scores.held) EXPECT_TRUE(held);
    const std::string texts = Drawn(radar);
    for (const char* axis : worthscope::kRadarAxisNames)
        EXPECT_NE(texts.find(platform::GbkToUtf8(axis)), std::string::npos);
    EXPECT_NE(texts.find(U8(u8"所属行业: ") +
                         platform::GbkToUtf8(g_MyGetStock(radar.IndustryId())->GetName().GetString())),
              std::string::npos)
        << texts;
    Png(radar, "worthscope_value_radar.png");
    // At 1024 x 700 the page is smaller: the table still shows whole.
    radar.MoveWindow(0, 0, 1000, 560);
    Png(radar, "worthscope_value_radar_1024.png");
}

// The radar's 动量 is the holder's change over twenty trading days: a 10-for-10 bonus inside them
// halves the close before it, as the day valuation takes it, and reads as no fall.
TEST_F(WorthPanelsTest, TheRadarsMomentumTakesTheExRightsEventsInsideItsDays) {
    CPowerData bonus{};
    bonus.m_lStockID = kShare;
    bonus.m_lDate = static_cast<LONG>(quotesim::TradingDaysBack(market.TradeDate(), 5));
    bonus.m_fBonus = 10;
    ASSERT_GE(g_MyPowerArray.Add(bonus), 0);
    g_MyCurStockID = kShare;
    CValueRaderView radar;
    ASSERT_TRUE(radar.Create(CRect(0, 0, 1000, 600), &host, 51));
    radar.RequestData();
    ASSERT_TRUE(PumpUntil(
        [&] {
            radar.ProcData(1);
            return radar.StockFigures().momentum.has_value();
        },
        5000));
    float now = 0, then = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock& s = *market.Find(kShare);
        now = quotesim::DayBarBack(s, 0).close;
        then = quotesim::DayBarBack(s, 20).close;
    }
    ASSERT_GT(then, 0);
    EXPECT_NEAR(*radar.StockFigures().momentum, (now / (then / 2) - 1) * 100, 0.01);
}

}  // namespace
