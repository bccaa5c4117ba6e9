// The HTML control on the headless page: the message filter of each mode, the document-complete
// notice only with a message window, memory documents, scroll-bar hiding and self-deletion.

#include "outside/webhost/MyWebBrowser2.h"
#include "src/widgets/HtmlCtrl.h"

#include "platform/display/Headless.h"
#include "platform/display/PageView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hl = platform::display::headless;
namespace pd = platform::display;

namespace {

// Stands in for the control's owner: it records the two notices and answers them itself, leaving
// all other messages to CWnd.
class Parent : public CWnd {
public:
    struct Seen {
        UINT message;
        std::string url;
    };
    std::vector<Seen> seen;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kHtmlDocumentComplete) {
            // The URL arrives as a pointer in wParam and is copied into the record, which
            // therefore does not depend on how long the sender keeps the text.
            seen.push_back(Seen{message, reinterpret_cast<const char*>(wParam)});
            return 0;
        }
        if (message == kHtmlCtrlClose) {
            seen.push_back(Seen{message, {}});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Kept outside the control so that it can still be read after the object is gone.
bool g_deleted = false;
class WatchedCtrl : public CHtmlCtrl {
public:
    using CHtmlCtrl::CHtmlCtrl;
    ~WatchedCtrl() override { g_deleted = true; }
};

class HtmlCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        pd::InstallHeadless();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    // One test destroys the parent itself, hence the check. Destroying the parent also destroys
    // the child windows, and that is what frees the controls from Make.
    void TearDown() override {
        if (parent.GetSafeHwnd()) parent.DestroyWindow();
        hl::PumpPending();
    }
    // A control made on the heap as its users make it; it frees itself with its window.
    CHtmlCtrl* Make(int mode) {
        auto* ctrl = new WatchedCtrl(mode);
        // EXPECT is used because ASSERT macros return without a value and so cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(ctrl->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 5));
        return ctrl;
    }
    // The page record is looked up by the browser's content window, not by the control's own.
    // Callers check the result for null before using it.
    const pd::headless::PageRecord* Page(CHtmlCtrl* ctrl) {
        return hl::PageOf(ctrl->GetBrowser()->GetContentWnd()->GetSafeHwnd());
    }
    Parent parent;
};

TEST_F(HtmlCtrlTest, MessageFilterOfEachMode) {
    CHtmlCtrl* embedded = Make(0);
    CHtmlCtrl* popup = Make(1);
    // Mode 0 swallows right-button presses and double-clicks. Mode 1 lets those through, but takes
    // a left double-click or Escape as a request to close.
    const struct {
        int mode;
        UINT message;
        WPARAM wParam;
        BOOL handled;
        bool closes;
    } cases[] = {
        {0, WM_RBUTTONDOWN, 0, TRUE, false},    {0, WM_RBUTTONDBLCLK, 0, TRUE, false},
        {0, WM_LBUTTONDBLCLK, 0, FALSE, false}, {0, WM_KEYDOWN, VK_ESCAPE, FALSE, false},
        {0, WM_MOUSEMOVE, 0, FALSE, false},     {1, WM_LBUTTONDBLCLK, 0, TRUE, true},
        {1, WM_KEYDOWN, VK_ESCAPE, TRUE, true}, {1, WM_KEYDOWN, 'A', FALSE, false},
        {1, WM_RBUTTONDOWN, 0, FALSE, false},   {1, WM_RBUTTONDBLCLK, 0, FALSE, false},
    };
    for (const auto& c : cases) {
        parent.seen.clear();
        CHtmlCtrl* ctrl = c.mode == 1 ? popup : embedded;
        // The message is addressed to the content window, where real input would land, and handed
        // straight to the filter, so nothing is dispatched.
        MSG msg{ctrl->GetBrowser()->GetContentWnd()->GetSafeHwnd(), c.message, c.wParam, 0, 0, {0, 0}};
        EXPECT_EQ(ctrl->PreTranslateMessage(&msg), c.handled)
            << "mode " << c.mode << " message " << c.message;
        // No pumping comes between the call and this check, so the close notice must arrive during
        // the call. The parent only records it, so the same popup control serves the following
        // cases.
        EXPECT_EQ(parent.seen.size(), c.closes ? 1u : 0u) << "mode " << c.mode << " message " << c.message;
        if (c.closes) {
            EXPECT_EQ(parent.seen.at(0).message, kHtmlCtrlClose);
        }
    }
}

TEST_F(HtmlCtrlTest, DocumentCompleteReachesTheParentOnlyWithAMessageWindow) {
    CHtmlCtrl* ctrl = Make(0);
    ctrl->Navigate("http://127.0.0.1:1/a.html");
    hl::PumpPending();
    EXPECT_TRUE(parent.seen.empty());
    EXPECT_TRUE(ctrl->ScrollBarsHidden());
    ASSERT_NE(Page(ctrl), nullptr);
    EXPECT_TRUE(Page(ctrl)->scrollBarsHidden) << "the page itself draws no bars";

    // Only navigations after this point are reported: the first page completed earlier and is not
    // announced afterwards, so two notices are expected, not three.
    ctrl->SetMsgHwnd(parent.m_hWnd);
    ctrl->Navigate("http://127.0.0.1:1/b.html");
    // Pumping after each navigation lets it complete before the next one starts, giving one notice
    // per page in order.
    hl::PumpPending();
    ctrl->Navigate("http://127.0.0.1:1/c.html");
    hl::PumpPending();
    ASSERT_EQ(parent.seen.size(), 2u);
    EXPECT_EQ(parent.seen[0].message, kHtmlDocumentComplete);
    EXPECT_EQ(parent.seen[0].url, "http://127.0.0.1:1/b.html");
    EXPECT_EQ(parent.seen[1].url, "http://127.0.0.1:1/c.html");
}

TEST_F(HtmlCtrlTest, PopupModeKeepsTheScrollBars) {
    CHtmlCtrl* ctrl = Make(1);
    ctrl->Navigate("about:blank");
    hl::PumpPending();
    // Both the control's own flag and the page's state are checked, as in the mode 0 test, here
    // with the opposite result.
    EXPECT_FALSE(ctrl->ScrollBarsHidden());
    ASSERT_NE(Page(ctrl), nullptr);
    EXPECT_FALSE(Page(ctrl)->scrollBarsHidden);
}

TEST_F(HtmlCtrlTest, NavigateMemoryNeedsADocumentAndStopsAtLengthOrZero) {
    CHtmlCtrl* ctrl = Make(0);
    char html[] = "<p>one</p>\0<p>hidden</p>";
    // The size without the literal's final zero is 24 bytes: 10 for the first paragraph, the
    // embedded zero, and 13 for the second. The length alone would let the hidden paragraph
    // through, so the zero has to stop the text.
    ctrl->NavigateMemory(html, static_cast<int>(sizeof html - 1));
    hl::PumpPending();
    ASSERT_NE(Page(ctrl), nullptr);
    EXPECT_TRUE(Page(ctrl)->html.empty());  // blank: nothing was loaded before
    EXPECT_TRUE(Page(ctrl)->navigations.empty());

    // Loading a blank page first supplies the document that the memory text is written into.
    ctrl->Navigate("about:blank");
    hl::PumpPending();
    ctrl->NavigateMemory(html, static_cast<int>(sizeof html - 1));
    hl::PumpPending();
    // Exactly one entry shows that the earlier call was dropped, not kept until a document
    // existed.
    ASSERT_EQ(Page(ctrl)->html.size(), 1u);
    EXPECT_EQ(Page(ctrl)->html.back(), "<p>one</p>");

    char unterminated[8] = {'<', 'b', '>', 'x', 'y', 'z', 'w', 'v'};  // no zero byte at all
    // Here the length is the only limit: 4 of the 8 characters are taken, giving "<b>x".
    ctrl->NavigateMemory(unterminated, 4);
    hl::PumpPending();
    EXPECT_EQ(Page(ctrl)->html.back(), "<b>x");
}

TEST_F(HtmlCtrlTest, MadeDynamicallyAndFreedWithItsWindow) {
    // Creation through the runtime class passes no mode, so the object must come up in mode 0.
    CObject* made = RUNTIME_CLASS(CHtmlCtrl)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CHtmlView)));
    auto* ctrl = static_cast<CHtmlCtrl*>(made);
    EXPECT_EQ(ctrl->GetMode(), 0);
    ASSERT_TRUE(ctrl->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 6));
    // The pointer must not be used or deleted after this call.
    ctrl->DestroyWindow();  // frees the object

    // Controls destroyed in earlier tests may already have set the flag, so it is reset before the
    // one under test is made.
    g_deleted = false;
    Make(0);
    // The control is never destroyed directly: losing its parent must be enough to run its
    // destructor.
    parent.DestroyWindow();
    EXPECT_TRUE(g_deleted);
}

}  // namespace
