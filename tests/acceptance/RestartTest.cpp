// A restart as a person makes one: on a stock's charts a system indicator's parameter is changed
// (MACD's SHORT 12 -> 8 through 调整指标参数), a condition alert is set (股价高于 a price) and the
// intraday chart's automatic overlays are chosen; the program is left through 系统 → 退出系统 and
// started again on the same program folder. The next start shows all three: the intraday chart
// with both overlays and the alert's level in its title, the K-line chart's MACD with the new
// parameter, and the alert on (its list comes without asking) with the stock's condition in the
// list of the alert's settings.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/MarketPath.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kAlertSettingsButtonId = 1051;  // 设置 under the alert's list
constexpr int kAlertConditionsId = 1031;      // the list of conditions of 条件预警设置
constexpr int kCancelButtonId = 2;

std::string RestartCents(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string RestartNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return "[" + out + "]";
}

}  // namespace

class RestartScenario : public Acceptance {
protected:
    // Whether the pages' chart shows `text` (waiting for it).
    bool ChartShows(const std::string& text) {
        return WaitFor([&] { return DrawnJoined(ChildView()).find(text) != std::string::npos; });
    }
    // Waits until the intraday chart's title shows exactly these overlays.
    bool OverlaysAre(const std::vector<std::string>& names) {
        return WaitFor([&] { return IntradayOverlays() == names; }, 15000);
    }
    // F5 on the stock's intraday chart: its K-line chart, whose first start shows a MACD pane
    // among its panes, titled with its parameters.
    bool KLineShowsMacd(const std::string& values) {
        Key(keys::F5);
        return ChartShows(kMacdTitle + "|(" + values + ")");
    }
    // Where the pages show the chart, what they drew (for a failure's message).
    std::string ChartTexts() { return DrawnJoined(ChildView()).substr(0, 800); }

    const std::string kMacdTitle = U8(u8"平滑异同平均");
};

TEST_P(RestartScenario, AParameterAnAlertAndTheOverlaysAreThereAfterAnExitFromTheMenu) {
    ASSERT_TRUE(servers->Start());
    keepFolder = true;
    const std::string code = "600000", name = U8(u8"恒信机械");
    const std::string composite = U8(u8"上证指数"), industry = U8(u8"机械");

    // A price between where the stock stands and its limit: the market stands still in this
    // scenario, so the alert is set and kept but never met.
    std::string price;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const quotesim::SimStock& s : servers->market.Stocks()) {
            if (s.isIndex || s.codeText != code) continue;
            ASSERT_EQ(platform::GbkToUtf8(s.name), name);
            const float now = quotesim::SnapshotValue(s, 2);
            const float limit = quotesim::LimitUpPrice(s.prevClose);
            ASSERT_LT(now, limit - 0.1f) << "the stock stands at its limit";
            price = RestartCents(static_cast<float>(static_cast<int>((now + limit) / 2 * 100)) / 100);
        }
    }
    ASSERT_FALSE(price.empty()) << "the market has no " << code;

    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(TableInFront());
    ASSERT_TRUE(OpenByTyping(code, name));
    EXPECT_TRUE(OverlaysAre({})) << RestartNames(IntradayOverlays());

    // (1) The automatic overlays: the stock's market index and its industry.
    ASSERT_TRUE(ChooseOverlayItem(U8(u8"自动叠加对应大盘")));
    ASSERT_TRUE(ChooseOverlayItem(U8(u8"自动叠加对应行业")));
    ASSERT_TRUE(OverlaysAre({composite, industry})) << RestartNames(IntradayOverlays());

    // (2) A condition alert on the stock, switched on when the program asks.
    ASSERT_TRUE(SetPriceAboveAlert(U8(u8"条件预警 ") + code + " " + name, price, "restart_alert_editor"));
    ASSERT_TRUE(AnswerOk(U8(u8"条件预警没有打开,你是否打开？")));
    ASSERT_TRUE(ChartShows(U8(u8"上破价 ") + price)) << ChartTexts();
    Png(MainFrame(), "restart_intraday_set");

    // (3) MACD's SHORT changed to 8 on the K-line chart.
    ASSERT_TRUE(KLineShowsMacd("12,26,9")) << ChartTexts();
    const Window list = ChangeIndicatorParameter(ChildView(), kMacdTitle, "SHORT", "8");
    ASSERT_TRUE(list);
    ASSERT_TRUE(ConfirmIndicatorParameters(list));
    ASSERT_TRUE(ChartShows(kMacdTitle + "|(8,26,9)")) << ChartTexts();
    Png(MainFrame(), "restart_kline_set");

    // The alert was not met: its list did not come up by itself.
    EXPECT_FALSE(Captioned(U8(u8"条件预警")));

    // A normal exit, as a person chooses it from the menu; a new start on the same folder.
    ASSERT_TRUE(ExitFromMenu());
    ASSERT_TRUE(LogIn());

    // The alert is on: the bottom bar's button shows its list without asking, and the list of
    // its settings holds the stock's condition.
    const Window alerts = ShowAlertList();
    ASSERT_TRUE(alerts) << (MessageBox(U8(u8"条件预警没有打开"))
                                ? "the alert is off: the program asks to switch it on"
                                : "no alert list came");
    EXPECT_FALSE(MessageBox(U8(u8"条件预警没有打开"))) << "the alert is on: no question";
    EXPECT_TRUE(WaitFor([&] {
        return DrawnJoined(alerts).find(U8(u8"正在按条件监视1只股票")) != std::string::npos;
    })) << DrawnJoined(alerts);
    Png(alerts, "restart_alert_list");
    ClickCentre(Child(alerts, "Button", kAlertSettingsButtonId));
    Window settings;
    ASSERT_TRUE(WaitFor([&] { return bool(settings = Captioned(U8(u8"条件预警设置"))); }));
    const Window conditions = Child(settings, "ListBox", kAlertConditionsId);
    ASSERT_TRUE(conditions);
    const std::string line = code + " " + name + "  " + U8(u8"股价高于") + price;
    EXPECT_TRUE(WaitFor([&] { return DrawnJoined(conditions).find(line) != std::string::npos; }))
        << "not in the list: " << line << "; it shows " << DrawnJoined(conditions);
    Png(settings, "restart_alert_conditions");
    ClickCentre(Child(settings, "Button", kCancelButtonId));
    ASSERT_TRUE(WaitFor([&] { return !Captioned(U8(u8"条件预警设置")); }));
    Key(keys::Escape);  // the alert's list closed (hidden) again
    ASSERT_TRUE(WaitFor([&] { return !Captioned(U8(u8"条件预警")); }));

    // The stock's intraday chart comes with both overlays and the alert's level.
    ASSERT_TRUE(TableInFront());
    ASSERT_TRUE(OpenByTyping(code, name));
    EXPECT_TRUE(OverlaysAre({composite, industry})) << RestartNames(IntradayOverlays());
    EXPECT_TRUE(ChartShows(U8(u8"上破价 ") + price)) << ChartTexts();
    Png(MainFrame(), "restart_intraday_after");

    // Its K-line chart draws MACD with the parameter set.
    EXPECT_TRUE(KLineShowsMacd("8,26,9")) << "the parameter is lost: " << ChartTexts();
    Png(MainFrame(), "restart_kline_after");
    EXPECT_TRUE(ExitFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Displays, RestartScenario, ::testing::Values(Display::Headless, Display::Gtk),
                         DisplayName);

}  // namespace acceptance
