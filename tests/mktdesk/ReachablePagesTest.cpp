// Every page and panel a person can reach in the running terminal is a view of its own, never the
// page that only says the terminal does not offer the view: each view type of the child view's
// factory, each ranking code (81 to 89, 811, 812), each pane code of the custom layouts, and on the
// main quote page, in both quote modes and for a share and an index, every side tab, every tab of
// the level-2 queue column, the extended strip's panes and the metals column; then every window
// the terminal holds.
#include "BuiltPagesFixture.h"

#include "src/appstate/CommandIds.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/panelbase/PopDlgForPaneView.h"
#include "src/quoteviews/L1TabWnd.h"
#include "src/quoteviews/L2QueueView.h"
#include "src/quoteviews/L2TabWnd.h"
#include "src/quoteviews/LayoutFactory.h"
#include "src/quoteviews/MainHQMoudle.h"
#include "src/quoteviews/MainHQView.h"
#include "src/quoteviews/WrapPanes.h"

#include <map>
#include <memory>
#include <string>

namespace {

using namespace childviewtest;

constexpr LONG kReachablePagesTestShare = 600000;  // a Shanghai A share of the simulated market
constexpr LONG kIndex = 1;                         // the Shanghai composite

// Where a stand-in was met, by the class it stands for.
using Found = std::map<std::string, std::string>;

// The class a page stands for when it is a stand-in, else "".
std::string StandInClass(const CPanelView* page) {
    const auto* stand = dynamic_cast<const CPlaceholderPage*>(page);
    return stand ? std::string(stand->ClassName().GetString()) : std::string();
}

void Note(Found& found, const CPanelView* page, const std::string& where) {
    if (const std::string cls = StandInClass(page); !cls.empty()) found.emplace(cls, where);
}

// Every window of the thread, children included.
void NoteWindows(Found& found) {
    struct Walk {
        Found* found;
        static BOOL CALLBACK Child(HWND hwnd, LPARAM self) {
            auto* walk = reinterpret_cast<Walk*>(self);
            Note(*walk->found, dynamic_cast<CPanelView*>(CWnd::FromHandlePermanent(hwnd)),
                 "a window of the terminal");
            return TRUE;
        }
        static BOOL CALLBACK Top(HWND hwnd, LPARAM self) {
            Child(hwnd, self);
            ::EnumChildWindows(hwnd, &Walk::Child, self);
            return TRUE;
        }
    } walk{&found};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Walk::Top, reinterpret_cast<LPARAM>(&walk));
}

std::string Describe(const Found& found) {
    std::string text;
    for (const auto& [cls, where] : found) text += cls + " (" + where + "); ";
    return text;
}

class ReachablePagesTest : public BuiltPagesTest {
protected:
    void TearDown() override {
        g_MyHQType = m_savedHQType;
        BuiltPagesTest::TearDown();
    }

    // Each side tab, each level-2 queue tab and the extended strip of the main quote page on the
    // stock, in the quote mode.
    void WalkMainQuotePage(int hqType, LONG stock, Found& found) {
        g_MyHQType = hqType;
        view->ActivePanelView(mktdesk::viewtype::kMainQuote, 0);
        ASSERT_EQ(view->m_nViewType, mktdesk::viewtype::kMainQuote);
        auto* page = dynamic_cast<CMainHQView*>(view->m_pCurView);
        ASSERT_NE(page, nullptr);
        // A stock change makes the side panels of the quote mode.
        page->SetStockID(stock == kReachablePagesTestShare ? kIndex : kReachablePagesTestShare);
        page->SetStockID(stock);
        page->RequestData();
        hl::PumpPending(50);
        const std::string at = "quote mode " + std::to_string(hqType) + ", stock " + std::to_string(stock);
        CMainHQMoudle& module = *page->Module();
        for (CPanelView* part : {module.m_pL1Board.get(), module.m_pL1Side.get(), module.m_pQueue.get(),
                                 module.m_pL2Board.get(), module.m_pL2Side.get(), module.m_pFinance.get(),
                                 module.m_pExtern.get(), module.m_pGJSExtern.get()})
            Note(found, part, "a column of the main quote page, " + at);
        auto sideTabs = [&](CSideTabMoudle* side, const char* name) {
            if (!side) return;
            for (short tab = 0; tab < CSideTabMoudle::kFullTabCount; ++tab) {
                side->m_nCurTab = tab;
                side->SwitchPanel();
                for (const auto& panel : side->m_pPanels)
                    Note(found, panel.get(), std::string(name) + " tab " + std::to_string(tab) + ", " + at);
            }
        };
        if (CL1TabWnd* side = module.L1TabWnd()) sideTabs(side->Module(), "level-1 side");
        if (CL2TabWnd* side = module.L2TabWnd()) sideTabs(side->Module(), "level-2 side");
        if (auto* queue = dynamic_cast<CL2QueueView*>(module.m_pQueue.get())) {
            CL2QueueMoudle* tabs = queue->Module();
            for (int panel = 0; panel < CL2QueueMoudle::kPanelCount; ++panel) {
                tabs->SwitchPanel(panel);
                Note(found, tabs->m_pPanels[panel].get(),
                     "queue column tab " + std::to_string(panel) + ", " + at);
            }
        }
        // The extended strip makes its panes with the page; F5 shows the strip of the K-line chart.
        page->Input("05");
        hl::PumpPending(50);
        NoteWindows(found);
        page->Input("05");
    }

    int m_savedHQType = g_MyHQType;
};

TEST_F(ReachablePagesTest, NoPageOrPanelIsAStandIn) {
    Found found;
    // The view types, as the child view's factory makes them.
    int types = 0;
    for (int type = -1; type <= 99; ++type) {
        const mktdesk::ViewTypeRow& row = mktdesk::FactoryRow(type);
        if (!row.className) continue;
        std::unique_ptr<CPanelView> page(shellhost::MakeRegisteredPage(row.className));
        const std::string where = "view type " + std::to_string(type);
        // A class nobody registered is shown as a stand-in.
        if (!page)
            found.emplace(row.className, where);
        else
            Note(found, page.get(), where);
        ++types;
    }
    EXPECT_GT(types, 40);

    // The pane codes of the custom layouts, and the K-line wrapper's chart.
    for (UINT code : quoteviews::PaneCodes()) {
        const quoteviews::PaneMaker make = quoteviews::PaneMakerOf(code);
        ASSERT_TRUE(make) << code;
        std::unique_ptr<CPanelView> pane(make());
        Note(found, pane.get(), "layout pane code " + std::to_string(code));
    }
    ASSERT_TRUE(CWrap_HisQuotes::s_HisChart.make);
    std::unique_ptr<CPanelView> chart(CWrap_HisQuotes::s_HisChart.make());
    Note(found, chart.get(), "the layouts' K-line chart");

    // The ranking codes, typed: the ranking pane shows the code's market.
    for (const char* code : {"81", "82", "83", "84", "85", "86", "87", "88", "89", "811", "812"}) {
        view->Input(code);
        hl::PumpPending(20);
        CPanelView* shown = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND hwnd, LPARAM result) -> BOOL {
                auto* pane = dynamic_cast<CPopDlgForPaneView*>(CWnd::FromHandlePermanent(hwnd));
                if (!pane || !::IsWindowVisible(hwnd)) return TRUE;
                *reinterpret_cast<CPanelView**>(result) = pane->get_pane_view();
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&shown));
        ASSERT_NE(shown, nullptr) << code;
        Note(found, shown, std::string("ranking code ") + code);
    }

    // The market monitor's window.
    view->SendMessage(WM_COMMAND, appstate::kCmdMarketMonitor, 0);
    hl::PumpPending(50);

    // The main quote page's columns, tabs and strip.
    for (int hqType : {1, 2})
        for (LONG stock : {kReachablePagesTestShare, kIndex}) {
            WalkMainQuotePage(hqType, stock, found);
            if (HasFatalFailure()) return;
        }

    NoteWindows(found);
    EXPECT_EQ(Describe(found), "");
}

}  // namespace
