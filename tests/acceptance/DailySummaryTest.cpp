// 资讯 → 每日综述 as a person uses it: with a row of the quote table chosen, the daily-bar list opens
// on that stock, with its code and name on top and its days in pages.

#include "tests/acceptance/Harness.h"

#include <string>

namespace acceptance {

TEST_P(Acceptance, TheDailySummaryListsTheDaysOfTheChosenStock) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    GridPage page;
    ASSERT_TRUE(TablePageShown(view, &page));
    ASSERT_FALSE(page.rows.empty());
    const GridPage::Row first = page.rows.front();
    const int nameColumn = page.Column(U8(u8"名称"));
    ASSERT_GE(nameColumn, 0);
    const std::string name = first.cells[static_cast<size_t>(nameColumn)];
    DrawnText cell;
    cell.x = page.titleX[static_cast<size_t>(nameColumn)];
    cell.y = first.y;
    int x = 0, y = 0;
    ASSERT_TRUE(ClientPointOf(view, cell, x, y));
    Click(view, x + 4, y + 6);
    ASSERT_TRUE(Idle());

    ASSERT_TRUE(OpenMenuBar(U8(u8"资讯")) && ChooseMenuItem(U8(u8"每日综述")) && MenusClosed());
    ASSERT_TRUE(WaitFor([&] {
        const std::string drawn = DrawnJoined(ChildView());
        return drawn.find(first.code + " " + name) != std::string::npos &&
               drawn.find(U8(u8"页/共")) != std::string::npos;
    })) << first.code
        << " " << name << ": " << DrawnJoined(ChildView()).substr(0, 400);
    EXPECT_EQ(DrawnJoined(ChildView()).find(U8(u8"第0页/共0页")), std::string::npos);
    Png(MainFrame(), "daily_summary");
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
