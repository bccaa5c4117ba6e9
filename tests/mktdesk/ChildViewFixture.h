#pragma once
// The terminal's child view on the headless display, in a plain top-level window beside a real
// tab bar, with placeholder pages unless a test registers its own page classes (BeforeView).

#include "FrameFixture.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/datalink/ClientSocket.h"
#include "src/mktdesk/MktdeskResources.h"
#include "src/mktdesk/FormulaPane.h"
#include "src/mktdesk/MyChildView.h"
#include "src/mktdesk/ProgramServices.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/panelbase/PlaceholderPage.h"
#include "src/shellhost/PageRegistry.h"
#include "src/shellhost/TabBarWnd.h"
#include "outside/sweepview/Radar.h"

#include "platform/display/Headless.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace childviewtest {

namespace fs = std::filesystem;
namespace hl = platform::display::headless;

// Takes back the page makers mktdesk::RegisterBuiltPages registers: the class of every view type
// of the factory's table and the layouts' chart and layout pages, so that a later test of the
// same process makes stand-ins again.
inline void UnregisterBuiltPages() {
    for (int type = -1; type <= 99; ++type)
        if (const char* name = mktdesk::FactoryRow(type).className) shellhost::UnregisterPageClass(name);
    for (const char* name : {"CHisQuotesView", "CLayoutView", "CQuoteTablePackingView", "CSortGridView",
                             "CStarView", "CommonViewerView", "CMultiStockView", "CValueRaderView"})
        shellhost::UnregisterPageClass(name);
}

// The top-level window the child view lives in; it records the commands it gets.
class ParentWnd : public CWnd {
public:
    std::vector<UINT> commands;
    std::vector<UINT> messages;  // the private messages (WM_USER and above)

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
        if (message >= WM_USER && message < 0x8000) messages.push_back(message);
        // The sessions report to this window as they do to the main frame.
        LRESULT result = 0;
        if (CClientSocket::HandleNotifyMessage(message, wParam, lParam, &result)) return result;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TestChildView : public CMyChildView {
public:
    std::vector<std::string> texts;
    std::vector<std::string> posted;  // 1385 and the command 30001, as they arrive
    std::vector<std::string> inputs;  // the texts given to Input
    void Input(CString text) override {
        inputs.push_back(text.GetString());
        CMyChildView::Input(text);
    }
    using CMyChildView::OnTimer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == 1385) posted.push_back("1385");
        if (message == WM_COMMAND && LOWORD(wParam) == 30001) posted.push_back("command 30001");
        return CMyChildView::WindowProc(message, wParam, lParam);
    }

    void ShowInfoMessage(const CString& text) override { texts.push_back(text.GetString()); }
    void ShowServerState(int) override {}
};

class ChildViewTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1600;
    static constexpr int kHeight = 900;
    static constexpr int kTabBarHeight = 26;

    void SetUp() override {
        frametest::PrepareChildViewProgram();
        ASSERT_FALSE(HasFatalFailure());
        g_MyLayoutItemArray.RemoveAll();
        BeforeView();

        ASSERT_TRUE(parent.CreateEx(0, nullptr, "child view", WS_POPUP | WS_VISIBLE,
                                    CRect(0, 0, kWidth, kHeight), nullptr, 0));
        tabBarHolder = std::make_unique<CTabBarWnd>();
        ASSERT_TRUE(tabBar().Create(CRect(0, 0, kWidth, kTabBarHeight), &parent, 1000));
        g_TabBar = &tabBar();
        view = new TestChildView;
        // The stand-in formula window counts the wheel turns it gets.
        view->m_pFormulaWnd = std::make_unique<mktdesk::CFakeFormulaWnd>();
        // No login dialog: the child view connects to the configured server by itself.
        delete view->m_LoginProxy.m_pLoginDlg;
        view->m_LoginProxy.m_pLoginDlg = nullptr;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE,
                                 CRect(0, kTabBarHeight, kWidth, kHeight), &parent, 1));
        // Shown, the child view fills its parent; the tab bar goes back above it.
        view->MoveWindow(0, kTabBarHeight, kWidth, kHeight - kTabBarHeight);
        hl::PumpPending(200);
    }

    void TearDown() override {
        CPlaceholderPage::s_pJournal = nullptr;
        g_MypRadar = nullptr;
        g_MypUserRadar = nullptr;
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        delete view;
        g_TabBar = nullptr;
        g_MyChildView = nullptr;
        hl::PumpPending(200);
        // The pages write their files into a program folder that may lack the folders an
        // installed program has (the stock groups'): what they could not write was said to
        // nobody here and must not wait for the next test's frame.
        frametest::DropUserFileNotices();
    }

    // Runs before the child view is made (its window runs the login).
    virtual void BeforeView() {}

    CPlaceholderPage* Current() const { return dynamic_cast<CPlaceholderPage*>(view->m_pCurView); }
    int PageCount() const { return static_cast<int>(view->m_arrPages.GetSize()); }
    CPlaceholderPage* PageOf(int type) const {
        for (INT_PTR i = 0; i < view->m_arrPages.GetSize(); ++i) {
            if (view->m_arrPages[i]->m_nPageType == type)
                return dynamic_cast<CPlaceholderPage*>(view->m_arrPages[i]);
        }
        return nullptr;
    }
    std::string TabText(int type) {
        for (int i = 0; i < tabBar().GetTabCount(); ++i) {
            if (tabBar().GetTab(i)->nID == static_cast<UINT>(type))
                return tabBar().GetTab(i)->strText.GetString();
        }
        return "<none>";
    }
    CRect PageRect() const {
        CRect rc;
        view->m_pCurView->GetWindowRect(&rc);
        view->ScreenToClient(&rc);
        return rc;
    }

    ParentWnd parent;
    std::unique_ptr<CTabBarWnd> tabBarHolder;  // made once the program folder is set
    CTabBarWnd& tabBar() { return *tabBarHolder; }
    TestChildView* view = nullptr;  // deleted after its window
};

}  // namespace childviewtest
