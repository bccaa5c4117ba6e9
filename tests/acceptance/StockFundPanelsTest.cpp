// A stock's fund panels beside its charts, as a person reads them: beside the intraday chart,
// the minute under the pointer, and the industry block with the industry's turnover and
// price-earnings ratio; beside the K-line, a stock typed in (the pointer away from the chart)
// shows its day so far at once.

#include "tests/acceptance/Harness.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace acceptance {

namespace {

// The text drawn right of a label on its line (the nearest), or "".
std::string ValueRightOf(const std::vector<DrawnText>& texts, const std::string& label) {
    for (const DrawnText& l : texts) {
        if (l.text != label) continue;
        const DrawnText* value = nullptr;
        for (const DrawnText& t : texts)
            if (std::abs(t.y - l.y) <= 2 && t.x > l.x && (!value || t.x < value->x)) value = &t;
        return value ? value->text : std::string();
    }
    return std::string();
}

}  // namespace

TEST_P(Acceptance, StockFundPanelsShowTheIndustrysFiguresAndADayAtOnce) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window table = QuoteTableView();
    ASSERT_TRUE(OpenFirstRowCharts(table));
    Window view = ChildView();

    // The pointer over the chart's first minutes: the panel shows that minute alone (its
    // amounts and orders are drawn as pictures, looked at in the picture below).
    Move(view, 140, 200);
    ASSERT_TRUE(WaitFor([&] {
        return DrawnJoined(view = ChildView()).find(U8(u8"(共1个)")) != std::string::npos;
    })) << DrawnJoined(view).substr(0, 800);
    // The industry block's turnover and price-earnings ratio.
    std::string industry;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(view);
        const std::string turnover = ValueRightOf(texts, U8(u8"换手率:"));
        const std::string earnings = ValueRightOf(texts, U8(u8"市盈率:"));
        industry = turnover + " " + earnings;
        return std::atof(turnover.c_str()) > 0 && std::atof(earnings.c_str()) > 0;
    })) << industry;
    Png(frame, "fund_panel_minute");

    // The K-line, then another stock typed while the pointer rests on the quote board: the
    // panel shows the stock's day so far, with no move over the chart.
    Key(keys::F5);
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view = ChildView()).find("MA5=") != std::string::npos; }));
    Move(view, view.rect.Width() - 40, 40);
    ASSERT_TRUE(Idle());
    Type("600010");
    ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); }));
    Key(keys::Enter);
    std::string header;
    ASSERT_TRUE(WaitFor([&] {
        const std::vector<DrawnText> texts = Drawn(view = ChildView());
        std::string turnover;
        header.clear();
        for (const DrawnText& t : texts) {
            if (t.text.rfind(U8(u8"统计区间"), 0) == 0) header = t.text;
            if (t.text == U8(u8"成交额：")) turnover = ValueRightOf(texts, t.text);
        }
        return DrawnJoined(view).find("600010") != std::string::npos && header == U8(u8"统计区间:  最新") &&
               std::atof(turnover.c_str()) > 0;
    })) << header
        << " | " << DrawnJoined(view).substr(0, 800);
    Png(frame, "fund_panel_kline_typed");
    KillProgram();
}

}  // namespace acceptance
