// The top-ten holders grid: holders from a database fixture, the shared sort state (rank
// ascending at first, a header click kept by later loads of any grid), cell texts and colours,
// the selected holder's captions and the notice to the investments window, a download started
// for a stock without a file; a picture.
#include "PanelsFixture.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Profile.h"
#include "platform/display/Headless.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace hl = platform::display::headless;
using namespace holderstats;

// Builds small holder databases on disk, runs grids over them with hand-made notices and checks
// what the grids keep, display and send on. WriteHolderDb creates a file under the key that SetUp
// puts in the ini file, SetStockID makes a grid load it, and Notify plays the part of the inner
// data grid. The host window records what the grids send, so its record is dropped before notices
// are counted. The sort column and direction are statics shared by the grids, so SetUp resets
// them; otherwise one test would decide the row order of the next.
constexpr const char* kHolderKey = "tqxwnfhz_jrkvsle";

struct HolderRow {
    int rank;
    const char* name;
    // 0 for a holder that is not a private fund: column 2 then reads "--" instead of "私募", and the
    // id told to the investments window is 0.
    int peid;
    double hold;
    // Signed; the caption turns the sign into a word and prints the size alone.
    double change;
    int date;
};

// Writes a holders database in the given row order.
void WriteHolderDb(const CString& path, const std::vector<HolderRow>& rows) {
    // The file may be left from an earlier test and already hold the table, which would spoil the
    // fixture.
    DeleteFile(path);
    CRecordstoreDB db;
    ASSERT_TRUE(db.open(path, kHolderKey));
    db.execDML(
        "create table tenstockholderInfo (ts_orders integer, ts_name text, ts_peid integer, ts_holdcount "
        "float, "
        "ts_changecount float, ts_date integer)");
    CRecordstoreStatement st =
        db.compileStatement("insert into tenstockholderInfo values (?, ?, ?, ?, ?, ?)");
    for (const HolderRow& r : rows) {
        st.bind(1, r.rank);
        st.bind(2, r.name);
        st.bind(3, r.peid);
        st.bind(4, r.hold);
        st.bind(5, r.change);
        st.bind(6, r.date);
        st.execDML();
        st.reset();
    }
    st.finalize();
    db.close();
}

// The ranks stand as 1, 3, 2, 4, so a load that kept the file order would be noticed. Rising
// holdings (200, 1200, 3100, 5200.5) give ranks 4, 3, 2, 1, the exact reverse of the rank order,
// which tells the two sorts apart.
const std::vector<HolderRow> kTopHolders = {
    {1, "中央汇金资产管理有限责任公司", 0, 5200.5, 0, 20240930},
    {3, "华夏成长私募基金", 7788, 1200, 300, 20240930},
    {2, "香港中央结算有限公司", 0, 3100, -50, 20240930},
    {4, "全国社保基金一零八组合", 0, 200, -50, 20240930},
};

class HolderGridTest : public paneltest::PanelsFixture {
protected:
    void SetUp() override {
        PanelsFixture::SetUp();
        WritePrivateProfileString("holderstats", "ShareholderDbKey", kHolderKey,
                                  CString(g_MyExePath) + "config_keys.ini");
        // CreateDirectory makes one level at a time, so parents come before children. For a folder
        // that is already there the call fails, and that is ignored.
        for (const char* dir : {"data", "data\\info", "data\\info\\perd", "data\\info\\perd\\tenstockholder"})
            CreateDirectory(CString(g_MyExePath) + dir, nullptr);
        CBigStockOwnerRatioGrid::s_nSortCol = -1;
        CBigStockOwnerRatioGrid::s_nSortDir = 0;
        g_MyIsConnectedInfoSvr = 0;
        g_MyThreadDownFileHQ = nullptr;
    }
    // Runs after a failed fatal assertion too, when a test has not reached its own DestroyWindow
    // calls or cleared the pointer to its local downloader.
    void TearDown() override {
        g_MyIsConnectedInfoSvr = 0;
        g_MyThreadDownFileHQ = nullptr;
        hl::DestroyThreadWindows();
        PanelsFixture::TearDown();
    }
    static CString HolderFile(const char* stem) {
        return CString(g_MyExePath) + "data\\info\\perd\\tenstockholder\\" + stem + ".db";
    }
    static std::vector<int> Ranks(const CBigStockOwnerRatioGrid& g) {
        std::vector<int> out;
        for (const auto& h : g.m_holders) out.push_back(h.rank);
        return out;
    }
    // The meaning of a and c depends on the code: for a header click the column and 1 for
    // ascending or 0 for descending, for a changed row the row, for a cell text the column and the
    // row. SendMessage returns after the grid has handled the notice, so the copy kept in last
    // holds the text and colours written into the struct.
    void Notify(CBigStockOwnerRatioGrid& g, UINT code, int a, int c) {
        DATAGRIDNOTIFY n{};
        n.hdr = NMHDR{g.m_grid.m_hWnd, CHolderGridModule::kGridId, code};
        n.A = a;
        n.C = c;
        g.SendMessage(WM_NOTIFY, CHolderGridModule::kGridId, reinterpret_cast<LPARAM>(&n));
        last = n;
    }
    DATAGRIDNOTIFY last{};
};

TEST_F(HolderGridTest, HoldersSortByTheSharedStateAndTellTheInvestmentsWindow) {
    WriteHolderDb(HolderFile("B600036"), kTopHolders);
    WriteHolderDb(HolderFile("A000001"), kTopHolders);
    host.Forget();
    CBigStockOwnerRatioGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 600, 300), &host, 101));
    grid.SetInvestWindow(host.m_hWnd);
    // The notice expected below still reaches the host, so a null handle does not clear the window
    // set before.
    grid.SetInvestWindow(nullptr);  // ignored
    grid.SetStockID(600036);
    EXPECT_STREQ(grid.m_szStem, "B600036");
    EXPECT_EQ(Ranks(grid), (std::vector<int>{1, 2, 3, 4})) << "the first load sorts by ascending rank";
    EXPECT_EQ(grid.m_grid.GetItemCount(), 4);
    EXPECT_EQ(grid.m_grid.m_nCurRow, 0);
    auto told = host.Of(WM_HOLDER_SELECTED);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].wParam, 0u);
    EXPECT_EQ(grid.m_szDate[0], '\0') << "loading leaves the captions";

    // A header click: holding, ascending; kept by a later load of another grid.
    Notify(grid, kGridHeaderClick, 4, 1);
    EXPECT_EQ(Ranks(grid), (std::vector<int>{4, 3, 2, 1}));
    CBigStockOwnerRatioGrid other;
    ASSERT_TRUE(other.Create(CRect(0, 0, 600, 300), &host, 102));
    // An id of the A market carries an extra million: 1000001 becomes A000001, while 600036
    // becomes B600036.
    other.SetStockID(1000001);
    EXPECT_STREQ(other.m_szStem, "A000001");
    EXPECT_EQ(Ranks(other), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(other.m_grid.m_nSortCol, 4);
    // Changes the shared state but leaves the first grid's rows in holding order; the row numbers
    // used below depend on that.
    Notify(other, kGridHeaderClick, 1, 0);  // name, descending (byte order of the GBK names)
    EXPECT_EQ(CBigStockOwnerRatioGrid::s_nSortCol, 1);
    EXPECT_EQ(CBigStockOwnerRatioGrid::s_nSortDir, 0);

    // Selecting a holder: the captions and a synchronous notice with its id and name.
    host.Forget();
    Notify(grid, kGridRowChanged, 1, 0);  // rank 3, the private fund in the holding order
    EXPECT_STREQ(grid.m_szDate, "数据日期：2024-09-30");
    // The change over the present holding: 300 / 1200 = 25%.
    EXPECT_STREQ(grid.m_szChange, "F10股东总持股占比:较上期增加25.00%");
    told = host.Of(WM_HOLDER_SELECTED);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].wParam, 7788u);
    Notify(grid, kGridRowChanged, 9, 0);  // outside: ignored
    EXPECT_EQ(host.Of(WM_HOLDER_SELECTED).size(), 1u);

    // Cell texts through the notice; rows outside are left alone.
    Notify(grid, kGridCellText, 2, 1);
    EXPECT_STREQ(last.text, "私募");
    EXPECT_EQ(last.crText, g_MyUiColor[1]);
    EXPECT_EQ(last.crBack, g_MyUiColor[0]);
    Notify(grid, kGridCellText, 0, 7);
    // Notify starts from a zeroed struct, so an empty text shows that row 7 of a four-row list
    // wrote nothing.
    EXPECT_STREQ(last.text, "");
    grid.ClearData();
    EXPECT_EQ(grid.m_grid.GetItemCount(), 0);
    grid.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(HolderGridTest, CellTextsAndChangeCaptions) {
    const BIGSTOCKOWNERRATIO fund{3, "华夏成长私募基金", 7788, 1200, 300, 20240930, 0};
    const BIGSTOCKOWNERRATIO cut{2, "香港中央结算有限公司", 0, 200, -50, 20240930, 0};
    const BIGSTOCKOWNERRATIO same{1, "中央汇金", 0, 5200.5, 0, 20240930, 0};
    // entry is the index into g_MyUiColor that the function hands back: in column 3 it is 3 for a
    // rise, 4 for a cut and 5 for no change. Column 9 does not exist and gives an empty text with
    // entry 10.
    const struct {
        const BIGSTOCKOWNERRATIO* h;
        int column;
        const char* text;
        int entry;
    } cells[] = {
        {&fund, 0, "3", 8},    {&fund, 1, "华夏成长私募基金", 8},
        {&fund, 2, "私募", 1}, {&cut, 2, "--", 5},
        {&fund, 3, "加仓", 3}, {&cut, 3, "减仓", 4},
        {&same, 3, "不变", 5}, {&same, 4, "5200.50", 5},
        {&same, 9, "", 10},
    };
    for (const auto& c : cells) {
        int entry = -1;
        EXPECT_EQ(std::string(HolderCellText(*c.h, c.column, &entry).GetString()), c.text) << c.column;
        EXPECT_EQ(entry, c.entry) << c.text;
    }
    EXPECT_EQ(std::string(HolderChangeCaption(cut).GetString()), "F10股东总持股占比:较上期减少25.00%");
    EXPECT_EQ(std::string(HolderChangeCaption(same).GetString()), "F10股东总持股占比:较上期没有变化");
    BIGSTOCKOWNERRATIO none = fund;
    // The direction comes from the change of 300 alone, so it is still named while the percentage
    // is dropped.
    none.holding = 0;
    EXPECT_EQ(std::string(HolderChangeCaption(none).GetString()), "F10股东总持股占比:较上期增加")
        << "no holding to divide by";
}

TEST_F(HolderGridTest, AStockWithoutAFileAsksForItAndFillsWhenItArrives) {
    DeleteFile(HolderFile("B600036"));
    // Declared before the grid, so it is destroyed after it. Nothing starts it here, so the
    // request stays queued and can be counted.
    CProxy_CThreadDownLoadFile downloads;
    g_MyThreadDownFileHQ = &downloads;
    g_MyIsConnectedInfoSvr = 1;
    CBigStockOwnerRatioGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 600, 300), &host, 101));
    grid.SetStockID(600036);
    EXPECT_EQ(downloads.GetQueuedCount(), 1);
    EXPECT_TRUE(grid.m_holders.empty());
    WriteHolderDb(HolderFile("B600036"), kTopHolders);
    const std::string local(grid.LocalPath().GetString());
    grid.SendMessage(WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), 0);
    EXPECT_TRUE(grid.m_holders.empty()) << "unchanged on the server";
    // Same file and same path as the notice before; the result of 1 is what makes the grid read
    // it.
    grid.SendMessage(WM_DOWNLOAD_FINISHED, reinterpret_cast<WPARAM>(local.c_str()), 1);
    EXPECT_EQ(grid.m_holders.size(), 4u);
    grid.ClearData();
    EXPECT_EQ(downloads.GetQueuedCount(), 0);
    grid.DestroyWindow();
    g_MyThreadDownFileHQ = nullptr;
}

// The download notice the holder modules reload on: only a new copy of their own file that is
// there and not empty.
TEST_F(HolderGridTest, OnlyANewNonEmptyCopyOfItsOwnFileCountsAsArrived) {
    const std::string local(HolderFile("B600036").GetString());
    const std::string other(HolderFile("A000001").GetString());
    CString upper(local.c_str());
    upper.MakeUpper();
    const std::string shouted(upper.GetString());
    // The file has content while the table runs, so the path and the result alone decide the
    // outcome.
    WriteHolderDb(local.c_str(), kTopHolders);
    const struct {
        const char* path;
        LPARAM result;
        bool arrived;
    } cases[] = {
        {local.c_str(), 1, true},   {shouted.c_str(), 1, true},  // paths compare without case
        {local.c_str(), 0, false},                               // unchanged on the server
        {local.c_str(), -2, false}, {other.c_str(), 1, false},  {nullptr, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewShareholderCopy(local.c_str(), reinterpret_cast<WPARAM>(c.path), c.result), c.arrived)
            << (c.path ? c.path : "(null)") << " " << c.result;
    // Cuts the file to zero bytes but leaves it in place, which separates the empty case from the
    // missing one below.
    testsupport::WriteBytes(platform::ToNativePath(local), "");
    EXPECT_FALSE(IsNewShareholderCopy(local.c_str(), reinterpret_cast<WPARAM>(local.c_str()), 1)) << "empty";
    DeleteFile(local.c_str());
    EXPECT_FALSE(IsNewShareholderCopy(local.c_str(), reinterpret_cast<WPARAM>(local.c_str()), 1)) << "gone";
}

TEST_F(HolderGridTest, Picture) {
    g_MyLoadUIColor("传统配色", g_MyUiColor);  // the shipped colours, as a person sees them
    WriteHolderDb(HolderFile("B600036"), kTopHolders);
    CBigStockOwnerRatioGrid grid;
    ASSERT_TRUE(grid.Create(CRect(0, 0, 800, 220), &host, 101));
    grid.SetStockID(600036);
    // Row 2 in rank order is the private fund, so the picture is taken with its captions filled
    // in.
    Notify(grid, kGridRowChanged, 2, 0);
    grid.Invalidate();
    grid.m_grid.Invalidate();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(host.m_hWnd, (testsupport::PictureFolder() / "holder_top_ten.png").string()));
    grid.DestroyWindow();
}

}  // namespace
