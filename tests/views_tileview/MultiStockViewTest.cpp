// The multi-stock page on the headless display against the simulator's quote server: the tiles
// of a group's page with their figures, paging, the settings' tile counts, the K-line tiles and
// their pictures.
#include "TickerFixture.h"

#include "views/tileview/MultiStockView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/SysConfig.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/UiColor.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/intradaychart/MinuteWire.h"
#include "src/intradaychart/PaneDraw.h"
#include "src/periodchart/HisKQuotes.h"
#include "src/periodchart/PeriodWire.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/Field.h"

#include "tools/quotesim/FieldValues.h"

#include "tests/support/TestSupport.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Path.h"
#include "platform/display/Headless.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs a CMultiStockView as a child window against the simulated quote server and checks its
// tiles, selection, requests and pictures. SetUp connects, installs the colours and indicators and
// builds the group; each test then calls Open, drives the page with window messages and waits in
// WaitFilled until the visible tiles hold their own stock's data. Arriving data reaches the page
// through the onProcData hook of the child view. The tests change process-wide state, such as the
// tile count, the child view pointer and the indicators, so TearDown has to undo it before the
// base fixture closes.
class MultiStockViewTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        CModule::m_pChildView = view;
        g_MyCurTradeDate = market.TradeDate();
        UseShippedLook();
        m_savedCount = g_MySysConfig.MulStockChartCount;
        g_MySysConfig.MulStockChartCount = 9;
        // The hook is installed before Open creates the page, so data may arrive while multi is
        // still null.
        view->onProcData = [this] {
            if (multi) multi->ProcData(1);
        };
        group.MakeGroup(1);  // 上证Ａ股
        group.init();
        // More than 18 members guarantee that the first two pages of nine tiles are full, which
        // the paging tests rely on.
        ASSERT_GT(group.m_arrStock.GetSize(), 18);
    }
    void TearDown() override {
        if (!m_sindi.empty()) std::filesystem::remove(m_sindi);
        g_MyRemoveIndicators();
        // The hook captures this fixture and uses multi, so it goes before the page does. The
        // window is then destroyed explicitly while its C++ object still exists, and only after
        // that is the object released.
        view->onProcData = nullptr;
        if (multi && multi->GetSafeHwnd()) multi->DestroyWindow();
        multi.reset();
        g_MySysConfig.MulStockChartCount = m_savedCount;
        CModule::m_pChildView = nullptr;
        TickerFixture::TearDown();
    }

    // The page at width x height inside the child view, on the group, with its first stock.
    void Open(int width, int height) {
        // Host, child view and page get the same size, so the saved picture of the host shows the
        // page in full. The group is set before the window is created, and the data is requested
        // last, once a stock is selected.
        host.MoveWindow(0, 0, width, height);
        view->MoveWindow(0, 0, width, height);
        multi = std::make_unique<CMultiStockView>();
        multi->SetGroup(group);
        ASSERT_TRUE(multi->Create(CRect(0, 0, width, height), view, 14));
        multi->SetStockID(Member(0));
        multi->RequestData();
    }
    LONG Member(int i) const { return group.m_arrStock[i]->GetID(); }

    // Every tile with a stock has its minutes and its field row from the server.
    bool TilesFilled() {
        // Reads the page afresh on each call, so after a page turn it judges the new stocks. Spare
        // tiles have id 0 and are skipped; a page of nothing but spare tiles counts as filled.
        const std::vector<LONG> page = multi->Model().PageStocks();
        for (int t = 0; t < static_cast<int>(page.size()); ++t) {
            if (page[static_cast<size_t>(t)] <= 0) continue;
            if (COLQuotes* chart = multi->IntradayTile(t)) {
                // The id must match as well: right after a page turn a tile could still hold the
                // minutes of the stock it showed before.
                if (chart->m_lStockID != page[static_cast<size_t>(t)] || chart->m_nReceived <= 0)
                    return false;
                // The minutes and the field row are separate data, so minutes alone do not make a
                // tile ready. Field 1 is the price, and 0 means it has not come yet.
                if (chart->m_Fields.size() != 4 || chart->m_Fields[1]->m_fValue <= 0) return false;
            } else if (CHisKQuotes* bars = multi->PeriodTile(t)) {
                if (bars->CModule::m_lStockID != page[static_cast<size_t>(t)] || bars->m_Drawn.empty())
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }
    bool WaitFilled() {
        return PumpUntil([&] { return TilesFilled(); }, 8000);
    }

    // The stock ids of the requests of a type the server got since `from`.
    std::set<LONG> AskedSince(uint16_t type, size_t from, size_t idOffset = 0) const {
        // A set drops repeats, so callers learn which stocks were asked for, not how often. The
        // argument from is a frame count taken earlier, which is also the index of the first frame
        // sent after it.
        std::set<LONG> ids;
        const auto frames = Frames(type);
        for (size_t i = from; i < frames.size(); ++i) {
            const std::string& body = frames[i].frame.body;
            if (body.size() < idOffset + 4) continue;
            const auto* b = reinterpret_cast<const unsigned char*>(body.data() + idOffset);
            // The id is sent with its high byte first: 00 09 27 C0 gives 600000. Going through
            // unsigned char keeps bytes of 0x80 and above from being sign-extended.
            ids.insert(static_cast<LONG>((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]));
        }
        return ids;
    }

    void Png(const char* name) {
        // Paints at once and then drains pending work, so the picture shows the state the test has
        // just checked.
        multi->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Drain();
        EXPECT_TRUE(platform::display::headless::SaveWindowPng(
            host.m_hWnd, (testsupport::PictureFolder() / name).string()));
    }

    // The terminal's look at start-up: the shipped colour scheme and the system indicators the
    // build ships (the K-line tiles draw their "MA" and "VOL").
    void UseShippedLook() {
        const auto scheme = testsupport::ReadBytes(
            testsupport::SourceDir() / std::filesystem::path(u8"resources/defineuser/uic/传统配色.uic"));
        // Copies no more than the smaller of file and table, so a scheme file of another length
        // cannot write past g_MyUiColor.
        std::memcpy(g_MyUiColor, scheme.data(), std::min(scheme.size(), sizeof g_MyUiColor));
        const std::filesystem::path shipped =
            testsupport::BuildProgramFolder() / "defineuser" / "indi" / "sindi.dat";
        ASSERT_TRUE(std::filesystem::exists(shipped));
        // Remembered so that TearDown can delete the copy. The path stays empty if the shipped
        // file was missing, and then nothing is deleted.
        m_sindi = platform::ToNativePath(g_MyGetFilePath(FILE_SINDI).GetString());
        std::filesystem::create_directories(m_sindi.parent_path());
        testsupport::WriteBytes(m_sindi, testsupport::ReadBytes(shipped));
        // Drops whatever indicators are loaded before they are initialised again, with the copied
        // file already in place.
        g_MyRemoveIndicators();
        g_MyInitIndicator();
    }

    CGroup group;
    std::unique_ptr<CMultiStockView> multi;
    // The tile count is a global setting; this holds the value found in SetUp.
    int8_t m_savedCount = 9;
    std::filesystem::path m_sindi;
};

TEST_F(MultiStockViewTest, ShowsAPageOfTheGroupWithTheServersFigures) {
    Open(1024, 700);
    ASSERT_TRUE(WaitFilled());
    const std::vector<LONG> page = multi->Model().PageStocks();
    ASSERT_EQ(page.size(), 9u);
    for (int t = 0; t < 9; ++t) {
        SCOPED_TRACE(t);
        const LONG id = Member(t);
        EXPECT_EQ(page[static_cast<size_t>(t)], id);
        COLQuotes* chart = multi->IntradayTile(t);
        ASSERT_NE(chart, nullptr);
        // Held to the end of the pass, so the simulated stock and its figures are read under the
        // market's own mutex.
        std::lock_guard<std::mutex> lock(market.Mutex());
        const quotesim::SimStock* sim = market.Find(static_cast<uint32_t>(id));
        ASSERT_NE(sim, nullptr);
        // The length is capped at 22 bytes, so a name that fills its buffer without a terminator
        // is not read past the end.
        EXPECT_EQ(std::string(chart->m_Fields[0]->m_szName, strnlen(chart->m_Fields[0]->m_szName, 22)),
                  sim->name);
        EXPECT_FLOAT_EQ(chart->m_Fields[1]->m_fValue,
                        quotesim::FieldValue(market, static_cast<uint32_t>(id), 2));
        EXPECT_FLOAT_EQ(chart->m_Fields[2]->m_fValue,
                        quotesim::FieldValue(market, static_cast<uint32_t>(id), 62));
        EXPECT_FLOAT_EQ(chart->m_Fields[3]->m_fValue,
                        quotesim::FieldValue(market, static_cast<uint32_t>(id), 63));
        // The tile lies inside its cell, off the frame's gap.
        CRect inner = multi->TileRect(t);
        inner.DeflateRect(CMultiStockView::kTileGap, CMultiStockView::kTileGap);
        EXPECT_EQ(chart->m_rect, inner);
        // The name shows whole (within its cell's two-pixel margins), left of the price.
        CClientDC dc(multi.get());
        // The width has to be measured in the font the tiles draw with; the old font goes back in
        // before the device context is released.
        CFont* old = dc.SelectObject(intraday::Metrics().chart);
        const int nameWidth = dc.GetTextExtent(sim->name.c_str(), static_cast<int>(sim->name.size())).cx;
        dc.SelectObject(old);
        const CRect name = chart->m_Fields[0]->m_rect;
        // The 4 is the two-pixel margin on both sides.
        EXPECT_LE(nameWidth + 4, name.Width()) << sim->name.size();
        EXPECT_LE(name.right, chart->m_Fields[1]->m_rect.left);
    }
    EXPECT_EQ(multi->GetStockID(), Member(0));
    EXPECT_EQ(multi->GetSelectedTile(), 0);
    Png("multi_stock_9_intraday_1024x700.png");
}

TEST_F(MultiStockViewTest, PageDownAsksForTheNextStocksOnlyAndTheArrowsMoveTheSelection) {
    Open(1024, 700);
    ASSERT_TRUE(WaitFilled());
    // Marks where the first page's requests end, so the comparison below sees only those sent
    // after the key.
    const size_t sent = Frames(intraday::kMinuteType).size();
    multi->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(multi->Model().Page(), 1);
    EXPECT_EQ(multi->GetStockID(), Member(9));
    ASSERT_TRUE(WaitFilled());
    std::set<LONG> expected;
    for (int i = 9; i < 18 && i < group.m_arrStock.GetSize(); ++i) expected.insert(Member(i));
    EXPECT_EQ(AskedSince(intraday::kMinuteType, sent), expected);
    // The arrows walk the group: back over the page's start to the first page's last tile.
    multi->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
    // From stock 9, the first tile of page 1, one step left is stock 8, the last tile of page 0.
    // Up then goes back one row of three, to stock 5.
    EXPECT_EQ(multi->Model().Page(), 0);
    EXPECT_EQ(multi->GetSelectedTile(), 8);
    EXPECT_EQ(multi->GetStockID(), Member(8));
    multi->SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(multi->GetStockID(), Member(5));
    // A click on a tile selects it; the page stays.
    const CRect cell = multi->TileRect(4);
    // The centre of tile 4 keeps the click clear of the gaps between tiles.
    multi->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    multi->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.CenterPoint().x, cell.CenterPoint().y));
    EXPECT_EQ(multi->GetStockID(), Member(4));
    EXPECT_EQ(multi->Model().Page(), 0);
}

TEST_F(MultiStockViewTest, TheSettingsTileCountLaysTheGridOutAgain) {
    Open(1024, 700);
    ASSERT_TRUE(WaitFilled());
    multi->SendMessage(WM_KEYDOWN, VK_NEXT, 0);  // stock 9 selected, tile 0 of page 1
    // From the nine of SetUp the count goes up, down and back to nine, so tiles have to be both
    // created and removed.
    for (int tiles : {16, 4, 9}) {
        SCOPED_TRACE(tiles);
        g_MySysConfig.MulStockChartCount = static_cast<int8_t>(tiles);
        // The changed setting is picked up through this size message, though the window keeps its
        // size.
        multi->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
        EXPECT_EQ(multi->Model().TileCount(), tiles);
        EXPECT_EQ(multi->GetStockID(), Member(9));
        // Integer division aligns the page on the tile count: stock 9 gives a first index of 0
        // with 16 tiles, 8 with 4 and 9 with 9.
        EXPECT_EQ(multi->Model().FirstOfPage(), 9 / tiles * tiles);
        EXPECT_NE(multi->Tile(tiles - 1), nullptr);
        // One past the last tile must be null, which shows that no tile of a larger grid is left
        // over.
        EXPECT_EQ(multi->Tile(tiles), nullptr);
        ASSERT_TRUE(WaitFilled());
        // The cells share the client area: the last one ends at its corner.
        CRect client;
        multi->GetClientRect(&client);
        // Dividing the client area by the columns and rows may leave a remainder; the last cell
        // has to end exactly at the corner all the same.
        EXPECT_EQ(multi->TileRect(tiles - 1).BottomRight(), client.BottomRight());
        if (tiles == 16) Png("multi_stock_16_intraday_1024x700.png");
    }
}

TEST_F(MultiStockViewTest, F5SwitchesToDailyKLinesAndBack) {
    g_MySysConfig.MulStockChartCount = 4;
    Open(2560, 1440);
    ASSERT_TRUE(WaitFilled());
    Png("multi_stock_4_intraday_2560x1440.png");
    const size_t sent = Frames(periodchart::kPeriodDataType).size();
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kIntradayMode);
    multi->SendMessage(WM_KEYDOWN, VK_F5, 0);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kPeriodMode);
    EXPECT_EQ(multi->IntradayTile(0), nullptr);
    ASSERT_NE(multi->PeriodTile(0), nullptr);
    ASSERT_TRUE(WaitFilled());
    std::set<LONG> expected;
    for (int i = 0; i < 4; ++i) expected.insert(Member(i));
    // The switch asks for bars of the four visible stocks and no others.
    EXPECT_EQ(AskedSince(periodchart::kPeriodDataType, sent), expected);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(multi->PeriodTile(t)->CHisKOwner::m_nPeriod, 1) << "daily bars";
    Png("multi_stock_4_kline_2560x1440.png");
    // The typed "05" switches back.
    EXPECT_EQ(multi->Input("05"), 1);
    EXPECT_EQ(multi->GetChartMode(), CMultiStockView::kIntradayMode);
    EXPECT_NE(multi->IntradayTile(3), nullptr);
    EXPECT_EQ(multi->Input("06"), 0);
}

TEST_F(MultiStockViewTest, TheLastPageLeavesItsSpareTilesEmpty) {
    g_MySysConfig.MulStockChartCount = 16;
    Open(2560, 1440);
    ASSERT_TRUE(WaitFilled());
    multi->SendMessage(WM_KEYDOWN, VK_END, 0);
    const int size = static_cast<int>(group.m_arrStock.GetSize());
    EXPECT_EQ(multi->GetStockID(), Member(size - 1));
    ASSERT_TRUE(WaitFilled());
    // With 20 stocks the last page would start at 16 and hold 4, leaving tiles 4 to 15 hidden.
    const int onPage = size - multi->Model().FirstOfPage();
    // A group size that is a multiple of 16 would let the loop below pass without looking at a
    // single tile.
    ASSERT_LT(onPage, 16) << "the group fills its last page: no spare tile to look at";
    for (int t = onPage; t < 16; ++t) EXPECT_TRUE(multi->Tile(t)->m_bHide) << t;
    Png("multi_stock_16_last_page_2560x1440.png");
}

TEST_F(MultiStockViewTest, AGroupChangeKeepsTheSelectedStock) {
    Open(1024, 700);
    ASSERT_TRUE(WaitFilled());
    multi->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
    const LONG selected = multi->GetStockID();
    // The same market list reversed: the stock stays selected at its new place.
    CGroup reversed;
    reversed.MakeGroup(1);
    reversed.init();
    reversed.Reverse();
    multi->SetGroup(reversed);
    EXPECT_EQ(multi->GetStockID(), selected);
    const int size = static_cast<int>(group.m_arrStock.GetSize());
    // The selected stock stood at index 9, and reversing moves index i to size - 1 - i: with 20
    // stocks it would now be 10.
    EXPECT_EQ(multi->Model().Selected(), size - 1 - 9);
    ASSERT_TRUE(WaitFilled());
    // A group without it: its first stock.
    CGroup shenzhen;
    // A list of another market cannot contain the selected stock, so the selection has to fall
    // back to the first member.
    shenzhen.MakeGroup(3);  // 深证Ａ股
    shenzhen.init();
    ASSERT_GT(shenzhen.m_arrStock.GetSize(), 0);
    multi->SetGroup(shenzhen);
    EXPECT_EQ(multi->GetStockID(), shenzhen.m_arrStock[0]->GetID());
    ASSERT_TRUE(WaitFilled());
}

}  // namespace
