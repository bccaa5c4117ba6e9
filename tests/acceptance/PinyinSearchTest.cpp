// Keyboard search by pinyin initials over the whole market: the initials of a stock's name list
// it in the search bar (typed letters shown upper-cased) and Enter opens its page; the bar keeps
// at most six characters, and a backspace over an empty text closes it without opening anything.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"
#include "tools/quotesim/Market.h"

#include <filesystem>
#include <string>
#include <vector>

namespace acceptance {

TEST_P(Acceptance, KeyboardSearchByPinyinInitials) {
    servers = std::make_unique<Servers>(0);
    // 瑞安股份: R and A begin no other character of the market's names, so its initials RAGF
    // name it alone.
    const quotesim::SimStock* wanted = nullptr;
    for (const quotesim::SimStock& s : servers->market.Stocks())
        if (platform::GbkToUtf8(s.name) == U8(u8"瑞安股份")) wanted = &s;
    ASSERT_NE(wanted, nullptr);
    const std::string code = wanted->codeText;

    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window frame = MainFrame();
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    auto barEdit = [&](const Window& b) { return Child(b, "Edit"); };
    GridPage table;
    ASSERT_TRUE(TablePageShown(view, &table)) << DescribePage(table);

    // Seven digits: the bar keeps six; backspaces take them off one by one, and one more on the
    // empty text closes the bar with nothing opened.
    Type("6000001");
    Window search;
    ASSERT_TRUE(WaitFor([&] { return bool(search = SearchBar()); }));
    ASSERT_TRUE(WaitFor([&] { return barEdit(search).caption == "600000"; })) << barEdit(search).caption;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(barEdit(search).caption, "600000");
    for (int left = 5; left >= 0; --left) {
        Key(keys::Back);
        ASSERT_TRUE(WaitFor([&] { return barEdit(search).caption.size() == static_cast<size_t>(left); }))
            << left << ": " << barEdit(search).caption;
    }
    EXPECT_TRUE(SearchBar());
    Key(keys::Back);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    ASSERT_TRUE(Idle());
    const GridPage after = ReadGridPage(Drawn(view));
    EXPECT_EQ(after.Codes(), table.Codes()) << DescribePage(table) << "\n" << DescribePage(after);
    EXPECT_EQ(DrawnJoined(view).find(code + " "), std::string::npos);

    // The initials, typed in lower case, show upper-cased; the stock is the list's only line.
    Type("ragf");
    ASSERT_TRUE(WaitFor([&] { return bool(search = SearchBar()); }));
    ASSERT_TRUE(WaitFor([&] { return barEdit(search).caption == "RAGF"; })) << barEdit(search).caption;
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFor([&] {
        lines.clear();
        for (const DrawnText& t : Drawn(search))
            if (t.text.find(U8(u8"股份")) != std::string::npos) lines.push_back(t.text);
        return !lines.empty();
    }));
    std::string all;
    for (const std::string& l : lines) all += l + " | ";
    ASSERT_EQ(lines.size(), 1u) << all;
    EXPECT_EQ(lines[0].rfind("RAGF", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(U8(u8"瑞安股份")), std::string::npos) << lines[0];
    Png(search, "search_ragf");

    // Enter opens the stock's page.
    Key(keys::Enter);
    ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    // The page is open once its quote board writes the code (a text of its own).
    ASSERT_TRUE(WaitFor([&] { return DrawnJoined(view).find(code + "|") != std::string::npos; }))
        << DrawnJoined(view).substr(0, 400);
    Png(frame, "opened_" + code);
    // The stock's page keeps the loop painting without pause (as in the search by code): this
    // scenario ends the program itself.
    KillProgram();
}

// A character read more than one way is found by each reading: 行 of 银行 is H as well as X, so
// the bank's initials and those of the industry index named 银行 find them, on a first start,
// whose word lists arrive after the code list.
TEST_P(Acceptance, ACharacterOfSeveralReadingsIsFoundByEach) {
    const quotesim::SimStock* bank = nullptr;
    const quotesim::SimStock* industry = nullptr;
    for (const quotesim::SimStock& s : servers->market.Stocks()) {
        if (platform::GbkToUtf8(s.name) == U8(u8"青松银行")) bank = &s;
        if (platform::GbkToUtf8(s.name) == U8(u8"银行")) industry = &s;
    }
    ASSERT_NE(bank, nullptr);
    ASSERT_NE(industry, nullptr);

    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(Folder() / "data" / "base" / "ppword.dat"); }));
    ASSERT_TRUE(Idle());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());

    // The bar's lines naming `name` whole (the initials, blanks, the name).
    auto linesOf = [&](const Window& bar, const std::string& name) {
        std::vector<std::string> lines;
        for (const DrawnText& t : Drawn(bar)) {
            const size_t at = t.text.rfind(name);
            if (at != std::string::npos && at + name.size() == t.text.size() && at > 0 &&
                t.text[at - 1] == ' ')
                lines.push_back(t.text);
        }
        return lines;
    };
    struct Case {
        const char* typed;
        std::string initials;
        std::string name;
    };
    const Case cases[] = {
        {"qsyh", "QSYH", U8(u8"青松银行")},
        {"yh", "YH", U8(u8"银行")},
    };
    for (const Case& c : cases) {
        Type(c.typed);
        Window bar;
        ASSERT_TRUE(WaitFor([&] { return bool(bar = SearchBar()); })) << c.typed;
        std::vector<std::string> lines;
        EXPECT_TRUE(WaitFor(
            [&] {
                lines = linesOf(bar, c.name);
                for (const std::string& l : lines)
                    if (l.rfind(c.initials + " ", 0) == 0) return true;
                return false;
            },
            10000))
            << c.typed << ": " << DrawnJoined(bar);
        Png(bar, std::string("search_") + c.typed);
        Key(keys::Escape);
        ASSERT_TRUE(WaitFor([&] { return !SearchBar(); }));
    }
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
