// The grid module: replies applied to its lines and the stock table (and the ones that must
// change nothing), price flashing, add-on values, paging keys and the wheel, the client page
// sort, the title-click sort and the local page fill.
#include "GridFixture.h"

#include "src/pricegrid/Lv2TradeToolMng.h"
#include "tests/support/TestSupport.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/display/Headless.h"
#include "platform/user/Msg.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

namespace gridtest {
namespace {

// Columns: sendable ones are 2 现价, 63 涨幅%, 3 最高, 57, 58, 130, 5 总量, 70 市盈率 (in this order).
enum Sent { kPrice, kRise, kHigh, k57, k58, k130, kVolume, kPE };
enum Col { cCode, cName, cPrice, cRise, cHigh, c57, c58, c130, cVolume, cPE, cFinance };

float Base(LONG id, int k) {
    const float row = static_cast<float>(id % 1000);
    switch (k) {
        case kPrice:
            return 11.0f + row;
        case kRise:
            return 1.5f;
        case kHigh:
            return 12.0f;
        case k130:
            return -7.5f;
        default:
            return row * 100 + static_cast<float>(k);
    }
}

class GridModuleTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Columns({-2, -1, 2, 63, 3, 57, 58, 130, 5, 70, 95});
        SystemGroup(300);
    }
    void Apply(const std::string& body) { grid.ApplyReply(body.data(), body.size(), 1); }
};

TEST_F(GridModuleTest, FullPageFillsLinesAndStockTable) {
    Apply(ReplyBody({600000, 600001, 600002}, 0, 0, Base, 300));
    EXPECT_EQ(grid.m_nShowRows, 3);
    EXPECT_EQ(grid.m_nTotal, 300);
    EXPECT_EQ(view.updates, 1);
    const CGridLine* line = grid.Line(1);
    EXPECT_EQ(line->m_lStockID, 600001);
    EXPECT_STREQ(line->m_szName, g_MyGetStock(600001)->m_szName);
    EXPECT_EQ(line->m_fPreClose, 10.0f);
    EXPECT_EQ(line->m_fValue[cPrice], 12.0f);
    EXPECT_EQ(line->m_fValue[cVolume], Base(600001, kVolume));
    EXPECT_EQ(line->m_fValue[cCode], 0.0f) << "columns the client fills get no reply value";
    EXPECT_EQ(g_MyGetStock(600001)->m_fValue[2], 12.0f);
    EXPECT_EQ(g_MyGetStock(600001)->m_fValue[5], Base(600001, kVolume));
    EXPECT_EQ(line->m_f130, 7.5f) << "field 130 kept as its absolute value";
    EXPECT_EQ(line->m_nRowNo, 2);
}

TEST_F(GridModuleTest, RepliesThatMustChangeNothing) {
    Apply(ReplyBody({600000, 600001}, 0, 0, Base));
    ASSERT_EQ(grid.m_nShowRows, 2);
    const int updates = view.updates;
    auto zero = [](LONG, int) { return 0.0f; };
    const std::string good = ReplyBody({600005, 600006, 600007}, 0, 0, zero);
    std::string otherGroup = good;
    otherGroup[5] = 3;  // group id 3
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"another group", otherGroup},
        {"stale first row (paged meanwhile)", ReplyBody({600005}, 0, 50, zero)},
        {"truncated", good.substr(0, good.size() - 3)},
        {"head only", good.substr(0, 12)},
        {"garbage", std::string(200, '\x41')},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        Apply(c.body);
        EXPECT_EQ(grid.m_nShowRows, 2) << c.what;
        EXPECT_EQ(grid.Line(0)->m_lStockID, 600000) << c.what;
        EXPECT_EQ(grid.Line(0)->m_fValue[cPrice], 11.0f) << c.what;
        EXPECT_EQ(view.updates, updates) << c.what;
    }
    // Another column count: a column was added since the request.
    grid.AddField(6, 0);
    Apply(good.substr(0));
    EXPECT_EQ(grid.Line(0)->m_lStockID, 600000) << "stale column count";
}

TEST_F(GridModuleTest, UnknownStockMidPageStopsAndShowsOnlyFilledRows) {
    Apply(ReplyBody({600000, 600001, 600002, 600003}, 0, 0, Base));
    ASSERT_EQ(grid.m_nShowRows, 4);
    const int updates = view.updates;
    Apply(ReplyBody({600010, 600011, 999999, 600012}, 0, 0, Base));
    EXPECT_EQ(grid.m_nShowRows, 2) << "the previous page's rows are not shown as current";
    EXPECT_EQ(grid.Line(1)->m_lStockID, 600011);
    EXPECT_EQ(view.updates, updates) << "no repaint for the stopped reply";
}

TEST_F(GridModuleTest, OverHundredRowsAreCutAndSelectionClamped) {
    grid.m_nSelRow = 40;
    pricegrid::QuoteSnapshotReply r;
    r.kind = 1;
    r.groupId = 2;
    r.columnCount = static_cast<short>(Sendable());
    r.total = 300;
    for (int i = 0; i < 130; ++i) r.lines.push_back({600000 + (i % 300), std::vector<float>(8, 1.0f)});
    Apply(r.Bytes());
    EXPECT_EQ(grid.m_nShowRows, 100);
    Apply(ReplyBody({600000, 600001}, 0, 0, Base));
    EXPECT_EQ(grid.m_nSelRow, 1);
}

TEST_F(GridModuleTest, PriceFlashesOnlyWhenItChanges) {
    static float price = 11.0f;
    auto priced = [](LONG id, int k) { return k == kPrice ? price : Base(id, k); };
    const struct {
        float price;
        int update;
        COLORREF flash;
        const char* what;
    } steps[] = {
        {11.0f, 0, kBackground, "first price of the line"},
        {11.0f, 0, kBackground, "same price"},
        {11.5f, 0, kFlash, "changed price"},
        {11.5f, 1, kBackground, "update, same price"},
        {11.2f, 1, kFlash, "update, changed price"},
    };
    for (const auto& s : steps) {
        price = s.price;
        Apply(ReplyBody({600000}, s.update, 0, priced));
        EXPECT_EQ(grid.Line(0)->m_crFlash, s.flash) << s.what;
        EXPECT_EQ(grid.Line(0)->m_fValue[cPrice], s.price) << s.what;
    }
    // An update leaves the stock table alone and stops at a stock not shown.
    const float stockPrice = g_MyGetStock(600000)->m_fValue[2];
    price = 20.0f;
    Apply(ReplyBody({600000, 600200}, 1, 0, priced));
    EXPECT_EQ(grid.Line(0)->m_fValue[cPrice], 20.0f);
    EXPECT_EQ(g_MyGetStock(600000)->m_fValue[2], stockPrice);
    EXPECT_EQ(grid.m_nShowRows, 1);
}

TEST_F(GridModuleTest, AddOnValuesByTimeStamp) {
    g_MyCurTradeDate = 20261214;
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 14;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const uint32_t today = static_cast<uint32_t>(std::mktime(&noon));
    const uint32_t earlier = today - 3 * 86400;
    EXPECT_TRUE(CGridModule::is_today(today));
    EXPECT_FALSE(CGridModule::is_today(earlier));
    // high 12 on previous close 10: high rise 20 %.
    std::map<uint32_t, addon_value_s> addon = {
        {600000, {25.0f, 8.0f, today}},   // recorded high rise above today's, today's stamp
        {600001, {5.0f, 8.0f, earlier}},  // recorded high rise below today's
        {600002, {25.0f, 8.0f, 0}},       // no stamp
    };
    grid.set_addon(addon);
    Apply(ReplyBody({600000, 600001, 600002, 600003}, 0, 0, Base));
    EXPECT_FLOAT_EQ(grid.Line(0)->m_fValue[c57], 25.0f);
    EXPECT_FLOAT_EQ(grid.Line(0)->m_fValue[c58], 8.0f) << "today's record shown unchanged";
    EXPECT_FLOAT_EQ(grid.Line(1)->m_fValue[c57], 20.0f);
    EXPECT_FLOAT_EQ(grid.Line(1)->m_fValue[c58], 9.5f) << "an earlier record plus today's rise";
    EXPECT_FLOAT_EQ(grid.Line(2)->m_fValue[c57], 20.0f);
    EXPECT_FLOAT_EQ(grid.Line(3)->m_fValue[c57], Base(600003, k57)) << "no record: the server's value";
    grid.set_addon({});
    EXPECT_TRUE(grid.m_mapAddon.empty());
}

TEST_F(GridModuleTest, PagingKeysAndWheel) {
    grid.m_nRowsPerPage = 50;
    const struct {
        short total;
        short first;
        UINT key;
        short expected;
        int handled;
    } cases[] = {
        {125, 0, VK_NEXT, 50, 1},  {125, 100, VK_NEXT, 0, 1}, {125, 0, VK_PRIOR, 100, 1},
        {125, 50, VK_PRIOR, 0, 1}, {125, 50, VK_HOME, 0, 1},  {125, 0, VK_END, 100, 1},
        {0, 0, VK_END, 0, 0},      {125, 0, VK_HOME, 0, 0},   {100, 0, VK_END, 50, 1},
        {125, 0, VK_TAB, 0, 0},
    };
    for (const auto& c : cases) {
        grid.m_nTotal = c.total;
        grid.m_nFirstRow = c.first;
        EXPECT_EQ(grid.KeyDown(c.key), c.handled) << c.total << " " << c.first << " key " << c.key;
        EXPECT_EQ(grid.m_nFirstRow, c.expected) << c.total << " " << c.first << " key " << c.key;
    }
    grid.m_bTwoColumn = 1;
    grid.m_nTotal = 250;
    grid.m_nFirstRow = 0;
    grid.KeyDown(VK_NEXT);
    EXPECT_EQ(grid.m_nFirstRow, 100) << "two columns page by twice the rows";
    grid.m_bTwoColumn = 0;

    EXPECT_EQ(grid.KeyUp(VK_NEXT), 1);
    EXPECT_EQ(grid.KeyUp(VK_UP), 0);

    grid.m_nTotal = 125;
    grid.m_nFirstRow = 0;
    grid.MouseWheel(-120);
    EXPECT_EQ(grid.m_nFirstRow, 50);
    grid.MouseWheel(120);
    EXPECT_EQ(grid.m_nFirstRow, 0);
    EXPECT_TRUE(platform::display::headless::PumpUntil([&] { return view.timer1 > 0; }, 2000))
        << "the wheel restarts the owner's timer 1";
}

TEST_F(GridModuleTest, ClientSortPEZerosBehindAndVolumesInHands) {
    // 市盈率: rows without a ratio move behind, rows with one keep the server's order.
    grid.m_nSortCol = cPE;
    grid.m_nSortDir = -1;
    static const float pe[] = {0.0f, 30.0f, 0.0f, 10.0f, 20.0f};
    auto byPe = [](LONG id, int k) { return k == kPE ? pe[id % 1000] : Base(id, k); };
    Apply(ReplyBody({600000, 600001, 600002, 600003, 600004}, 0, 0, byPe));
    std::vector<float> order;
    for (int i = 0; i < 5; ++i) order.push_back(grid.Line(i)->m_fValue[cPE]);
    EXPECT_EQ(order, (std::vector<float>{30.0f, 10.0f, 20.0f, 0.0f, 0.0f}));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(grid.Line(i)->m_nIndex, i) << "pool index stays with the position";

    // 总量 descending: a bond's volume counts in tens, a share's in hundreds.
    CStock* bond = AddStock(1111001, 0x10000);  // Shenzhen bond 111001
    grid.m_Group.m_arrStock.Add(bond);
    grid.m_nSortCol = cVolume;
    grid.m_nSortDir = -1;
    static const std::map<LONG, float> volume = {{600000, 1000.0f}, {1111001, 200.0f}, {600001, 3000.0f}};
    auto byVolume = [](LONG id, int k) { return k == kVolume ? volume.at(id) : Base(id, k); };
    Apply(ReplyBody({600000, 1111001, 600001}, 0, 0, byVolume));
    EXPECT_EQ(grid.Line(0)->m_lStockID, 600001);   // 30 hands
    EXPECT_EQ(grid.Line(1)->m_lStockID, 1111001);  // 20 hands
    EXPECT_EQ(grid.Line(2)->m_lStockID, 600000);   // 10 hands
    EXPECT_EQ(grid.Line(1)->m_fValue[cVolume], 200.0f) << "stored values stay unchanged";

    // A column the client does not sort keeps the server's order.
    grid.m_nSortCol = cFinance;
    Apply(ReplyBody({600000, 1111001, 600001}, 0, 0, byVolume));
    EXPECT_EQ(grid.Line(0)->m_lStockID, 600000);
}

TEST_F(GridModuleTest, TitleClickStateTable) {
    struct Case {
        const char* what;
        short groupSort;
        int sortCol;
        int dir;
        int click;
        short expectSort;
        int expectCol;
        int expectDir;
        int repaint;
    };
    const Case cases[] = {
        {"代码 with -1 sorts ascending", 63, cRise, -1, cCode, -2, 0, 1, 1},
        {"代码 again sorts descending", -2, cCode, 1, cCode, -2, 0, -1, 1},
        {"代码 with 0 gives -1", 63, cRise, 0, cCode, -2, 0, -1, 1},
        {"the sorted column toggles", 63, cRise, -1, cRise, 63, cRise, 1, 1},
        {"another column keeps 1", 63, cRise, 1, cPrice, 2, cPrice, 1, 1},
        {"another column turns 0 into -1", 63, cRise, 0, cPrice, 2, cPrice, -1, 1},
        {"nothing changes: nothing happens", 2, cPrice, -1, cPrice + 100, 2, cPrice, -1, 0},
    };
    for (const Case& c : cases) {
        grid.m_Group.m_nSortID = c.groupSort;
        grid.m_nSortCol = c.sortCol;
        grid.m_nSortDir = c.dir;
        grid.m_nFirstRow = 50;
        const int before = view.updates;
        grid.TitleClick(c.click);
        EXPECT_EQ(grid.m_Group.m_nSortID, c.expectSort) << c.what;
        EXPECT_EQ(grid.m_nSortCol, c.expectCol) << c.what;
        EXPECT_EQ(grid.m_nSortDir, c.expectDir) << c.what;
        EXPECT_EQ(view.updates - before, c.repaint) << c.what;
        if (c.repaint) {
            EXPECT_EQ(grid.m_Group.m_cSortDir, c.expectDir) << c.what;
            EXPECT_EQ(grid.m_nFirstRow, 0) << c.what;
        }
        SystemGroup(300);  // init of a system group rebuilds it from the table; restore the fixture's
    }
}

// The formula sort behind its progress dialog: requests, replies and the local fill leave
// group and lines alone while it runs.
class SortingGrid : public CGridModule {
public:
    std::function<void()> during;
    int runs = 0;

protected:
    void RunFormulaSort() override {
        ++runs;
        if (during) during();
    }
};

TEST_F(GridModuleTest, FormulaSortKeepsRepliesAndFillAway) {
    SortingGrid sorting;
    sorting.m_pOwner = &view;
    for (short id : {-2, -1, 2, -100}) sorting.AddField(id, 0);
    std::strcpy(sorting.GetField(3)->m_szFormula, "MA.MA1");
    sorting.GetField(3)->m_bFormula = 1;
    sorting.m_Group.m_strClassName = "自选";
    sorting.m_Group.m_dwType = 0x2;
    sorting.m_Group.m_arrStock.Add(g_MyGetStock(600000));
    sorting.m_Group.m_arrStock.Add(g_MyGetStock(600001));
    bool checked = false;
    sorting.during = [&] {
        pricegrid::QuoteSnapshotReply r;
        r.kind = 1;
        r.groupId = 2;
        r.columnCount = 1;
        r.total = 2;
        r.lines.push_back({600001, {9.0f}});
        const std::string body = r.Bytes();
        sorting.ApplyReply(body.data(), body.size(), 1);
        sorting.Load();
        EXPECT_TRUE(sorting.IsSorting());
        EXPECT_EQ(sorting.m_nShowRows, 0);
        EXPECT_EQ(sorting.Line(0)->m_lStockID, 0);
        checked = true;
    };
    sorting.TitleClick(3);
    EXPECT_TRUE(checked);
    EXPECT_EQ(sorting.runs, 1);
    EXPECT_FALSE(sorting.IsSorting());
    EXPECT_EQ(sorting.m_Group.m_nSortID, -100);
    EXPECT_EQ(sorting.m_Group.m_strIndName, "MA.MA1");
    // The same column again reverses the group instead of sorting it again.
    sorting.TitleClick(3);
    EXPECT_EQ(sorting.runs, 1);
    EXPECT_EQ(sorting.m_Group.m_arrStock.GetAt(0)->GetID(), 600001);
    sorting.m_Group.m_arrStock.RemoveAll();
}

TEST_F(GridModuleTest, FixedModeLoadLeavesNoGaps) {
    grid.m_nSortCol = cCode;  // fixed mode
    grid.m_nRowsPerPage = 5;
    grid.m_nFirstRow = 0;
    g_MyGetStock(600002)->m_fValue[2] = 33.0f;
    grid.m_Group.m_arrStock.SetAt(1, nullptr);  // a member without a stock object
    const int before = view.updates;
    grid.Load();
    EXPECT_EQ(grid.m_nShowRows, 4);
    EXPECT_EQ(grid.Line(0)->m_lStockID, 600000);
    EXPECT_EQ(grid.Line(1)->m_lStockID, 600002);
    EXPECT_EQ(grid.Line(1)->m_fValue[cPrice], 33.0f);
    EXPECT_STREQ(grid.Line(1)->m_szName, g_MyGetStock(600002)->m_szName);
    EXPECT_EQ(grid.Line(3)->m_lStockID, 600004);
    EXPECT_EQ(view.updates, before);

    // Server-sorted mode: the page's lines are cleared and counted; the reply fills them.
    grid.m_nSortCol = cPrice;
    grid.m_nFirstRow = 298;
    grid.Load();
    EXPECT_EQ(grid.m_nShowRows, 2);
    EXPECT_EQ(grid.Line(0)->m_lStockID, 0);
}

TEST_F(GridModuleTest, LinesTakeTheLevelTwoStatusOnlyWithTheTColumn) {
    // A prefix file naming 600001 alone.
    const std::filesystem::path file = testsupport::MakeTempDir("lv2") / "SecPrefix.dat";
    testsupport::WriteBytes(file, std::string("A600001", 7) + "....");
    ASSERT_TRUE(grid.m_pLv2Mng->LoadSecPrefix(file.string().c_str()));
    const struct {
        bool tColumn;
        bool fromReply;  // else the local fill
        LONG status[2];  // of 600000 and 600001
    } cases[] = {{true, true, {0, 1}}, {false, true, {0, 0}}, {true, false, {0, 1}}, {false, false, {0, 0}}};
    for (const auto& c : cases) {
        Columns({-2, -1, 2});
        if (c.tColumn) grid.AddField(-11, 0);
        for (int i = 0; i < 2; ++i) grid.Line(i)->m_lLv2Stat = 7;  // what the lines showed before
        grid.m_nSortCol = 0;
        grid.m_nFirstRow = 0;
        if (c.fromReply)
            Apply(ReplyBody({600000, 600001}, 0, 0, Base));
        else
            grid.Load();
        ASSERT_GE(grid.m_nShowRows, 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(grid.Line(i)->m_lLv2Stat, c.status[i]) << c.tColumn << c.fromReply << " row " << i;
    }
}

TEST_F(GridModuleTest, FreshModuleAndColumnCopies) {
    CGridModule fresh;
    EXPECT_EQ(fresh.m_nShowRows, 0);
    EXPECT_EQ(fresh.m_nTotal, -1);
    EXPECT_EQ(fresh.m_nRowsPerPage, 50);
    EXPECT_NE(fresh.m_dwDataID, fresh.m_dwGjsDataID);
    for (int i = 0; i < CGridModule::kLines; ++i) {
        EXPECT_EQ(fresh.Line(i)->m_nIndex, i);
        EXPECT_EQ(fresh.Line(i)->m_lHangYe, -1);
        EXPECT_EQ(fresh.Line(i)->m_f130, -1.0f);
    }
    CPtrArray none;
    grid.m_nColScroll = 3;
    grid.CopyField(none);
    EXPECT_EQ(grid.GetFieldCount(), 0);
    EXPECT_EQ(grid.m_nColScroll, 0);
    // At most 100 columns: no value is stored beyond slot 99.
    CPtrArray many;
    for (int i = 0; i < 130; ++i) {
        auto* f = new CGridField;
        f->m_nFieldID = static_cast<short>(100 + (i % 100));
        many.Add(f);
    }
    grid.CopyField(many);
    EXPECT_EQ(grid.GetFieldCount(), 100);
    for (int i = 0; i < many.GetSize(); ++i) delete static_cast<CGridField*>(many.GetAt(i));
    EXPECT_EQ(grid.AddField(5), nullptr);
}

}  // namespace
}  // namespace gridtest
