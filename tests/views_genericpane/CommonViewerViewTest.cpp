// The general data viewer on the headless display against the simulator: a data set named by its
// id as a sortable table with the server's figures, its pushes, a reply that does not read, the
// stock-information page that follows the chosen row, and the view's pictures.
#include "TickerFixture.h"

#include "views/genericpane/CommonViewerView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/datalink/CommData.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/DataGrid.h"
#include "outside/webhost/MyWebBrowser2.h"

#include "tools/quotesim/DataSets.h"

#include "tests/support/TestSupport.h"

#include "platform/display/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The xxxxxx in the file name is a placeholder. The viewer puts the chosen stock's six-digit code
// there, so for code 600036 the page asked for is 600036.shtml; the rest of the address stays as
// given.
constexpr const char* kAddress = "http://127.0.0.1:18080/sstock/ggcx/xxxxxx.shtml?pgv_ref=fi_quote_my_select";

// Fixture that puts a real viewer between the simulator's market and a child view. Data reaches
// the viewer through the child view's onProcData hook, so a test advances the market, pumps
// messages until the table has caught up, then compares it with a set built straight from the same
// market. A test creates the viewer itself, mostly through Open, and TearDown destroys it.
class CommonViewerViewTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        // The shipped colour scheme, as the terminal loads it at start-up.
        const auto scheme = testsupport::ReadBytes(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"));
        // Copies no more than the smaller of the file and the colour table, so a short file leaves
        // the remaining colours as they were and a long one cannot write past the end.
        std::memcpy(g_MyUiColor, scheme.data(), std::min(scheme.size(), sizeof g_MyUiColor));
        // The hook is in place before a test has made its viewer, so data that arrives in between
        // must find the null pointer and be passed over.
        view->onProcData = [this] {
            if (viewer) viewer->ProcData(1);
        };
    }
    void TearDown() override {
        // The hook goes first because it captures this fixture: nothing may call ProcData while
        // the viewer is being torn down. The window is then destroyed before the object that owns
        // it, and the base fixture's windows and connection last.
        view->onProcData = nullptr;
        if (viewer && viewer->GetSafeHwnd()) viewer->DestroyWindow();
        viewer.reset();
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }

    // The viewer as the child view makes view type 24: created, then its two inputs.
    void Open(int width, int height, bool address = true) {
        host.MoveWindow(0, 0, width, height);
        view->MoveWindow(0, 0, width, height);
        viewer = std::make_unique<CommonViewerView>(true);
        ASSERT_TRUE(viewer->Create(CRect(0, 0, width, height), view, 24));
        viewer->Input(quotesim::kStockInfoDataSet);
        if (address) viewer->Input(CString("url_") + kAddress);
    }
    bool TableShown() {
        // Waits for rows, not just for an answer, so a set without rows or an unknown one never
        // counts as shown; tests of those wait on HasSet instead.
        return PumpUntil([&] { return viewer->Table().RowCount() > 0; }, 5000);
    }
    quotesim::DataSet SimSet() {
        // The market is shared with the simulator, so the set is built under its mutex and
        // returned as a copy. The copy is a snapshot: after the next Advance it has to be taken
        // again.
        std::lock_guard<std::mutex> lock(market.Mutex());
        return *quotesim::MakeDataSet(market, quotesim::kStockInfoDataSet);
    }
    static std::string Code(LONG id) {
        char code[16];
        // Pads to six digits, so code 1 gives "000001", the form both the code column and the page
        // address use. The stock must already be in the stock table, as the lookup's result is
        // used directly.
        std::snprintf(code, sizeof code, "%06ld", static_cast<long>(g_MyGetStock(id)->m_lCode));
        return code;
    }
    // The shown stocks, top to bottom.
    std::vector<LONG> Shown() const {
        std::vector<LONG> ids;
        for (int r = 0; r < viewer->Table().RowCount(); ++r) ids.push_back(viewer->Table().StockOf(r));
        return ids;
    }
    void Png(const char* name) {
        viewer->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Drain();
        EXPECT_TRUE(platform::display::headless::SaveWindowPng(
            host.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    std::unique_ptr<CommonViewerView> viewer;
};

TEST_F(CommonViewerViewTest, ShowsTheNamedDataSetWithTheServersFigures) {
    Open(1024, 700);
    ASSERT_TRUE(TableShown());
    // It asked by itself, once, for the named set.
    const auto asked = Frames(quotesim::kDataSetType);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].frame.body.substr(0, 11), quotesim::kStockInfoDataSet);
    const quotesim::DataSet sim = SimSet();
    ASSERT_EQ(viewer->Table().RowCount(), static_cast<int>(sim.rows.size()));
    EXPECT_EQ(viewer->Table().Set().title, sim.title.c_str());
    // The code and name columns stand before the set's own, so cell k of a row is table column k +
    // 2: the price, cell 0, is column 2, and cell 10 is column 12.
    ASSERT_EQ(viewer->Table().ColumnCount(), 2 + static_cast<int>(sim.columns.size()));
    for (size_t k = 0; k < sim.columns.size(); ++k)
        EXPECT_EQ(viewer->Table().ColumnTitle(2 + static_cast<int>(k)), sim.columns[k].title.c_str());
    for (size_t r = 0; r < sim.rows.size(); ++r) {
        SCOPED_TRACE(r);
        const int row = static_cast<int>(r);
        const quotesim::DataSetRow& e = sim.rows[r];
        EXPECT_EQ(viewer->Table().StockOf(row), static_cast<LONG>(e.stockId));
        EXPECT_EQ(std::string(viewer->Table().CellText(row, 0).GetString()),
                  Code(static_cast<LONG>(e.stockId)));
        char price[32];
        // Two decimals, as the table writes a price. A price of zero would be shown as a dash
        // there, so this comparison needs every stock in the set to have one.
        std::snprintf(price, sizeof price, "%.2f", e.cells[0].value);
        EXPECT_EQ(std::string(viewer->Table().CellText(row, 2).GetString()), price);
        EXPECT_EQ(viewer->Table().CellText(row, 12), e.cells[10].text.c_str());
    }
    // The largest market value first, as the server ranks them.
    for (size_t r = 1; r < sim.rows.size(); ++r)
        EXPECT_GE(sim.rows[r - 1].cells[2].value, sim.rows[r].cells[2].value);
    EXPECT_EQ(viewer->Grid()->GetItemCount(), static_cast<int>(sim.rows.size()));
    Png("generic_viewer_1024x700.png");
}

TEST_F(CommonViewerViewTest, ATitleClickSortsAndARowTakesThePageAlong) {
    Open(1024, 700);
    ASSERT_TRUE(TableShown());
    // A click on the title of 涨幅% (the fourth column): falling first.
    CDataGrid* grid = viewer->Grid();
    const CRect column = grid->ColumnRect(3);
    ASSERT_FALSE(column.IsRectEmpty());
    const CPoint title(column.CenterPoint().x, grid->HeaderHeight() / 2);
    // SendMessage returns only after the grid has handled the click, so the new order can be
    // checked at once without pumping.
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(title.x, title.y));
    grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(title.x, title.y));
    EXPECT_EQ(viewer->Table().SortColumn(), 3);
    EXPECT_FALSE(viewer->Table().SortAscending());
    quotesim::DataSet sim = SimSet();
    // Column 3 is cell 1 of the set. The sort has to be stable: stocks with equal changes keep the
    // server's order in the table, and a plain sort could swap them here and fail the comparison.
    std::stable_sort(sim.rows.begin(), sim.rows.end(),
                     [](const auto& a, const auto& b) { return a.cells[1].value > b.cells[1].value; });
    std::vector<LONG> expected;
    for (const auto& row : sim.rows) expected.push_back(static_cast<LONG>(row.stockId));
    EXPECT_EQ(Shown(), expected);
    // The sort stays with the next push.
    const int broadcasts = view->procData;
    // The broadcast count is read before the market moves, so a push that arrives at once is still
    // noticed.
    market.Advance();
    ASSERT_TRUE(PumpUntil([&] { return view->procData > broadcasts; }));
    EXPECT_EQ(viewer->Table().SortColumn(), 3);
    // A click on the third row: its stock is the view's, and the page shows it.
    const CRect third = grid->RowRect(2);
    ASSERT_FALSE(third.IsRectEmpty());
    grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.left + 10, third.CenterPoint().y));
    grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(third.left + 10, third.CenterPoint().y));
    // Read from the table after the push, since new figures may have put another stock on the
    // third row than the one in the expected list above.
    const LONG chosen = viewer->Table().StockOf(2);
    EXPECT_EQ(viewer->GetStockID(), chosen);
    std::string address = kAddress;
    address.replace(address.find("xxxxxx"), 6, Code(chosen));
    EXPECT_EQ(std::string(viewer->Web()->GetLocationURL().GetString()), address);
    EXPECT_TRUE(viewer->Web()->IsWindowVisible());
    Png("generic_viewer_sorted_1024x700.png");
}

TEST_F(CommonViewerViewTest, PushesUpdateTheFiguresAndABrokenReplyChangesNothing) {
    Open(2560, 1440);
    ASSERT_TRUE(TableShown());
    // The stock is followed by its id because the pushes may move it to another row.
    const LONG first = viewer->Table().StockOf(0);
    const CString before = viewer->Table().CellText(0, 2);
    for (int i = 0; i < 5; ++i) market.Advance();
    ASSERT_TRUE(PumpUntil([&] {
        // The set is rebuilt on each try. A stock missing from either side just means waiting on,
        // so the wait ends when the table shows the market's current price for it.
        const quotesim::DataSet sim = SimSet();
        const auto it = std::find_if(sim.rows.begin(), sim.rows.end(),
                                     [&](const auto& r) { return static_cast<LONG>(r.stockId) == first; });
        const int row = viewer->Table().RowOf(first);
        if (it == sim.rows.end() || row < 0) return false;
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", it->cells[0].value);
        return viewer->Table().CellText(row, 2) == price;
    }));
    // A reply cut inside its rows: dropped, the table as it was.
    const std::vector<LONG> shown = Shown();
    const CString price = viewer->Table().CellText(0, 2);
    Drain();
    CCommData* slot = Slot(viewer->DataID());
    ASSERT_NE(slot, nullptr);
    // The request is the 11-character id filled with 25 zero bytes to the 36-byte id field. Only
    // the first 200 bytes of the answer are kept, so the reader runs out of data and returns no
    // set.
    const std::string cut =
        quotesim::DataSetReply(market, std::string(quotesim::kStockInfoDataSet) + std::string(36 - 11, '\0'))
            ->substr(0, 200);
    std::memcpy(slot->m_pRecvBuf, cut.data(), cut.size());
    slot->m_nRecvLen = static_cast<DWORD>(cut.size());
    // The slot is filled by hand as a received reply would be: bytes, length, then the flag that
    // marks it ready for ProcData.
    slot->m_bRecv = 1;
    viewer->ProcData(1);
    // A dropped reply is still used up: the flag is cleared although the table was not touched.
    EXPECT_EQ(slot->m_bRecv, 0);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(viewer->Table().CellText(0, 2), price);
    EXPECT_NE(before, CString());
    Png("generic_viewer_2560x1440.png");
}

TEST_F(CommonViewerViewTest, APaneNobodyNamedASetShowsTheDefaultOneWithoutAPage) {
    host.MoveWindow(0, 0, 600, 400);
    view->MoveWindow(0, 0, 600, 400);
    viewer = std::make_unique<CommonViewerView>(true);
    viewer->set_runing_layout_flag(1);
    viewer->set_layout_view_type(1);
    ASSERT_TRUE(viewer->Create(CRect(0, 0, 600, 400), view, 100));
    LONG stock = 0;
    {
        // The inner block gives the mutex back before the request and the pumping, during which
        // the simulator needs the market to answer.
        std::lock_guard<std::mutex> lock(market.Mutex());
        stock =
            static_cast<LONG>(quotesim::MakeDataSet(market, quotesim::kStockInfoDataSet)->rows[1].stockId);
    }
    // The stock is set while the table is still empty, so the viewer has to remember it and choose
    // its row once the rows arrive. Taking the server's second row shows that the choice is not
    // simply the first row.
    viewer->SetStockID(stock);
    viewer->RequestData();
    ASSERT_TRUE(TableShown());
    EXPECT_EQ(viewer->DataSetId(), genericpane::kDefaultDataSet);
    EXPECT_FALSE(viewer->Web()->IsWindowVisible());
    EXPECT_EQ(viewer->PageAddress(), "");
    // The layout's stock is the chosen row.
    EXPECT_EQ(viewer->Grid()->m_nCurRow, viewer->Table().RowOf(stock));
    // An unknown set says so.
    viewer->Input("ID_1");
    ASSERT_TRUE(PumpUntil([&] { return viewer->Table().HasSet() && !viewer->Table().Set().known; }));
    EXPECT_EQ(viewer->Table().RowCount(), 0);
    Png("generic_viewer_unknown_set_600x400.png");
    // An id longer than the request's field travels cut to it, and the answer of the cut id is
    // still the answer to this one.
    viewer->Input(CString("ID_") + CString('9', 60));
    // "ID_" and sixty nines make 63 characters; the viewer keeps the cut id as its own, so it can
    // match the answer, which carries only the cut one.
    EXPECT_EQ(viewer->DataSetId().GetLength(), static_cast<int>(genericpane::kIdBytes));
    ASSERT_TRUE(PumpUntil([&] { return viewer->Table().HasSet() && !viewer->Table().Set().known; }));
    // The previous answer was an unknown set too, so it is the id that tells this answer from the
    // one to ID_1.
    EXPECT_EQ(viewer->Table().Set().id, viewer->DataSetId());
}

}  // namespace
