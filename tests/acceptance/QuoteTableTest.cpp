// The quote table over the whole market (about 6,000 securities): a board of thousands of rows
// pages with Page Down/Up, End, Home and the wheel; a click on a column's title sorts the whole
// board by it (the arrow on the title, again for the other direction), and so does a typed
// ranking code; a pushed quote repaints the grid's cells and nothing else of the window; the
// row menu adds a stock to the favourites, which a second start on the same program folder
// still shows.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"
#include "tools/quotesim/Market.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace acceptance {

namespace {

bool AllDigits(const std::string& text, size_t minLength, size_t maxLength) {
    if (text.size() < minLength || text.size() > maxLength) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the column's numbers never rise (direction -1) or never fall (1) down the page.
bool Ordered(const GridPage& page, int column, int direction, std::string& why) {
    double previous = std::nan("");
    for (const GridPage::Row& row : page.rows) {
        const double v = CellNumber(row.cells[static_cast<size_t>(column)]);
        if (std::isnan(v)) continue;
        if (!std::isnan(previous) && (direction < 0 ? v > previous + 1e-9 : v < previous - 1e-9)) {
            why = row.code + " " + row.cells[static_cast<size_t>(column)] + " after " +
                  std::to_string(previous);
            return false;
        }
        previous = v;
    }
    return true;
}

// The A shares of both exchanges, as the market holds them: Shanghai 60xxxx, Shenzhen 00xxxx
// (main and SME boards) and 30xxxx.
bool IsAShare(const quotesim::SimStock& s) {
    if (s.isIndex) return false;
    if (s.market == quotesim::Exchange::Shanghai) return s.codeText.rfind("60", 0) == 0;
    if (s.market == quotesim::Exchange::Shenzhen)
        return s.codeText.rfind("00", 0) == 0 || s.codeText.rfind("30", 0) == 0;
    return false;
}

}  // namespace

TEST_P(Acceptance, QuoteTablePagesSortsPushesAndKeepsTheFavourites) {
    servers = std::make_unique<Servers>(0);
    ASSERT_GE(servers->market.Stocks().size(), 5500u);
    // What the whole board holds, from the market itself: its size and its extremes now.
    size_t boardSize = 0;
    std::vector<std::string> board;  // the codes in stock id order
    double highestRise = 0, lowestRise = 0, highestPrice = 0;
    auto readBoard = [&] {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        boardSize = 0;
        board.clear();
        highestRise = -1e9;
        lowestRise = 1e9;
        highestPrice = 0;
        std::vector<std::pair<uint32_t, std::string>> byId;
        for (const quotesim::SimStock& s : servers->market.Stocks()) {
            if (!IsAShare(s)) continue;
            ++boardSize;
            byId.emplace_back(s.id, s.codeText);
            const double rise = std::round((s.last - s.prevClose) * 10000.0 / s.prevClose) / 100.0;
            highestRise = std::max(highestRise, rise);
            lowestRise = std::min(lowestRise, rise);
            highestPrice = std::max(highestPrice, static_cast<double>(s.last));
        }
        std::sort(byId.begin(), byId.end());
        for (const auto& [id, code] : byId) board.push_back(code);
    };
    readBoard();
    ASSERT_GT(boardSize, 4000u);

    keepFolder = true;
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    auto openTable = [&](Window& view) {
        view = QuoteTableView();
        ASSERT_TRUE(view);
        Click(view, 400, 300);  // the keyboard's focus in the table
        ASSERT_TRUE(Idle());
    };
    // A typed code taken with Enter from the search bar.
    auto typeCode = [&](const std::string& code) {
        Type(code);
        ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); })) << code;
        ASSERT_TRUE(WaitFor([&] { return Child(SearchBar(), "Edit").caption == code; })) << code;
        Key(keys::Enter);
        ASSERT_TRUE(WaitFor([&] { return !SearchBar(); })) << code;
        ASSERT_TRUE(Idle());
    };
    Window view;
    openTable(view);
    if (HasFatalFailure()) return;
    GridPage page;
    auto pageWhere = [&](const std::function<bool(const GridPage&)>& holds, int timeoutMs = 15000) {
        return WaitFor(
            [&] {
                page = ReadGridPage(Drawn(view));
                return !page.rows.empty() && holds(page);
            },
            timeoutMs);
    };

    // The A shares of both exchanges ("7"): the first page holds the board's first stocks.
    typeCode("7");
    ASSERT_TRUE(pageWhere([&](const GridPage& p) {
        return p.rows.size() > 10 && p.rows[0].code == board[0];
    })) << DescribePage(page);
    Png(frame, "first_page");
    const GridPage first = page;
    const size_t perPage = first.rows.size();
    auto slice = [&](size_t from) {
        return std::vector<std::string>(
            board.begin() + static_cast<std::ptrdiff_t>(from),
            board.begin() + static_cast<std::ptrdiff_t>(std::min(from + perPage, board.size())));
    };
    ASSERT_EQ(first.Codes(), slice(0)) << DescribePage(first);

    // Paging: Page Down, Page Up, End (the board's last rows), Page Down there wraps to the
    // first page and Page Up on the first to the last, Home goes back, and the wheel pages.
    struct Step {
        const char* what;
        std::function<void()> input;
        size_t from;  // the board position the page starts at
    };
    const size_t lastFrom = ((boardSize - 1) / perPage) * perPage;
    const std::vector<Step> steps = {
        {"page down", [&] { Key(keys::PageDown); }, perPage},
        {"page down again", [&] { Key(keys::PageDown); }, 2 * perPage},
        {"page up", [&] { Key(keys::PageUp); }, perPage},
        {"end", [&] { Key(keys::End); }, lastFrom},
        {"page down on the last page", [&] { Key(keys::PageDown); }, 0},
        {"page up on the first page", [&] { Key(keys::PageUp); }, lastFrom},
        {"home", [&] { Key(keys::Home); }, 0},
        {"wheel down", [&] { Wheel(view, 400, 300, -120); }, perPage},
        {"wheel up", [&] { Wheel(view, 400, 300, 120); }, 0},
    };
    for (const Step& step : steps) {
        step.input();
        const std::vector<std::string> want = slice(step.from);
        ASSERT_TRUE(pageWhere([&](const GridPage& p) { return p.Codes() == want; }))
            << step.what << ": want " << want.front() << " to " << want.back() << "\n"
            << DescribePage(page);
        if (step.from == lastFrom) Png(frame, "last_page");
    }

    // A pushed quote repaints the grid's cells, and nothing else of the window: no other
    // window of the page, nor the frame, nor the table's own tab strip, draws for it.
    const GridPage beforePush = page;
    const std::vector<std::string> before = page.Codes();
    const Rect whole{0, 0, view.rect.Width(), view.rect.Height()};
    const std::string still = Digest(view, whole);
    ASSERT_FALSE(still.empty());
    ASSERT_TRUE(Record(frame));
    servers->Advance();
    ASSERT_TRUE(WaitFor([&] { return Digest(view, whole) != still; }));
    ASSERT_TRUE(Idle());
    const std::vector<DrawnCall> push = Recorded();
    readBoard();
    std::string tableWindow;
    for (const DrawnCall& c : push)
        if (c.kind == "Text" && AllDigits(c.text, 6, 6)) tableWindow = c.window;
    ASSERT_FALSE(tableWindow.empty()) << "the push drew no row";
    Rect drawnArea{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    std::set<std::string> others;
    for (const DrawnCall& c : push) {
        if (c.window != tableWindow) {
            others.insert(c.window);
            continue;
        }
        drawnArea.left = std::min(drawnArea.left, c.rect.left);
        drawnArea.top = std::min(drawnArea.top, c.rect.top);
        drawnArea.right = std::max(drawnArea.right, c.rect.right);
        drawnArea.bottom = std::max(drawnArea.bottom, c.rect.bottom);
    }
    // The status bars (index tickers, news) follow the push or their own timers; nothing else
    // of the window draws for it.
    const std::vector<Window> family = Children(frame);
    std::map<std::string, std::string> parentOf;
    for (const Window& c : family) parentOf[c.handle] = c.parent;
    std::set<std::string> bars;
    for (const Window& bar : StatusBars()) bars.insert(bar.handle);
    auto inBar = [&](std::string handle) {
        for (int depth = 0; depth < 64 && !handle.empty(); ++depth) {
            if (bars.count(handle)) return true;
            auto up = parentOf.find(handle);
            if (up == parentOf.end()) return false;
            handle = up->second;
        }
        return false;
    };
    std::string otherNames;
    for (const Window& c : family)
        if (others.count(c.handle) && !inBar(c.handle))
            otherNames += c.cls + "/" + std::to_string(c.id) + " ";
    if (others.count(frame.handle)) otherNames += "the frame";
    EXPECT_TRUE(otherNames.empty()) << "windows painted by a push: " << otherNames;
    // The table drew within its grid: above its board tab strip and below the page's top.
    Window table;
    for (const Window& c : family)
        if (c.handle == tableWindow) table = c;
    ASSERT_TRUE(table);
    const int tableTop = table.rect.top - frame.rect.top;
    const int tableBottom = table.rect.bottom - frame.rect.top;
    EXPECT_GE(drawnArea.top, tableTop);
    EXPECT_LE(drawnArea.bottom, tableBottom);
    // The same rows, some with other prices.
    const int priceCell = first.Column(U8(u8"现价"));
    ASSERT_GE(priceCell, 0) << DescribePage(first);
    ASSERT_TRUE(pageWhere([&](const GridPage& p) { return p.Codes() == before; })) << DescribePage(page);
    size_t moved = 0;
    for (size_t i = 0; i < page.rows.size(); ++i)
        moved += page.rows[i].cells[static_cast<size_t>(priceCell)] !=
                 beforePush.rows[i].cells[static_cast<size_t>(priceCell)];
    EXPECT_GT(moved, 0u) << DescribePage(beforePush) << "\n" << DescribePage(page);
    Png(frame, "after_push");

    // A click on the title of 涨幅% sorts the whole board by it, highest first; a second click
    // lowest first. The arrow on the title says which.
    const int riseColumn = first.Column(U8(u8"涨幅%"));
    ASSERT_GE(riseColumn, 0) << DescribePage(first);
    const int riseX = first.titleX[static_cast<size_t>(riseColumn)] + 4;
    const int titleY = first.titleY + 4;
    const std::vector<std::string> directions = {U8(u8"↓"), U8(u8"↑")};
    for (size_t click = 0; click < directions.size(); ++click) {
        // The second click lands a little further along the title, as a person's does: at the
        // same point so soon after, it would be the second half of a double click.
        Click(frame, riseX + static_cast<int>(click) * 14, titleY);
        const std::string& arrow = directions[click];
        ASSERT_TRUE(pageWhere([&](const GridPage& p) {
            return p.sortedColumn == riseColumn && p.arrow == arrow;
        })) << DescribePage(page);
        std::string why;
        const int direction = click == 0 ? -1 : 1;
        ASSERT_TRUE(WaitFor([&] {
            page = ReadGridPage(Drawn(view));
            return Ordered(page, riseColumn, direction, why) &&
                   std::fabs(CellNumber(page.rows[0].cells[static_cast<size_t>(riseColumn)]) -
                             (direction < 0 ? highestRise : lowestRise)) < 0.015;
        })) << why
            << "\n"
            << DescribePage(page) << "\nexpected top " << (direction < 0 ? highestRise : lowestRise);
        Png(frame, click == 0 ? "sorted_by_rise_down" : "sorted_by_rise_up");
    }

    // The keyboard's ranking by price (".209"): the whole board by 现价, highest first.
    const int priceColumn = priceCell;
    typeCode(".209");
    std::string why;
    ASSERT_TRUE(pageWhere([&](const GridPage& p) {
        return p.sortedColumn == priceColumn && Ordered(p, priceColumn, -1, why) &&
               std::fabs(CellNumber(p.rows[0].cells[static_cast<size_t>(priceColumn)]) - highestPrice) <
                   0.006;
    })) << why
        << "\n"
        << DescribePage(page) << "\nexpected top " << highestPrice;
    Png(frame, "sorted_by_price");

    // The row menu of the third row adds its stock to the favourites.
    const GridPage::Row chosen = page.rows[2];
    RightClick(frame, first.titleX[0] + 10, chosen.y + 4);
    Window menu;
    ASSERT_TRUE(WaitFor([&] { return bool(menu = TopLevel("#32768")); }));
    const std::string addText = U8(u8"加入到自选股");
    DrawnText item;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(menu))
            if (t.text.find(addText) != std::string::npos) item = t;
        return !item.text.empty();
    })) << DrawnJoined(menu);
    Png(menu, "row_menu");
    Click(menu, item.x + 8, item.y + 6);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel("#32768"); }));
    ASSERT_TRUE(Idle());

    // The favourites ("06") hold that one stock.
    auto favouritesShow = [&](const std::string& code) {
        typeCode("06");
        return pageWhere([&](const GridPage& p) { return p.rows.size() == 1 && p.rows[0].code == code; });
    };
    ASSERT_TRUE(favouritesShow(chosen.code)) << DescribePage(page);
    Png(frame, "favourites");

    // A second start on the same program folder still has them.
    ASSERT_TRUE(ExitProgram());
    ASSERT_TRUE(LogIn());
    frame = MainFrame();
    openTable(view);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(favouritesShow(chosen.code)) << DescribePage(page);
    Png(frame, "favourites_after_restart");
    // The exit through the prompt was taken before the restart: this start ends here.
    KillProgram();
}

}  // namespace acceptance

namespace acceptance {

// Typed board codes: "1" the Shanghai A shares, "3" the Shenzhen A shares, "61" the Shanghai A
// shares ranked by their rise, highest first.
TEST_P(Acceptance, TypedBoardCodesSwitchTheQuoteTable) {
    servers = std::make_unique<Servers>(0);
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    // The Shanghai A shares' rises, highest first, as the market holds them.
    std::vector<double> shanghaiRises;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (IsAShare(s) && s.market == quotesim::Exchange::Shanghai)
            shanghaiRises.push_back(std::round((s.last - s.prevClose) * 10000.0 / s.prevClose) / 100.0);
    std::sort(shanghaiRises.rbegin(), shanghaiRises.rend());

    struct Case {
        const char* code;
        std::vector<const char*> prefixes;  // every row's code begins with one of them
        bool topRisers;                     // the page holds the board's highest rises
    };
    const std::vector<Case> cases = {
        {"1", {"60"}, false},
        {"3", {"00", "30"}, false},
        {"61", {"60"}, true},
    };
    for (const Case& c : cases) {
        Type(c.code);
        ASSERT_TRUE(WaitFor([&] { return bool(SearchBar()); })) << c.code;
        ASSERT_TRUE(WaitFor([&] { return Child(SearchBar(), "Edit").caption == c.code; })) << c.code;
        Key(keys::Enter);
        ASSERT_TRUE(WaitFor([&] { return !SearchBar(); })) << c.code;
        GridPage page;
        std::string why;
        auto fits = [&](const GridPage& p) {
            if (p.rows.size() < 10) return false;
            for (const GridPage::Row& row : p.rows) {
                bool any = false;
                for (const char* prefix : c.prefixes) any = any || row.code.rfind(prefix, 0) == 0;
                if (!any) return false;
            }
            if (!c.topRisers) return true;
            // The ranking: no stock off the page rose more than one on it (the page itself
            // stands in the table's own order).
            const int rise = p.Column(U8(u8"涨幅%"));
            if (rise < 0 || p.rows.size() > shanghaiRises.size()) return false;
            const double least = shanghaiRises[p.rows.size() - 1];
            for (const GridPage::Row& row : p.rows) {
                const double v = CellNumber(row.cells[static_cast<size_t>(rise)]);
                if (std::isnan(v) || v < least - 0.015) {
                    why = row.code + " " + row.cells[static_cast<size_t>(rise)] + " below " +
                          std::to_string(least);
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(WaitFor(
            [&] {
                page = ReadGridPage(Drawn(view));
                return fits(page);
            },
            15000))
            << c.code << " " << why << "\n"
            << DescribePage(page);
        Png(frame, std::string("board_") + c.code);
    }
}

}  // namespace acceptance
