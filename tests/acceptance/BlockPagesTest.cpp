// The block pages as a person reaches them: a new custom layout split in two, the left cell set
// to 板块监控 and the right one to the quote table. The bars show the industries by today's
// weighted change, the best on top with its figure and leading stock as the market has them, and
// follow the market's pushes; a double-click on the top bar shows that block in the layout's
// quote table. The left cell set to 板块轮动 then shows the industries' ranks over the last ten
// trading days, today's included, ordered by the ten days' change.

#include "tests/acceptance/Harness.h"

#include "tools/quotesim/DayBars.h"
#include "tools/quotesim/PeriodBars.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/core/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kLayoutsChildViewId = 1;
constexpr int kLayoutPageId = 30;

struct BlockFigures {
    std::string name;  // UTF-8
    double today = 0;  // weighted change
    double tenDays = 0;
    uint32_t leader = 0;
    std::vector<uint32_t> members;
};

// The market's industries as the block pages reckon them: the members' changes weighted by total
// shares, today's from the live prices, past days' from the closes of the market path.
std::vector<BlockFigures> Industries(quotesim::Market& market) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    std::vector<BlockFigures> out;
    for (const quotesim::NamedBlock& block : quotesim::NamedBlocks(market)) {
        if (platform::GbkToUtf8(block.className) != testsupport::U8(u8"行业")) continue;
        BlockFigures f;
        f.name = platform::GbkToUtf8(block.name);
        f.members = block.ids;
        double compounded = 1, best = 0;
        for (int back = 9; back >= 0; --back) {
            double sum = 0, shares = 0;
            for (uint32_t id : block.ids) {
                const quotesim::SimStock& s = *market.Find(id);
                const double w = quotesim::FinanceValue(s, 90);
                const double change = back == 0 ? static_cast<double>(s.last) / s.prevClose - 1
                                                : static_cast<double>(quotesim::DayBarBack(s, back).close) /
                                                          quotesim::DayBarBack(s, back + 1).close -
                                                      1;
                sum += w * change;
                shares += w;
                if (back == 0 && change > best) {
                    best = change;
                    f.leader = id;
                }
            }
            const double day = shares > 0 ? sum / shares : 0;
            compounded *= 1 + day;
            if (back == 0) f.today = day;
        }
        f.tenDays = compounded - 1;
        out.push_back(f);
    }
    return out;
}

// A percent text near the expected figure: the last digit may round either way, and over ten days
// the traded prices put back across an ex-rights day may differ from the path by their cents.
bool Near(const std::string& text, double fraction, double points = 0.011) {
    double shown = 0;
    if (std::sscanf(text.c_str(), "%lf", &shown) != 1) return false;
    return std::fabs(shown - fraction * 100.0) <= points;
}

}  // namespace

TEST_P(Acceptance, BlockPagesFromTheirLayoutCellsFollowTheMarket) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const std::filesystem::path groups = Folder() / "data" / "group";
    ASSERT_TRUE(
        WaitFor([&] { return std::filesystem::exists(groups / U8(u8"行业") / U8(u8"银行.blk")); }, 30000));
    const Window frame = MainFrame();
    Window view;
    auto findView = [&] {
        for (const Window& c : Children(frame))
            if (c.id == kLayoutsChildViewId && c.visible && c.parent == frame.handle) view = c;
        return bool(view);
    };
    ASSERT_TRUE(findView());
    auto layoutPage = [&] {
        for (const Window& c : Children(view))
            if (c.id == kLayoutPageId && c.visible && c.parent == view.handle) return c;
        return Window{};
    };
    auto paneMenu = [&](int x, int y, const std::vector<std::string>& path) {
        RightClick(view, x, y);
        for (const std::string& item : path)
            if (!ChooseMenuItem(item)) return false;
        return MenusClosed();
    };

    ASSERT_TRUE(OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) &&
                ChooseMenuItem(U8(u8"新建空白版面")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] { return bool(layoutPage()); }));
    ASSERT_TRUE(findView());
    ASSERT_TRUE(WaitFor(
        [&] { return DrawnJoined(view).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos; }));
    const int w = view.rect.Width(), h = view.rect.Height();
    const int middle = view.rect.left - frame.rect.left + w / 2;
    ASSERT_TRUE(paneMenu(w / 2, h / 2, {U8(u8"右插入")}));
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"板块监控")}));
    ASSERT_TRUE(paneMenu(3 * w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"行情报价"), U8(u8"所用市场报价")}));

    // The bars: the best industry on top, its figure and leader as the market has them.
    auto topBar = [&](std::vector<std::string>& line, int& y) {
        const std::vector<BlockFigures> blocks = Industries(servers->market);
        const auto best = std::max_element(blocks.begin(), blocks.end(),
                                           [](const auto& a, const auto& b) { return a.today < b.today; });
        std::vector<DrawnText> texts;
        for (const DrawnText& t : Drawn(view))
            if (t.x < middle) texts.push_back(t);
        // The line of the column titles, then the first line under it.
        int titles = -1;
        for (const DrawnText& t : texts)
            if (t.text == U8(u8"加权涨幅")) titles = t.y;
        y = -1;
        for (const DrawnText& t : texts)
            if (t.y > titles && (y < 0 || t.y < y)) y = t.y;
        line.clear();
        std::vector<DrawnText> row;
        for (const DrawnText& t : texts)
            if (t.y == y) row.push_back(t);
        std::sort(row.begin(), row.end(), [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
        for (const DrawnText& t : row) line.push_back(t.text);
        const std::string leader =
            best->leader ? platform::GbkToUtf8(servers->market.Find(best->leader)->name) : std::string();
        return titles >= 0 && line.size() >= 2 && line[0] == best->name && Near(line[1], best->today) &&
               (leader.empty() || std::find(line.begin(), line.end(), leader) != line.end());
    };
    std::vector<std::string> line;
    int topY = -1;
    ASSERT_TRUE(WaitFor([&] { return topBar(line, topY); }, 20000)) << DrawnJoined(view).substr(0, 800);
    Png(frame, "block_monitor");

    // The pushes move the bars with the market.
    for (int i = 0; i < 3; ++i) {
        servers->Advance();
        ASSERT_TRUE(Idle());
    }
    ASSERT_TRUE(WaitFor([&] { return topBar(line, topY); }, 20000)) << DrawnJoined(view).substr(0, 800);

    // A double-click on the top bar shows the block in the layout's quote table.
    const std::string blockName = line[0];
    std::vector<std::string> memberCodes;
    for (const BlockFigures& b : Industries(servers->market))
        if (b.name == blockName)
            for (uint32_t id : b.members) memberCodes.push_back(servers->market.Find(id)->codeText);
    DrawnText bar;
    for (const DrawnText& t : Drawn(view))
        if (t.y == topY && t.text == blockName) bar = t;
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(view, bar, x, y));
    DoubleClick(view, x + 60, y + 6);
    auto tableShowsOnly = [&](const std::vector<std::string>& codes) {
        size_t rows = 0, members = 0;
        for (const DrawnText& t : Drawn(view)) {
            if (t.x <= middle || t.text.size() != 6 ||
                t.text.find_first_not_of("0123456789") != std::string::npos)
                continue;
            ++rows;
            members += std::find(codes.begin(), codes.end(), t.text) != codes.end();
        }
        return rows > 0 && rows == members;
    };
    ASSERT_TRUE(WaitFor([&] { return tableShowsOnly(memberCodes); }, 15000))
        << DrawnJoined(view).substr(0, 800);
    Png(frame, "block_monitor_opened");

    // The left cell as the rotation: ten days, today's last, the best ten days on top.
    ASSERT_TRUE(paneMenu(w / 4, h / 2, {U8(u8"设置单元类型"), U8(u8"板块轮动")}));
    const std::vector<BlockFigures> blocks = Industries(servers->market);
    const auto best = std::max_element(blocks.begin(), blocks.end(),
                                       [](const auto& a, const auto& b) { return a.tenDays < b.tenDays; });
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::string drawn = DrawnJoined(view);
            if (drawn.find(U8(u8"今日")) == std::string::npos ||
                drawn.find(U8(u8"10日")) == std::string::npos ||
                drawn.find(U8(u8"载入日线")) != std::string::npos)
                return false;
            // The first row under the titles: the best block and its ten days' figure at its end.
            int titles = -1, first = -1;
            for (const DrawnText& t : Drawn(view))
                if (t.x < middle && t.text == U8(u8"今日")) titles = t.y;
            std::vector<DrawnText> row;
            for (const DrawnText& t : Drawn(view))
                if (t.x < middle && t.y > titles && (first < 0 || t.y < first)) first = t.y;
            for (const DrawnText& t : Drawn(view))
                if (t.x < middle && t.y == first) row.push_back(t);
            std::sort(row.begin(), row.end(),
                      [](const DrawnText& a, const DrawnText& b) { return a.x < b.x; });
            return titles >= 0 && row.size() >= 2 && row.front().text == best->name &&
                   Near(row.back().text, best->tenDays, 0.05);
        },
        30000))
        << DrawnJoined(view).substr(0, 1200);
    Png(frame, "block_rotation");
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
