// Smart stock selection: Ctrl+T over the quote table opens the 智能选股 dialog; a shipped
// condition formula picked in its tree with the keyboard becomes condition 1, 执行选股 runs the
// selection over the Shanghai and Shenzhen A shares against the quote server, the dialog
// reports the counts, stores the group 自定义\智能选股 and the quote table shows it.

#include "tests/acceptance/Harness.h"

namespace acceptance {

TEST_P(Acceptance, SmartSelectionRunsAndShowsItsGroup) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    // A code the market's table lists before the run.
    std::string firstCode;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(view))
            if (t.text.size() == 6 && t.text.find_first_not_of("0123456789") == std::string::npos) {
                firstCode = t.text;
                return true;
            }
        return false;
    }));

    KeyDown(keys::Control);
    Key('T');
    KeyUp(keys::Control);
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"智能选股"))) && dialog.visible; }));

    // 系统指标 → 指标选股 → the first formula (均线金叉).
    ASSERT_TRUE(AddFirstSmartCondition(dialog)) << DrawnJoined(Child(dialog, "SysListView32", 1342));
    Png(dialog, "smart_selection_condition");

    ClickCentre(Child(dialog, "Button", 4284));  // 执行选股
    // The local day data may be reported old: answered with 否.
    Window question;
    if (WaitFor([&] { return bool(question = MessageBox(U8(u8"是否下载"))); }, 3000)) {
        ClickCentre(Child(question, "Button", 7));
        ASSERT_TRUE(WaitFor([&] { return !MessageBox(U8(u8"是否下载")); }));
    }
    ASSERT_TRUE(WaitFor(
        [&] {
            const Window now = Child(dialog, "Edit", 1355);
            return now.caption.find(U8(u8"选中数量")) != std::string::npos;
        },
        60000))
        << Child(dialog, "Edit", 1355).caption;
    Png(dialog, "smart_selection_result");
    Png(MainFrame(), "smart_selection_frame");
    // The stocks have no local day bars here, so no moving average crosses: the group is
    // empty, and the table, switched to it, lists no stock under its titles.
    ASSERT_TRUE(WaitFor([&] {
        const std::string shown = DrawnJoined(view);
        return shown.find(U8(u8"代码")) != std::string::npos && shown.find(firstCode) == std::string::npos;
    })) << DrawnJoined(view).substr(0, 600);
    Png(MainFrame(), "smart_selection_table");
    // The group file holds its 84-byte header and no id.
    const auto file = Folder() / "data" / "group" / U8(u8"自定义") / U8(u8"智能选股.blk");
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(84u, std::filesystem::file_size(file));

    // The dialog's close box stops the engine and hides the dialog.
    ASSERT_TRUE(Command("close " + dialog.handle).ok);
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"智能选股")).visible; }));
}

}  // namespace acceptance

namespace acceptance {

// The question about old local day data leads to the download dialog, whose pages start with
// nothing ticked; once the day data of every stock came down, 执行选股 runs without asking again.
TEST_P(Acceptance, SmartSelectionAsksNoMoreOnceTheDayDataAreDownloaded) {
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    const Window view = QuoteTableView();
    ASSERT_TRUE(view);
    Click(view, 400, 300);
    ASSERT_TRUE(Idle());
    KeyDown(keys::Control);
    Key('T');
    KeyUp(keys::Control);
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"智能选股"))) && dialog.visible; }));
    ASSERT_TRUE(AddFirstSmartCondition(dialog));
    auto result = [&] { return Child(dialog, "Edit", 1355).caption; };

    // A fresh program folder holds no day data: the run asks, and 是 opens the download dialog.
    ClickCentre(Child(dialog, "Button", 4284));
    Window question;
    ASSERT_TRUE(WaitFor([&] { return bool(question = MessageBox(U8(u8"是否下载"))); }, 10000));
    Png(question, "smart_selection_question");
    ClickCentre(Child(question, "Button", 6));
    Window download;
    ASSERT_TRUE(WaitFor([&] { return bool(download = TopLevel(U8(u8"盘后数据下载"))) && download.visible; }));
    ASSERT_TRUE(Idle());
    // The shown page's box of that id (every page has its item box and its all-stocks box).
    auto shown = [&](int id) {
        for (const Window& w : Children(download))
            if (w.id == id && w.visible) return w;
        return Window{};
    };
    Window dayItem = shown(1310);
    ASSERT_TRUE(dayItem);
    EXPECT_EQ(dayItem.caption, U8(u8"日线分析数据"));
    // Nothing is ticked at first: the all-stocks box waits for the item box.
    EXPECT_FALSE(shown(1311).enabled);
    ClickCentre(dayItem);
    ASSERT_TRUE(WaitFor([&] { return shown(1311).enabled; }));
    ClickCentre(Child(download, "Button", 1236));  // 开始下载
    std::string status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = Child(download, "Static", 1001).caption;
            return status.find(U8(u8"下载完成")) != std::string::npos;
        },
        120000))
        << status;
    Png(download, "smart_selection_download");
    ClickCentre(Child(download, "Button", 2));  // 关闭
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"盘后数据下载")).visible; }));
    ASSERT_TRUE(WaitFor([&] { return result().find(U8(u8"选中数量")) != std::string::npos; }, 60000))
        << result();

    // The second run asks nothing and reports again.
    ClickCentre(Child(dialog, "Button", 4284));
    ASSERT_TRUE(WaitFor([&] { return result().find(U8(u8"选中数量")) == std::string::npos; }, 10000));
    Window again;
    EXPECT_FALSE(WaitFor([&] { return bool(again = MessageBox(U8(u8"是否下载"))); }, 3000));
    if (again) ClickCentre(Child(again, "Button", 7));
    ASSERT_TRUE(WaitFor([&] { return result().find(U8(u8"选中数量")) != std::string::npos; }, 60000))
        << result();
    Png(dialog, "smart_selection_second_run");
    ASSERT_TRUE(Command("close " + dialog.handle).ok);
    EXPECT_TRUE(ExitProgram());
}

}  // namespace acceptance
