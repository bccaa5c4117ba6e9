/*
 * CHisQuotesView reaches its collaborators through static function pointers, and the fixture's
 * SetUp points these at recording fakes while TearDown sets them back to null. A test calls View()
 * for a live view under the parent page, drives it, then reads back what the fakes, the page and
 * the message box responder recorded. The fakes are inline globals shared across test files, so
 * they must be cleared between tests. Settings travel through ini files: Sys() opens
 * config_sys.ini, and the template helpers write and read through Ini().
 */
#pragma once
// The K-line panel view fixture: a view on a recording parent page over the chart fixture's
// settings, config_sys.ini and indicators, fake day windows and mine data, message boxes and
// popup menus answered and logged, and helpers for the template records.
#include "ChartFixture.h"

#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/HisQuotesView.h"
#include "src/periodchart/IndModel.h"

#include "src/appstate/SysConfig.h"
#include "src/stockdb/Stock.h"

#include "platform/controls/Menu.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/TabCtrl.h"

#include "tests/support/TestSupport.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

using namespace charttest;

constexpr LONG kMetals = 4395002;  // a precious-metals contract
constexpr LONG kHongKong = 2000005;

// The page the view sits on: the texts typed to it.
class ParentPage : public CPanelView {
public:
    int Input(CString text) override {
        typed.emplace_back(text.GetString());
        return 1;
    }
    std::vector<std::string> typed;
};

// A day window: the calls in order.
struct FakeDayWindow : IHisDayWindow {
    void SetCaption(const CString& c) override { calls.push_back(std::string("caption ") + c.GetString()); }
    void Center() override { calls.emplace_back("center"); }
    void Show() override { calls.emplace_back("show"); }
    void SetOwner(CWnd* w) override {
        owner = w;
        calls.emplace_back("owner");
    }
    void SetStockID(LONG id) override { calls.push_back("stock " + std::to_string(id)); }
    void ChangeHisDate(LONG d) override { calls.push_back("date " + std::to_string(d)); }
    std::vector<std::string> calls;
    CWnd* owner = nullptr;
};

struct FakeMineData : IHisViewMineData {
    LONG GetStockID() override { return stock; }
    // Counts each call, even one that repeats the current id, so switches tells how often the view
    // asked and stock tells the last id.
    void SetStockID(LONG id) override {
        stock = id;
        ++switches;
    }
    int GetCount(int) override { return 0; }
    LONG GetTime(int, int) override { return 0; }
    LONG GetDate(int, int) override { return 0; }
    CString GetMineCaption(int, int, int) override { return "mine"; }
    LONG stock = -1;
    int switches = 0;
};

inline FakeDayWindow g_shareWindow;
inline FakeDayWindow g_metalsWindow;
// Does not own the object: the factory hook hands the unique_ptr to its caller, so this pointer
// dangles once that owner drops the data.
inline FakeMineData* g_lastMine = nullptr;

// A controller whose drawing tools take every right click.
class ToolTakingChart : public CHisQuotes {
public:
    int SelectTool(CPoint, int& index) override {
        index = -1;
        return 1;
    }
};

// A controller that records the commands routed to it: "menu <id>" and "cmd <id>".
class RecordingChart : public CHisQuotes {
public:
    int OnMenu(UINT id) override {
        // Logged before the base class runs, so if the base routes the command on to OnCmdMsg,
        // "menu" still stands ahead of "cmd" in the log.
        log.push_back("menu " + std::to_string(id));
        return CHisQuotes::OnMenu(id);
    }
    int OnCmdMsg(UINT id) override {
        log.push_back("cmd " + std::to_string(id));
        return CHisQuotes::OnCmdMsg(id);
    }
    std::vector<std::string> log;
};

class ViewTest : public ChartTest {
public:
    static CINIOperater Sys() { return CINIOperater(CString(SysIni().string().c_str())); }
    static std::filesystem::path SysIni() { return testsupport::ProgramFolder() / "config_sys.ini"; }

protected:
    void SetUp() override {
        ChartTest::SetUp();
        // Drops settings left by an earlier test; a file that isn't there is no error for remove.
        std::filesystem::remove(SysIni());
        g_MySysConfig.IsShowHisOftenTech = 1;
        g_MySysVerType = 0;
        AddStock(kMetals, STOCK_GJS);
        AddStock(kHongKong);
        // The windows outlive the test, so their call lists and owner pointers have to be emptied
        // here.
        g_shareWindow = {};
        g_metalsWindow = {};
        CHisQuotesView::s_pDayWindow = [](bool metals) -> IHisDayWindow* {
            return metals ? static_cast<IHisDayWindow*>(&g_metalsWindow) : &g_shareWindow;
        };
        CHisQuotesView::s_pMakeMineData = [](CWnd*) -> std::unique_ptr<IHisViewMineData> {
            auto data = std::make_unique<FakeMineData>();
            g_lastMine = data.get();
            return data;
        };
        // The lambda captures this, so the responder has to be removed before the fixture dies.
        // Queued answers are used up front first: with answers = {IDNO}, the first box returns
        // IDNO and a second yes/no box falls back to IDYES.
        platform::ui::SetMessageBoxResponder([this](const platform::ui::MessageBoxInfo& info) {
            boxes.push_back(info.text);
            if (!answers.empty()) {
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            // The low four bits hold the button set; the mask strips icon flags, so MB_YESNO |
            // MB_ICONQUESTION (0x24) still compares as MB_YESNO (4).
            return (info.type & 0xF) == MB_YESNO ? IDYES : IDOK;
        });
        ASSERT_TRUE(parent.Create(CRect(0, 0, 900, 600), &m_host, 50));
    }
    void TearDown() override {
        // Views are children of the parent's window, so they go first, while that window and the
        // hooks still exist.
        views.clear();
        parent.DestroyWindow();
        platform::ui::SetMessageBoxResponder(nullptr);
        CHisQuotesView::s_pDayWindow = nullptr;
        CHisQuotesView::s_pMakeMineData = nullptr;
        // SetUp doesn't set this hook or s_pMakeChart; a test may, and clearing both keeps its
        // choice out of the next test.
        CHisQuotesView::s_fnRunDialog = nullptr;
        CHisQuotesView::s_pMakeChart = nullptr;
        g_MySysConfig.IsShowHisOftenTech = 0;
        g_MySysVerType = 0;
        g_lastMine = nullptr;
        ChartTest::TearDown();
    }
    static void SetUsed(std::vector<const char*> names) {
        // Keys count from 0, so {"A", "B"} gives 指标0=A and 指标1=B. Higher keys from an earlier,
        // longer list are not removed.
        for (size_t i = 0; i < names.size(); ++i) {
            CString key;
            key.Format("指标%d", static_cast<int>(i));
            Sys().WriteString("UsedIndicator", key, names[i]);
        }
    }
    // Template j with name, binding and panes (name, weight).
    static void SetTemplate(int j, const char* name, int period,
                            std::vector<std::pair<const char*, int>> panes, int count = -1) {
        CString section;
        section.Format("指标模板%d", j);
        // A null name writes no 名称 key, which leaves a template without a name or keeps one
        // written before.
        if (name) Ini().WriteString(section, "名称", name);
        Ini().WriteInt(section, "绑定周期", period);
        // A count of -1 stands for the number of panes given. Any count from 0 up is written as
        // is, so the stored number can disagree with the panes: count 3 with one pane stores 3 but
        // writes keys for 子图0 alone.
        Ini().WriteInt(section, "当前窗口数", count >= 0 ? count : static_cast<int>(panes.size()));
        for (size_t i = 0; i < panes.size(); ++i) {
            CString k;
            k.Format("子图%d指标名称", static_cast<int>(i));
            Ini().WriteString(section, k, panes[i].first);
            k.Format("子图%d窗口高度", static_cast<int>(i));
            Ini().WriteInt(section, k, panes[i].second);
        }
    }
    // Kept apart from SetTemplate, which doesn't touch this number, so a test sets both.
    static void SetCount(int n) { Ini().WriteInt("指标模板个数", "个数", n); }
    static std::string Key(int j, const char* key) {
        CString section;
        section.Format("指标模板%d", j);
        return Ini().GetString(section, key, "<none>").GetString();
    }

    CHisQuotesView& View(LONG id = kStock, int layoutType = 0) {
        auto view = std::make_unique<CHisQuotesView>();
        // Set ahead of Create so that window creation already sees the type; 0 leaves the view's
        // own default.
        if (layoutType) view->set_layout_view_type(layoutType);
        // EXPECT rather than ASSERT, because ASSERT returns void and can't be used in a function
        // that returns a reference.
        EXPECT_TRUE(view->Create(CRect(0, 0, 700, 420), &parent, 100));
        view->SetStockID(id);
        hl::PumpPending();
        views.push_back(std::move(view));
        // The vector holds pointers, so this reference stays valid when later calls add more
        // views; it ends with views.clear() in TearDown.
        return *views.back();
    }
    static std::vector<std::string> Tabs(CHisQuotesView& view) {
        std::vector<std::string> out;
        CmyGridTab& tabs = view.GetTabWnd();
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            char text[64] = {};
            TCITEM item{};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            tabs.GetItem(i, &item);
            // Read through item.pszText and not text, since a tab control may answer by pointing
            // it at its own storage instead of filling the buffer.
            out.emplace_back(item.pszText);
        }
        return out;
    }
    static std::vector<std::string> PaneNames(CHisQuotesView& view) {
        std::vector<std::string> out;
        CHisQuotes& q = *view.GetChart();
        for (int i = 0; i < q.m_arrChart.GetSize(); ++i)
            out.emplace_back(q.Pane(i)->m_strIndName.GetString());
        return out;
    }
    // n daily bars from 2023-01-02, all shown.
    static void Bars(CHisQuotes& q, int n) {
        const std::vector<LONG> dates = Weekdays(n);
        // Five zeroed days follow the real bars. For n = 10, m_nSize is 15 while m_nCount and
        // m_nDrawEnd are 10, one past the last bar's index 9. The sizes are stored as short, so n
        // + 5 must not exceed 32767.
        q.m_Drawn.assign(static_cast<size_t>(n) + 5, CHisDay{});
        for (int i = 0; i < n; ++i) {
            q.m_Drawn[static_cast<size_t>(i)].m_lDate = dates[static_cast<size_t>(i)];
            q.m_Drawn[static_cast<size_t>(i)].m_fClose = 10;
        }
        q.m_nSize = static_cast<short>(q.m_Drawn.size());
        q.m_nCount = static_cast<short>(n);
        q.m_nDrawFirst = 0;
        q.m_nDrawEnd = static_cast<short>(n);
    }

    ParentPage parent;
    std::vector<std::unique_ptr<CHisQuotesView>> views;
    std::vector<std::string> boxes;
    std::deque<int> answers;
};

}  // namespace viewtest
