// The hot-sector report: the 15 request bytes, rows over a fixture of blocks (nothing rose, no
// previous close, "－", a favourite leader, the hidden class, a strategy block), the tabs, the
// up-count sort, reply checks and the rebuild after the last packet only, row opening in and
// out of layouts, following the panel's stock, timer 1 only while shown, the menu toggle and
// the layout key; against the simulator with faults, and a block of indices beside blocks of
// shares as the grid draws them; pictures.
#include "SideTabsFixture.h"
#include "TickerFixture.h"

#include "src/quoteviews/GroupStat.h"
#include "src/quoteviews/GroupStatView.h"
#include "src/quoteviews/QuoteviewsResources.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/PacketCodec.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/GroupShowTarget.h"
#include "src/datalink/CommData.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/FieldValues.h"
#include "tools/quotesim/GroupStat.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/Snapshot.h"

#include "platform/controls/Menu.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/PaintRecording.h"

#include "support/TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using Strings = std::vector<std::string>;

// Blocks given by (class, block) -> member ids; ids the table lacks become null entries.
class FakeGroups : public blocksets::GroupStatSource {
public:
    struct Block {
        std::string cls;
        std::string name;
        std::vector<LONG> members;
    };
    std::vector<Block> blocks;

    // Gives the distinct classes in the order of their first block. The tabs follow this order, so
    // the order of the blocks in a test decides the tab numbers it expects.
    void Classes(CStringArray& out) override {
        for (const Block& b : blocks) {
            bool seen = false;
            for (int i = 0; i < out.GetSize(); ++i) seen = seen || out[i] == b.cls.c_str();
            if (!seen) out.Add(b.cls.c_str());
        }
    }
    void Groups(const CString& cls, CStringArray& out) override {
        for (const Block& b : blocks)
            if (cls == b.cls.c_str()) out.Add(b.name.c_str());
    }
    // The scan goes on after a match, so two entries with the same class and name would be joined
    // into one member list.
    void Members(const CString& cls, const CString& name, CPtrArray& out) override {
        for (const Block& b : blocks) {
            if (cls != b.cls.c_str() || name != b.name.c_str()) continue;
            for (LONG id : b.members) out.Add(g_MyGetStock(id));
        }
    }
};

// A stock's quote values: previous close, price, volume, amount, P/E, turnover, shares.
void Quote(LONG id, float prev, float price, float volume, float amount, float pe, float turnover,
           float shares) {
    CStock* s = g_MyGetStock(id);
    // The assertion leaves this helper only; the calling test goes on, with the failure recorded.
    ASSERT_NE(s, nullptr) << id;
    // Slot 0 is the previous close, which the report does not request. The other slots are the six
    // fields it does request, so a test can put values here instead of sending a reply.
    s->m_fValue[0] = prev;
    s->m_fValue[2] = price;
    s->m_fValue[5] = volume;
    s->m_fValue[6] = amount;
    s->m_fValue[70] = pe;
    s->m_fValue[71] = turnover;
    s->m_fValue[90] = shares;
}

// A 2118 reply body.
std::string Reply(int total, int first, int fields,
                  const std::vector<std::pair<LONG, std::vector<float>>>& rows, int announced = -1) {
    // The head is nine bytes: a zero byte, then total, first row, row count and field count in two
    // bytes each. A row is a four-byte id and its floats. With announced left at -1 the row count
    // is the true one; another value makes the head disagree with the rows that follow. The field
    // count is likewise written as given, without a look at the rows.
    std::string body = paneltest::Be(0, 1) + paneltest::Be(total, 2) + paneltest::Be(first, 2) +
                       paneltest::Be(announced < 0 ? static_cast<int>(rows.size()) : announced, 2) +
                       paneltest::Be(fields, 2);
    for (const auto& [id, values] : rows) {
        body += paneltest::Be(id, 4);
        for (float v : values) body += paneltest::BeF(v);
    }
    return body;
}

// Finds the first row of that name, so a name used in two classes gives the earlier one. The
// pointer leads into the vector and is good only until the vector changes; null means no such row.
const GROUPSTAT* RowOf(const std::vector<GROUPSTAT>& rows, const char* name) {
    for (const GROUPSTAT& r : rows)
        if (std::strcmp(r.szName, name) == 0) return &r;
    return nullptr;
}

// Sets up quotes and blocks whose figures can be worked out by hand, then lets a test build rows
// straight from them or call Make for a whole report view. The module reads its blocks from the
// groups member, so the view has to be gone before the fixture is.
class GroupStatTest : public sidetest::SideTabsFixture {
protected:
    void SetUp() override {
        SideTabsFixture::SetUp();
        paneltest::AddStock(600001, "邯郸钢铁", STOCK_SH_A);
        paneltest::AddStock(600002, "齐鲁石化", STOCK_SH_A);
        paneltest::AddStock(1000001, "平安银行", STOCK_SZ_A);
        // 600036 leads the banks (+10%) and is a favourite; 600000 +5%; 1000002 -2%.
        Quote(600036, 10, 11, 1000, 11000, 8, 1.0f, 300);
        // The rises follow from price over previous close: 8.4 / 8 - 1 = 0.05 here, and 8.82 / 9 -
        // 1 = -0.02 on the next line, whose zero shares keep it out of the weighted rise.
        Quote(600000, 8, 8.4f, 2000, 16800, 6, 2.0f, 100);
        Quote(1000002, 9, 8.82f, 3000, 26460, 10, 3.0f, 0);
        // Falling and flat: nothing rose.
        Quote(600001, 5, 4.5f, 100, 450, 20, 0.5f, 50);
        // Price equals previous close, so this member counts in the averages but not as rising.
        // With 600001 at -10% the steel block averages -5%.
        Quote(600002, 5, 5, 100, 500, 30, 0.5f, 50);
        // No previous close.
        Quote(1000001, 0, 12, 500, 6000, 7, 1.0f, 80);
        Quote(510050, 0, 2.6f, 10, 26, 0, 0, 0);
        // Shares of none: a rise without a weighted rise.
        Quote(3880001, 1000, 1010, 1, 1, 0, 0, 0);
        // The amounts of this index and the next, 50000 each, make the 100000 that the market
        // ratio is taken over. The banks' 11000 + 16800 + 26460 = 54260 is then 54.26%.
        Quote(1, 3000, 3030, 0, 50000, 0, 0, 0);
        Quote(1399001, 10000, 10100, 0, 50000, 0, 0, 0);
        // Each block serves a case: 999998 is not in the stock table, the third class is the one
        // without a tab, and 无昨收 has members without a previous close.
        groups.blocks = {
            {"行业", "银行", {600036, 600000, 1000002, 999998}},
            {"行业", "钢铁", {600001, 600002}},
            {"Talmere指数", "T50", {600036, 600000}},
            {"决策", "强势股", {600000}},
            {"概念板块", "无昨收", {1000001, 510050}},
            {"概念板块", "行业指数", {3880001}},
        };
        // The favourites are a global list, so they are copied aside here and put back in TearDown
        // to keep one test from changing the next.
        m_savedFavourites.Copy(g_MyZXGGroup.m_arrID);
        g_MyZXGGroup.m_arrID.RemoveAll();
        g_MyZXGGroup.m_arrID.Add(600036);
    }
    void TearDown() override {
        g_MyZXGGroup.m_arrID.Copy(m_savedFavourites);
        // Tests that work on the rows alone skip Make, and then view is still null.
        if (view) {
            view->DestroyWindow();
            delete view;
        }
        SideTabsFixture::TearDown();
    }
    void Make() {
        view = new CGroupStatView;
        // The source is set before the window is created, so the report has the fixture's blocks
        // from the start. The Rebuild at the end fills the rows from the stocks' present values,
        // without waiting for a reply.
        view->Module()->m_pSource = &groups;
        ASSERT_TRUE(view->Create(CRect(0, 0, 240, 300), &pageHost, 9));
        m = view->Module();
        m->Rebuild();
    }
    void PickTab(int tab) {
        m->m_TabWnd.SetCurSel(tab);
        // Setting a tab control's selection from code sends no TCN_SELCHANGE, so the notice a
        // click would cause is sent by hand; without it the rows would stay those of the old tab.
        NMHDR hdr{m->m_TabWnd.m_hWnd, CGroupStatModule::kTabId, TCN_SELCHANGE};
        m->SendMessage(WM_NOTIFY, CGroupStatModule::kTabId, reinterpret_cast<LPARAM>(&hdr));
    }
    // For a header click a is the column and c the direction, 1 being ascending; for the row
    // notices a is the row. SendMessage returns after the handler has run, so the result can be
    // checked straight away.
    DATAGRIDNOTIFY GridNotify(UINT code, int a, int c = 0) {
        DATAGRIDNOTIFY n{};
        n.hdr = NMHDR{m->m_Grid.m_hWnd, CGroupStatModule::kGridId, code};
        n.A = a;
        n.C = c;
        m->SendMessage(WM_NOTIFY, CGroupStatModule::kGridId, reinterpret_cast<LPARAM>(&n));
        return n;
    }
    // The names come in the order the rows are shown, so comparing the list checks both the choice
    // of rows and the sort.
    Strings Names() const {
        Strings out;
        for (const GROUPSTAT& r : m->m_arrShown) out.push_back(r.szName);
        return out;
    }

    FakeGroups groups;
    CGroupStatView* view = nullptr;
    // Belongs to view; it is null until Make has created the window.
    CGroupStatModule* m = nullptr;
    CDWordArray m_savedFavourites;
};

TEST_F(GroupStatTest, TheRequestIsFifteenBytes) {
    const std::string body = quoteviews::GroupStatRequestBody();
    // After 0xFF come two-byte numbers, high byte first: the count 6, then the fields 2, 5, 6, 70,
    // 71 and 90. The values in a reply row stand in this same order, so changing it here means
    // changing how replies are read.
    const unsigned char expected[] = {0xFF, 0, 6, 0, 2, 0, 5, 0, 6, 0, 70, 0, 71, 0, 90};
    ASSERT_EQ(body.size(), sizeof expected);
    EXPECT_EQ(std::memcmp(body.data(), expected, sizeof expected), 0);
}

TEST_F(GroupStatTest, RowsOverTheFixture) {
    std::vector<GROUPSTAT> rows;
    blocksets::BuildGroupStats(groups, blocksets::MarketAmount(), rows);
    // One row for each block, the class without a tab included; leaving that class out is the work
    // of the tabs, not of the row builder.
    ASSERT_EQ(rows.size(), 6u);

    const GROUPSTAT* banks = RowOf(rows, "银行");
    ASSERT_NE(banks, nullptr);
    EXPECT_EQ(banks->nStockCount, 4);  // the unknown member counts too
    EXPECT_EQ(banks->nUpCount, 2);
    EXPECT_EQ(banks->nLeaderID, 600036);
    EXPECT_STREQ(banks->szLeaderName, "招商银行");
    // The divisor is 3 although the count is 4: the member missing from the table has no rise. The
    // result is 0.13 / 3 = 0.0433.
    EXPECT_NEAR(banks->fAvgRise, (0.10 + 0.05 - 0.02) / 3, 1e-5);
    // Rises are weighted by shares: (30 + 5) / 400 = 0.0875. The falling member has no shares and
    // so adds to neither sum.
    EXPECT_NEAR(banks->fWeightedRise, (0.10 * 300 + 0.05 * 100) / 400, 1e-5);
    EXPECT_NEAR(banks->fAmount, 11000 + 16800 + 26460, 0.5);
    EXPECT_NEAR(banks->fMarketRatio, (11000 + 16800 + 26460) / 100000.0, 1e-5);
    // P/E and turnover are plain averages over the three quoted members: (8 + 6 + 10) / 3 = 8 and
    // (1 + 2 + 3) / 3 = 2.
    EXPECT_NEAR(banks->fPE, 8, 1e-5);
    EXPECT_NEAR(banks->fTurnover, 2, 1e-5);

    const GROUPSTAT* steel = RowOf(rows, "钢铁");  // nothing rose
    EXPECT_EQ(steel->nUpCount, 0);
    // The leader must have risen. A member that is flat or falling does not become leader for want
    // of a better one, so the id stays 0 and the name empty.
    EXPECT_EQ(steel->nLeaderID, 0);
    EXPECT_STREQ(steel->szLeaderName, "");

    // A block of indices: its figures are its members' as for stocks, its leader the index that
    // rose most; the indices carry no share capital, so there is no weighted rise.
    const GROUPSTAT* indices = RowOf(rows, "行业指数");
    EXPECT_EQ(indices->nLeaderID, 3880001);
    // 1010 / 1000 - 1 = 0.01; the index counts as an ordinary member here.
    EXPECT_NEAR(indices->fAvgRise, 0.01, 1e-6);
    EXPECT_EQ(indices->fWeightedRise, 0);
    EXPECT_EQ(std::string(quoteviews::GroupStatCellOf(*indices, 0, 2, false).text.GetString()), "－");

    const GROUPSTAT* noClose = RowOf(rows, "无昨收");  // no member has a previous close
    EXPECT_EQ(noClose->nStockCount, 2);
    // The members do have a price, a P/E of 7 and a volume of 500, yet these figures stay 0: a
    // member without a previous close is left out of the sums and adds to the member count alone.
    // The averages also have to survive having nothing to divide by.
    EXPECT_EQ(noClose->fAvgRise, 0);
    EXPECT_EQ(noClose->fPE, 0);
    EXPECT_EQ(noClose->fVolume, 0);
    EXPECT_EQ(std::string(quoteviews::GroupStatCellOf(*noClose, 0, 3, false).text.GetString()), "0/2");
}

TEST_F(GroupStatTest, LongNamesAreCutOnACharacterAndCountsSaturate) {
    // Two-byte characters only: 63 bytes would end in half a character, so 62 are kept.
    std::string name;
    for (int i = 0; i < 40; ++i) name += "银";
    CPtrArray members;
    // 40000 null entries and one stock make 40001 members, more than the 32767 the count can hold.
    // The count must stop there instead of turning negative, while the single real member still
    // gives an up count of 1.
    for (int i = 0; i < 40000; ++i) members.Add(nullptr);
    members.Add(g_MyGetStock(600036));
    const GROUPSTAT row = blocksets::GroupStatRow(name.c_str(), name.c_str(), members, 0);
    EXPECT_EQ(std::strlen(row.szName), 62u);
    EXPECT_EQ(std::strlen(row.szClass), 62u);
    // The kept 62 bytes are 31 whole characters of the 40 put in.
    EXPECT_EQ(std::string(row.szName), name.substr(0, 62));
    EXPECT_EQ(row.nStockCount, 32767);
    EXPECT_EQ(row.nUpCount, 1);

    g_MyGetStock(600036)->SetName("ＡＢＣＤＥＦＧＨＩＪＫ");  // 22 bytes: whole in 31
    const GROUPSTAT one = blocksets::GroupStatRow("c", "b", members, 0);
    EXPECT_STREQ(one.szLeaderName, "ＡＢＣＤＥＦＧＨＩＪＫ");
}

TEST_F(GroupStatTest, CellTextsAndColours) {
    std::vector<GROUPSTAT> rows;
    // The market amount is passed as a number, the same 100000 the composites give, so the
    // expected 54.26 does not depend on MarketAmount.
    blocksets::BuildGroupStats(groups, 100000, rows);
    const GROUPSTAT& banks = *RowOf(rows, "银行");
    const GROUPSTAT& steel = *RowOf(rows, "钢铁");
    const GROUPSTAT& index = *RowOf(rows, "行业指数");
    // Row 0 is numbered 1, right-aligned in three places. A rise takes colour 3, a fall colour 4,
    // and the missing weighted rise colour 5 with a dash. The leader is the one cell here that
    // looks at the favourite flag, changing from colour 10 to 2. The rise of 0.0433 is shown in
    // percent as 4.33.
    struct Case {
        const GROUPSTAT* row;
        int column;
        bool favourite;
        const char* text;
        COLORREF colour;
    } cases[] = {
        {&banks, 0, false, "  1  银行", g_MyUiColor[8]}, {&banks, 1, false, "4.33", g_MyUiColor[3]},
        {&steel, 1, false, "-5.00", g_MyUiColor[4]},     {&index, 2, false, "－", g_MyUiColor[5]},
        {&banks, 3, false, "2/4", g_MyUiColor[10]},      {&banks, 6, false, "54.26", g_MyUiColor[10]},
        {&banks, 9, true, "  招商银行", g_MyUiColor[2]}, {&banks, 9, false, "  招商银行", g_MyUiColor[10]},
    };
    for (const Case& c : cases) {
        const auto cell = quoteviews::GroupStatCellOf(*c.row, 0, c.column, c.favourite);
        EXPECT_EQ(std::string(cell.text.GetString()), c.text) << c.row->szName << " " << c.column;
        EXPECT_EQ(cell.crText, c.colour) << c.row->szName << " " << c.column;
        EXPECT_EQ(cell.crBack, g_MyUiColor[0]);
    }
}

TEST_F(GroupStatTest, TabsLeaveOutTheHiddenClassWhoseRowsShowUnderAll) {
    Make();
    // The ending 板块 is added to a class that lacks it, while 概念板块 is not given a second one. The
    // class of T50 has no tab, so tab numbers and class numbers part after the first class.
    EXPECT_EQ(m->m_arrCaptions, (std::vector<CString>{"所有", "行业板块", "决策板块", "概念板块"}));
    // A new report opens on 决策板块, not on the tab for everything. Tests that need the whole list
    // therefore pick tab 0 first.
    EXPECT_EQ(m->m_TabWnd.GetCurSel(), 2);
    EXPECT_EQ(Names(), (Strings{"强势股"}));
    PickTab(0);
    EXPECT_EQ(m->m_arrShown.size(), 6u);
    EXPECT_NE(RowOf(m->m_arrShown, "T50"), nullptr);
    EXPECT_EQ(m->m_Grid.GetItemCount(), 6);
}

TEST_F(GroupStatTest, ColumnThreeSortsByRisingMembersAndEqualRowsKeepTheirOrder) {
    // The average rises behind the first order are 7.5%, 5%, 4.33%, 1%, 0 and -5%.
    Make();
    PickTab(0);
    // The rows come sorted by average rise; rows with as many rising members keep that order.
    EXPECT_EQ(Names(), (Strings{"T50", "强势股", "银行", "行业指数", "无昨收", "钢铁"}));
    // Rising members number 2 for T50 and the banks, 1 for 强势股 and the index block, 0 for the last
    // two. Sorting down moves the banks above 强势股 and leaves each pair in its order by average
    // rise.
    GridNotify(kGridHeaderClick, 3, 0);
    EXPECT_EQ(Names(), (Strings{"T50", "银行", "强势股", "行业指数", "无昨收", "钢铁"}));
    // The pairs change places but keep their inner order, 无昨收 before 钢铁. Simply reversing the list
    // would swap them, so the sort must be stable in both directions.
    GridNotify(kGridHeaderClick, 3, 1);
    EXPECT_EQ(Names(), (Strings{"无昨收", "钢铁", "强势股", "行业指数", "T50", "银行"}));
    // The column and direction are static, so they are shared by the reports and outlive this
    // view.
    EXPECT_EQ(CGroupStatModule::s_nSortColumn, 3);
    EXPECT_EQ(CGroupStatModule::s_nSortAscending, 1);
}

TEST_F(GroupStatTest, RepliesAreTakenWholeAndRebuildAfterTheLastPacketOnly) {
    Make();
    // Make has already rebuilt, so the count is measured from here and not from zero.
    const int rebuilds = m->m_nRebuilds;
    // The values go to fields 2, 5, 6, 70, 71 and 90 in turn: 9.5 becomes the price and 5 the
    // shares.
    const std::vector<float> six{9.5f, 1, 2, 3, 4, 5};
    // The cases run in order on one module. The refused replies stand between the two halves of a
    // good one and must not keep its last packet from being taken. Past the total means first row
    // 1 plus one row makes 2 of a total of 1; the cut head has 3 of its 9 bytes.
    struct Case {
        const char* what;
        std::string body;
        bool taken;
        bool rebuilt;
    } cases[] = {
        {"first of two", Reply(2, 0, 6, {{600036, six}}), true, false},
        {"field count 5", Reply(1, 0, 5, {{600036, {9, 1, 2, 3, 4}}}), false, false},
        {"rows missing", Reply(2, 1, 6, {{600000, six}}, 2), false, false},
        {"past the total", Reply(1, 1, 6, {{600000, six}}), false, false},
        {"total over the cap", Reply(40000, 39999, 6, {{600000, six}}), false, false},
        {"head cut", std::string("\0\0\1", 3), false, false},
        {"last of two",
         Reply(2, 1, 6,
               {
                   {600000, six},
               }),
         true, true},
    };
    int expected = rebuilds;
    for (const Case& c : cases) {
        // Three of the refused replies carry a row for this stock. Its price must stay as it was,
        // so a reply has to be checked whole before the first value is stored.
        const float before = g_MyGetStock(600000)->m_fValue[2];
        EXPECT_EQ(m->TakeReply(c.body.data(), c.body.size()), c.taken) << c.what;
        if (!c.taken) {
            EXPECT_EQ(g_MyGetStock(600000)->m_fValue[2], before) << c.what;
        }
        expected += c.rebuilt ? 1 : 0;
        EXPECT_EQ(m->m_nRebuilds, expected) << c.what;
    }
    // The refused reply with five fields had 9 for this stock, so 9.5 shows that it left nothing
    // behind either.
    EXPECT_EQ(g_MyGetStock(600036)->m_fValue[2], 9.5f);
    EXPECT_EQ(g_MyGetStock(600036)->m_fValue[90], 5.0f);
}

// It is a panel view and a group target in one, so it can stand as the current view and receive
// opened blocks. The three ways a block can reach it are written to one list, which checks their
// order as well.
class GroupStatFakeTable : public CPanelView, public CGroupShowTarget {
public:
    void OnSelNonSystemGroup(CString cls, CString grp, LONG id) override {
        calls.push_back("group " + std::string(cls.GetString()) + "/" + grp.GetString() + " " +
                        std::to_string(id));
    }
    void OnSelStrategyGroup(CString& cls, CString& grp, LONG id) override {
        calls.push_back("strategy " + std::string(cls.GetString()) + "/" + grp.GetString() + " " +
                        std::to_string(id));
    }
    void DoPaneViewMsg(ST_PANEVIEW_MSG* msg) override {
        // The row behind data is turned into text during the call, so nothing points into the
        // message afterwards.
        auto* row = static_cast<ST_PANEVIEW_ROW*>(msg->data);
        calls.push_back("msg " + std::to_string(msg->type) + " " + std::to_string(row->stockId) + " " +
                        std::to_string(row->isStock) + " " + row->className + "/" + row->groupName + " " +
                        std::to_string(row->positionId) + (msg->sender ? " from view" : ""));
    }
    Strings calls;
};

TEST_F(GroupStatTest, OpeningARowInAndOutOfLayouts) {
    Make();
    PickTab(0);
    paneltest::PageRecordingChildView pages;
    GroupStatFakeTable table;
    // The module finds the table through the child view's current view, so both are set before a
    // row is opened.
    pages.m_pCurView = &table;
    m->m_pChildView = &pages;
    // Subtracting the start of the vector turns the row's address into its index, which is what
    // the grid notices and OnVKReturn take.
    const int banks = static_cast<int>(RowOf(m->m_arrShown, "银行") - m->m_arrShown.data());
    const int strategy = static_cast<int>(RowOf(m->m_arrShown, "强势股") - m->m_arrShown.data());

    GridNotify(kGridRowActivate, banks);
    view->OnVKReturn(strategy);
    view->OnVKReturn(99);  // outside the rows: nothing
    // Two entries for three openings: row 99 must not switch the page either.
    EXPECT_EQ(pages.calls, (Strings{"ActivePanelView(0,1)", "ActivePanelView(0,1)"}));
    // A block of the strategy class goes through its own call. In both calls the id is the block's
    // leader, 600036 for the banks and 600000 for the strategy block.
    EXPECT_EQ(table.calls, (Strings{"group 行业/银行 600036", "strategy 决策/强势股 600000"}));

    table.calls.clear();
    // With both layout settings on, a row is reported by message instead of through the group
    // calls. Activating it gives type 1 and moving to it type 0; the stock id is 1 in both, and
    // the leader travels as the position id.
    view->set_runing_layout_flag(1);
    view->set_layout_view_type(1);
    GridNotify(kGridRowActivate, banks);
    GridNotify(kGridRowChanged, banks);
    EXPECT_EQ(table.calls,
              (Strings{"msg 1 1 0 行业/银行 600036 from view", "msg 0 1 0 行业/银行 600036 from view"}));
    // pages and table end with this test while the view lives until TearDown, so the module must
    // let go of them here.
    m->m_pChildView = nullptr;
}

TEST_F(GroupStatTest, FollowingThePanelsStockOnlyWhenLinked) {
    Make();
    g_MyGetStock(600036)->m_lIndustryID = 3880001;  // "银行"
    // The name now stands in two classes, on tabs 1 and 2. Following the stock is expected to land
    // on tab 2, which tells the two apart.
    groups.blocks.push_back({"决策", "银行", {600036}});
    // The source changed after Make, so the rows must be built again before the new block can be
    // found.
    m->Rebuild();
    PickTab(0);
    view->SetStockID(600036);
    EXPECT_EQ(m->GetStockID(), 600036);
    EXPECT_EQ(m->m_TabWnd.GetCurSel(), 0);  // not linked: only stored
    m->ToggleLinkStock();
    // The same stock is set a second time: having been stored before does not keep it from being
    // followed once the link is on.
    view->SetStockID(600036);
    EXPECT_EQ(m->m_TabWnd.GetCurSel(), 2);
    ASSERT_LT(m->m_Grid.m_nCurRow, static_cast<int>(m->m_arrShown.size()));
    EXPECT_STREQ(m->m_arrShown[m->m_Grid.m_nCurRow].szName, "银行");
}

TEST_F(GroupStatTest, TimerOneRunsOnlyWhileShown) {
    Make();
    m->ShowWindow(SW_HIDE);
    // KillTimer succeeds only when the timer exists, so its result tells whether the timer was
    // running. It also stops a running one, so a state can be probed just once.
    EXPECT_FALSE(m->KillTimer(CGroupStatModule::kTimerId));
    m->ShowWindow(SW_SHOW);
    EXPECT_TRUE(m->KillTimer(CGroupStatModule::kTimerId));
}

TEST_F(GroupStatTest, TheMenuTogglesTheLinkAndTheLayoutKeepsIt) {
    Make();
    UINT state = 0;
    {
        // The responder stands in for the user: it sees the menu before it closes and returns the
        // chosen command. The state read here is therefore the one from before the toggle.
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
            state = shown.GetMenuState(quoteviews::ID_LINK_PANEL_STOCK, MF_BYCOMMAND);
            return quoteviews::ID_LINK_PANEL_STOCK;
        });
        m->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
    }
    EXPECT_FALSE(state & MF_CHECKED);
    EXPECT_EQ(m->m_bLinkStock, 1);
    {
        platform::ui::ScopedPopupMenuResponder responder([&](const CMenu& shown) {
            state = shown.GetMenuState(quoteviews::ID_LINK_PANEL_STOCK, MF_BYCOMMAND);
            // Returning 0 is closing the menu without a choice; the tick is seen, and the link
            // must stay as it was.
            return 0u;
        });
        m->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
    }
    EXPECT_TRUE(state & MF_CHECKED);
    EXPECT_EQ(m->m_bLinkStock, 1);

    const CString file = platform::ProgramFolder().c_str() + CString("\\report.wsp");
    view->layout_save(file, "unit1");
    // This view has no window; loading a layout must work before one is created.
    CGroupStatView other;
    other.layout_load(file, "unit1");
    EXPECT_EQ(other.Module()->m_bLinkStock, 1);
    char value[16] = {};
    ::GetPrivateProfileString("unit1", "releated_stock_gs", "", value, sizeof value, file);
    // The value is also read from the file itself, because save and load could agree on a wrong
    // key. The odd spelling of the key is part of the layout format, and saved layouts would lose
    // the setting if it changed.
    EXPECT_STREQ(value, "1");
}

// The link chosen in a view of a saved layout is in the layout's file at once: a kill right after
// keeps it.
TEST_F(GroupStatTest, TheLinkChosenInALoadedLayoutIsWrittenToItAtOnce) {
    Make();
    const CString file = platform::ProgramFolder().c_str() + CString("\\linked.wsp");
    ::WritePrivateProfileString("unit3", "releated_stock_gs", "0", file);
    view->layout_load(file, "unit3");
    // Starting from 0, the first choice turns the link on and the second turns it off. Both are
    // read back while the view still lives, so a save made when it closes would not be enough.
    for (const char* expected : {"1", "0"}) {
        platform::ui::ScopedPopupMenuResponder responder(
            [](const CMenu&) { return static_cast<UINT>(quoteviews::ID_LINK_PANEL_STOCK); });
        m->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(20, 40));
        char value[16] = {};
        ::GetPrivateProfileString("unit3", "releated_stock_gs", "", value, sizeof value, file);
        EXPECT_STREQ(value, expected);
    }
}

TEST_F(GroupStatTest, ADeletedLayoutDoesNotComeBackAsAStub) {
    const CString file = platform::ProgramFolder().c_str() + CString("\\gone.wsp");
    ::WritePrivateProfileString("unit2", "releated_stock_gs", "1", file);
    {
        // The inner block ends the report's life after its file is deleted, so whatever it writes
        // on the way out has happened before the check.
        CGroupStatView report;
        report.layout_load(file, "unit2");
        ::DeleteFile(file);
    }
    // Writing a profile string creates a missing file, so a save without a look for the file first
    // would bring the layout back with this one key in it.
    EXPECT_FALSE(::PathFileExists(file));
    ::WritePrivateProfileString("unit2", "other", "x", file);
    {
        CGroupStatView report;
        // The file now has the section but not the flag. A missing flag reads as off, so one
        // toggle gives the 1 expected below.
        report.layout_load(file, "unit2");
        report.Module()->ToggleLinkStock();
    }
    char value[16] = {};
    ::GetPrivateProfileString("unit2", "releated_stock_gs", "", value, sizeof value, file);
    EXPECT_STREQ(value, "1");  // the file is there again: the flag is saved
}

TEST_F(GroupStatTest, APicture) {
    // The terminal's schemes: rises red, falls green, unchanged white.
    g_MyUiColor[3] = RGB(255, 60, 60);
    g_MyUiColor[4] = RGB(0, 230, 0);
    g_MyUiColor[5] = RGB(230, 230, 230);
    Make();
    PickTab(0);
    pageHost.MoveWindow(0, 0, 560, 300);
    // The view was made 240 wide and does not grow by itself with its parent, so both windows are
    // resized.
    view->MoveWindow(0, 0, 560, 300);
    // The pending messages are handled first, so the picture shows the new size and rows.
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "hot_sector_report.png").string()));
}

// ---- Against the simulator --------------------------------------------------------------------

// Blocks over the simulator's market: its stocks by the first three digits of their code.
class MarketBlocks : public blocksets::GroupStatSource {
public:
    explicit MarketBlocks(const quotesim::Market& market) {
        for (const quotesim::SimStock& s : market.Stocks()) {
            if (s.isIndex) continue;
            // Stock 600000 falls in block 600. The map keeps the blocks sorted by these digits,
            // whatever the order of the market.
            m_blocks[s.codeText.substr(0, 3)].push_back(static_cast<LONG>(s.id));
        }
    }
    void Classes(CStringArray& out) override { out.Add("代码段"); }
    void Groups(const CString&, CStringArray& out) override {
        for (const auto& [name, ids] : m_blocks) out.Add(name.c_str());
    }
    void Members(const CString&, const CString& name, CPtrArray& out) override {
        // Looking up a name that is not in the map adds an empty block, which gives no members.
        for (LONG id : m_blocks[name.GetString()]) out.Add(g_MyGetStock(id));
    }

private:
    std::map<std::string, std::vector<LONG>> m_blocks;
};

// Runs the report against a simulated server over the real socket: the stock table arrives first,
// then a test creates a report, lets it ask, and pumps messages until its rows are rebuilt.
class GroupStatLoopbackTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        // The message handlers go in before the connection is made, so the first requests already
        // find them.
        quotesim::InstallQuoteMessages(server, whole);
        view->m_DataSocket.ConnectSvr();
        // Being connected is not enough: until the stock table has arrived, looking up members
        // would give null entries. A known stock, 600000, marks its arrival.
        ASSERT_TRUE(PumpUntil(
            [&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(600000) != nullptr; }, 10000));
        ASSERT_TRUE(pageHost.Make(RECT{0, 0, 560, 300}));
    }
    void Reconnect() {
        // A broken reply may have cost the connection; when it has not, nothing is done.
        if (view->m_DataSocket.m_bConnected) return;
        view->m_DataSocket.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0; }, 5000));
    }
    // Makes a report, lets it ask and read until rebuilt or the time is up.
    int Run(CGroupStatView& report, blocksets::GroupStatSource& blocks, int timeoutMs) {
        report.Module()->m_pSource = &blocks;
        EXPECT_TRUE(report.Create(CRect(0, 0, 560, 300), &pageHost, 9));
        PumpUntil(
            [&] {
                // Replies are read when ProcData is called, so it is called on each turn of the
                // wait. On a timeout the returned count is still 0, which the fault test uses.
                report.ProcData(1);
                return report.Module()->m_nRebuilds > 0;
            },
            timeoutMs);
        return report.Module()->m_nRebuilds;
    }
    quotesim::Market whole{quotesim::Market::Full{}, 11};
    shelltest::HostWnd pageHost;
};

TEST_F(GroupStatLoopbackTest, TheWholeMarketArrivesInPacketsAndBuildsTheRows) {
    MarketBlocks blocks(whole);
    CGroupStatView report;
    // The market needs more than one packet, yet there is a single rebuild, since only the last
    // packet causes one.
    ASSERT_EQ(Run(report, blocks, 10000), 1);
    float price = 0;
    {
        // The market is shared with the server, so its lock is held for the read.
        std::lock_guard<std::mutex> lock(whole.Mutex());
        price = quotesim::FieldValue(whole, 600000, 2);
    }
    // An exact comparison is right here: the price is a 32-bit float at both ends and is sent as
    // one.
    EXPECT_EQ(g_MyGetStock(600000)->m_fValue[2], price);
    EXPECT_FALSE(report.Module()->m_arrAll.empty());
    report.RemoveData();
    // The report is a local object, so its window has to go before the object does.
    report.DestroyWindow();
}

TEST_F(GroupStatLoopbackTest, BrokenRepliesDoNoHarmAndSplitOrSlowOnesArrive) {
    MarketBlocks blocks(whole);
    for (const char* rule :
         {"garbage 40 times=1", "truncate 30 times=1", "drop times=1", "oversize 106497 times=1"}) {
        SCOPED_TRACE(rule);
        Reconnect();
        server.ClearFaults();
        // The fault is limited to the report's replies by their type and strikes once, so
        // connecting and the stock table are not disturbed.
        ASSERT_TRUE(server.AddFault(std::string(rule) + " type=2118"));
        CGroupStatView report;
        // No rebuild may happen within 600 ms: a damaged or lost reply must not be taken for a
        // last packet.
        EXPECT_EQ(Run(report, blocks, 600), 0);
        report.RemoveData();
        report.DestroyWindow();
        server.ClearFaults();
    }
    for (const char* rule : {"split 1000 pause=1 type=2118", "delay 200 type=2118"}) {
        SCOPED_TRACE(rule);
        Reconnect();
        ASSERT_TRUE(server.AddFault(rule));
        CGroupStatView report;
        // A reply in pieces of 1000 bytes, or one 200 ms late, is still a whole reply and must be
        // put together and used.
        EXPECT_GE(Run(report, blocks, 10000), 1);
        report.RemoveData();
        report.DestroyWindow();
        server.ClearFaults();
    }
}

// The simulator's industry indices as one block, beside the A shares of either exchange.
FakeGroups IndexAndShareBlocks(const quotesim::Market& market) {
    std::vector<LONG> industries, shanghaiA, shenzhenA;
    for (uint32_t id : quotesim::IndustryIndexIds(market)) industries.push_back(static_cast<LONG>(id));
    for (const quotesim::SimStock& s : market.Stocks()) {
        if (s.isIndex) continue;
        // A stock with neither bit goes into neither block, so the two share blocks need not make
        // up the whole market.
        const uint32_t bits = quotesim::SnapshotTypeBits(s);
        if (bits & 0x2) shanghaiA.push_back(static_cast<LONG>(s.id));
        if (bits & 0x2000) shenzhenA.push_back(static_cast<LONG>(s.id));
    }
    FakeGroups blocks;
    blocks.blocks = {{"指数板块", "行业指数", industries},
                     {"指数板块", "上证A股", shanghaiA},
                     {"指数板块", "深证A股", shenzhenA}};
    return blocks;
}

// The rows the grid draws as a person reads them: by the block's name (GBK), the texts of the
// other cells left to right.
std::map<std::string, Strings> DrawnRows(HWND grid) {
    // Cells belong to one line when their tops are equal, so the grid must draw the cells of a row
    // at the same height.
    std::map<LONG, std::vector<std::pair<LONG, std::string>>> lines;  // by top, then left
    for (const platform::DrawCall& call :
         platform::ui::RecordRepaint(grid)->CallsOf(platform::DrawKind::Text))
        lines[call.rect.top].push_back({call.rect.left, platform::Utf8ToGbk(call.text)});
    std::map<std::string, Strings> rows;
    for (auto& [top, cells] : lines) {
        // Drawing order is not relied on: sorting by the left edge puts the cells in column order.
        std::sort(cells.begin(), cells.end());
        // The first cell is "%3d  name"; the title line has no number.
        const std::string& first = cells.front().second;
        const size_t number = first.find_first_not_of(' ');
        if (number == std::string::npos || !std::isdigit(static_cast<unsigned char>(first[number]))) continue;
        // In a first cell such as "  1  银行" the number is at 2, the space after it at 3 and the
        // name at 5. A cell with a number alone gives npos and is passed over on the next line.
        const size_t name = first.find_first_not_of(' ', first.find(' ', number));
        if (name == std::string::npos) continue;
        Strings& row = rows[first.substr(name)];
        for (size_t c = 1; c < cells.size(); ++c) row.push_back(cells[c].second);
    }
    return rows;
}

// A block of indices beside blocks of shares: the industry indices together count each share of
// an industry once, so they trade no more than the market (the two exchanges' composites), as
// the A shares of either exchange do.
TEST_F(GroupStatLoopbackTest, ABlockOfIndicesTradesNoMoreThanTheMarket) {
    FakeGroups blocks = IndexAndShareBlocks(whole);
    CGroupStatView report;
    ASSERT_EQ(Run(report, blocks, 10000), 1);
    std::map<std::string, float> ratios;
    for (const GROUPSTAT& row : report.Module()->m_arrAll) ratios[row.szName] = row.fMarketRatio;
    // Checked before the lookups below, because asking the map for a missing name would quietly
    // give 0.
    ASSERT_EQ(ratios.size(), 3u);
    // The amounts arrive as 32-bit floats: a block that is the whole market may come out a few
    // millionths above it.
    constexpr float kWhole = 1.0f + 1e-5f;
    // The lower bounds keep the test from passing on blocks that came out empty, for which the
    // upper bounds would hold as well.
    EXPECT_GT(ratios["行业指数"], 0.5f);
    EXPECT_LE(ratios["行业指数"], kWhole);
    EXPECT_GT(ratios["上证A股"], 0.2f);
    EXPECT_GT(ratios["深证A股"], 0.2f);
    // The two blocks have no stock in common unless it carries both type bits, so their sum is
    // held to the limit and not each alone.
    EXPECT_LE(ratios["上证A股"] + ratios["深证A股"], kWhole);
    // Wide enough for the market share column.
    pageHost.MoveWindow(0, 0, 1000, 160);
    report.MoveWindow(0, 0, 1000, 160);
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(pageHost.m_hWnd,
                                  (testsupport::PictureFolder() / "hot_sector_report_indices.png").string()));
    report.RemoveData();
    report.DestroyWindow();
}

// What the report shows of a block of indices beside blocks of shares, as the grid draws it. An
// index has no share capital: the block has no weighted rise ("－" beside its rise). An industry
// index's turnover and P/E are those of its member shares taken together, and the block's are
// the average of its indices'. Its leader is the index that rose most by the server's prices. The
// blocks of shares show all three from their members.
TEST_F(GroupStatLoopbackTest, ABlockOfIndicesHasNoWeightedRiseAndAnIndexLeadsIt) {
    FakeGroups blocks = IndexAndShareBlocks(whole);
    CGroupStatView report;
    ASSERT_EQ(Run(report, blocks, 10000), 1);
    // Columns beyond the window's edge might not be drawn, and the cells are read from the
    // drawing, so the window is made wide enough for them.
    pageHost.MoveWindow(0, 0, 1000, 160);
    report.MoveWindow(0, 0, 1000, 160);
    hl::PumpPending();
    const std::map<std::string, Strings> rows = DrawnRows(report.Module()->m_Grid.GetSafeHwnd());
    ASSERT_EQ(rows.size(), 3u);
    // The cells are read by position below, so a row with one missing would shift the columns
    // after it.
    for (const auto& [name, cells] : rows) ASSERT_EQ(cells.size(), 9u) << name;

    // By the server's prices: the member that rose most, and the rise weighted by total shares.
    struct Figures {
        std::string leader;
        double weightedRise = 0;
        double turnover = 0, earnings = 0;  // the members' averages
    };
    auto figuresOf = [&](const std::vector<LONG>& ids) {
        std::lock_guard<std::mutex> lock(whole.Mutex());
        Figures f;
        double best = 0, shares = 0, weighted = 0;
        int valid = 0;
        for (LONG id : ids) {
            const float prev = quotesim::FieldValue(whole, id, 0), last = quotesim::FieldValue(whole, id, 2),
                        held = quotesim::FieldValue(whole, id, 90);
            // Shares are added before the skip below, so an unquoted member still lowers the
            // weighted rise: 100 shares at +10% beside 100 without a price give 5%. The plain
            // averages are divided by the quoted members alone.
            shares += held;
            if (prev == 0 || last == 0) continue;
            ++valid;
            f.turnover += quotesim::FieldValue(whole, id, 71);
            f.earnings += quotesim::FieldValue(whole, id, 70);
            const double rise = static_cast<double>(last) / prev - 1;
            weighted += rise * held;
            // best starts at 0, so only a member that rose can lead, and of equal rises the first
            // one stays.
            if (rise > best) {
                best = rise;
                f.leader = whole.Find(static_cast<uint32_t>(id))->name;
            }
        }
        // In percent, as the cells show it; without shares there is nothing to divide by and the
        // result is 0.
        f.weightedRise = shares > 0 ? weighted / shares * 100 : 0;
        if (valid > 0) {
            f.turnover /= valid;
            f.earnings /= valid;
        }
        return f;
    };
    // The cells right of the name: 涨幅 加权涨幅% 涨股比 成交量 成交金额 市场比% 换手率% 市盈率 领涨股票.
    enum { kRise, kWeighted, kUp, kVolume, kAmount, kRatio, kTurnover, kPE, kLeader };

    const Strings& indices = rows.at("行业指数");
    // Block 0 is the block of indices; the loop further down starts at 1 to take the share blocks.
    const Figures industry = figuresOf(blocks.blocks[0].members);
    ASSERT_NE(indices[kRise], "0.00") << "a rise beside which the missing weighted rise shows";
    EXPECT_EQ(indices[kWeighted], "－");
    // Keeps the comparison below from passing with 0 on both sides.
    EXPECT_GT(industry.turnover, 0);
    // The cell has two decimals, so rounding alone can move it by 0.005; the little more is for
    // float arithmetic.
    EXPECT_NEAR(std::atof(indices[kTurnover].c_str()), industry.turnover, 0.0051);
    EXPECT_NEAR(std::atof(indices[kPE].c_str()), industry.earnings, 0.0051);
    ASSERT_FALSE(industry.leader.empty());
    // The leader cell begins with two spaces, which belong to its text.
    EXPECT_EQ(indices[kLeader], "  " + industry.leader);

    for (size_t b = 1; b < blocks.blocks.size(); ++b) {
        const FakeGroups::Block& block = blocks.blocks[b];
        SCOPED_TRACE(block.name);
        const Strings& shares = rows.at(block.name);
        const Figures f = figuresOf(block.members);
        EXPECT_NE(shares[kWeighted], "－");
        EXPECT_NEAR(std::atof(shares[kWeighted].c_str()), f.weightedRise, 0.0051);
        // For shares these two cells are only required to be filled; their exact averages are
        // compared for the index block alone.
        EXPECT_GT(std::atof(shares[kTurnover].c_str()), 0);
        EXPECT_GT(std::atof(shares[kPE].c_str()), 0);
        EXPECT_EQ(shares[kLeader], "  " + f.leader);
    }
    report.RemoveData();
    report.DestroyWindow();
}

}  // namespace
