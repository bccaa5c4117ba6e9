// The holder investments grid: rows of the chosen holder from a database fixture (stock ids and
// codes from the market letter, names and industries from the stock table), the caption and the
// reload only when the holder changes, the shared sort state, cell texts and colours, and the
// reload after a download; the top-ten grid driving it; a picture.
#include "PanelsFixture.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace holderstats;

// Writes one database of holdings, opens the investments grid over it and checks its rows,
// captions and order after the notices that drive it: a holder chosen, a header clicked, a file
// downloaded. The holder's id and name travel in WM_HOLDER_SELECTED, sent by hand at first and by
// a top-ten grid in the last test. SetUp fills the stock table that supplies names and industries,
// so it is ready before a grid loads. Both grid classes keep their sort state in statics, which
// SetUp resets.
constexpr const char* kHoldingsKey = "tqxwnfhz_jrkvsle";

struct HoldingRow {
    const char* stock;
    int peid;
    double value;
    // Written as a fraction, such as 0.1234; HoldingCellText prints the number it is given without
    // scaling it.
    double yield;
};

// Also called in mid-test to play a newer file. The old file is deleted first, so the new rows
// replace the earlier ones and are not added to them.
void WriteHoldingsDb(const CString& path, const std::vector<HoldingRow>& rows) {
    DeleteFile(path);
    CRecordstoreDB db;
    // A fatal assertion leaves just this helper; the calling test goes on without the rows.
    ASSERT_TRUE(db.open(path, kHoldingsKey));
    db.execDML(
        "create table peholdingstocks (bsa_stock text, bsa_peid integer, bsa_stockvalue float, bsa_yield "
        "float)");
    CRecordstoreStatement st = db.compileStatement("insert into peholdingstocks values (?, ?, ?, ?)");
    for (const HoldingRow& r : rows) {
        st.bind(1, r.stock);
        st.bind(2, r.peid);
        st.bind(3, r.value);
        st.bind(4, r.yield);
        st.execDML();
        st.reset();
    }
    st.finalize();
    db.close();
}

// Holder 7788 has three stocks and 9911 has one, so a missing filter on the holder would show in
// the row count. B688999 is deliberately absent from the stock table that SetUp fills.
const std::vector<HoldingRow> kHoldings = {
    {"B600000", 7788, 1520.5, 0.1234},
    {"A000001", 7788, 830, -0.0512},
    {"B688999", 7788, 95, 0},
    {"A000002", 9911, 400, 0.02},
};

class HoldingsGridTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        WritePrivateProfileString("holderstats", "ShareholderDbKey", kHoldingsKey,
                                  CString(g_MyExePath) + "config_keys.ini");
        for (const char* dir : {"data", "data\\info", "data\\info\\perd", "data\\info\\perd\\tenstockholder"})
            CreateDirectory(CString(g_MyExePath) + dir, nullptr);
        // Both grids are reset because one test runs the two together, and a static keeps the last
        // header click of an earlier test.
        CSMOwnerStockDetailGrid::s_nSortCol = -1;
        CSMOwnerStockDetailGrid::s_nSortDir = 0;
        CBigStockOwnerRatioGrid::s_nSortCol = -1;
        CBigStockOwnerRatioGrid::s_nSortDir = 0;
        // An industry is itself an entry of the stock table: both shares point to 9393001, and the
        // name of that entry becomes their industry text.
        paneltest::AddStock(600000, "浦发银行", STOCK_SH_A)->m_lIndustryID = 9393001;
        paneltest::AddStock(1000001, "平安银行", STOCK_SZ_A)->m_lIndustryID = 9393001;
        paneltest::AddStock(9393001, "银行", 0);
        WriteHoldingsDb(CString(g_MyExePath) + "data\\info\\perd\\peholdingstocks.db", kHoldings);
    }
    void TearDown() override {
        hl::DestroyThreadWindows();
        PanelsFixture::TearDown();
    }
    std::vector<std::string> Codes(const CSMOwnerStockDetailGrid& g) const {
        std::vector<std::string> out;
        for (const auto& r : g.m_rows) out.emplace_back(r.code);
        return out;
    }
};

TEST_F(HoldingsGridTest, AChosenHolderListsItsStocks) {
    // The letter A adds 1000000 to the code and B adds nothing.
    EXPECT_EQ(HoldingStockId("A000001"), 1000001);
    EXPECT_EQ(HoldingStockId("B600000"), 600000);
    // Codes a damaged database may hold name no stock (the largest used to overflow the id).
    for (const char* text : {"A2147483000", "B99999999999", "A1000000", "B-5", "A", "Bx1"})
        EXPECT_EQ(HoldingStockId(text), 0) << text;
    CSMOwnerStockDetailGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 700, 200), &host, 103));
    const char name[] = "华夏成长私募基金";
    grid.SendMessage(WM_HOLDER_SELECTED, 7788, reinterpret_cast<LPARAM>(name));
    EXPECT_STREQ(grid.m_szCaption, "华夏成长私募基金 最新投资明细");
    // Fatal, since the lines below index rows 1 and 2.
    ASSERT_EQ(grid.m_rows.size(), 3u);
    EXPECT_EQ(Codes(grid), (std::vector<std::string>{"600000", "000001", "688999"}));
    EXPECT_EQ(grid.m_rows[1].stockId, 1000001);
    EXPECT_STREQ(grid.m_rows[1].name, "平安银行");
    EXPECT_STREQ(grid.m_rows[1].industry, "银行");
    EXPECT_STREQ(grid.m_rows[2].name, "") << "a stock the table does not know";
    EXPECT_EQ(grid.m_grid.GetItemCount(), 3);

    // The same holder again: only the caption; the list is not read again.
    grid.m_rows.pop_back();
    // The row removed by hand is the marker: reading the list again would bring the count back to
    // 3.
    grid.SendMessage(WM_HOLDER_SELECTED, 7788, reinterpret_cast<LPARAM>("别名"));
    EXPECT_STREQ(grid.m_szCaption, "别名 最新投资明细");
    EXPECT_EQ(grid.m_rows.size(), 2u);
    grid.SendMessage(WM_HOLDER_SELECTED, 9911, reinterpret_cast<LPARAM>("另一家"));
    EXPECT_EQ(Codes(grid), (std::vector<std::string>{"000002"}));
    // A holder without rows empties the list; the row of 9911 does not linger.
    grid.SendMessage(WM_HOLDER_SELECTED, 5, reinterpret_cast<LPARAM>("无持股"));
    EXPECT_TRUE(grid.m_rows.empty());

    // Sorting by the return, descending, kept by later loads.
    grid.SetOwnerID(7788);
    DATAGRIDNOTIFY n{};
    n.hdr = NMHDR{grid.m_grid.m_hWnd, CHolderGridModule::kGridId, kGridHeaderClick};
    // Column 5 is the return and 0 in C means descending, so the rows follow 0.1234, 0, -0.0512.
    // That differs from the order of the first load, where 000001 came second.
    n.A = 5;
    n.C = 0;
    grid.SendMessage(WM_NOTIFY, CHolderGridModule::kGridId, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(Codes(grid), (std::vector<std::string>{"600000", "688999", "000001"}));
    grid.SetOwnerID(7788);
    EXPECT_EQ(Codes(grid), (std::vector<std::string>{"600000", "688999", "000001"}));

    // A newer file after a download is read again for the current holder.
    WriteHoldingsDb(grid.LocalPath(), {{"B600000", 7788, 1, 0.5}});
    const std::string local(grid.LocalPath().GetString());
    // The file on disk already holds a single row, but -2 does not announce a new copy, so the
    // three old rows stay.
    grid.SendMessage(WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), -2);
    EXPECT_EQ(grid.m_rows.size(), 3u);
    grid.SendMessage(WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), 1);
    EXPECT_EQ(grid.m_rows.size(), 1u);
    grid.DestroyWindow();
}

TEST_F(HoldingsGridTest, CellTextsAndColours) {
    BIGSTOCKOWNERDETAIL r{};
    r.number = 2;
    std::snprintf(r.code, sizeof r.code, "000001");
    std::snprintf(r.name, sizeof r.name, "平安银行");
    std::snprintf(r.industry, sizeof r.industry, "银行");
    r.value = 830;
    r.yield = -5.12;
    // yield is given per case because its sign picks the colour of column 5: entry 3 above zero, 4
    // below and 5 at zero.
    const struct {
        int column;
        double yield;
        const char* text;
        int entry;
    } cells[] = {
        {0, -5.12, "2", 5},       {1, -5.12, "000001", 8}, {2, -5.12, "平安银行", 8}, {3, -5.12, "银行", 5},
        {4, -5.12, "830.00", 10}, {5, -5.12, "-5.12", 4},  {5, 12.34, "12.34", 3},    {5, 0, "0.00", 5},
    };
    for (const auto& c : cells) {
        r.yield = c.yield;
        // -1 is no palette index, so an entry left unset fails the comparison.
        int entry = -1;
        EXPECT_EQ(std::string(HoldingCellText(r, c.column, &entry).GetString()), c.text) << c.column;
        EXPECT_EQ(entry, c.entry) << c.text;
    }
}

TEST_F(HoldingsGridTest, TheTopTenGridDrivesItAndPicture) {
    g_MyLoadUIColor("传统配色", g_MyUiColor);  // the shipped colours, as a person sees them
    CRecordstoreDB db;
    const CString top = CString(g_MyExePath) + "data\\info\\perd\\tenstockholder\\B600036.db";
    DeleteFile(top);
    ASSERT_TRUE(db.open(top, kHoldingsKey));
    db.execDML(
        "create table tenstockholderInfo (ts_orders integer, ts_name text, ts_peid integer, ts_holdcount "
        "float, "
        "ts_changecount float, ts_date integer)");
    // This holder has rows in the holdings fixture while the next one has id 0, so moving between
    // the two changes the current holder both ways.
    db.execDML("insert into tenstockholderInfo values (1, '华夏成长私募基金', 7788, 1200, 300, 20240930)");
    db.execDML("insert into tenstockholderInfo values (2, '香港中央结算有限公司', 0, 900, -50, 20240930)");
    db.close();

    CBigStockOwnerRatioGrid holders;
    CSMOwnerStockDetailGrid investments;
    ASSERT_TRUE(holders.Create(CRect(0, 0, 800, 180), &host, 101));
    // Placed right below the top-ten grid (0 to 180, then 180 to 340), so one picture of the host
    // shows both.
    ASSERT_TRUE(investments.Create(CRect(0, 180, 800, 340), &host, 103));
    // Set before the stock, because loading selects row 0 and sends the notice at once; set later,
    // the window would miss that first notice.
    holders.SetInvestWindow(investments.m_hWnd);
    holders.SetStockID(600036);
    EXPECT_EQ(investments.m_nOwnerID, 7788) << "the first holder is shown at once";
    EXPECT_EQ(investments.m_rows.size(), 3u);
    DATAGRIDNOTIFY n{};
    n.hdr = NMHDR{holders.m_grid.m_hWnd, CHolderGridModule::kGridId, kGridRowChanged};
    n.A = 1;
    holders.SendMessage(WM_NOTIFY, CHolderGridModule::kGridId, reinterpret_cast<LPARAM>(&n));
    // Id 0 is passed on like a fund's id, so the grid lets go of 7788 and takes the new caption
    // although this holder is no private fund.
    EXPECT_EQ(investments.m_nOwnerID, 0);
    EXPECT_STREQ(investments.m_szCaption, "香港中央结算有限公司 最新投资明细");
    n.A = 0;
    holders.SendMessage(WM_NOTIFY, CHolderGridModule::kGridId, reinterpret_cast<LPARAM>(&n));
    EXPECT_EQ(investments.m_nOwnerID, 7788);
    // Both grids are marked for painting and the queue is pumped, so the saved picture shows the
    // state after the last selection.
    holders.Invalidate();
    investments.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "holder_grids.png").string()));
    holders.DestroyWindow();
    investments.DestroyWindow();
}

}  // namespace
