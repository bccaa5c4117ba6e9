// The quote-table panel view over a small group folder: geometry by mode, the board tabs and
// their menus, the system boards, '[' and ']', groups by name and the remembered group.

#include "QuoteTableViewFixture.h"

#include "src/appstate/UiColor.h"

#include "platform/core/CodePage.h"
#include "platform/core/Spawn.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace qtview;

namespace {

TEST_F(QuoteTableViewTest, ResizeByModes) {
    struct Case {
        int left, bottom;
        CRect grid;
        bool tab, scroll;
    };
    // Without the left tab window the modes that need it move nothing (the grid rectangle stays
    // as it was, empty).
    const Case cases[] = {
        {1, 0, CRect(0, 0, 800, 382), true, true},   {1, 2, CRect(0, 0, 800, 382), true, false},
        {1, 1, CRect(0, 0, 800, 400), false, false}, {0, 0, CRect(0, 0, 0, 0), true, true},
        {0, 1, CRect(0, 0, 0, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L=" << c.left << " B=" << c.bottom);
        CQuoteTableView* v = Make(c.left, c.bottom);
        v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
        EXPECT_EQ(v->GridRect(), c.grid);
        EXPECT_EQ(v->TabWnd() != nullptr, c.tab);
        EXPECT_EQ(v->ScrollWnd() != nullptr && (v->ScrollWnd()->GetStyle() & WS_VISIBLE) != 0, c.scroll);
        if (c.left == 1 && c.bottom == 2) {
            CRect rc;
            v->TabWnd()->GetWindowRect(&rc);
            v->ScreenToClient(&rc);
            EXPECT_EQ(rc, CRect(0, 382, 800, 400));
        }
    }
}

TEST_F(QuoteTableViewTest, TabStripWidthAndDelta) {
    CQuoteTableView* v = Make();
    int sum = 0;
    for (int i = 0; i < v->TabWnd()->GetItemCount(); ++i) {
        CRect item;
        v->TabWnd()->GetItemRect(i, &item);
        sum += item.Width();
    }
    struct Case {
        int delta;
        int width;
    };
    const Case cases[] = {{0, sum}, {130, sum + 130}, {-199, sum - 199}, {200, sum}, {-250, sum}};
    for (const Case& c : cases) {
        v->Resize(800, 400, c.delta, 0);
        CRect tab, scroll;
        v->TabWnd()->GetWindowRect(&tab);
        v->ScrollWnd()->GetWindowRect(&scroll);
        v->ScreenToClient(&tab);
        v->ScreenToClient(&scroll);
        EXPECT_EQ(tab, CRect(0, 382, c.width, 400)) << c.delta;
        EXPECT_EQ(scroll.left, c.width) << c.delta;
        EXPECT_EQ(scroll.Width(), std::max(0, 800 - c.width)) << c.delta;
    }
}

TEST_F(QuoteTableViewTest, CreationSortsByRiseUnderTheRiseColumnsArrow) {
    CQuoteTableView* v = Make();
    EXPECT_EQ(v->m_Grid.m_Group.m_nSortID, 63);
    EXPECT_EQ(static_cast<unsigned char>(v->m_Grid.m_Group.m_cSortDir), 0xFF);
    ASSERT_EQ(v->m_Grid.GetField(v->m_Grid.m_nSortCol)->m_nFieldID, 63);
    EXPECT_EQ(v->m_Grid.m_nSortDir, -1);
    // No remembered group: the A shares.
    EXPECT_EQ(Str(v->m_Grid.m_Group.m_strClassName), "系统板块类");
    EXPECT_EQ(Str(v->CurGroup()), "沪深A股");
}

// The texts (UTF-8) a repaint of the view draws below its title row (the grid's rows), and whether
// the title row was drawn at all.
struct DrawnRows {
    bool titles = false;
    std::vector<std::string> texts;
};

DrawnRows RepaintRows(CQuoteTableView* v) {
    DrawnRows out;
    const int titleBottom = v->GridRect().top + v->m_Grid.m_nRowHeight;
    const auto recorder = platform::ui::RecordRepaint(v->m_hWnd);
    for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
        const int y = call.points.empty() ? call.rect.top : call.points[0].y;
        if (call.text == platform::GbkToUtf8("代码")) out.titles = true;
        if (y >= titleBottom && !call.text.empty()) out.texts.push_back(call.text);
    }
    return out;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts) all += t + "|";
    return all;
}

// A table made at its size, as the child view makes its pages, is sorted by the day's rise: until
// the server sends that page it shows no rows, neither the group's first stock (loaded before the
// view had its size, one row) nor the zero codes of the lines that wait for the reply; and a page
// asked for in the ranking waits empty the same way.
TEST_F(QuoteTableViewTest, ARankedPageShowsNoRowsBeforeTheServerSendsThem) {
    ScopedChildView child;
    parent.ShowWindow(SW_SHOW);
    CQuoteTableView* v = Make(1, 0, CRect(0, 0, 900, 420));
    ASSERT_EQ(v->m_Grid.m_Group.m_nSortID, 63);
    ASSERT_GT(v->m_Grid.m_nRowsPerPage, 10);
    DrawnRows made = RepaintRows(v);
    EXPECT_TRUE(made.titles);
    EXPECT_TRUE(made.texts.empty()) << Joined(made.texts);

    // The next page of the ranking, before its reply.
    v->m_Grid.m_nTotal = 40;
    ASSERT_EQ(v->m_Grid.KeyDown(VK_NEXT), 1);
    ASSERT_GT(v->m_Grid.m_nFirstRow, 0);
    DrawnRows next = RepaintRows(v);
    EXPECT_TRUE(next.titles);
    EXPECT_TRUE(next.texts.empty()) << Joined(next.texts);

    // A filled line draws its row.
    CGridLine* line = v->m_Grid.Line(0);
    line->m_lStockID = 600007;
    std::snprintf(line->m_szName, sizeof line->m_szName, "%s", "样本");
    DrawnRows filled = RepaintRows(v);
    EXPECT_NE(Joined(filled.texts).find("600007|"), std::string::npos) << Joined(filled.texts);
    v->DestroyWindow();
}

// Switched to a group without members, the table shows no rows at once: the rows of the group
// shown before never stay on screen, whichever way the group comes.
TEST_F(QuoteTableViewTest, AnEmptyGroupClearsTheRowsOnScreen) {
    ScopedChildView child;
    parent.ShowWindow(SW_SHOW);
    WriteGroup("我的分类", "空组", {});
    CQuoteTableView* v = Make(1, 0, CRect(0, 0, 900, 420));
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(900, 420));
    const struct {
        const char* what;
        const char* fromClass;  // the group shown before, and a row of it
        const char* fromGroup;
        const char* row;
        std::function<void()> show;
    } ways[] = {
        {"shown", "自选", "自选", "600001|", [v] { v->OnSelNonSystemGroup("我的分类", "空组"); }},
        {"shown after a group of its class (its tab stays)", "我的分类", "一组", "600004|",
         [v] { v->OnSelNonSystemGroup("我的分类", "空组"); }},
        {"shown on a stock", "自选", "自选", "600001|",
         [v] { v->OnSelNonSystemGroup("我的分类", "空组", 600004); }},
        {"shown sorted", "自选", "自选", "600001|",
         [v] { v->OnSelNonSystemGroupWithSort("我的分类", "空组"); }},
    };
    for (const auto& w : ways) {
        v->OnSelNonSystemGroup(w.fromClass, w.fromGroup);
        hl::PumpPending();
        ASSERT_NE(Joined(RepaintRows(v).texts).find(w.row), std::string::npos) << w.what;

        // What the screen gets from now on: the paints the switch itself causes.
        auto recorder = std::make_shared<platform::DcRecorder>();
        platform::ui::RecordWindowDrawing(v->m_hWnd, recorder);
        w.show();
        hl::PumpPending();
        platform::ui::RecordWindowDrawing(v->m_hWnd, nullptr);
        EXPECT_EQ(v->m_Grid.m_nShowRows, 0) << w.what;
        bool titles = false;
        std::string rows;
        const int titleBottom = v->GridRect().top + v->m_Grid.m_nRowHeight;
        for (const platform::DrawCall& call : recorder->CallsOf(platform::DrawKind::Text)) {
            const int y = call.points.empty() ? call.rect.top : call.points[0].y;
            if (call.text == platform::GbkToUtf8("代码")) titles = true;
            if (y >= titleBottom && !call.text.empty()) rows += call.text + "|";
        }
        EXPECT_TRUE(titles) << w.what << ": the table was not painted again";
        // No row of the group shown before is left: only the note that the group is empty.
        EXPECT_EQ(rows, platform::GbkToUtf8("空组 中没有证券。") + "|") << w.what;
    }
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, shelltest::PngFolder() + "/pricegrid_empty_group.png"));
    v->DestroyWindow();
}

TEST_F(QuoteTableViewTest, StandardTabs) {
    CQuoteTableView* v = Make();
    const std::vector<std::pair<std::string, int>> expected = {
        {"品种分类", 0},     {"Ａ股", 30056}, {"中小板", 30062}, {"创业板", 30065}, {"特色指数", 34004},
        {"概念指数", 34007}, {"板块", 0},     {"自选", 34001},   {"自定义", 0},     {"我的分类", 0},
    };
    ASSERT_EQ(v->Tabs().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(std::string(v->Tabs()[i].text), expected[i].first) << i;
        EXPECT_EQ(v->Tabs()[i].id, expected[i].second) << i;
        EXPECT_EQ(TabText(v->TabWnd(), static_cast<int>(i)), expected[i].first) << i;
    }
}

TEST_F(QuoteTableViewTest, SystemBoards) {
    CQuoteTableView* v = Make();
    struct Case {
        UINT id;
        short index;
        const char* cls;
        const char* grp;
    };
    const Case cases[] = {
        {30050, 1, "", "上证Ａ股"},
        {30053, 4, "", "深证Ｂ股"},
        {30056, 8, "", "沪深Ａ股"},
        {30059, 11, "", "沪深基金"},
        {30060, 0, "", "全部股票"},
        {30064, 14, "", "H股"},
        {30065, 15, "", "创 业 板"},
        {34004, 16, "Talmere指数", "Talmere行业指数"},
        {34007, 17, "Talmere指数", "概念指数"},
    };
    for (const Case& c : cases) {
        v->m_Grid.m_nSortCol = 5;
        v->m_Grid.m_nFirstRow = 7;
        v->OnSelSystemGroup(c.id);
        EXPECT_EQ(Str(v->CurClass()), c.cls) << c.id;
        EXPECT_EQ(Str(v->CurGroup()), c.grp) << c.id;
        EXPECT_EQ(v->m_Grid.m_Group.m_dwType, blocksets::SystemGroupOf(c.index).dwType) << c.id;
        EXPECT_EQ(v->m_Grid.m_nSortCol, 0) << c.id;
        EXPECT_EQ(v->m_Grid.m_nFirstRow, 0) << c.id;
    }
    // An unknown id keeps the group; the precious-metals board asks the parent.
    v->OnSelSystemGroup(30054);
    EXPECT_EQ(Str(v->CurGroup()), "概念指数");
    v->OnSelSystemGroup(40001);
    EXPECT_EQ(Str(v->CurGroup()), "概念指数");
    EXPECT_EQ(parent.commands, std::vector<UINT>{33983});
}

TEST_F(QuoteTableViewTest, BracketKeysCycleTabs) {
    CQuoteTableView* v = Make();
    struct Case {
        int from;
        UINT key;
        int to;
        const char* grp;
    };
    const Case cases[] = {
        {0, 221, 1, "沪深Ａ股"},
        {1, 221, 2, "中小企业"},
        {2, 221, 3, "创 业 板"},
        {3, 221, 4, "Talmere行业指数"},
        {4, 221, 5, "概念指数"},
        {5, 221, 6, ""},
        {6, 221, 7, "自选"},
        {7, 221, 0, "沪深Ａ股"},
        {9, 221, 9, nullptr},
        {0, 219, 7, "自选"},
        {1, 219, 0, "沪深Ａ股"},
        {2, 219, 1, "沪深Ａ股"},
        {3, 219, 2, "中小企业"},
        {4, 219, 3, "创 业 板"},
        {5, 219, 4, "Talmere行业指数"},
        {6, 219, 5, "概念指数"},
        {7, 219, 6, ""},
    };
    // "" stands for the first industry group.
    CStringArray industry;
    CGroup::GetGroup("行业", industry);
    ASSERT_EQ(industry.GetSize(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        v->OnSelSystemGroup(30060);
        v->TabWnd()->SetCurSel(c.from);
        v->SendMessage(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(v->TabWnd()->GetCurSel(), c.to);
        const std::string want = !c.grp ? "全部股票" : *c.grp ? c.grp : Str(industry[0]);
        EXPECT_EQ(Str(v->CurGroup()), want);
    }
}

TEST_F(QuoteTableViewTest, ClassMenuColumnsCheckAndCancel) {
    for (int i = 0; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "g%02d", i);
        WriteGroup("我的分类", name, {600006});
    }
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    v->OnSelNonSystemGroup("我的分类", "g03");
    v->OnSelSystemGroup(30056);
    v->TabWnd()->SetCurSel(1);
    v->SelectTab(1);
    ASSERT_EQ(v->LastTab(), 1);

    // Cancelled: the last tab again, the group unchanged.
    std::vector<UINT> breaks;
    UINT checked = 0;
    {
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
            for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
                const UINT state = m.GetMenuState(i, MF_BYPOSITION);
                if (state & MF_MENUBARBREAK) breaks.push_back(i);
                if (state & MF_CHECKED) checked = m.GetMenuItemID(static_cast<int>(i));
            }
            return 0;
        });
        v->TabWnd()->SetCurSel(9);
        v->SelectTab(9);
    }
    EXPECT_EQ(v->TabWnd()->GetCurSel(), 1);
    EXPECT_EQ(Str(v->CurGroup()), "沪深Ａ股");
    EXPECT_EQ(breaks, (std::vector<UINT>{16}));
    EXPECT_EQ(checked, 0u);  // the class is not the current class

    auto itemsWidth = [v] {
        int sum = 0;
        for (int i = 0; i < v->TabWnd()->GetItemCount(); ++i) {
            CRect item;
            v->TabWnd()->GetItemRect(i, &item);
            sum += item.Width();
        }
        return sum;
    };
    const int before = itemsWidth();
    CString chosen;
    // Chosen: the tab shows the group and the strip widens by (length change) * 13 / 2.
    {
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
            m.GetMenuString(2, chosen, MF_BYPOSITION);
            return m.GetMenuItemID(2);
        });
        v->TabWnd()->SetCurSel(9);
        v->SelectTab(9);
    }
    CRect after;
    v->TabWnd()->GetWindowRect(&after);
    EXPECT_EQ(Str(v->CurClass()), "我的分类");
    EXPECT_EQ(Str(v->CurGroup()), "g02");
    EXPECT_EQ(Str(chosen), "g02");
    EXPECT_EQ(TabText(v->TabWnd(), 9), "g02");
    EXPECT_EQ(std::string(v->Tabs()[9].text), "我的分类");
    EXPECT_EQ(v->TabWnd()->GetCurSel(), 9);
    EXPECT_EQ(v->LastTab(), 9);
    // Named after the group, the tab still shows that it pops a menu.
    TCITEM named{};
    ASSERT_TRUE(v->TabWnd()->GetItem(9, &named));
    EXPECT_TRUE(named.mask & TCIF_IMAGE);
    EXPECT_EQ(named.iImage, 0);
    // "我的分类" is 8 bytes, "g02" 3: (3 - 8) * 13 / 2 = -32 on top of the items' widths as
    // they stood when the text changed (the strip lays its items out again when it paints).
    EXPECT_EQ(after.Width(), before - 32);
}

// A class tab named after the group last chosen from its menu names the group shown from
// elsewhere (a selection result, a group list) once that group is of its class; a tab that
// still names its class keeps it.
TEST_F(QuoteTableViewTest, AClassTabNamesTheGroupShownFromElsewhere) {
    WriteGroup("自定义", "观察组A", {600006});
    WriteGroup("自定义", "选股结果", {600007, 600008});
    WriteGroup("我的分类", "g01", {600009});
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    constexpr int kCustom = 8;
    constexpr int kMine = 9;
    ASSERT_EQ(std::string(v->Tabs()[kCustom].text), "自定义");
    {
        platform::ui::ScopedPopupMenuResponder r([](const CMenu& m) -> UINT {
            for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
                CString text;
                m.GetMenuString(i, text, MF_BYPOSITION);
                if (text == "观察组A") return m.GetMenuItemID(static_cast<int>(i));
            }
            return 0;
        });
        v->TabWnd()->SetCurSel(kCustom);
        v->SelectTab(kCustom);
    }
    ASSERT_EQ(TabText(v->TabWnd(), kCustom), "观察组A");

    // Each way a group reaches the table from outside.
    const struct {
        const char* what;
        std::function<void()> show;
    } ways[] = {
        {"shown", [v] { v->OnSelNonSystemGroup("自定义", "选股结果"); }},
        {"shown on a stock", [v] { v->OnSelNonSystemGroup("自定义", "观察组A", 600006); }},
        {"shown sorted", [v] { v->OnSelNonSystemGroupWithSort("自定义", "选股结果"); }},
    };
    for (const auto& w : ways) {
        w.show();
        EXPECT_EQ(TabText(v->TabWnd(), kCustom), Str(v->CurGroup())) << w.what;
        EXPECT_EQ(v->TabWnd()->GetCurSel(), kCustom) << w.what;
        EXPECT_EQ(std::string(v->Tabs()[kCustom].text), "自定义") << w.what;
    }

    // A tab still naming its class keeps its name.
    v->OnSelNonSystemGroup("我的分类", "g01");
    EXPECT_EQ(TabText(v->TabWnd(), kMine), "我的分类");
    EXPECT_EQ(v->TabWnd()->GetCurSel(), kMine);
    EXPECT_EQ(TabText(v->TabWnd(), kCustom), "选股结果");
}

// A block shown from elsewhere (the hot-sector report, a stock's blocks) or chosen from the block
// menu stands under the block tab, which names it, keeping its menu marker; a concept index's
// constituents too, not under the tab of the concept indices' own list.
TEST_F(QuoteTableViewTest, ABlockShownFromAnywhereIsNamedOnTheBlockTab) {
    WriteGroup("概念指数", "芯片", {600010, 600011});
    WriteGroup("风格", "大盘股", {600012});
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    constexpr int kBlocks = 6;
    ASSERT_EQ(std::string(v->Tabs()[kBlocks].text), "板块");
    auto blockTabShows = [&](const char* name) {
        TCITEM item{};
        v->TabWnd()->GetItem(kBlocks, &item);
        EXPECT_EQ(TabText(v->TabWnd(), kBlocks), name);
        EXPECT_EQ(v->TabWnd()->GetCurSel(), kBlocks);
        EXPECT_EQ(v->LastTab(), kBlocks);
        EXPECT_EQ(item.iImage, 0);
        EXPECT_EQ(std::string(v->Tabs()[kBlocks].text), "板块");
    };
    v->OnSelSystemGroup(30056);
    v->TabWnd()->SetCurSel(5);
    v->OnSelNonSystemGroup("概念指数", "芯片", 600011);
    EXPECT_EQ(Str(v->CurGroup()), "芯片");
    blockTabShows("芯片");
    v->OnSelNonSystemGroup("行业", "银行");
    blockTabShows("银行");
    UINT style = 0;
    for (UINT id = 100; id < 200 && !style; ++id) {
        CString c, g;
        if (v->BlockChoice(id, c, g) && c == "风格" && g == "大盘股") style = id;
    }
    ASSERT_NE(style, 0u);
    {
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu&) -> UINT { return style; });
        v->TabWnd()->SetCurSel(kBlocks);
        v->SelectTab(kBlocks);
    }
    blockTabShows("大盘股");
    // Another board leaves the block tab naming the block last shown.
    v->TabWnd()->SetCurSel(1);
    v->SelectTab(1);
    EXPECT_EQ(TabText(v->TabWnd(), kBlocks), "大盘股");
    EXPECT_EQ(v->LastTab(), 1);
}

TEST_F(QuoteTableViewTest, EveryGroupOfALargeBlockClassIsReachable) {
    std::vector<std::string> names;
    for (int i = 0; i < 201; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "c%03d", i);
        names.push_back(name);
        WriteGroup("概念", name, {600007});
    }
    CQuoteTableView* v = Make();
    std::vector<std::string> reached;
    for (UINT id = 100; id < 100 + 203 + 5; ++id) {
        CString cls, grp;
        if (v->BlockChoice(id, cls, grp) && cls == "概念") reached.push_back(grp.GetString());
    }
    EXPECT_EQ(reached, names);
    // Chosen from the menu: the group is shown and the block tab selected.
    const CString cls = "概念";
    UINT last = 0;
    for (UINT id = 100; id < 400; ++id) {
        CString c, g;
        if (v->BlockChoice(id, c, g) && g == "c200") last = id;
    }
    ASSERT_NE(last, 0u);
    {
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu&) -> UINT { return last; });
        v->TabWnd()->SetCurSel(6);
        v->SelectTab(6);
    }
    EXPECT_EQ(Str(v->CurClass()), "概念");
    EXPECT_EQ(Str(v->CurGroup()), "c200");
    EXPECT_EQ(v->LastTab(), 6);
    EXPECT_EQ(v->OnMenuBlockExternCmd(99), 0);
}

// Base data that arrive after the table was made (the first start's update) reach the block
// menu too: after the reload (InitModule) the 板块 tab's menu offers the new groups, and not the
// ones the update removed; choosing a new one shows it.
TEST_F(QuoteTableViewTest, TheBlockMenuFollowsReloadedBaseData) {
    CQuoteTableView* v = Make();
    const auto industries = [&] {
        std::vector<std::pair<std::string, UINT>> items;
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
            CMenu* sub = m.GetSubMenu(4);  // 行业板块
            for (UINT i = 0; sub && i < sub->GetMenuItemCount(); ++i) {
                CString text;
                sub->GetMenuString(i, text, MF_BYPOSITION);
                items.emplace_back(text.GetString(), sub->GetMenuItemID(static_cast<int>(i)));
            }
            return 0;
        });
        v->TabWnd()->SetCurSel(6);
        v->SelectTab(6);
        return items;
    };
    const auto names = [](const std::vector<std::pair<std::string, UINT>>& items) {
        std::vector<std::string> out;
        for (const auto& [text, id] : items) out.push_back(text);
        return out;
    };
    EXPECT_EQ(names(industries()), (std::vector<std::string>{"钢铁", "银行"}));

    fs::remove(Native(g_MyGetFilePath(FILE_GROUP_DIR) + "行业\\钢铁.blk"));
    WriteGroup("行业", "煤炭", {600004});
    v->InitModule();
    const auto after = industries();
    ASSERT_EQ(names(after), (std::vector<std::string>{"煤炭", "银行"}));
    {
        platform::ui::ScopedPopupMenuResponder r([&](const CMenu&) -> UINT { return after[0].second; });
        v->TabWnd()->SetCurSel(6);
        v->SelectTab(6);
    }
    EXPECT_EQ(Str(v->CurClass()), "行业");
    EXPECT_EQ(Str(v->CurGroup()), "煤炭");
}

TEST_F(QuoteTableViewTest, PositionedOnAStock) {
    std::vector<DWORD> ids;
    for (int i = 0; i < 30; ++i) ids.push_back(static_cast<DWORD>(600000 + i));
    WriteGroup("自定义", "大组", ids);
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    v->m_Grid.m_nRowsPerPage = 8;
    struct Case {
        LONG stock;
        short first, sel;
    };
    const Case cases[] = {{600000, 0, 0}, {600007, 0, 7}, {600008, 8, 0}, {600029, 24, 5}, {699999, 24, 6}};
    for (const Case& c : cases) {
        v->m_Grid.m_nRowsPerPage = 8;
        v->OnSelNonSystemGroup("自定义", "大组", c.stock);
        EXPECT_EQ(v->m_Grid.m_nFirstRow, c.first) << c.stock;
        EXPECT_EQ(v->m_Grid.m_nSelRow, c.sel) << c.stock;
        EXPECT_EQ(v->LastTab(), 8);
    }
}

TEST_F(QuoteTableViewTest, RememberedGroup) {
    struct Case {
        const char* id;
        const char* cls;
        const char* grp;
        const char* tab;
        DWORD wantId;
        const char* wantCls;
        const char* wantGrp;
        int wantTab;
    };
    const Case cases[] = {
        {"0", "自选", "自选", "7", 0, "自选", "自选", 7},
        {"2", "系统板块类", "上证Ａ股", "12", 2, "系统板块类", "上证Ａ股", 0},
        {"5", "系统板块类", "系统板块类", "3", 8194, "系统板块类", "沪深A股", 0},
        {"5", "Talmere指数", "Talmere指数", "3", 8194, "Talmere指数", "沪深A股", 0},
        {"0", "", "自选", "7", 8194, "系统板块类", "沪深A股", 0},
        {"0", "..", "x", "7", 8194, "系统板块类", "沪深A股", 0},
        {"0", "自定义", "a\\..\\b", "7", 8194, "系统板块类", "沪深A股", 0},
        {"0", "自定义", "我的", "-3", 0, "自定义", "我的", 0},
    };
    const CString file = g_MyGetFilePath(FILE_CONFIG_SYS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grp);
        ::WritePrivateProfileString("QuoteTableGROUP", "GROUPID", c.id, file);
        ::WritePrivateProfileString("QuoteTableGROUP", "CLASS", c.cls, file);
        ::WritePrivateProfileString("QuoteTableGROUP", "GROUP", c.grp, file);
        ::WritePrivateProfileString("QuoteTableGROUP", "TABSEL", c.tab, file);
        CQuoteTableView v;
        v.NoLoadAndSaveGroup();  // creation itself does not load: LoadGroup is called alone
        ASSERT_TRUE(v.Create(CRect(0, 0, 800, 400), &parent, 101));
        v.LoadGroup();
        EXPECT_EQ(v.m_Grid.m_Group.m_dwType, c.wantId);
        EXPECT_EQ(Str(v.m_Grid.m_Group.m_strClassName), c.wantCls);
        EXPECT_EQ(Str(v.m_Grid.m_Group.m_strGroupName), c.wantGrp);
        EXPECT_EQ(v.TabWnd()->GetCurSel(), c.wantTab);
        v.DestroyWindow();
    }
}

TEST_F(QuoteTableViewTest, SaveGroupOnDestroyUnlessInLayoutOrEmbedded) {
    const CString file = g_MyGetFilePath(FILE_CONFIG_SYS);
    auto stored = [&file] {
        char buffer[64];
        ::GetPrivateProfileString("QuoteTableGROUP", "GROUP", "<none>", buffer, sizeof buffer, file);
        return std::string(buffer);
    };
    {
        CQuoteTableView v;
        v.NoLoadAndSaveGroup();
        ASSERT_TRUE(v.Create(CRect(0, 0, 800, 400), &parent, 101));
        v.OnSelNonSystemGroup("自定义", "我的");
        v.DestroyWindow();
    }
    EXPECT_EQ(stored(), "<none>");
    {
        CQuoteTableView v;
        v.set_layout_view_type(1);
        ASSERT_TRUE(v.Create(CRect(0, 0, 800, 400), &parent, 101));
        EXPECT_EQ(Str(v.m_Grid.m_Group.m_strGroupName), "沪深A股");
        v.OnSelNonSystemGroup("自定义", "我的");
        v.DestroyWindow();
    }
    EXPECT_EQ(stored(), "<none>");
    {
        CQuoteTableView v;
        ASSERT_TRUE(v.Create(CRect(0, 0, 800, 400), &parent, 101));
        v.OnSelNonSystemGroup("自定义", "我的");
        v.DestroyWindow();
    }
    EXPECT_EQ(stored(), "我的");
    CQuoteTableView again;
    ASSERT_TRUE(again.Create(CRect(0, 0, 800, 400), &parent, 101));
    EXPECT_EQ(Str(again.CurClass()), "自定义");
    EXPECT_EQ(again.TabWnd()->GetCurSel(), 8);
    again.DestroyWindow();
}

TEST_F(QuoteTableViewTest, DeleteOnlyFromUserGroups) {
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    v->OnSelNonSystemGroup("行业", "银行");
    v->m_Grid.m_nShowRows = 2;
    v->m_Grid.Line(0)->m_lStockID = 600001;
    v->m_Grid.m_nSelRow = 0;
    v->OnDeleteStockFromGroup();
    EXPECT_EQ(boxes, std::vector<std::string>{"只能删除自定义和自选股的板块股票！"});
    EXPECT_EQ(v->m_Grid.m_Group.m_arrStock.GetSize(), 2);

    // The favourites: the stock leaves the group file at once, with no question asked (whatever
    // the "..." of the menu item suggests); deleting the last shown row of the last page selects
    // the row above.
    v->OnSelNonSystemGroup("自选", "自选");
    v->m_Grid.m_nShowRows = 3;
    v->m_Grid.Line(2)->m_lStockID = 600002;
    v->m_Grid.m_nSelRow = 2;
    v->OnDeleteStockFromGroup();
    EXPECT_EQ(boxes.size(), 1u) << "no message box for the deletion itself";
    CGroup reread;
    reread.m_strClassName = "自选";
    reread.m_strGroupName = "自选";
    reread.init();
    EXPECT_EQ(reread.m_arrStock.GetSize(), 2);
    EXPECT_EQ(v->m_Grid.m_nSelRow, 1);
}

}  // namespace

namespace {

TEST_F(QuoteTableViewTest, PictureOfTheViewWithTabsAndScrollBar) {
    ScopedChildView child;
    g_MyUiColor[0] = RGB(0, 0, 0);
    parent.ShowWindow(SW_SHOW);
    WriteGroup(
        "自选", "自选",
        {600000, 600001, 600002, 600003, 600004, 600005, 600006, 600007, 600008, 600009, 600010, 600011});
    CQuoteTableView* v = Make(1, 0, CRect(0, 0, 900, 420));
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(900, 420));
    v->OnSelNonSystemGroup("自选", "自选");
    CGridModule& grid = v->m_Grid;
    const int rows = std::min<int>(grid.m_nRowsPerPage, 12);
    for (int i = 0; i < rows; ++i) {
        CGridLine* line = grid.Line(i);
        line->m_lStockID = 600000 + i;
        std::snprintf(line->m_szName, sizeof line->m_szName, "股票%d", i);
        line->m_fPreClose = 10.0f;
        for (int k = 2; k < grid.GetFieldCount(); ++k)
            line->m_fValue[k] = 10.0f + static_cast<float>((i * 7 + k * 3) % 21 - 10) / 10.0f;
    }
    grid.m_nShowRows = static_cast<short>(rows);
    grid.m_nSelRow = 2;
    v->Invalidate(FALSE);
    hl::PumpPending();
    // The strip and the scroll bar share the bottom 18 pixels; the grid ends above them.
    EXPECT_EQ(v->GridRect().bottom, 402);
    EXPECT_TRUE(hl::SaveWindowPng(parent.m_hWnd, shelltest::PngFolder() + "/pricegrid_quote_table_view.png"));
    v->DestroyWindow();
}

// A damaged file of the favourites: the table says where its rows would be that the file was
// damaged, naming it and the copy kept aside, readable on the scheme's background.
TEST_F(QuoteTableViewTest, ADamagedFavouritesFileIsSaidWhereItsRowsWouldBe) {
    ScopedChildView child;
    DWORD saved[64];
    std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), std::begin(saved));
    g_MyGetDefaultUiColor(g_MyUiColor);
    parent.ShowWindow(SW_SHOW);
    std::string random(100, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 11);
    const CString file = g_MyGetFilePath(FILE_GROUP_DIR) + "自选\\自选.blk";
    testsupport::WriteBytes(Native(file), random);
    CQuoteTableView* v = Make(1, 0, CRect(0, 0, 900, 420));
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(900, 420));
    v->OnSelNonSystemGroup("自选", "自选");
    hl::PumpPending();
    EXPECT_EQ(v->m_Grid.m_nShowRows, 0);
    const auto recorder = platform::ui::RecordRepaint(v->m_hWnd);
    const std::string words = platform::GbkToUtf8("已损坏");
    std::vector<platform::DrawCall> notes;
    for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text))
        if (c.text.find(words) != std::string::npos) notes.push_back(c);
    ASSERT_EQ(notes.size(), 1u) << recorder->Dump();
    // The copy's name is read whole, on a row of its own.
    const std::string kept = platform::GbkToUtf8(platform::ShownPath(file.GetString()).c_str()) + ".bak";
    bool keptShown = false;
    for (const platform::DrawCall& c : recorder->CallsOf(platform::DrawKind::Text))
        keptShown =
            keptShown || (c.text.find(kept) != std::string::npos && c.textColor == notes[0].textColor);
    EXPECT_TRUE(keptShown) << recorder->Dump();
    auto luma = [](COLORREF c) {
        return (299 * GetRValue(c) + 587 * GetGValue(c) + 114 * GetBValue(c)) / 1000;
    };
    EXPECT_GE(std::abs(luma(notes[0].textColor) - luma(g_MyUiColor[0])), 100);
    v->Invalidate(FALSE);
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(parent.m_hWnd, shelltest::PngFolder() + "/pricegrid_damaged_favourites.png"));
    v->DestroyWindow();
    std::copy(std::begin(saved), std::end(saved), std::begin(g_MyUiColor));
}

}  // namespace

namespace {

TEST_F(QuoteTableViewTest, TypedBoardShortcuts) {
    CQuoteTableView* v = Make();
    struct Case {
        short code;
        int tab;
        const char* grp;  // null: the group before the call
    };
    const Case cases[] = {
        {1, 0, "上证Ａ股"}, {4, 0, "深证Ｂ股"}, {5, 0, nullptr},  {7, 1, "沪深Ａ股"},
        {8, 2, "中小企业"}, {9, 7, "沪深基金"}, {13, 0, nullptr}, {42, 3, nullptr},
    };
    for (const Case& c : cases) {
        v->OnSelSystemGroup(30065);
        v->TabWnd()->SetCurSel(3);
        v->m_Grid.m_nSortCol = 4;
        v->SetGroup(c.code);
        EXPECT_EQ(v->TabWnd()->GetCurSel(), c.tab) << c.code;
        EXPECT_EQ(Str(v->CurGroup()), c.grp ? c.grp : "创 业 板") << c.code;
        // Every known code re-shows with the sort reset; an unknown one does nothing.
        EXPECT_EQ(v->m_Grid.m_nSortCol, c.code == 42 ? 4 : 0) << c.code;
    }
}

TEST_F(QuoteTableViewTest, VarietyMenuChecksTheCurrentBoard) {
    CQuoteTableView* v = Make();
    v->OnSelSystemGroup(30052);
    v->TabWnd()->SetCurSel(2);
    v->SelectTab(2);
    std::vector<std::string> checked;
    UINT answer = 0;
    platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
        checked.clear();
        for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
            CString text;
            m.GetMenuString(i, text, MF_BYPOSITION);
            if (m.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) checked.push_back(text.GetString());
        }
        return answer;
    });
    v->TabWnd()->SetCurSel(0);
    v->SelectTab(0);  // dismissed
    EXPECT_EQ(checked, std::vector<std::string>{"中小企业"});
    EXPECT_EQ(v->TabWnd()->GetCurSel(), 2);
    EXPECT_EQ(Str(v->CurGroup()), "中小企业");
    answer = 30061;
    v->TabWnd()->SetCurSel(0);
    v->SelectTab(0);
    EXPECT_EQ(Str(v->CurGroup()), "所有指数");
    EXPECT_EQ(v->LastTab(), 0);
    // A group of a class: nothing is checked in the variety menu.
    v->OnSelNonSystemGroup("自定义", "我的");
    v->TabWnd()->SetCurSel(0);
    v->SelectTab(0);
    EXPECT_TRUE(checked.empty());
}

TEST_F(QuoteTableViewTest, StrategyGroupReturnsToItsStockOnce) {
    std::vector<DWORD> ids;
    for (int i = 0; i < 30; ++i) ids.push_back(static_cast<DWORD>(600000 + i));
    WriteGroup("决策", "策略一", ids);
    ScopedChildView child;
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 200));
    CString cls = "任意";
    CString grp = "策略一";
    v->OnSelStrategyGroup(cls, grp, 600020);
    EXPECT_EQ(Str(cls), "决策");
    EXPECT_EQ(v->m_Grid.GetCurType(), 3);
    const int n = v->m_Grid.m_nRowsPerPage;
    ASSERT_GT(n, 0);
    ASSERT_LT(n, 20);
    const short first = static_cast<short>(n * (20 / n));
    const short sel = static_cast<short>(20 % n);
    EXPECT_EQ(v->m_Grid.m_nFirstRow, first);
    EXPECT_EQ(v->m_Grid.m_nSelRow, sel);

    v->OnSelStrategyGroup(cls, grp);
    EXPECT_EQ(v->m_Grid.m_nFirstRow, first);
    EXPECT_EQ(v->m_Grid.m_nSelRow, sel);
    v->OnSelStrategyGroup(cls, grp);
    EXPECT_EQ(v->m_Grid.m_nFirstRow, 0);
    EXPECT_EQ(Str(v->CurClass()), "决策");
}

}  // namespace

namespace {

// The strategy table's address: only web addresses reach the desktop's opener; a program of
// the program folder and a document are refused.
TEST_F(QuoteTableViewTest, StrategyAddressOpensWebAddressesOnly) {
    const fs::path dir = fs::path(platform::ToNativePath(g_MyExePath)) / "casecmd";
    fs::create_directories(dir);
    const fs::path log = dir / "opened.txt";
    const fs::path marker = dir / "program_ran";
    fs::remove(log);
    fs::remove(marker);
    const fs::path opener = dir / "opener.sh";
    testsupport::WriteBytes(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + log.string() + ".tmp'\nmv '" +
                                        log.string() + ".tmp' '" + log.string() + "'\n");
    fs::permissions(opener, fs::perms::owner_all);
    const fs::path program = fs::path(platform::ToNativePath(g_MyExePath)) / "casecmd_probe";
    testsupport::WriteBytes(program, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    platform::SetUrlOpenerForTesting(opener.string());

    CQuoteTableView* v = Make();
    for (const char* refused : {"casecmd_probe.exe", "casecmd\\report.doc", "file:///etc/passwd", ""}) {
        v->m_Grid.m_Group.m_StrategyData.m_strTime = refused;
        v->SendMessage(WM_COMMAND, CQuoteTableView::kCaseCmdId, 0);
    }
    v->m_Grid.m_Group.m_StrategyData.m_strTime = "https://example.com/case?id=1&x=2";
    v->SendMessage(WM_COMMAND, CQuoteTableView::kCaseCmdId, 0);
    ASSERT_TRUE(hl::PumpUntil([&] { return fs::exists(log); }, 5000));
    EXPECT_EQ(testsupport::ReadBytes(log), "https://example.com/case?id=1&x=2\n");
    EXPECT_FALSE(fs::exists(marker));
    platform::SetUrlOpenerForTesting("");
    fs::remove_all(dir);
    fs::remove(program);
}

TEST_F(QuoteTableViewTest, ColumnScrollWithinRange) {
    CQuoteTableView* v = Make();
    v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
    const int columns = v->m_Grid.GetFieldCount();
    ASSERT_GE(columns, 6);
    int low = 0, high = 0;
    v->ScrollWnd()->GetScrollRange(&low, &high);
    EXPECT_EQ(high, columns - 5);
    struct Case {
        int pos;
        short want;
    };
    // Positions outside 0 .. columns - 5 leave the scrolled column as it is.
    const Case cases[] = {{2, 2},
                          {columns - 5, static_cast<short>(columns - 5)},
                          {columns - 4, static_cast<short>(columns - 5)},
                          {-1, static_cast<short>(columns - 5)},
                          {0, 0}};
    for (const Case& c : cases) {
        v->ScrollWnd()->SetScrollPos(c.pos, FALSE);
        NMHDR nm{v->ScrollWnd()->m_hWnd, CQuoteTableView::kScrollId, WM_HSCROLL};
        EXPECT_EQ(v->SendMessage(WM_NOTIFY, WM_HSCROLL, reinterpret_cast<LPARAM>(&nm)), 0);
        EXPECT_EQ(v->m_Grid.m_nColScroll, c.want) << c.pos;
    }
}

// Another pane points the table at a group, positioned on a stock; unsafe names show the A
// shares, the view's own messages and other types are ignored.
TEST_F(QuoteTableViewTest, PaneMessageSelectsAGroup) {
    CQuoteTableView* v = Make();
    CPanelView other;
    struct Case {
        CPanelView* sender;
        int type;
        const char* cls;
        const char* grp;
        const char* wantCls;
        const char* wantGrp;
    };
    const Case cases[] = {
        {&other, 5, "行业", "钢铁", "行业", "钢铁"},
        {v, 5, "自定义", "我的", "行业", "钢铁"},
        {&other, 0, "自定义", "我的", "行业", "钢铁"},
        {&other, 5, "自定义", "..\\..\\x", "", "沪深Ａ股"},
    };
    for (const Case& c : cases) {
        ST_PANEVIEW_ROW row;
        row.className = c.cls;
        row.groupName = c.grp;
        row.positionId = 600003;
        ST_PANEVIEW_MSG msg{c.sender, c.type, &row};
        v->DoPaneViewMsg(&msg);
        EXPECT_EQ(Str(v->CurClass()), c.wantCls) << c.grp;
        EXPECT_EQ(Str(v->CurGroup()), c.wantGrp) << c.grp;
    }
}

}  // namespace
