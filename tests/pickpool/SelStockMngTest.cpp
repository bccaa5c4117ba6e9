// The stock selection manager against the simulator: the first showing downloads the hot-topic
// model's file while a wait message shows, then lists it by change (highest first) with live
// values; the institution tab; the composite tab keeps the stocks picked at least twice over
// three days whose previous close is at most 25; a row opens its stock; the same day picked
// again reloads nothing; closing hides the window and unregisters the view. A picture.
#include "TickerFixture.h"

#include "src/pickpool/PoolDb.h"
#include "src/pickpool/SelStockMngMode.h"
#include "src/pickpool/SelStockMngView.h"

#include "src/appstate/GlobalState.h"
#include "src/appstate/UiColor.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/shellhost/MyStockStatusBar.h"
#include "src/shellhost/WaitPrompt.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/PoolDatabases.h"

#include "platform/display/Headless.h"
#include "platform/user/Window.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace hl = platform::display::headless;

class SelStockMngTest : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        shelltest::TickerFixture::SetUp();
        testsupport::InstallConfigKeys();
        std::copy(std::begin(g_MyUiColor), std::end(g_MyUiColor), savedColours);
        g_MyGetDefaultUiColor(g_MyUiColor);
        std::error_code ec;
        std::filesystem::remove_all(testsupport::ProgramFolder() / "data" / "info" / "stockpool", ec);
        CSelStockMngMode::s_bCompositeDaysAsked = false;
        for (int k = 0; k < pickpool::kPoolKinds; ++k) {
            CSelStockMngMode::s_nSortColumn[k] = -1;
            CSelStockMngMode::s_nSortAscending[k] = 0;
        }
        ASSERT_TRUE(Connect());
        g_MyCurTradeDate = 20240105;
        g_MyChildView = view;
        // With a pick of a stock the market does not hold.
        quotesim::InstallPoolDatabases(data, market, 20240105, true);
        data.Install(http);
        ASSERT_TRUE(http.Start());
        loader.InitServerInfo("127.0.0.1", http.Port());
        loader.ResumeDownLoad();
        g_MyThreadDownFileHQ = &loader;
        g_MyIsConnectedInfoSvr = 1;
        view->onProcData = [this] {
            if (dialog && dialog->View()) dialog->View()->ProcData(0);
        };
    }
    void TearDown() override {
        view->onProcData = nullptr;
        if (dialog) {
            dialog->DestroyWindow();
            delete dialog;
            dialog = nullptr;
        }
        g_MyThreadDownFileHQ = nullptr;
        g_MyIsConnectedInfoSvr = 0;
        g_MyChildView = nullptr;
        loader.StopDownLoad();
        std::copy(std::begin(savedColours), std::end(savedColours), g_MyUiColor);
        shelltest::TickerFixture::TearDown();
    }
    CSelStockMngMode* Module() { return dialog->View()->Module(); }
    std::string Cell(int row, int column) {
        CString text;
        COLORREF colour = 0;
        Module()->CellText(row, column, text, colour);
        return text.GetString();
    }
    int Requests2118() { return static_cast<int>(Frames(2118).size()); }

    quotesim::DataServer data;
    quotesim::HttpServer http;
    CProxy_CThreadDownLoadFile loader;
    CSelStockMngDlg* dialog = nullptr;
    DWORD savedColours[64] = {};
};

TEST_F(SelStockMngTest, TheModelsAreDownloadedListedAndKeptLive) {
    dialog = pickpool::MakeSelStockMngDlg();
    ASSERT_NE(dialog, nullptr);
    CString title;
    dialog->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "选股管理");
    view->registrations.clear();
    dialog->ShowWindow(SW_SHOW);
    ASSERT_FALSE(view->registrations.empty());
    EXPECT_EQ(view->registrations.back().first, 1) << "registered for replies while shown";
    CSelStockMngMode* m = Module();
    ASSERT_NE(m, nullptr);

    // The first showing finds no local file: it waits for the download, then lists it.
    ASSERT_TRUE(
        PumpUntil([&] { return std::string(m->Message()) == "正在根据模型为你刷选数据，请稍候..."; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return m->RowCount() > 0; }, 15000)) << m->Message();
    const int rows = m->RowCount();
    char expected[64];
    std::snprintf(expected, sizeof expected, "热点股票池为你选出%d只股票", rows);
    EXPECT_STREQ(m->Message(), expected);
    EXPECT_EQ(m->m_Grid.GetItemCount(), rows);
    EXPECT_TRUE(std::filesystem::exists(testsupport::ProgramFolder() / "data" / "info" / "stockpool" /
                                        "20240105_hot.db"));
    // Highest change first; the market's stocks carry their names, the outside one none.
    for (int r = 1; r < rows; ++r) EXPECT_GE(m->m_arrHot[r - 1].zf, m->m_arrHot[r].zf) << r;
    EXPECT_EQ(Cell(0, 0), "1");
    bool outside = false;
    for (const auto& r : m->m_arrHot) {
        if (r.id == 609999) {
            outside = true;
            EXPECT_STREQ(r.name, "");
            EXPECT_DOUBLE_EQ(r.zf, -1.25);
        } else {
            ASSERT_NE(g_MyGetStock(r.id), nullptr) << r.id;
            EXPECT_STRNE(r.name, "") << r.id;
        }
    }
    EXPECT_TRUE(outside);

    // Live values: the change of a listed stock comes from the values-by-fields reply.
    ASSERT_TRUE(PumpUntil([&] { return Requests2118() > 0; }, 5000));
    const auto& first = m->m_arrHot[0].id == 609999 ? m->m_arrHot[1] : m->m_arrHot[0];
    CStock* stock = g_MyGetStock(first.id);
    ASSERT_NE(stock, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(first.zf), stock->GetValue(63));

    // The same day picked again reloads nothing.
    const std::string before = m->Message();
    EXPECT_EQ(m->ChooseDate(m->SelectedDate()), 1);
    EXPECT_EQ(m->RowCount(), rows);

    // Institutions: the rating text.
    m->ChooseTab(pickpool::kOrgPool);
    ASSERT_TRUE(PumpUntil([&] { return m->RowCount() > 0; }, 15000)) << m->Message();
    std::set<std::string> ratings;
    for (int r = 0; r < m->RowCount(); ++r) ratings.insert(Cell(r, 7));
    EXPECT_EQ(ratings, (std::set<std::string>{"增持", "买入"}));

    // A header click as the grid sends it sorts by that column (8: the attention), smallest first.
    DATAGRIDNOTIFY click{};
    click.hdr = NMHDR{m->m_Grid.GetSafeHwnd(), CSelStockMngMode::kGridId, kGridHeaderClick};
    click.A = 8;
    click.C = 1;
    m->SendMessage(WM_NOTIFY, CSelStockMngMode::kGridId, reinterpret_cast<LPARAM>(&click));
    ASSERT_GT(m->RowCount(), 1);
    for (int r = 1; r < m->RowCount(); ++r) EXPECT_LE(m->m_arrOrg[r - 1].gzd, m->m_arrOrg[r].gzd) << r;

    // A row opens its stock in the child view.
    view->registrations.clear();
    std::vector<LONG> opened;
    view->onMessage = [&](UINT message, WPARAM wParam, LPARAM) {
        if (message == CMyStockStatusBar::kOpenStockMessage) opened.push_back(static_cast<LONG>(wParam));
    };
    m->ActivateRow(0);
    hl::PumpPending();
    view->onMessage = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], m->m_arrOrg[0].id);

    // Closing hides and unregisters.
    dialog->SendMessage(WM_CLOSE);
    hl::PumpPending();
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_FALSE(view->registrations.empty());
    EXPECT_EQ(view->registrations.back().first, 0);
    EXPECT_EQ(m->m_arrOrg.size(), 0u) << "the lists are emptied when the view stops";
}

// The hot-topic list's ten columns are wider than the window: no column shows cut, a bar
// along the bottom scrolls the columns after the two fixed ones, and at its end the last
// column (热点渗透度) shows whole with its numbers.
TEST_F(SelStockMngTest, TheColumnsBeyondTheWindowAreReachedByTheBar) {
    dialog = pickpool::MakeSelStockMngDlg();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWindow(SW_SHOW);
    CSelStockMngMode* m = Module();
    ASSERT_TRUE(PumpUntil([&] { return m->RowCount() > 0; }, 15000)) << m->Message();
    CDataGrid& grid = m->m_Grid;
    ASSERT_EQ(grid.Columns().size(), 10u);
    ASSERT_TRUE(grid.HorizontalBarShown());
    ASSERT_TRUE(grid.m_HScroll.IsWindowVisible());
    auto wholeOrHidden = [&grid] {
        for (int c = 0; c < static_cast<int>(grid.Columns().size()); ++c) {
            const CRect r = grid.ColumnRect(c);
            if (!r.IsRectEmpty()) {
                EXPECT_EQ(r.Width(), grid.Columns()[c].width) << "column " << c << " is cut";
            }
        }
    };
    wholeOrHidden();
    EXPECT_TRUE(grid.ColumnRect(9).IsRectEmpty());
    dialog->UpdateWindow();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(dialog->GetSafeHwnd(),
                          (testsupport::PictureFolder() / "pickpool_sel_stock_mng_columns.png").string()));

    // Holding the bar's right arrow box scrolls a column at a time, up to the last one.
    CRect bar;
    grid.m_HScroll.GetClientRect(&bar);
    const LPARAM arrow = MAKELPARAM(bar.right - bar.Height() / 2, bar.Height() / 2);
    grid.m_HScroll.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, arrow);
    EXPECT_TRUE(PumpUntil([&] { return grid.ColumnScroll() == grid.MaxColumnScroll(); }, 3000));
    grid.m_HScroll.SendMessage(WM_LBUTTONUP, 0, arrow);
    EXPECT_GT(grid.ColumnScroll(), 0);
    wholeOrHidden();
    EXPECT_EQ(grid.ColumnRect(9).Width(), grid.Columns()[9].width) << "the last column shows whole";
    EXPECT_FALSE(grid.ColumnRect(0).IsRectEmpty()) << "the fixed columns stay";
    EXPECT_FALSE(grid.ColumnRect(1).IsRectEmpty());
    dialog->UpdateWindow();
    hl::PumpPending();
    EXPECT_TRUE(
        hl::SaveWindowPng(dialog->GetSafeHwnd(),
                          (testsupport::PictureFolder() / "pickpool_sel_stock_mng_scrolled.png").string()));
}

TEST_F(SelStockMngTest, TheCompositeKeepsStocksPickedTwiceAtMost25) {
    dialog = pickpool::MakeSelStockMngDlg();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWindow(SW_SHOW);
    CSelStockMngMode* m = Module();
    ASSERT_TRUE(PumpUntil([&] { return m->RowCount() > 0; }, 15000)) << m->Message();

    m->ChooseTab(pickpool::kCompositePool);
    EXPECT_FALSE(m->m_DatePicker.IsWindowVisible());
    // Three days of three models arrive; the list is built when today's K-line file is in and
    // thinned by the previous closes of the next reply.
    EXPECT_STREQ(m->Message(), "综合选股为你选出0只股票") << "nothing built before the files are in";
    ASSERT_TRUE(PumpUntil([&] { return m->RowCount() > 0; }, 20000)) << m->Message();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const auto& r : m->m_arrComposite)
                if (const CStock* s = g_MyGetStock(r.id); s && s->GetValue(0) > 25.0f) return false;
            return true;
        },
        10000));
    for (const char* day : {"20240103", "20240104", "20240105"})
        for (const char* kind : {"_hot.db", "_fin.db", "_kline.db"})
            EXPECT_TRUE(std::filesystem::exists(testsupport::ProgramFolder() / "data" / "info" / "stockpool" /
                                                (std::string(day) + kind)))
                << day << kind;
    // Every listed stock was picked at least twice, counted from the files themselves.
    for (const auto& r : m->m_arrComposite) {
        int picks = 0;
        for (int date : {20240103, 20240104, 20240105})
            for (int kind = 0; kind < 3; ++kind)
                for (const auto& p : quotesim::PoolPicks(market, kind, date, true))
                    picks +=
                        MakePoolStockId(p.obCode.substr(0, 1).c_str(), p.obCode.substr(1).c_str()) == r.id;
        EXPECT_EQ(r.count, picks) << r.id;
        EXPECT_GE(r.count, 2) << r.id;
    }
    char expected[64];
    std::snprintf(expected, sizeof expected, "综合选股为你选出%d只股票", m->RowCount());
    EXPECT_TRUE(PumpUntil([&] { return std::string(m->Message()) == expected; }, 5000)) << m->Message();

    dialog->UpdateWindow();
    hl::PumpPending();
    EXPECT_TRUE(hl::SaveWindowPng(dialog->GetSafeHwnd(),
                                  (testsupport::PictureFolder() / "pickpool_sel_stock_mng.png").string()));
}

}  // namespace

namespace {

// The wait prompt of the manager's window while it is on screen, else null.
CDlgWaitPromt* ShownWaitPrompt(CSelStockMngDlg* manager) {
    CDlgWaitPromt* shown = nullptr;
    for (HWND h : shelltest::ThreadWindows()) {
        auto* prompt = dynamic_cast<CDlgWaitPromt*>(CWnd::FromHandlePermanent(h));
        if (prompt && ::IsWindowVisible(h) && ::GetWindow(h, GW_OWNER) == manager->m_hWnd) shown = prompt;
    }
    return shown;
}

// Closed while its first file is still on the way, the manager takes its wait prompt away with
// it: the box would otherwise stay on screen, over whatever the user turns to, for its seconds.
TEST_F(SelStockMngTest, ClosedWhileWaitingTheManagerTakesItsWaitPromptAlong) {
    loader.SuspendDownLoad();  // the file stays on the way
    dialog = pickpool::MakeSelStockMngDlg();
    ASSERT_NE(dialog, nullptr);
    dialog->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return ShownWaitPrompt(dialog) != nullptr; }, 5000)) << Module()->Message();

    dialog->SendMessage(WM_CLOSE);
    hl::PumpPending(100);
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(ShownWaitPrompt(dialog), nullptr) << "the wait prompt stays on screen without its window";
}

}  // namespace
