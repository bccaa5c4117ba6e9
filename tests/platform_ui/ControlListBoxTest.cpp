// List boxes: items and searches, single/multiple/extended selection by mouse and keyboard,
// owner drawing, scrolling with the window scroll bar, and the notifications.
#include "DialogTestSupport.h"

#include "platform/core/CString.h"
#include "platform/display/Headless.h"
#include "platform/afx/ListBox.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/afx/ScrollBar.h"
#include "platform/user/SysMetrics.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;
using uitest::PressWith;

namespace {

class ListBoxTest : public ControlTest {
protected:
    CListBox* Make(DWORD style, RECT r = RECT{10, 10, 210, 150}, int id = 100) {
        auto* lb = new CListBox;
        lists.emplace_back(lb);
        EXPECT_TRUE(lb->CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", nullptr,
                                 style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, r, &host,
                                 static_cast<UINT>(id)));
        return lb;
    }
    POINT ItemPoint(CListBox* lb, int index) {
        RECT r{};
        lb->GetItemRect(index, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void TearDown() override {
        lists.clear();
        ControlTest::TearDown();
    }
    std::vector<std::unique_ptr<CListBox>> lists;
};

TEST_F(ListBoxTest, SortedItemsSearchesAndItemData) {
    CListBox* lb = Make(LBS_SORT | LBS_NOTIFY | LBS_HASSTRINGS);
    for (const char* s : {"Beta", "alpha", "上证指数", "Gamma", "beta2"}) lb->AddString(s);
    CString t;
    std::vector<std::string> order;
    for (int i = 0; i < lb->GetCount(); ++i) {
        lb->GetText(i, t);
        order.push_back(t.GetString());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "Beta", "beta2", "Gamma", "上证指数"}));
    EXPECT_EQ(lb->FindString(-1, "BE"), 1) << "prefix, ignoring case";
    EXPECT_EQ(lb->FindString(1, "be"), 2) << "searching after the start";
    EXPECT_EQ(lb->FindString(2, "al"), 0) << "wrapping round";
    EXPECT_EQ(lb->FindStringExact(-1, "BETA"), 1);
    EXPECT_EQ(lb->FindStringExact(-1, "bet"), LB_ERR);
    EXPECT_EQ(lb->SelectString(-1, "上证"), 4);
    EXPECT_EQ(lb->GetCurSel(), 4);
    EXPECT_EQ(lb->InsertString(0, "first"), 0) << "inserting keeps the given place";
    EXPECT_EQ(lb->GetCurSel(), 5) << "the selection follows its item";
    lb->SetItemData(5, 0x1234);
    EXPECT_EQ(lb->GetItemData(5), 0x1234u);
    EXPECT_EQ(lb->DeleteString(0), 5);
    EXPECT_EQ(lb->GetItemData(4), 0x1234u);
    EXPECT_EQ(lb->GetTextLen(4), 8);
    EXPECT_TRUE(host.notes.empty()) << "programmatic changes notify nothing";
}

TEST_F(ListBoxTest, SingleSelectionByMouseAndKeyboard) {
    CListBox* lb = Make(LBS_NOTIFY | LBS_HASSTRINGS);
    for (const char* s : {"一", "二", "三", "apple", "avocado", "banana"}) lb->AddString(s);
    host.Clear();
    ClickControl(lb->m_hWnd, ItemPoint(lb, 2));
    EXPECT_EQ(lb->GetCurSel(), 2);
    EXPECT_EQ(::GetFocus(), lb->m_hWnd);
    Press(VK_DOWN);
    Press(VK_DOWN);
    EXPECT_EQ(lb->GetCurSel(), 4);
    Press(VK_HOME);
    EXPECT_EQ(lb->GetCurSel(), 0);
    uitest::Type("a");
    EXPECT_EQ(lb->GetCurSel(), 3);
    uitest::Type("a");
    EXPECT_EQ(lb->GetCurSel(), 4) << "the next item with that letter";
    Press(VK_UP);
    EXPECT_EQ(host.Count(100, WM_COMMAND, LBN_SELCHANGE), 7);
    // Clicking the selected item changes nothing; a double click notifies.
    host.Clear();
    ClickControl(lb->m_hWnd, ItemPoint(lb, 3));
    EXPECT_EQ(host.Count(100, WM_COMMAND, LBN_SELCHANGE), 0);
    hl::DoubleClick(hl::ClientToScreenPt(lb->m_hWnd, ItemPoint(lb, 1)));
    hl::PumpPending();
    EXPECT_EQ(host.Count(100, WM_COMMAND, LBN_DBLCLK), 1);
    EXPECT_EQ(lb->GetCurSel(), 1);
    EXPECT_EQ(lb->GetSelCount(), LB_ERR) << "a single-selection list has no selection count";
}

TEST_F(ListBoxTest, ExtendedAndMultipleSelection) {
    CListBox* ext = Make(LBS_NOTIFY | LBS_HASSTRINGS | LBS_EXTENDEDSEL);
    for (int i = 0; i < 8; ++i) ext->AddString(std::to_string(i).c_str());
    ClickControl(ext->m_hWnd, ItemPoint(ext, 1));
    hl::KeyDown(VK_SHIFT);
    ClickControl(ext->m_hWnd, ItemPoint(ext, 4));
    hl::KeyUp(VK_SHIFT);
    hl::KeyDown(VK_CONTROL);
    ClickControl(ext->m_hWnd, ItemPoint(ext, 6));
    ClickControl(ext->m_hWnd, ItemPoint(ext, 2));
    hl::KeyUp(VK_CONTROL);
    hl::PumpPending();
    int items[8];
    int n = ext->GetSelItems(8, items);
    EXPECT_EQ(std::vector<int>(items, items + n), (std::vector<int>{1, 3, 4, 6}));
    EXPECT_EQ(ext->GetCaretIndex(), 2);
    // Shift+Down extends from the anchor; a plain click starts over.
    PressWith(VK_SHIFT, VK_DOWN);
    n = ext->GetSelItems(8, items);
    EXPECT_EQ(std::vector<int>(items, items + n), (std::vector<int>{2, 3}));
    ClickControl(ext->m_hWnd, ItemPoint(ext, 7));
    EXPECT_EQ(ext->GetSelCount(), 1);

    CListBox* multi = Make(LBS_NOTIFY | LBS_HASSTRINGS | LBS_MULTIPLESEL, RECT{250, 10, 450, 150}, 101);
    for (int i = 0; i < 5; ++i) multi->AddString(std::to_string(i).c_str());
    ClickControl(multi->m_hWnd, ItemPoint(multi, 0));
    ClickControl(multi->m_hWnd, ItemPoint(multi, 3));
    ClickControl(multi->m_hWnd, ItemPoint(multi, 0));
    EXPECT_EQ(multi->GetSelCount(), 1);
    EXPECT_GT(multi->GetSel(3), 0);
    Press(VK_DOWN);
    Press(VK_SPACE);
    EXPECT_EQ(multi->GetSelCount(), 2);
    multi->SetSel(-1, FALSE);
    EXPECT_EQ(multi->GetSelCount(), 0);
    EXPECT_EQ(multi->SetCurSel(1), LB_ERR);
}

class DrawnList : public CListBox {
public:
    int measured = 0;
    std::vector<std::pair<UINT, UINT>> drawn;  // item, state
    std::vector<ULONG_PTR> deleted;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        ++measured;
        mis->itemHeight = (GetStyle() & LBS_OWNERDRAWVARIABLE) ? 10 + mis->itemID % 3 * 10 : 22;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.emplace_back(dis->itemID, dis->itemState); }
    void DeleteItem(LPDELETEITEMSTRUCT dis) override { deleted.push_back(dis->itemData); }
};

TEST_F(ListBoxTest, OwnerDrawnListsMeasureDrawAndDelete) {
    DrawnList fixed;
    ASSERT_TRUE(fixed.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                             RECT{10, 10, 210, 110}, &host, 200));
    EXPECT_EQ(fixed.measured, 1) << "a fixed list measures once";
    EXPECT_EQ(fixed.GetItemHeight(0), 22);
    for (ULONG_PTR d = 1; d <= 6; ++d) fixed.AddString(reinterpret_cast<LPCTSTR>(d));
    EXPECT_EQ(fixed.GetItemData(2), 3u) << "without strings the item is its data";
    fixed.SetCurSel(1);
    fixed.drawn.clear();
    fixed.UpdateWindow();
    hl::PumpPending();
    // 100 pixels of 22-pixel items: rows 0-4 are drawn, the selected one as selected.
    std::vector<UINT> rows;
    for (auto& [item, state] : fixed.drawn) {
        rows.push_back(item);
        EXPECT_EQ((state & ODS_SELECTED) != 0, item == 1) << "item " << item;
    }
    EXPECT_EQ(rows, (std::vector<UINT>{0, 1, 2, 3, 4}));
    fixed.DeleteString(0);
    fixed.ResetContent();
    EXPECT_EQ(fixed.deleted, (std::vector<ULONG_PTR>{1, 2, 3, 4, 5, 6}));

    DrawnList variable;
    ASSERT_TRUE(variable.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                RECT{250, 10, 450, 110}, &host, 201));
    for (const char* s : {"a", "b", "c", "d"}) variable.AddString(s);
    EXPECT_EQ(variable.measured, 4);
    EXPECT_EQ(variable.GetItemHeight(1), 20);
    RECT r{};
    variable.GetItemRect(3, &r);
    EXPECT_EQ(r.top, 10 + 20 + 30);
    BOOL outside = FALSE;
    EXPECT_EQ(variable.ItemFromPoint(CPoint(5, 45), outside), 2u);
    EXPECT_FALSE(outside);
}

// An owner-drawn list erases its client area with the WM_CTLCOLORLISTBOX brush and paints only
// its items, so what its own WM_ERASEBKGND draws outside the items stays.
class ErasingList : public DrawnList {
public:
    COLORREF eraseWith = CLR_INVALID;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override {
        if (eraseWith == CLR_INVALID) return DrawnList::OnEraseBkgnd(pDC);
        CRect client;
        GetClientRect(&client);
        pDC->FillSolidRect(&client, eraseWith);
        return TRUE;
    }
};

TEST_F(ListBoxTest, OwnerDrawnListsLeaveTheirBackgroundToErasing) {
    ErasingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                            RECT{10, 10, 210, 110}, &host, 202));
    for (ULONG_PTR d = 1; d <= 2; ++d) list.AddString(reinterpret_cast<LPCTSTR>(d));
    CBrush red(RGB(255, 0, 0));
    host.ctlBrush = red;
    list.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{100, 80}), RGB(255, 0, 0))
        << "erased with the control brush";
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{100, 5}), RGB(255, 0, 0)) << "the owner drew nothing there";
    list.eraseWith = RGB(0, 128, 0);
    list.Invalidate();
    hl::PumpPending();
    EXPECT_EQ(hl::ClientPixel(list.m_hWnd, POINT{100, 80}), RGB(0, 128, 0))
        << "painting does not fill over it";
    host.ctlBrush = nullptr;
}

TEST_F(ListBoxTest, WindowScrollBarScrollsTheItems) {
    CListBox* lb = Make(LBS_NOTIFY | LBS_HASSTRINGS | WS_VSCROLL, RECT{10, 10, 210, 110});
    for (int i = 0; i < 40; ++i) lb->AddString(("行" + std::to_string(i)).c_str());
    hl::PumpPending();
    ASSERT_TRUE(lb->GetStyle() & WS_VSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(lb->m_hWnd, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 39);
    int page = static_cast<int>(si.nPage);
    EXPECT_GT(page, 3);
    // The bar's down arrow, in the non-client area below the client's right edge.
    RECT client{};
    lb->GetClientRect(&client);
    int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    POINT downArrow =
        hl::ClientToScreenPt(lb->m_hWnd, POINT{client.right + bar / 2, client.bottom - bar / 2});
    hl::Click(downArrow);
    hl::PumpPending();
    EXPECT_EQ(lb->GetTopIndex(), 1);
    // A page down on the track below the thumb, then the wheel back up.
    POINT track = hl::ClientToScreenPt(lb->m_hWnd, POINT{client.right + bar / 2, client.bottom - bar - 4});
    hl::Click(track);
    hl::PumpPending();
    EXPECT_EQ(lb->GetTopIndex(), 1 + page);
    ::SetFocus(lb->m_hWnd);
    hl::Wheel(hl::ClientToScreenPt(lb->m_hWnd, POINT{20, 20}), WHEEL_DELTA);
    hl::PumpPending();
    EXPECT_EQ(lb->GetTopIndex(), page - 2);
    // Keyboard: End shows the last item.
    Press(VK_END);
    EXPECT_EQ(lb->GetCurSel(), 39);
    EXPECT_EQ(lb->GetTopIndex(), 40 - page);
}

}  // namespace
