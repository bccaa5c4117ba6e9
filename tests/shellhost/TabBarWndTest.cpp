// The tab bar: widths by bar width and tab count, selection memory on close, notifications to
// the parent, dragging with the slide home (timer steps driven by hand), a close that the child
// view answers by calling back into the bar, and the picture mid-drag.

#include "ChildViewFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/TabBarWnd.h"

#include "platform/gdi/DcRecorder.h"
#include "platform/user/Input.h"
#include "platform/user/PaintRecording.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {
namespace {

namespace hl = platform::display::headless;

// A parent that records the bar's notifications (id, code).
class NotifyHost : public HostWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            notices.push_back(
                {static_cast<UINT>(nm->idFrom), static_cast<int>(wParam), static_cast<int>(nm->code)});
        }
        return HostWnd::WindowProc(message, wParam, lParam);
    }
    struct Notice {
        UINT id;
        int wParam;
        int code;
    };
    std::vector<Notice> notices;
};

// The child view closes pages by type; a test may make it call back into the bar.
class ClosingView : public TestChildView {
public:
    void ClosePanelViewByType(int type) override {
        closed.push_back(type);
        if (onClose) onClose(type);
    }
    std::vector<int> closed;
    std::function<void(int)> onClose;
};

class TabBarTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        view = std::make_unique<ClosingView>();
        g_MyChildView = view.get();
        ASSERT_TRUE(host.Make(CRect(100, 100, 700, 127)));
        bar = std::make_unique<CTabBarWnd>();
        g_TabBar = bar.get();
        ASSERT_TRUE(bar->Create(CRect(0, 0, 600, 27), &host, 1000));
    }
    void TearDown() override {
        g_TabBar = nullptr;
        bar.reset();
        g_MyChildView = nullptr;
        view.reset();
        UiFixture::TearDown();
    }
    void AddTabs(int n) {
        for (int i = 1; i <= n; ++i) bar->ActivationTab(("page " + std::to_string(i)).c_str(), i);
    }
    std::vector<UINT> Ids() const {
        std::vector<UINT> ids;
        for (int i = 0; i < bar->GetTabCount(); ++i) ids.push_back(bar->GetTab(i)->nID);
        return ids;
    }
    UINT SelectedId() const {
        const TabInfo* tab = bar->GetTab(bar->GetSelIndex());
        return tab && tab->bSelected ? tab->nID : 0;
    }
    // A point of the bar's client area in the middle of tab `index` (text, not the cross).
    CPoint TabPoint(int index) const {
        const CRect& rc = bar->GetTab(index)->rcTab;
        return CPoint(rc.left + 20, rc.top + 13);
    }
    // Input at a point of the bar, handled before returning.
    void Click(CPoint pt) {
        hl::ClickClient(bar->GetSafeHwnd(), pt);
        Drain();
    }
    // Drag input goes straight to the bar, so no loop runs and the slide timer never fires
    // on its own: the test drives its steps.
    void Down(CPoint pt) { bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)); }
    void Move(CPoint pt) { bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y)); }
    void Up(CPoint pt) { bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y)); }
    // Timer steps until the slide is over; returns how many steps moved something.
    int RunSlide() {
        int steps = 0;
        while (bar->IsTimerOn() && steps < 100) {
            bar->SendMessage(WM_TIMER, CTabBarWnd::kMoveTimer, 0);
            if (bar->IsTimerOn()) ++steps;
        }
        return steps;
    }

    NotifyHost host;
    std::unique_ptr<ClosingView> view;
    std::unique_ptr<CTabBarWnd> bar;
};

TEST_F(TabBarTest, TabWidthFollowsBarWidthAndCount) {
    struct Case {
        int barWidth;
        int tabs;
        int width;
    };
    const Case cases[] = {{600, 10, 58}, {600, 2, 140}, {600, 30, 40},
                          {600, 0, 140}, {100, 0, 100}, {300, 3, 98}};
    for (const Case& c : cases) {
        bar->Init();
        bar->MoveWindow(CRect(0, 0, c.barWidth, 27));
        AddTabs(c.tabs);
        bar->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
        EXPECT_EQ(bar->GetTabWidth(), c.width) << c.barWidth << " px, " << c.tabs << " tabs";
        for (int i = 0; i < c.tabs; ++i) {
            const TabInfo* tab = bar->GetTab(i);
            EXPECT_EQ(tab->rcTab, CRect(i * (c.width + 2), 0, i * (c.width + 2) + c.width, 26));
            EXPECT_EQ(tab->rcClose, CRect(tab->rcTab.right - 14, 4, tab->rcTab.right - 5, 13));
        }
        // Tabs of the minimum width run past the right edge.
        if (c.tabs == 30) {
            EXPECT_GT(bar->GetTab(29)->rcTab.right, 600);
        }
    }
}

TEST_F(TabBarTest, ClosingTheSelectedTabGoesBackToTheOneBefore) {
    AddTabs(4);          // selected in order 1, 2, 3, 4
    Click(TabPoint(1));  // 2
    Click(TabPoint(0));  // 1
    host.notices.clear();
    bar->CloseSelTabAndSelPreTab();  // closes 1, back to 2
    EXPECT_EQ(view->closed, std::vector<int>{1});
    EXPECT_EQ(Ids(), (std::vector<UINT>{2, 3, 4}));
    EXPECT_EQ(SelectedId(), 2u);
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].id, 2u);
    bar->CloseSelTabAndSelPreTab();  // closes 2; 1 is gone, so back to 4
    EXPECT_EQ(Ids(), (std::vector<UINT>{3, 4}));
    EXPECT_EQ(SelectedId(), 4u);

    // Closing an unselected tab through its cross keeps the selection.
    const CRect& cross = bar->GetTab(0)->rcClose;
    Click(CPoint(cross.left + 4, cross.top + 4));
    EXPECT_EQ(Ids(), std::vector<UINT>{4});
    EXPECT_EQ(SelectedId(), 4u);
    EXPECT_EQ(bar->GetSelIndex(), 0);
}

TEST_F(TabBarTest, SomeTabsCannotBeClosed) {
    struct Case {
        std::vector<UINT> ids;  // activated in this order; the last stays selected
        std::vector<UINT> left;
    };
    const Case cases[] = {
        {{7}, {7}},          // a lone tab
        {{5, 20}, {5, 20}},  // the tab with id 20
    };
    for (const Case& c : cases) {
        bar->Init();
        for (UINT id : c.ids) bar->ActivationTab("x", id);
        bar->CloseSelTabAndSelPreTab();
        const CRect& cross = bar->GetTab(bar->GetSelIndex())->rcClose;
        Click(CPoint(cross.left + 4, cross.top + 4));
        EXPECT_EQ(Ids(), c.left);
    }
    EXPECT_TRUE(view->closed.empty());
}

TEST_F(TabBarTest, OnlyClicksAreReportedToTheParent) {
    AddTabs(3);
    bar->ActivationTab("renamed", 1);
    EXPECT_EQ(bar->GetTab(0)->strText, CString("renamed"));
    EXPECT_EQ(SelectedId(), 1u);
    EXPECT_TRUE(host.notices.empty());

    Click(TabPoint(2));
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].id, 3u);
    EXPECT_EQ(host.notices[0].wParam, -551);
    EXPECT_EQ(host.notices[0].code, -551);
    Click(TabPoint(2));  // already selected: nothing new
    EXPECT_EQ(host.notices.size(), 1u);
}

TEST_F(TabBarTest, ACallBackDuringCloseCannotRemoveTheWrongTab) {
    AddTabs(3);  // recent 1, 2, 3; 3 selected
    int depth = 0;
    view->onClose = [&](int) {
        if (depth++ == 0) bar->CloseSelTabAndSelPreTab();  // the view closes page 2 as well
    };
    bar->CloseSelTabAndSelPreTab();
    EXPECT_EQ(view->closed, (std::vector<int>{3, 2}));
    EXPECT_EQ(Ids(), std::vector<UINT>{1});
    EXPECT_EQ(SelectedId(), 1u);
}

TEST_F(TabBarTest, DraggingPastHalfATabSwapsAndReleaseSlidesHome) {
    AddTabs(3);            // 140 wide, at 0, 142, 284
    Down(CPoint(20, 13));  // selects the first tab and takes it
    ASSERT_TRUE(bar->IsDragging());
    // 72 pixels: the dragged tab's right edge (212) has not passed the neighbour's middle.
    Move(CPoint(92, 13));
    EXPECT_EQ(Ids(), (std::vector<UINT>{1, 2, 3}));
    EXPECT_FALSE(bar->IsTimerOn());
    Move(CPoint(100, 13));
    EXPECT_EQ(Ids(), (std::vector<UINT>{2, 1, 3}));
    EXPECT_EQ(bar->GetSelIndex(), 1);
    // The neighbour sits in its new slot and is drawn where it was, sliding left.
    EXPECT_EQ(bar->GetTab(0)->rcTab.left, 0);
    EXPECT_EQ(bar->GetTab(0)->nOffset, 142);
    EXPECT_TRUE(bar->IsTimerOn());
    bar->SendMessage(WM_TIMER, CTabBarWnd::kMoveTimer, 0);
    EXPECT_EQ(bar->GetTab(0)->nOffset, 142 - 23);
    bar->UpdateWindow();
    EXPECT_TRUE(hl::SaveWindowPng(host.GetSafeHwnd(), PngFolder() + "/tab_bar_mid_drag.png"));
    const int neighbourSteps = RunSlide() + 1;
    EXPECT_GE(neighbourSteps, 6);
    EXPECT_LE(neighbourSteps, 7);

    Up(CPoint(100, 13));
    EXPECT_FALSE(bar->IsDragging());
    const TabInfo* dragged = bar->GetTab(1);
    EXPECT_EQ(dragged->rcTab.left, 142);
    EXPECT_EQ(dragged->nOffset, 80 - 142);
    const int homeSteps = RunSlide();
    EXPECT_GE(homeSteps, 6);
    EXPECT_LE(homeSteps, 7);
    EXPECT_EQ(dragged->nOffset, 0);
    EXPECT_FALSE(bar->IsTimerOn());
}

TEST_F(TabBarTest, TheRecordingNamesEveryTabWhereItIsDrawn) {
    // Three tabs, the first dragged over the second: the neighbour is drawn sliding home, away
    // from its slot; the bar paints through a buffer of its own one pixel below its top line.
    AddTabs(3);
    Down(CPoint(20, 13));
    Move(CPoint(100, 13));
    ASSERT_EQ(Ids(), (std::vector<UINT>{2, 1, 3}));
    const auto recorder = platform::ui::RecordRepaint(bar->GetSafeHwnd());
    std::vector<std::string> texts;
    for (const auto& call : recorder->CallsOf(platform::DrawKind::Text)) {
        texts.push_back(call.text);
        const TabInfo* tab = nullptr;
        for (int i = 0; i < bar->GetTabCount(); ++i)
            if (std::string(bar->GetTab(i)->strText) == call.text) tab = bar->GetTab(i);
        ASSERT_NE(tab, nullptr) << call.text;
        SCOPED_TRACE(call.text);
        // Centred on the tab as drawn: its slot moved by its offset, one pixel down.
        const CRect box(call.rect);
        EXPECT_NEAR(box.CenterPoint().x, tab->rcTab.CenterPoint().x + tab->nOffset, 1);
        EXPECT_NEAR(box.CenterPoint().y, tab->rcTab.CenterPoint().y + 1, 1);
    }
    // Unselected tabs from the right, the selected one last, on top.
    EXPECT_EQ(texts, (std::vector<std::string>{"page 3", "page 2", "page 1"})) << recorder->Dump();
    Up(CPoint(100, 13));
}

}  // namespace
}  // namespace shelltest
