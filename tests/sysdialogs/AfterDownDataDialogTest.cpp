// The history download dialog with its real pages against the data server on loopback: the
// validation texts of each tab, the click debounce, the engine and file kinds end to end, the
// date checks, stop and close in the middle of a run, the server switched off, and the blue
// status line. Each tab is also saved as a PNG.
#include "src/stockdb/AfterDownDataDialog.h"

#include "src/sysdialogs/DownPages.h"
#include "tests/sysdialogs/SettingsFixture.h"

#include "src/stockdb/HistoryDownload.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/DataServer.h"
#include "tools/quotesim/HttpServer.h"

#include "platform/afx/TabCtrl.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace hl = settingstest::hl;
using quotesim::DataServer;
using settingstest::Native;

// The dialog with every status text and run end it receives recorded, in arrival order.
class RecordingDialog : public CAfterDownDataDialog {
public:
    std::vector<std::string> texts;  // non-empty texts of message 1125
    std::vector<DWORD> postTimes;    // when each of those texts was posted
    std::vector<WPARAM> overs;       // wParam of each message 1124
    std::vector<bool> startEnabled;  // whether the start button was usable when 1124 came

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kHisProgressMessage && wParam && *reinterpret_cast<const char*>(wParam)) {
            texts.emplace_back(reinterpret_cast<const char*>(wParam));
            postTimes.push_back(GetMessageTime());
        }
        if (message == kDownOverMessage) {
            overs.push_back(wParam);
            startEnabled.push_back(m_btnStart.IsWindowEnabled() != FALSE);
        }
        return CAfterDownDataDialog::WindowProc(message, wParam, lParam);
    }
};

enum Tab { kDayTab, kMin5Tab, kMinuteTab, kFundTab, kFinanceTab, kDrawTab, kOptTab };

class AfterDownDataDialogTest : public settingstest::SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        g_MyRemoveStocks();
        m_sh = settingstest::AddStock(600000, "浦发银行", STOCK_SH_A);
        m_sz = settingstest::AddStock(1000001, "平安银行", STOCK_SZ_A);
        m_third = settingstest::AddStock(600004, "白云机场", STOCK_SH_A);
        settingstest::AddStock(1, "上证指数", STOCK_SH_INDEX);
        g_MyCurTradeDate = 20240415;
        m_data.Install(m_http);
        ASSERT_TRUE(m_http.Start());
        std::snprintf(g_MyWebAddr, sizeof g_MyWebAddr, "127.0.0.1:%u", static_cast<unsigned>(m_http.Port()));
        std::snprintf(g_MyWebDataAddr, sizeof g_MyWebDataAddr, "127.0.0.1");
        g_MyWebDataPort = static_cast<SHORT>(m_http.Port());
        g_MyIsConnectedInfoSvr = 1;
        m_oldFactory = stockdb::GetDownloadPagesFactory();
        sysdialogs::InstallDownloadPages();
        m_oldChooser = sysdialogs::SetStockChooser([this](CPtrArray& chosen) {
            for (CStock* s : m_choice) chosen.Add(s);
            return true;
        });
        std::filesystem::remove_all(Native(CString(g_MyExePath) + "data"));
    }
    void TearDown() override {
        if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
        m_dialog.reset();
        m_http.Stop();
        sysdialogs::SetStockChooser(m_oldChooser);
        stockdb::SetDownloadPagesFactory(m_oldFactory);
        g_MyIsConnectedInfoSvr = 0;
        SettingsTest::TearDown();
        g_MyRemoveStocks();
    }

    // `count` Shanghai stocks from `firstCode` whose pool files the server holds unchanged, the
    // dialog open on the pool tab with only them listed: a long run of quick "unchanged" answers.
    RecordingDialog& OpenOnUnchangedPoolFiles(int count, LONG firstCode) {
        std::vector<CStock*> stocks;
        for (int i = 0; i < count; ++i) {
            CStock* stock = settingstest::AddStock(firstCode + i, "股票", STOCK_SH_A);
            m_data.SetFile(stock->GetOptInfoFilePathRemote().GetString(), "same", 1700000000);
            WriteAll(stock->GetOptInfoFilePathLocal(), "same");
            stocks.push_back(stock);
        }
        RecordingDialog& dialog = Open();
        SelectTab(kOptTab);
        ListOnly(kOptTab, stocks);
        return dialog;
    }

    // The dialog modeless over the owner, as the modal run shows it.
    RecordingDialog& Open() {
        m_dialog = std::make_unique<RecordingDialog>();
        platform::ui::ScopedResourceLibrary resources(CAfterDownDataDialog::kLibraryName);
        EXPECT_TRUE(m_dialog->Create(CAfterDownDataDialog::IDD, &m_owner));
        m_dialog->ShowWindow(SW_SHOW);
        hl::PumpPending();
        return *m_dialog;
    }
    void SelectTab(int tab) {
        m_dialog->m_pTab->SetCurSel(tab);
        m_dialog->OnSelchangeDowndataTab();
        hl::PumpPending();
    }
    CDownPageBase& Page(int tab) { return *static_cast<CDownPageBase*>(m_dialog->m_pPageWnd[tab]); }
    // The page's item box ticked; the all-stocks box (where there is one) left as it is.
    CDownPageBase& Tick(int tab) {
        CDownPageBase& page = Page(tab);
        if (!page.m_bItem) page.OnCheck1();
        return page;
    }
    // The page lists exactly these stocks (the all-stocks box cleared).
    void ListOnly(int tab, std::vector<CStock*> stocks) {
        CDownPageBase& page = Tick(tab);
        if (page.HasAllStocksBox() && page.m_bAll) page.OnCheck2();
        page.m_wndList.DeleteAllItems();
        m_choice = std::move(stocks);
        page.OnAddStock();
    }
    // A click of the start/stop button, as long after the last one as the debounce needs.
    void Click() {
        m_dialog->m_dwLastClick = GetTickCount() - 1000;
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CAfterDownDataDialog::IDC_START, BN_CLICKED),
                              reinterpret_cast<LPARAM>(m_dialog->m_btnStart.m_hWnd));
    }
    // Waits for the end of the run (message 1124), the texts shown after it included.
    bool WaitForEnd(size_t ends = 1) {
        const bool ended = hl::PumpUntil([&] { return m_dialog->overs.size() >= ends; }, 15000);
        hl::PumpPending();
        return ended;
    }
    bool WaitForText(const std::string& prefix) {
        return hl::PumpUntil(
            [&] {
                return std::any_of(m_dialog->texts.begin(), m_dialog->texts.end(),
                                   [&](const std::string& t) { return t.rfind(prefix, 0) == 0; });
            },
            15000);
    }
    std::string StatusLine() const {
        CString text;
        m_dialog->m_status.GetWindowText(text);
        return text.GetString();
    }
    std::string LastText() const { return m_dialog->texts.empty() ? std::string() : m_dialog->texts.back(); }
    static std::string ReadAll(const CString& path) {
        std::ifstream in(Native(path), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static void WriteAll(const CString& path, const std::string& bytes) {
        std::filesystem::create_directories(Native(path).parent_path());
        std::ofstream(Native(path), std::ios::binary) << bytes;
    }
    static std::string DayRecords(std::initializer_list<LONG> dates) {
        std::string bytes;
        for (LONG date : dates) {
            CHisDay bar{};
            bar.m_lDate = date;
            bar.m_fClose = 10;
            bytes.append(reinterpret_cast<const char*>(&bar), sizeof bar);
        }
        return bytes;
    }
    std::vector<std::string> QueriesNamed(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& q : m_data.Queries())
            if (q.rfind(name + "&", 0) == 0) out.push_back(q);
        return out;
    }

    DataServer m_data;
    quotesim::HttpServer m_http;
    CStock* m_sh = nullptr;
    CStock* m_sz = nullptr;
    CStock* m_third = nullptr;
    std::unique_ptr<RecordingDialog> m_dialog;
    std::vector<CStock*> m_choice;
    sysdialogs::StockChooser m_oldChooser;
    stockdb::DownloadPagesFactory m_oldFactory = nullptr;
};

TEST_F(AfterDownDataDialogTest, OpensWithSevenTabsAndTheFirstPageShowing) {
    RecordingDialog& dialog = Open();
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, "盘后数据下载");
    ASSERT_EQ(dialog.m_pTab->GetItemCount(), CAfterDownDataDialog::kTabs);
    const char* const labels[] = {"日线数据", "5分钟数据", "分时数据", "资金数据",
                                  "财务数据", "专家画线",  "优化信息"};
    for (int i = 0; i < CAfterDownDataDialog::kTabs; ++i) {
        char text[32] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ASSERT_TRUE(dialog.m_pTab->GetItem(i, &item));
        EXPECT_STREQ(text, labels[i]);
        ASSERT_NE(dialog.m_pPageWnd[i], nullptr);
        EXPECT_EQ(dialog.m_pPageWnd[i]->GetParent(), dialog.m_pTab.get());
        EXPECT_EQ(dialog.m_pPageWnd[i]->IsWindowVisible() != FALSE, i == 0) << i;
    }
    // Pages fill the tab control's client area less the tab row and a small margin.
    CRect tab, page;
    dialog.m_pTab->GetClientRect(&tab);
    dialog.m_pPageWnd[3]->GetWindowRect(&page);
    dialog.m_pTab->ScreenToClient(&page);
    EXPECT_EQ(page, CRect(tab.left + 4, tab.top + 20, tab.right - 4, tab.bottom - 4));
    // Changing tabs shows that page only.
    SelectTab(kOptTab);
    EXPECT_EQ(dialog.m_nCurTab, kOptTab);
    EXPECT_FALSE(dialog.m_pPageWnd[0]->IsWindowVisible());
    EXPECT_TRUE(dialog.m_pPageWnd[kOptTab]->IsWindowVisible());
}

TEST_F(AfterDownDataDialogTest, RefusesToStartWithoutItemOrStocks) {
    struct Case {
        int tab;
        const char* noItem;
    };
    const Case cases[] = {{kDayTab, "请选择下载项!"},      {kMin5Tab, "请先选择下载项!"},
                          {kMinuteTab, "请先选择下载项!"}, {kFundTab, "请选择下载项!"},
                          {kFinanceTab, "请选择下载项!"},  {kDrawTab, "请选择下载项!"},
                          {kOptTab, "请选择下载项!"}};
    RecordingDialog& dialog = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        SelectTab(c.tab);
        dialog.texts.clear();
        Click();
        hl::PumpPending();
        EXPECT_EQ(dialog.texts, std::vector<std::string>{c.noItem});
        // Item ticked, but no stock listed and the all-stocks box (if any) cleared.
        CDownPageBase& page = Tick(c.tab);
        if (page.HasAllStocksBox()) page.OnCheck2();
        ASSERT_EQ(page.m_wndList.GetItemCount(), 0);
        dialog.texts.clear();
        Click();
        hl::PumpPending();
        EXPECT_EQ(dialog.texts, std::vector<std::string>{"请先选择股票!"});
        EXPECT_EQ(StatusLine(), "请先选择股票!");
        EXPECT_EQ(dialog.m_bDownloading, 0);
        EXPECT_TRUE(dialog.m_pTab->IsWindowEnabled());
    }
    EXPECT_TRUE(m_data.Queries().empty());
}

// A file-kind run over three stocks: one file new on the server, one unchanged, one missing.
// Each stock is reported with its position, the bar follows, and the summary counts the stocks
// whose fetch did not fail and the one that failed.
TEST_F(AfterDownDataDialogTest, FileKindRunReportsEveryStockAndCountsSuccesses) {
    const std::string kOneMissing =
        "下载结束. 共下载3个文件，成功2个，失败1个(数据服务器的应答有误或不完整)。";
    m_data.SetFile(m_sh->GetOptInfoFilePathRemote().GetString(), "optimised", 1700000000);
    m_data.SetFile(m_sz->GetOptInfoFilePathRemote().GetString(), "same", 1700000000);
    WriteAll(m_sz->GetOptInfoFilePathLocal(), "same");
    RecordingDialog& dialog = Open();
    SelectTab(kOptTab);
    ListOnly(kOptTab, {m_sh, m_sz, m_third});
    Click();
    EXPECT_EQ(dialog.m_bDownloading, 1);
    EXPECT_FALSE(dialog.m_pTab->IsWindowEnabled());
    CString button;
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "停止下载");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(dialog.texts, (std::vector<std::string>{"正在下载:浦发银行 600000.dat 共下载3个文件，当前第1个",
                                                      "正在下载:平安银行 000001.dat 共下载3个文件，当前第2个",
                                                      "正在下载:白云机场 600004.dat 共下载3个文件，当前第3个",
                                                      kOneMissing}));
    EXPECT_EQ(dialog.overs, std::vector<WPARAM>{1});
    EXPECT_EQ(StatusLine(), kOneMissing);
    EXPECT_EQ(dialog.m_progress.GetPos(), 3);
    dialog.UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), settingstest::PngPath("download_run_done")));
    EXPECT_EQ(ReadAll(m_sh->GetOptInfoFilePathLocal()), "optimised");
    EXPECT_EQ(ReadAll(m_sz->GetOptInfoFilePathLocal()), "same");
    // Back to idle: the tab control usable, the button offering to retry the failed stock.
    EXPECT_EQ(dialog.m_bDownloading, 0);
    EXPECT_TRUE(dialog.m_pTab->IsWindowEnabled());
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "重试失败项");
    EXPECT_EQ(QueriesNamed("GetFileByPath").size(), 3u);
}

// Failed stocks are counted with their reason in red, and the button retries just them; a data
// server that is gone is named as such.
TEST_F(AfterDownDataDialogTest, FailedStocksAreToldWithTheirReasonAndRetriedAlone) {
    m_data.SetFile(m_sh->GetOptInfoFilePathRemote().GetString(), "optimised", 1700000000);
    RecordingDialog& dialog = Open();
    SelectTab(kOptTab);
    ListOnly(kOptTab, {m_sh, m_sz, m_third});
    Click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(StatusLine(), "下载结束. 共下载3个文件，成功1个，失败2个(数据服务器的应答有误或不完整)。");
    CString button;
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "重试失败项");
    dialog.UpdateWindow();
    CRect line;
    dialog.m_status.GetWindowRect(&line);
    dialog.ScreenToClient(&line);
    int red = 0;
    for (int y = line.top; y < line.bottom; ++y)
        for (int x = line.left; x < line.right; ++x) {
            const COLORREF c = hl::ClientPixel(dialog.GetSafeHwnd(), POINT{x, y});
            if (GetRValue(c) > 150 && GetGValue(c) < 90 && GetBValue(c) < 90) ++red;
        }
    EXPECT_GT(red, 20) << "a run with failures ends in red";
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), settingstest::PngPath("download_run_failed")));

    // The files are there now: the retry asks for the two failed stocks only.
    m_data.SetFile(m_sz->GetOptInfoFilePathRemote().GetString(), "sz", 1700000000);
    m_data.SetFile(m_third->GetOptInfoFilePathRemote().GetString(), "third", 1700000000);
    const size_t asked = QueriesNamed("GetFileByPath").size();
    Click();
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(StatusLine(), "下载完成. 共下载2个文件，成功2个。");
    EXPECT_EQ(QueriesNamed("GetFileByPath").size(), asked + 2);
    EXPECT_EQ(ReadAll(m_sz->GetOptInfoFilePathLocal()), "sz");
    EXPECT_EQ(ReadAll(m_third->GetOptInfoFilePathLocal()), "third");
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "开始下载");

    // The day kind through the engine, with the data server gone.
    m_http.Stop();
    SelectTab(kDayTab);
    Tick(kDayTab);
    Click();
    ASSERT_TRUE(WaitForEnd(3));
    EXPECT_EQ(StatusLine(), "下载结束. 共下载4个文件，成功0个，失败4个(无法连接数据服务器)。");
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "重试失败项");
    // Another tab gives the button back its start role.
    SelectTab(kMin5Tab);
    dialog.m_btnStart.GetWindowText(button);
    EXPECT_EQ(button, "开始下载");
}

// The status line of a long run changes a few times a second, not once per stock: the texts
// the worker posts are held and the latest shown, and the run's end shows what was held last.
LRESULT CALLBACK CountSetText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
WNDPROC g_statusProc = nullptr;
int g_statusSets = 0;
LRESULT CALLBACK CountSetText(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) ++g_statusSets;
    return CallWindowProc(g_statusProc, hwnd, message, wParam, lParam);
}

TEST_F(AfterDownDataDialogTest, LongRunShowsTheStatusAFewTimesASecond) {
    constexpr int kStocks = 400;
    RecordingDialog& dialog = OpenOnUnchangedPoolFiles(kStocks, 601000);
    g_statusSets = 0;
    g_statusProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(dialog.m_status.GetSafeHwnd(), GWLP_WNDPROC,
                                                              reinterpret_cast<LONG_PTR>(&CountSetText)));
    const DWORD start = GetTickCount();
    Click();
    ASSERT_TRUE(WaitForEnd());
    const DWORD elapsed = GetTickCount() - start;
    SetWindowLongPtr(dialog.m_status.GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_statusProc));
    // Every stock's text was posted; one show per interval, the first, the held one at the end
    // and the result.
    EXPECT_EQ(dialog.texts.size(), static_cast<size_t>(kStocks + 1));
    EXPECT_LE(g_statusSets, static_cast<int>(elapsed / (CAfterDownDataDialog::kStatusIntervalMs / 2)) + 4)
        << "in " << elapsed << " ms";
    EXPECT_LT(g_statusSets, kStocks / 2);
    EXPECT_EQ(StatusLine(), "下载完成. 共下载400个文件，成功400个。");
    EXPECT_EQ(dialog.m_progress.GetPos(), kStocks);
}

// The worker of a file run posts its texts in bursts, not one at a time as each file ends: the
// texts carry only a few distinct post times per burst interval, however fast the files come.
TEST_F(AfterDownDataDialogTest, FileRunPostsItsTextsInBursts) {
    constexpr int kStocks = 300;
    RecordingDialog& dialog = OpenOnUnchangedPoolFiles(kStocks, 602000);
    const DWORD start = GetTickCount();
    Click();
    ASSERT_TRUE(WaitForEnd());
    const DWORD elapsed = GetTickCount() - start;
    ASSERT_EQ(dialog.texts.size(), static_cast<size_t>(kStocks + 1));
    EXPECT_TRUE(std::is_sorted(dialog.postTimes.begin(), dialog.postTimes.end()));
    std::vector<DWORD> distinct = dialog.postTimes;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // A burst may straddle a tick; the first text, a cancel and the result go out at once.
    const DWORD bursts = elapsed / CAfterDownDataDialog::kStatusBurstMs + 3;
    EXPECT_LE(distinct.size(), 2 * bursts + 4) << "in " << elapsed << " ms";
    EXPECT_EQ(LastText(), "下载完成. 共下载300个文件，成功300个。");
}

// During a run a status posted after a burst shows when the interval ends, without another post;
// outside a run a status shows at once.
TEST_F(AfterDownDataDialogTest, HeldStatusShowsWhenTheIntervalEnds) {
    RecordingDialog& dialog = Open();
    dialog.m_bDownloading = 1;
    const DWORD start = GetTickCount();
    for (int i = 1; i <= 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "第%d个", i);
        dialog.send_msg_to_wnd(text, i);
    }
    hl::PumpPending();
    // The first showed at once (nothing was shown before); the last waits for the interval, which
    // a machine that stalled this thread for as long may already have seen end.
    if (GetTickCount() - start < CAfterDownDataDialog::kStatusIntervalMs) {
        EXPECT_EQ(StatusLine(), "第1个");
    }
    ASSERT_TRUE(hl::PumpUntil([&] { return StatusLine() == "第3个"; }, 10000));
    EXPECT_EQ(dialog.m_progress.GetPos(), 3);
    dialog.m_bDownloading = 0;
    dialog.send_msg_to_wnd("请先选择股票!", -1);
    hl::PumpPending();
    EXPECT_EQ(StatusLine(), "请先选择股票!");
}

// The finance tab asks for four files per stock, the expert-drawing tab for one.
TEST_F(AfterDownDataDialogTest, FinanceAndDrawingTabsAskForTheirFiles) {
    for (int j = 0; j < 4; ++j)
        m_data.SetFile(m_sh->GetExternFunDayFilePathRemote(j).GetString(), "f", 1700000000);
    m_data.SetFile(m_sh->GetSysToolFilePathRemote().GetString(), "drawing", 1700000000);
    Open();
    SelectTab(kFinanceTab);
    ListOnly(kFinanceTab, {m_sh});
    Click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(LastText(), "下载完成. 共下载1个文件，成功1个。");
    for (int j = 0; j < 4; ++j) EXPECT_EQ(ReadAll(m_sh->GetExternFunDayFilePathLocal(j)), "f") << j;
    SelectTab(kDrawTab);
    ListOnly(kDrawTab, {m_sh});
    Click();
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(ReadAll(m_sh->GetSysToolFilePathLocal()), "drawing");
    EXPECT_EQ(QueriesNamed("GetFileByPath").size(), 5u);
}

// The minute request carries the local file's size and time: 0 and 0 when there is none.
TEST_F(AfterDownDataDialogTest, MinuteQueryCarriesTheLocalFileSizeAndTime) {
    m_data.SetMinuteFile(600000, 20240415, "minutes", 1713150000);
    Open();
    SelectTab(kMinuteTab);
    ListOnly(kMinuteTab, {m_sh});
    Click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(LastText(), "下载完成. 共下载1个文件，成功1个。");
    EXPECT_EQ(ReadAll(m_sh->GetMinuteFilePath()), "minutes");
    int32_t size = 0, time = 0;
    ASSERT_EQ(CAfterDownDataDialog::GetLocalFileInfo(m_sh->GetMinuteFilePath(), size, time), 1);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(time, 1713150000);
    Click();
    ASSERT_TRUE(WaitForEnd(2));
    const auto queries = QueriesNamed("GetHisMinByDate");
    ASSERT_EQ(queries.size(), 2u);
    EXPECT_EQ(queries[0].rfind("GetHisMinByDate&0600000&20240415&0&0&", 0), 0u) << queries[0];
    EXPECT_EQ(queries[1].rfind("GetHisMinByDate&0600000&20240415&7&1713150000&", 0), 0u) << queries[1];
    EXPECT_EQ(CAfterDownDataDialog::GetLocalFileInfo((CString(g_MyExePath) + "nothing.dat").GetString(), size,
                                                     time),
              0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(time, 0);
}

// Day data through the engine for the whole-market list: the engine's texts reach the status
// line and the range end is recorded for the next run.
TEST_F(AfterDownDataDialogTest, DayRunGoesThroughTheEngine) {
    m_data.SetHistory(DataServer::kDay, 600000, DayRecords({20240410, 20240411}));
    Open();
    CDownPageBase& page = Tick(kDayTab);
    ASSERT_EQ(page.m_bAll, 1);
    const CTime from(2024, 4, 1, 0, 0, 0);
    page.m_dtStart.SetTime(&from);
    Click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(LastText(), "下载完成. 共下载4个文件，成功4个。");
    EXPECT_EQ(ReadAll(m_sh->GetDayFilePath()).size(), 2 * sizeof(CHisDay));
    const auto queries = QueriesNamed("GetHisDayByDate");
    EXPECT_TRUE(std::any_of(queries.begin(), queries.end(), [](const std::string& q) {
        return q.rfind("GetHisDayByDate&0600000&20240401&20240415&", 0) == 0;
    }));
    char end[32] = {};
    GetPrivateProfileString("DayItem", "EndTime", "", end, sizeof end,
                            CString(g_MyExePath) + "config_custom.ini");
    EXPECT_STREQ(end, "20240415");
}

// The 5-minute kind reaches back ten days at most; equal and reversed ranges download nothing.
TEST_F(AfterDownDataDialogTest, DateChecksEndTheRunWithoutDownloading) {
    struct Case {
        int tab;
        int startBack;  // days before the trading date
        int endBack;
        const char* last;  // the last text, null: the run went to the server
    };
    const Case cases[] = {
        {kMin5Tab, 11, 0, "日期应该在10天之内!"},
        {kMin5Tab, 10, 0, nullptr},
        {kMin5Tab, 3, 3, "下载结束时间与结束时间相等，无须下载"},
        {kFundTab, 2, 2, "下载结束时间与结束时间相等，无须下载"},
        {kFundTab, 1, 2, "日期选择不对"},
        {kFundTab, 5, 0, nullptr},
    };
    RecordingDialog& dialog = Open();
    size_t runs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << " " << c.startBack << " " << c.endBack);
        SelectTab(c.tab);
        ListOnly(c.tab, {m_sh});
        const CTime trade(2024, 4, 15, 0, 0, 0);
        const CTime start = trade - CTimeSpan(c.startBack, 0, 0, 0);
        const CTime end = trade - CTimeSpan(c.endBack, 0, 0, 0);
        Page(c.tab).m_dtStart.SetTime(&start);
        Page(c.tab).m_dtEnd.SetTime(&end);
        const size_t queries = m_data.Queries().size();
        dialog.texts.clear();
        Click();
        ASSERT_TRUE(WaitForEnd(++runs));
        if (c.last) {
            EXPECT_EQ(LastText(), c.last);
            EXPECT_EQ(m_data.Queries().size(), queries);
        } else {
            EXPECT_EQ(LastText(), "下载完成. 共下载1个文件，成功1个。");
            EXPECT_EQ(m_data.Queries().size(), queries + 1);
        }
    }
    EXPECT_EQ(dialog.overs, (std::vector<WPARAM>{0, 1, 1, 1, 1, 1}));
}

TEST_F(AfterDownDataDialogTest, NothingToDownloadAndServerOffEndWithTheirResult) {
    // All A-shares of a table that holds none: the list is empty but the box is ticked.
    g_MyRemoveStocks();
    settingstest::AddStock(900901, "云赛B股", STOCK_SH_B);
    RecordingDialog& dialog = Open();
    SelectTab(kFinanceTab);
    Tick(kFinanceTab);
    ASSERT_EQ(Page(kFinanceTab).m_wndList.GetItemCount(), 0);
    Click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(dialog.overs, std::vector<WPARAM>{0});
    EXPECT_EQ(StatusLine(), "无下载项目!");
    // The same through the engine's kinds.
    SelectTab(kFundTab);
    Tick(kFundTab);
    Click();
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(StatusLine(), "无下载项目!");

    g_MyIsConnectedInfoSvr = 0;
    SelectTab(kMinuteTab);
    ListOnly(kMinuteTab, {g_MyGetStock(900901)});
    Click();
    ASSERT_TRUE(WaitForEnd(3));
    EXPECT_EQ(dialog.overs.back(), 0u);
    EXPECT_EQ(StatusLine(), "下载失败。 行情服务器已断开。");
    EXPECT_TRUE(m_data.Queries().empty());
}

// A second click within 200 ms of the first does nothing: the run it would have stopped goes on.
TEST_F(AfterDownDataDialogTest, SecondClickWithinTheGapIsIgnored) {
    m_http.SetFault(DataServer::kPath, {.delayMs = 150});
    for (CStock* stock : {m_sh, m_sz})
        m_data.SetFile(stock->GetOptInfoFilePathRemote().GetString(), "optimised", 1700000000);
    RecordingDialog& dialog = Open();
    SelectTab(kOptTab);
    ListOnly(kOptTab, {m_sh, m_sz});
    Click();
    ASSERT_EQ(dialog.m_bDownloading, 1);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CAfterDownDataDialog::IDC_START, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.m_btnStart.m_hWnd));
    EXPECT_EQ(dialog.m_bDownloading, 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(LastText(), "下载完成. 共下载2个文件，成功2个。");
}

// Stop waits for the file in hand, then the run reports how far it came; the button stays
// disabled until the run's end arrives.
TEST_F(AfterDownDataDialogTest, StopWaitsForTheCurrentFileAndReportsTheCount) {
    for (CStock* s : {m_sh, m_sz, m_third})
        m_data.SetFile(s->GetOptInfoFilePathRemote().GetString(), "x", 1700000000);
    m_http.SetFault(DataServer::kPath, {.delayMs = 300});
    RecordingDialog& dialog = Open();
    SelectTab(kOptTab);
    ListOnly(kOptTab, {m_sh, m_sz, m_third});
    Click();
    ASSERT_TRUE(m_http.WaitForRequests(1, 5000));
    Click();  // stop: returns once the worker is done
    EXPECT_EQ(dialog.m_bDownloading, 0);
    WaitForEnd();
    EXPECT_EQ(dialog.texts, (std::vector<std::string>{"下载被取消!", "用户取消下载.已经下载1个。"}));
    EXPECT_EQ(ReadAll(m_sh->GetOptInfoFilePathLocal()), "x");
    EXPECT_EQ(ReadAll(m_sz->GetOptInfoFilePathLocal()), "");
    EXPECT_EQ(dialog.startEnabled, std::vector<bool>{false}) << "disabled from the stop to the run's end";
    EXPECT_TRUE(dialog.m_btnStart.IsWindowEnabled());
    EXPECT_TRUE(dialog.IsWindowVisible());
    // A new run starts normally.
    m_http.ClearFaults();
    Click();
    ASSERT_TRUE(WaitForEnd(2));
    EXPECT_EQ(LastText(), "下载完成. 共下载3个文件，成功3个。");
}

TEST_F(AfterDownDataDialogTest, StopDuringAnEngineRunCutsTheTransfer) {
    m_data.SetHistory(DataServer::kDay, 600000, DayRecords({20240410}));
    m_http.SetFault(DataServer::kPath, {.delayMs = 0, .pieceBytes = 8, .pieceDelayMs = 400});
    RecordingDialog& dialog = Open();
    ListOnly(kDayTab, {m_sh, m_sz});
    Click();
    ASSERT_TRUE(m_http.WaitForRequests(1, 5000));
    Click();
    WaitForEnd();
    EXPECT_EQ(dialog.m_bDownloading, 0);
    ASSERT_FALSE(dialog.texts.empty());
    EXPECT_EQ(LastText(), "用户取消下载.已经下载0个。");
    EXPECT_EQ(QueriesNamed("GetHisDayByDate").size(), 1u) << "the second stock is never asked for";
}

// Close in the middle: the dialog stays until the file in hand is done, then closes by itself.
TEST_F(AfterDownDataDialogTest, CloseDuringARunClosesAtItsEnd) {
    for (CStock* s : {m_sh, m_sz}) m_data.SetFile(s->GetSysToolFilePathRemote().GetString(), "d", 1700000000);
    m_http.SetFault(DataServer::kPath, {.delayMs = 300});
    RecordingDialog& dialog = Open();
    SelectTab(kDrawTab);
    ListOnly(kDrawTab, {m_sh, m_sz});
    Click();
    ASSERT_TRUE(m_http.WaitForRequests(1, 5000));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(dialog.IsWindowVisible()) << "closes only when the run has ended";
    EXPECT_EQ(dialog.m_bCloseRequested, 1);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(dialog.IsWindowVisible());
    EXPECT_EQ(LastText(), "用户取消下载.已经下载1个。");
    EXPECT_EQ(ReadAll(m_sh->GetSysToolFilePathLocal()), "d");
    EXPECT_EQ(m_data.Queries().size(), 1u);
}

// Destroying the window in the middle of a run stops and joins the worker first.
TEST_F(AfterDownDataDialogTest, DestroyingTheWindowStopsTheWorker) {
    m_http.SetFault(DataServer::kPath, {.delayMs = 200});
    RecordingDialog& dialog = Open();
    SelectTab(kOptTab);
    ListOnly(kOptTab, {m_sh, m_sz, m_third});
    Click();
    ASSERT_TRUE(m_http.WaitForRequests(1, 5000));
    dialog.DestroyWindow();
    EXPECT_LE(m_data.Queries().size(), 2u);
}

// The status line is drawn in blue, stays visible when the run's end repaints the tab control
// and its page beneath it, and a shorter text leaves nothing of a longer one.
TEST_F(AfterDownDataDialogTest, StatusLineIsBlueAndEveryTabIsPictured) {
    RecordingDialog& dialog = Open();
    const char* const names[] = {"day", "min5", "minute", "fund", "finance", "drawtool", "optinfo"};
    for (int tab = 0; tab < CAfterDownDataDialog::kTabs; ++tab) {
        SelectTab(tab);
        hl::PumpPending();
        dialog.UpdateWindow();
        EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(),
                                      settingstest::PngPath(std::string("download_tab_") + names[tab])));
    }
    CRect line;
    dialog.m_status.GetWindowRect(&line);
    dialog.ScreenToClient(&line);
    // Blue and other dark pixels of the line from column `from` on.
    auto count = [&](int from, int& blue, int& other) {
        blue = other = 0;
        for (int y = line.top; y < line.bottom; ++y) {
            for (int x = line.left + from; x < line.right; ++x) {
                const COLORREF c = hl::ClientPixel(dialog.GetSafeHwnd(), POINT{x, y});
                if (GetBValue(c) > 150 && GetRValue(c) < 90 && GetGValue(c) < 90)
                    ++blue;
                else if (GetRValue(c) < 120 && GetGValue(c) < 120 && GetBValue(c) < 120)
                    ++other;
            }
        }
    };
    for (CStock* stock : {m_sh, m_sz, m_third})
        m_data.SetFile(stock->GetOptInfoFilePathRemote().GetString(), "optimised", 1700000000);
    ListOnly(kOptTab, {m_sh, m_sz, m_third});
    Click();
    ASSERT_TRUE(WaitForEnd());
    dialog.UpdateWindow();
    ASSERT_EQ(StatusLine(), "下载完成. 共下载3个文件，成功3个。");
    int blue = 0, other = 0;
    count(0, blue, other);
    EXPECT_GT(blue, 20) << "the summary shows after the run's end";
    EXPECT_EQ(other, 0) << "no dark text other than blue";
    // A short text: nothing blue is left far to its right.
    Page(kOptTab).m_wndList.DeleteAllItems();
    Click();
    hl::PumpPending();
    dialog.UpdateWindow();
    ASSERT_EQ(StatusLine(), "请先选择股票!");
    EXPECT_TRUE(hl::SaveWindowPng(dialog.GetSafeHwnd(), settingstest::PngPath("download_status")));
    count(0, blue, other);
    EXPECT_GT(blue, 20);
    count(line.Width() / 2, blue, other);
    EXPECT_EQ(blue, 0) << "the longer text is gone";
}

}  // namespace
