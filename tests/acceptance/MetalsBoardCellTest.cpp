// The precious-metals quote board as a layout cell: with the metals session connected, a new
// layout's cell set to 贵金属 → 贵金属报价牌 lists the metals server's contracts with their
// quotes over the whole cell; saved and opened again after a restart, the cell lists the
// contracts again (never shares), and its right button gives no stock-list menu.

#include "tests/acceptance/Harness.h"

#include "platform/core/CodePage.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace acceptance {

namespace {

constexpr int kBoardLayoutNameEdit = 1007;

}  // namespace

TEST_P(Acceptance, MetalsQuoteBoardCellListsTheContractsAlsoAfterARestart) {
    keepFolder = true;
    ASSERT_TRUE(servers->Start());
    ASSERT_TRUE(LogIn());
    Window frame = MainFrame();
    auto connectMetals = [&] {
        const size_t mark = TraceMark();
        return OpenMenuBar(U8(u8"系统")) && ChooseMenuItem(U8(u8"连接贵金属行情")) &&
               WaitFor([&] { return TraceHas("connected to the precious-metals server", mark); }, 15000) &&
               Idle();
    };
    ASSERT_TRUE(connectMetals());
    auto layoutsMenu = [&](const std::string& item) {
        return OpenMenuBar(U8(u8"特色")) && ChooseMenuItem(U8(u8"定制面板")) && ChooseMenuItem(item) &&
               MenusClosed();
    };
    // The names of the quote server's shares: none of them belongs on the board.
    std::set<std::string> shares;
    {
        std::lock_guard<std::mutex> lock(servers->market.Mutex());
        for (const auto& s : servers->market.Stocks())
            if (!s.isIndex) shares.insert(platform::GbkToUtf8(s.name));
    }
    Window view;
    // The cell's ranking: contracts with their quotes, and no share.
    auto listsContracts = [&](std::string& shown) {
        return WaitFor(
            [&] {
                view = ChildView();
                const std::vector<DrawnText> texts = Drawn(view);
                shown = DrawnJoined(view);
                for (const DrawnText& t : texts)
                    if (shares.count(t.text)) return false;
                return shown.find("|SI|") != std::string::npos && shown.find("|GC|") != std::string::npos &&
                       shown.find(U8(u8"美黄金连续")) != std::string::npos;
            },
            20000);
    };

    ASSERT_TRUE(layoutsMenu(U8(u8"新建空白版面")));
    ASSERT_TRUE(WaitFor([&] {
        view = ChildView();
        return DrawnJoined(view).find(U8(u8"空白单元，点击右键进行设置!")) != std::string::npos;
    }));
    const int w = view.rect.Width(), h = view.rect.Height();
    RightClick(view, w / 2, h / 2);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"设置单元类型")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属")));
    ASSERT_TRUE(ChooseMenuItem(U8(u8"贵金属报价牌")));
    ASSERT_TRUE(MenusClosed());
    std::string shown;
    ASSERT_TRUE(listsContracts(shown)) << shown.substr(0, 1200);
    // The ranking fills the cell: its market tabs are at the cell's foot.
    std::string tabs;
    ASSERT_TRUE(WaitFor([&] {
        for (const DrawnText& t : Drawn(view))
            if (t.text == U8(u8"纽约COMEX")) return t.y > view.rect.Height() - 60;
        return false;
    })) << shown.substr(0, 1200);
    Png(frame, "metals_board_cell");

    // Saved under a name of the person's.
    RightClick(view, w / 2, h / 2);
    ASSERT_TRUE(ChooseMenuItem(U8(u8"保存当前版面")));
    Window dialog;
    ASSERT_TRUE(WaitFor([&] { return bool(dialog = TopLevel(U8(u8"保存版面"))); }));
    const Window nameEdit = Child(dialog, "Edit", kBoardLayoutNameEdit);
    ASSERT_TRUE(nameEdit);
    ASSERT_TRUE(WaitFor([&] { return Command("focus").value.rfind(nameEdit.handle + " ", 0) == 0; }));
    const std::string name = "gold5";
    Type(name);
    ASSERT_TRUE(WaitFor([&] { return Child(dialog, "Edit", kBoardLayoutNameEdit).caption == name; }));
    ClickCentre(Child(dialog, "Button", 1));
    ASSERT_TRUE(WaitFor([&] { return !TopLevel(U8(u8"保存版面")); }));

    // A second start on the same program folder, the metals session connected again.
    ASSERT_TRUE(ExitProgram());
    ASSERT_TRUE(LogIn());
    frame = MainFrame();
    ASSERT_TRUE(connectMetals());
    ASSERT_TRUE(layoutsMenu(name));
    ASSERT_TRUE(listsContracts(shown)) << shown.substr(0, 1200);
    Png(frame, "metals_board_cell_after_restart");

    // The running layout's cell: its right button brings up no stock-list menu.
    RightClick(view, w / 2, h / 2);
    ASSERT_TRUE(Idle());
    for (const Window& menu : PopupMenus())
        EXPECT_EQ(DrawnJoined(menu).find(U8(u8"加入到自选股")), std::string::npos) << DrawnJoined(menu);
    Key(keys::Escape);
    KillProgram();
}

}  // namespace acceptance
