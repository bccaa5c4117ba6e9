// The market radar and the user alert against the simulator's quote server: switched on, they
// ask for the market's live table, find in its pushes the moves and the conditions the user chose
// and list them newest first in their window at the lower right of the child view, which opens a
// stock on a double-click; the user alert's list comes up by itself with its first alert. Each
// window is also saved as PNG.
#include "TickerFixture.h"

#include "outside/sweepview/Radar.h"
#include "outside/sweepview/RadarDialogs.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

// The colours of the scheme the terminal ships, for pictures a person would see.
void LoadShippedColours() {
    const std::string bytes =
        testsupport::ReadBytes(testsupport::BuildProgramFolder() / "defineuser" / "uic" / u8"传统配色.uic");
    ASSERT_EQ(bytes.size(), sizeof g_MyUiColor);
    std::memcpy(g_MyUiColor, bytes.data(), bytes.size());
}

std::string Gbk(const CString& text) {
    return text.GetString();
}

class RadarListTest : public TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), savedColours);
        LoadShippedColours();
        g_MypRadar = &radar;
        g_MypUserRadar = &user;
        view->onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == appstate::kMsgOpenStock) opened.push_back(static_cast<LONG>(wParam));
        };
    }
    void TearDown() override {
        if (radar.m_bRequested) radar.RemoveData();
        if (user.m_bRequested) user.RemoveData();
        ForgetSettings();
        g_MypRadar = nullptr;
        g_MypUserRadar = nullptr;
        CRadar::m_pChildView = nullptr;
        CUserRadar::m_pChildView = nullptr;
        std::copy(std::begin(savedColours), std::end(savedColours), g_MyUiColor);
        TickerFixture::TearDown();
    }

    static void ForgetSettings() {
        const CString file = sweepview::RadarSettingsFile();
        WritePrivateProfileString("市场雷达", nullptr, nullptr, file.GetString());
        WritePrivateProfileString("条件预警", nullptr, nullptr, file.GetString());
    }

    // The main window and its child view at a size a person uses.
    void Enlarge() {
        host.MoveWindow(0, 0, 1000, 640, TRUE);
        view->MoveWindow(0, 60, 1000, 540, TRUE);
    }

    // A trading day on which a stock of the market runs up to its limit, holds it and opens it;
    // the clock some minutes before its run.
    void ChooseLimitDay() {
        std::lock_guard<std::mutex> lock(market.Mutex());
        for (int back = 0; back < 60 && !stock; ++back) {
            market.SetClock(quotesim::TradingDaysBack(quotesim::kDefaultTradeDate, back), 1000);
            for (const quotesim::SimStock& s : market.Stocks())
                if (!s.isIndex && s.today.move == quotesim::DayMove::LimitUpOpened) {
                    stock = &s;
                    break;
                }
        }
        ASSERT_NE(stock, nullptr);
        moves = quotesim::MoveMinutesOf(stock->today);
        market.SetClock(market.TradeDate(), quotesim::PositionTime(std::max(1, moves.runStart - kLead)));
    }

    // One market step; the feed then holds what the push showed of the stock. Its price.
    float Step(const datalink::MarketValuesFeed& feed) {
        market.Advance();
        float price = 0, time = 0;
        {
            std::lock_guard<std::mutex> lock(market.Mutex());
            const quotesim::SimStock& s = *market.Find(stock->id);
            price = quotesim::SnapshotValue(s, 2);
            time = quotesim::SnapshotValue(s, 7);
        }
        EXPECT_TRUE(PumpUntil(
            [&] {
                const std::optional<size_t> row = feed.RowOf(static_cast<LONG>(stock->id));
                return row && feed.Value(*row, feed.Column(datalink::kPriceField)) == price &&
                       feed.Value(*row, feed.Column(datalink::kTimeField)) == time;
            },
            5000));
        return price;
    }

    // The notices of the stock, newest first.
    std::vector<sweepview::RadarNotice> NoticesOf(const CRadarDlg& dialog) const {
        std::vector<sweepview::RadarNotice> out;
        for (size_t i = 0; i < dialog.Notices().Size(); ++i)
            if (dialog.Notices().At(i).stockId == static_cast<LONG>(stock->id))
                out.push_back(dialog.Notices().At(i));
        return out;
    }

    void Picture(const CRadarDlg& dialog, const char* file) {
        hl::PumpPending();
        EXPECT_TRUE(hl::SaveWindowPng(dialog.m_hWnd, (testsupport::PictureFolder() / file).string()));
    }

    // The list window sits inside the child view, at its lower right corner.
    void ExpectAtTheViewsLowerRight(const CRadarDlg& dialog) {
        CRect shown, area;
        dialog.GetWindowRect(&shown);
        view->GetWindowRect(&area);
        EXPECT_GE(shown.left, area.left);
        EXPECT_GE(shown.top, area.top);
        EXPECT_LE(shown.right, area.right);
        EXPECT_LE(shown.bottom, area.bottom);
        EXPECT_GT(shown.left, area.CenterPoint().x - shown.Width());
        EXPECT_GT(shown.top, area.CenterPoint().y - shown.Height());
        EXPECT_EQ(::GetWindow(dialog.m_hWnd, GW_OWNER), host.m_hWnd) << "it stays above the main window";
    }

    static constexpr int kLead = 6;
    CRadar radar;
    CUserRadar user;
    const quotesim::SimStock* stock = nullptr;
    quotesim::MoveMinutes moves;
    std::vector<LONG> opened;
    DWORD savedColours[64] = {};
};

TEST_F(RadarListTest, MarketRadarListsTheWatchedMovesOfThePushesAndOpensTheirStock) {
    ChooseLimitDay();
    Enlarge();
    ASSERT_TRUE(Connect());
    radar.InitDialog(view);
    ASSERT_EQ(radar.m_bOn, 0) << "nothing saved: off";

    // With nothing yet the window says what it watches, where a person looks for it.
    radar.ShowRadarDlg();
    CRadarDlg& dialog = *radar.m_pRadarDlg;
    ASSERT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_TRUE(dialog.IsWindowVisible());
    ExpectAtTheViewsLowerRight(dialog);
    EXPECT_NE(Gbk(dialog.ShownNote()).find("已关闭"), std::string::npos);

    // Switched on (as the child view does) watching the limits and the quick rises only.
    radar.m_dwPendingCondition = 0x14;  // 快速拉升, 封涨停板
    radar.SetCondition();
    radar.m_bOn = 1;
    radar.SendData();
    EXPECT_EQ(radar.m_bRequested, 1);
    ASSERT_TRUE(PumpUntil([&] { return radar.Feed().Complete(); }, 5000));
    EXPECT_NE(Gbk(dialog.ShownNote()).find("快速拉升、封涨停板"), std::string::npos)
        << Gbk(dialog.ShownNote());
    Picture(dialog, "radar_market_empty.png");

    std::vector<float> prices;
    for (int i = 0; i < moves.opened - moves.runStart + kLead + 2; ++i) prices.push_back(Step(radar.Feed()));
    const float limitUp = quotesim::LimitUpPrice(stock->prevClose);
    ASSERT_NE(std::find(prices.begin(), prices.end(), limitUp), prices.end());

    // The stock's limit once, at the limit price, and its quick rise before it; no other kinds.
    const std::vector<sweepview::RadarNotice> seen = NoticesOf(dialog);
    int limits = 0, rises = 0;
    for (const sweepview::RadarNotice& n : seen) {
        if (Gbk(n.what) == "封涨停板") {
            ++limits;
            EXPECT_EQ(Gbk(n.figure),
                      Gbk(datalink::MoveFigureText({0, 0, datalink::MoveKind::LimitUp, limitUp})));
            EXPECT_TRUE(n.up);
        } else {
            EXPECT_EQ(Gbk(n.what), "快速拉升");
            ++rises;
        }
    }
    EXPECT_EQ(limits, 1);
    EXPECT_GE(rises, 1);
    for (size_t i = 0; i < dialog.Notices().Size(); ++i) {
        const std::string what = Gbk(dialog.Notices().At(i).what);
        EXPECT_TRUE(what == "封涨停板" || what == "快速拉升") << what;
        if (i > 0) {
            EXPECT_GE(dialog.Notices().At(i - 1).time, dialog.Notices().At(i).time) << "newest first";
        }
    }
    EXPECT_EQ(dialog.m_grid.GetItemCount(), static_cast<int>(dialog.Notices().Size()));
    EXPECT_TRUE(dialog.m_grid.IsWindowVisible());
    Picture(dialog, "radar_market_moves.png");

    // A double-click on the stock's row opens its chart.
    size_t row = 0;
    while (row < dialog.Notices().Size() && dialog.Notices().At(row).stockId != static_cast<LONG>(stock->id))
        ++row;
    ASSERT_LT(row, dialog.Notices().Size());
    dialog.m_grid.m_GridModule.SetStartRow(static_cast<int>(row));
    const CRect cell = dialog.m_grid.RowRect(static_cast<int>(row));
    ASSERT_FALSE(cell.IsRectEmpty());
    dialog.m_grid.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(cell.left + 4, cell.top + 2));
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }, 2000));
    EXPECT_EQ(opened.back(), static_cast<LONG>(stock->id));
    // Enter opens the current row's stock too.
    opened.clear();
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }, 2000));
    EXPECT_EQ(opened.back(), dialog.Notices().At(static_cast<size_t>(dialog.m_grid.m_nCurRow)).stockId);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "the list stays";

    // Switched off, it asks no more and says so; what it found stays listed.
    const size_t listed = dialog.Notices().Size();
    radar.m_bOn = 0;
    radar.RemoveData();
    EXPECT_EQ(radar.m_bRequested, 0);
    EXPECT_EQ(dialog.Notices().Size(), listed);
}

TEST_F(RadarListTest, UserAlertNoticesEachConditionWhenItIsMetAndShowsItsList) {
    ChooseLimitDay();
    Enlarge();
    ASSERT_TRUE(Connect());
    user.InitDialog(view);
    ASSERT_EQ(user.m_bOn, 0);
    ASSERT_TRUE(user.m_arrCondition.empty());

    // The price the run will pass: half way from where it starts to the limit.
    const float limitUp = quotesim::LimitUpPrice(stock->prevClose);
    float start = 0;
    {
        std::lock_guard<std::mutex> lock(market.Mutex());
        start = quotesim::SnapshotValue(*market.Find(stock->id), 2);
    }
    const float above = static_cast<float>(static_cast<int>((start + limitUp) / 2 * 100)) / 100;
    UserRadarCondition c;
    c.lStockID = static_cast<LONG>(stock->id);
    c.nKind = 1;
    c.nBits = 0x1 | 0x100000;  // 股价高于, 涨跌停
    c.fValue[0] = above;
    user.m_arrCondition = {c};
    user.m_bOn = 1;
    user.UpdateCondition();
    user.SendData();
    ASSERT_EQ(user.m_bRequested, 1);
    ASSERT_TRUE(PumpUntil([&] { return user.Feed().Complete(); }, 5000));
    CRadarDlg& dialog = *user.m_pRadarDlg;
    EXPECT_FALSE(::IsWindow(dialog.m_hWnd) && dialog.IsWindowVisible()) << "nothing to show yet";

    std::vector<float> prices;
    for (int i = 0; i < moves.opened - moves.runStart + kLead + 2; ++i) prices.push_back(Step(user.Feed()));
    const size_t crossed =
        std::find_if(prices.begin(), prices.end(), [&](float p) { return p >= above; }) - prices.begin();
    ASSERT_LT(crossed, prices.size());

    // Each met once: the price crossed once and stayed above through the hold.
    const std::vector<sweepview::RadarNotice> seen = NoticesOf(dialog);
    std::vector<std::string> whats;
    for (auto it = seen.rbegin(); it != seen.rend(); ++it) whats.push_back(Gbk(it->what));
    char priceCondition[32];
    std::snprintf(priceCondition, sizeof priceCondition, "股价高于%.2f", above);
    EXPECT_EQ(whats, (std::vector<std::string>{priceCondition, "涨停"}));
    char figure[16];
    std::snprintf(figure, sizeof figure, "%.2f", prices[crossed]);
    EXPECT_EQ(Gbk(seen.back().figure), figure) << "the price of the push that met it";

    // The first alert brought the list up at the lower right of the child view.
    ASSERT_TRUE(::IsWindow(dialog.m_hWnd));
    EXPECT_TRUE(dialog.IsWindowVisible());
    ExpectAtTheViewsLowerRight(dialog);
    Picture(dialog, "radar_user_alerts.png");
}

TEST_F(RadarListTest, UserAlertWithoutConditionsAsksForNothingAndSaysHowToSetOne) {
    ASSERT_TRUE(Connect());
    user.InitDialog(view);
    user.m_bOn = 1;
    user.UpdateCondition();
    user.SendData();
    EXPECT_EQ(user.m_bRequested, 0);
    EXPECT_TRUE(Frames(2118).empty());
    user.ShowRadarDlg();
    ASSERT_TRUE(::IsWindow(user.m_pRadarDlg->m_hWnd));
    EXPECT_NE(Gbk(user.m_pRadarDlg->ShownNote()).find("设置条件预警"), std::string::npos);
    Picture(*user.m_pRadarDlg, "radar_user_no_conditions.png");
}

}  // namespace
}  // namespace shelltest
