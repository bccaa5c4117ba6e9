// The list-view control in report view, operated as a user would (clicks, keys, wheel, the
// header) with the notifications its parent receives: items and sub-items, selection and focus,
// check boxes, header clicks and divider drags, scrolling, owner data, custom draw, owner-drawn
// rows, sorting, images and colours.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/Gdi.h"
#include "platform/controls/ImageList.h"
#include "platform/afx/ListCtrl.h"
#include "platform/afx/ScrollBar.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

// MakeList and the tests that create a list of their own pass this child id; the last test has two
// lists at once and gives them ids 1 and 2 instead.
constexpr UINT kListId = 1200;

// A copy of what one notification carried, taken inside the handler because the sender's structure
// need not outlive the call. A field the notification does not supply keeps its default. item and
// subItem are also used for other values: the cached range for LVN_ODCACHEHINT, the start item for
// LVN_ODFINDITEM, the virtual key for LVN_KEYDOWN.
struct Note {
    UINT code = 0;
    HWND from = nullptr;
    int item = -1;
    int subItem = -1;
    UINT newState = 0;
    UINT oldState = 0;
    // Filled for header codes alone, which in turn leave item and subItem at -1.
    int headerItem = -1;
    int headerWidth = -1;
};

// The list's parent: records notifications and can answer them.
class Parent : public CWnd {
public:
    // In order of arrival. Tests clear it between steps so that Count and Last speak of the
    // current step only.
    std::vector<Note> notes;
    // Called for each notification after it has been recorded, including the display-info and
    // custom-draw ones that notes leaves out. A value becomes the result and ends the handling;
    // nullopt lets CWnd::OnNotify decide.
    std::function<std::optional<LRESULT>(NMHDR*)> answer;

    // An empty list of codes means no filter. Arrival order is kept, so a test can compare the
    // result with an expected sequence.
    std::vector<UINT> Codes(std::initializer_list<UINT> only = {}) const {
        std::vector<UINT> out;
        for (const Note& n : notes)
            if (only.size() == 0 || std::find(only.begin(), only.end(), n.code) != only.end())
                out.push_back(n.code);
        return out;
    }
    int Count(UINT code) const {
        return static_cast<int>(
            std::count_if(notes.begin(), notes.end(), [&](const Note& n) { return n.code == code; }));
    }
    // Searches from the newest note back and gives nullptr when the code never came. The pointer
    // leads into notes, so it must not be used after another notification is recorded or the
    // vector is cleared.
    const Note* Last(UINT code) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }

    // Records first, then asks answer, then falls back to the base class. Because of that order a
    // notification the test refuses still shows up in notes.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        Note n;
        n.code = h->code;
        n.from = h->hwndFrom;
        // Header codes count down from HDN_FIRST as unsigned values, so the first code is the
        // upper bound; the test accepts HDN_FIRST down to HDN_FIRST - 98.
        bool fromHeader = h->code <= HDN_FIRST && h->code > HDN_FIRST - 99;
        if (fromHeader) {
            auto* nm = reinterpret_cast<NMHEADER*>(h);
            n.headerItem = nm->iItem;
            // pitem may be null, and cxy means something only when the mask has HDI_WIDTH;
            // otherwise headerWidth stays -1.
            if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) n.headerWidth = nm->pitem->cxy;
        } else if (h->code == LVN_ODCACHEHINT) {
            // Shorter than NMLISTVIEW: only the range it asks to be cached.
            auto* nm = reinterpret_cast<NMLVCACHEHINT*>(h);
            n.item = nm->iFrom;
            n.subItem = nm->iTo;
        } else if (h->code == LVN_ODFINDITEM) {
            n.item = reinterpret_cast<NMLVFINDITEM*>(h)->iStart;
        } else if (h->code != NM_CUSTOMDRAW && h->code != LVN_GETDISPINFO && h->code != LVN_KEYDOWN &&
                   h->code != NM_SETFOCUS && h->code != NM_KILLFOCUS && h->code != NM_RETURN) {
            // The excluded codes carry other structures or a bare NMHDR, so reading these fields
            // from them would go past their data. The click notices pass through here because
            // NMITEMACTIVATE begins with the same fields as NMLISTVIEW. A further code with a
            // shorter structure needs its own branch above.
            auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
            n.item = nm->iItem;
            n.subItem = nm->iSubItem;
            n.newState = nm->uNewState;
            n.oldState = nm->uOldState;
        } else if (h->code == LVN_KEYDOWN) {
            n.item = reinterpret_cast<NMLVKEYDOWN*>(h)->wVKey;
        }
        // Painting and text reads raise these two as often as they need, which would bury the
        // notes of user actions; a test that wants them uses answer.
        if (h->code != LVN_GETDISPINFO && h->code != NM_CUSTOMDRAW) notes.push_back(n);
        if (answer) {
            if (auto r = answer(h)) {
                *pResult = *r;
                return TRUE;
            }
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// Each test gets a fresh visible parent and creates its list as a local, so the list object is
// gone before TearDown destroys the parent.
class ListCtrlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400,
                                      nullptr, nullptr));
        SetForegroundWindow(m_parent.m_hWnd);
    }
    void TearDown() override {
        // The handle is null when creation failed in SetUp, hence the check. The window goes
        // before the base class takes down its own environment.
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        UiTest::TearDown();
    }

    // A report list 400 x 300 at (10, 10) with three columns of 100 pixels and `rows` items
    // "r<i>" with sub-items "a<i>", "b<i>" and item data 1000 + i.
    void MakeList(CListCtrl& list, int rows, DWORD style = 0, DWORD exStyle = 0) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // would carry on with a list that was not created.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | style,
                                CRect(10, 10, 410, 310), &m_parent, kListId));
        // Set before any row exists, so the items are inserted with the style already in force.
        if (exStyle) list.SetExtendedStyle(exStyle);
        list.InsertColumn(0, "名称", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "A", LVCFMT_RIGHT, 100);
        list.InsertColumn(2, "B", LVCFMT_CENTER, 100);
        for (int i = 0; i < rows; ++i) {
            std::string n = std::to_string(i);
            int at = list.InsertItem(i, ("r" + n).c_str());
            list.SetItemText(at, 1, ("a" + n).c_str());
            list.SetItemText(at, 2, ("b" + n).c_str());
            list.SetItemData(at, static_cast<DWORD_PTR>(1000 + i));
        }
        // Pending messages are handled first and the notes dropped afterwards, so a test counts
        // from zero: after five rows made here, one more InsertItem gives a count of 1 for
        // LVN_INSERTITEM.
        Drain();
        m_parent.notes.clear();
    }

    // The centre of a row's cell in the list's client coordinates.
    static POINT CellPoint(CListCtrl& list, int item, int sub) {
        // LVIR_LABEL keeps column 0 to its own cell, where LVIR_BOUNDS for sub-item 0 would span
        // the whole row. The rectangle follows the current scroll position, so a row must be
        // scrolled into view before its point can be clicked.
        CRect r;
        list.GetSubItemRect(item, sub, LVIR_LABEL, r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    // GetNextSelectedItem returns the current item and advances pos, which becomes null after the
    // last one. The indices come out ascending, so expected vectors are written in that order.
    static std::vector<int> Selected(CListCtrl& list) {
        std::vector<int> out;
        POSITION pos = list.GetFirstSelectedItemPosition();
        while (pos) out.push_back(list.GetNextSelectedItem(pos));
        return out;
    }

    // What the list draws, recorded through WM_PRINTCLIENT.
    static std::shared_ptr<platform::DcRecorder> Record(CWnd& wnd) {
        CRect c;
        wnd.GetClientRect(&c);
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        // An empty client area would ask for a bitmap of size zero, so each side is at least 1.
        bmp.CreateCompatibleBitmap(&mem, std::max(1, c.Width()), std::max(1, c.Height()));
        CBitmap* old = mem.SelectObject(&bmp);
        // Shared ownership lets the record outlive the memory DC, which ends with this function.
        auto recorder = std::make_shared<platform::DcRecorder>();
        mem.SetRecorder(recorder);
        // SendMessage returns after the handler has run, so the recording is complete by the next
        // line.
        wnd.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 4 /* PRF_CLIENT */);
        // The recorder is detached before the old bitmap goes back, so the clean-up is not part of
        // the record; the bitmap must leave the DC before both are destroyed.
        mem.SetRecorder(nullptr);
        mem.SelectObject(old);
        return recorder;
    }

    // The texts drawn (solid fills through ExtTextOut record as empty texts and are left out).
    static std::vector<std::string> Texts(const platform::DcRecorder& rec) {
        std::vector<std::string> out;
        for (auto& t : rec.Texts())
            if (!t.empty()) out.push_back(t);
        return out;
    }

    // A member rather than a local, so it is still there when the lists declared in a test body
    // are destroyed.
    Parent m_parent;
};

// ---- Items ------------------------------------------------------------------------------

TEST_F(ListCtrlTest, ItemsSubItemsDataAndSearch) {
    CListCtrl list;
    MakeList(list, 5);
    EXPECT_EQ(list.GetItemCount(), 5);
    EXPECT_STREQ(list.GetItemText(3, 0), "r3");
    EXPECT_STREQ(list.GetItemText(3, 2), "b3");
    EXPECT_STREQ(list.GetItemText(3, 7), "");
    EXPECT_EQ(list.GetItemData(4), 1004u);
    // Room for two characters and the terminator, exactly what "a2" needs; the returned length of
    // 2 leaves the terminator out.
    char small[3];
    EXPECT_EQ(list.GetItemText(2, 1, small, sizeof small), 2);
    EXPECT_STREQ(small, "a2");

    // MakeList gave item 2 the data 1002. Without a start the search covers all items; from start
    // 2 it looks at 3 and 4 and fails. With LVFI_WRAP it goes on from the top and arrives at item
    // 2 itself.
    LVFINDINFO byParam{LVFI_PARAM, nullptr, 1002, {}, 0};
    EXPECT_EQ(list.FindItem(&byParam), 2);
    EXPECT_EQ(list.FindItem(&byParam, 2), -1);  // the search starts after the start item
    LVFINDINFO wrap{LVFI_PARAM | LVFI_WRAP, nullptr, 1002, {}, 0};
    EXPECT_EQ(list.FindItem(&wrap, 2), 2);
    // The text search ignores case: "R1" finds "r1".
    LVFINDINFO byText{LVFI_STRING, "R1", 0, {}, 0};
    EXPECT_EQ(list.FindItem(&byText), 1);
    // All five texts begin with "r", so the answer 1 shows that a partial search skips its start
    // item 0 too.
    LVFINDINFO partial{LVFI_PARTIAL | LVFI_STRING, "r", 0, {}, 0};
    EXPECT_EQ(list.FindItem(&partial, 0), 1);

    // Inserting in the middle moves the later items; deleting tells the parent first.
    EXPECT_EQ(list.InsertItem(1, "新"), 1);
    EXPECT_STREQ(list.GetItemText(2, 0), "r1");
    EXPECT_EQ(m_parent.Count(LVN_INSERTITEM), 1);
    EXPECT_TRUE(list.DeleteItem(1));
    EXPECT_EQ(m_parent.Last(LVN_DELETEITEM)->item, 1);
    // An index past the end fails and sends no LVN_DELETEITEM; the total checked below would be
    // one higher otherwise.
    EXPECT_FALSE(list.DeleteItem(9));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_EQ(m_parent.Count(LVN_DELETEALLITEMS), 1);
    // One notice came from DeleteItem(1), which took the inserted row away again, and five from
    // DeleteAllItems for r0 to r4. A parent that answers TRUE to LVN_DELETEALLITEMS would not get
    // those five.
    EXPECT_EQ(m_parent.Count(LVN_DELETEITEM), 1 + 5);  // the parent did not refuse the per-item notices

    // Columns keep their format, width and text.
    LVCOLUMN col{};
    char text[16];
    // The mask names the fields to fill. With LVCF_TEXT the caller must supply the buffer and its
    // size beforehand.
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetColumn(1, &col));
    // fmt can hold more than the alignment, so only the justify bits are compared.
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);
    EXPECT_EQ(col.cx, 100);
    EXPECT_STREQ(text, "A");
    EXPECT_TRUE(list.SetColumnWidth(1, 60));
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
}

// ---- Mouse ------------------------------------------------------------------------------

TEST_F(ListCtrlTest, ClicksSelectItemsAndTellTheParent) {
    CListCtrl list;
    MakeList(list, 10);
    headless::ClickClient(list.m_hWnd, CellPoint(list, 2, 0));
    Drain();
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    // The focused item is kept apart from the selected ones, so it is asked for separately;
    // starting at -1 includes item 0 in the search.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
    // The selection changes first, then the click is reported.
    EXPECT_EQ(m_parent.Codes({LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}),
              (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    // Selection and focus arrive in a single change, which is why the sequence above has one
    // LVN_ITEMCHANGED and this note has both state bits.
    const Note* changed = m_parent.Last(LVN_ITEMCHANGED);
    EXPECT_EQ(changed->item, 2);
    EXPECT_EQ(changed->newState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(m_parent.Last(NM_CLICK)->item, 2);

    // Ctrl adds an item, Shift selects a range from the last clicked one.
    headless::KeyDown(VK_CONTROL);
    // The Ctrl click also moves the anchor to item 5. The Shift click on 7 then selects 5 to 7
    // from there and drops item 2.
    headless::ClickClient(list.m_hWnd, CellPoint(list, 5, 0));
    headless::KeyUp(VK_CONTROL);
    Drain();
    EXPECT_EQ(Selected(list), (std::vector<int>{2, 5}));
    headless::KeyDown(VK_SHIFT);
    headless::ClickClient(list.m_hWnd, CellPoint(list, 7, 0));
    headless::KeyUp(VK_SHIFT);
    Drain();
    EXPECT_EQ(Selected(list), (std::vector<int>{5, 6, 7}));

    // A sub-item is not the item unless the whole row selects; empty space clears.
    m_parent.notes.clear();
    headless::ClickClient(list.m_hWnd, CellPoint(list, 1, 2));
    Drain();
    EXPECT_TRUE(Selected(list).empty());
    EXPECT_EQ(m_parent.Last(NM_CLICK)->item, 1);  // the click still names the row it fell on
    // y = 290 still lies inside the client area, 300 pixels less the border, but below the tenth
    // row, so the click names no item.
    headless::ClickClient(list.m_hWnd, POINT{50, 290});
    Drain();
    EXPECT_EQ(m_parent.Last(NM_CLICK)->item, -1);

    // Double and right clicks.
    m_parent.notes.clear();
    // DoubleClick takes screen coordinates where ClickClient takes client ones, hence the
    // conversion.
    headless::DoubleClick(headless::ClientToScreenPt(list.m_hWnd, CellPoint(list, 3, 0)));
    Drain();
    EXPECT_EQ(m_parent.Last(NM_DBLCLK)->item, 3);
    EXPECT_EQ(m_parent.Count(LVN_ITEMACTIVATE), 1);
    // The last argument picks the right button. A right click selects the row as a left one does.
    headless::ClickClient(list.m_hWnd, CellPoint(list, 4, 0), 1);
    Drain();
    EXPECT_EQ(m_parent.Last(NM_RCLICK)->item, 4);
    EXPECT_EQ(Selected(list), std::vector<int>{4});
}

TEST_F(ListCtrlTest, FullRowSelectAndSingleSelection) {
    CListCtrl list;
    // Full-row select makes the click in column 2 select row 1; single selection makes the Ctrl
    // click on row 3 replace it rather than add to it, so the result is {3} and not {1, 3}.
    MakeList(list, 6, LVS_SINGLESEL, LVS_EX_FULLROWSELECT);
    headless::ClickClient(list.m_hWnd, CellPoint(list, 1, 2));
    headless::KeyDown(VK_CONTROL);
    headless::ClickClient(list.m_hWnd, CellPoint(list, 3, 1));
    headless::KeyUp(VK_CONTROL);
    Drain();
    EXPECT_EQ(Selected(list), std::vector<int>{3});
    UINT flags = 0;
    // The point lies in column 2 and still counts as on the item because the whole row selects.
    EXPECT_EQ(list.HitTest(CPoint(CellPoint(list, 3, 2)), &flags), 3);
    EXPECT_TRUE(flags & LVHT_ONITEM);
    // SubItemHitTest returns the row and writes the column back into the structure.
    LVHITTESTINFO info{};
    info.pt = CellPoint(list, 4, 2);
    EXPECT_EQ(list.SubItemHitTest(&info), 4);
    EXPECT_EQ(info.iSubItem, 2);
}

TEST_F(ListCtrlTest, TheParentCanRefuseASelectionChange) {
    CListCtrl list;
    MakeList(list, 4);
    // A result of 1 to LVN_ITEMCHANGING refuses the change. Only item 2 is refused; nullopt leaves
    // the other items and codes to the default handling.
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(h)->iItem == 2) return 1;
        return std::nullopt;
    };
    headless::ClickClient(list.m_hWnd, CellPoint(list, 2, 0));
    Drain();
    EXPECT_TRUE(Selected(list).empty());
    EXPECT_EQ(m_parent.Count(LVN_ITEMCHANGED), 0);
    // The refusal holds for changes made by code as well: SetItemState reports FALSE for item 2
    // and still works for item 1.
    EXPECT_FALSE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(Selected(list), std::vector<int>{1});
}

TEST_F(ListCtrlTest, CheckBoxesToggleByClickAndSpace) {
    CListCtrl list;
    MakeList(list, 4, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(list.GetCheck(1));
    CRect box;
    list.GetItemRect(1, &box, LVIR_BOUNDS);
    // Eight pixels in from the row's left edge, at mid-height, falls on the check box and not on
    // the text.
    POINT onBox{box.left + 8, (box.top + box.bottom) / 2};
    headless::ClickClient(list.m_hWnd, onBox);
    Drain();
    EXPECT_TRUE(list.GetCheck(1));
    const Note* n = m_parent.Last(LVN_ITEMCHANGED);
    bool sawCheck = false;
    // The click may change selection and focus as well as the check, so all notes are searched
    // instead of trusting the last one. The check is kept as a state image number in the item's
    // state bits: 1 is unchecked, 2 is checked.
    for (const Note& note : m_parent.notes)
        if (note.code == LVN_ITEMCHANGED && (note.newState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2))
            sawCheck = true;
    EXPECT_TRUE(sawCheck);
    EXPECT_TRUE(n);
    // Space acts on the focused item, so this also relies on the click having left the keyboard
    // focus on item 1.
    headless::PressKey(VK_SPACE);
    Drain();
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_TRUE(list.SetCheck(3));
    EXPECT_TRUE(list.GetCheck(3));
    // A new item comes unchecked.
    int at = list.InsertItem(4, "new");
    EXPECT_FALSE(list.GetCheck(at));
    // Unchecked is state image 1, not 0: zero would mean that the item has no box.
    EXPECT_EQ(list.GetItemState(at, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

// ---- Keyboard and scrolling --------------------------------------------------------------

TEST_F(ListCtrlTest, KeysMoveTheSelectionAndScrollItIntoView) {
    CListCtrl list;
    MakeList(list, 100);
    list.SetFocus();
    int perPage = list.GetCountPerPage();
    // The steps below use rows counted back from perPage, which need a page of some size to be
    // distinct from the first rows.
    ASSERT_GT(perPage, 5);
    struct Step {
        UINT key;
        int selected;
    };
    // Each step starts where the one before ended. The first Down has no focused item to leave and
    // lands on 0. Page Down from 0 goes to the last fully visible row, perPage - 1, and Up then
    // gives perPage - 2.
    const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1},           {VK_END, 99},
                          {VK_HOME, 0}, {VK_NEXT, perPage - 1}, {VK_UP, perPage - 2}};
    for (const Step& s : steps) {
        headless::PressKey(s.key);
        Drain();
        EXPECT_EQ(Selected(list), std::vector<int>{s.selected}) << s.key;
        // The selected row must lie among the visible ones: with 15 rows a page, End has to bring
        // the top index to 85 so that 99 is still inside 85 to 99.
        int top = list.GetTopIndex();
        EXPECT_TRUE(s.selected >= top && s.selected < top + perPage) << s.key;
    }
    EXPECT_GE(m_parent.Count(LVN_KEYDOWN), 6);
    EXPECT_EQ(m_parent.Last(LVN_KEYDOWN)->item, static_cast<int>(VK_UP));

    // Shift extends a range in a multi-selection list.
    headless::KeyDown(VK_SHIFT);
    // The range starts at perPage - 2, where Up left the focus, and two Downs stretch it to
    // perPage, one row beyond the first page.
    headless::PressKey(VK_DOWN);
    headless::PressKey(VK_DOWN);
    headless::KeyUp(VK_SHIFT);
    Drain();
    EXPECT_EQ(Selected(list), (std::vector<int>{perPage - 2, perPage - 1, perPage}));
    // Typing a letter jumps to the next item that starts with it.
    list.SetItemText(60, 0, "zebra");
    headless::TypeGbk("z");
    Drain();
    EXPECT_EQ(Selected(list), std::vector<int>{60});
}

TEST_F(ListCtrlTest, ScrollBarsWheelAndScrollCountRows) {
    CListCtrl list;
    MakeList(list, 100);
    int perPage = list.GetCountPerPage();
    // The bar counts rows, not pixels: 100 items give the range 0 to 99 and the page is perPage.
    // The highest reachable position is therefore 99 - perPage + 1 = 100 - perPage, which
    // SB_BOTTOM reaches below.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(static_cast<int>(si.nPage), perPage);
    EXPECT_EQ(si.nPos, 0);

    // Wheel messages go to the window with the focus, so the list takes it first. One notch
    // towards the user moves three rows down.
    list.SetFocus();
    headless::Wheel(headless::ClientToScreenPt(list.m_hWnd, POINT{100, 100}), -WHEEL_DELTA);
    Drain();
    EXPECT_EQ(list.GetTopIndex(), 3);
    list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(list.GetTopIndex(), 3 + perPage);
    list.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(list.GetTopIndex(), 2 + perPage);
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(list.GetTopIndex(), 100 - perPage);
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nPos, 100 - perPage);
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // Five and a half rows upwards: with rows 18 pixels high that is 90 + 9 = 99 pixels. The half
    // row is dropped, so the top goes from 100 - perPage to 95 - perPage.
    list.Scroll(CSize(0, -(row.Height() * 5 + row.Height() / 2)));  // whole rows only
    EXPECT_EQ(list.GetTopIndex(), 95 - perPage);
    // Row 10 is above the visible part, and the list scrolls just far enough to make it the top
    // row.
    EXPECT_TRUE(list.EnsureVisible(10, FALSE));
    EXPECT_EQ(list.GetTopIndex(), 10);
    // A click lands on the scrolled row.
    headless::ClickClient(list.m_hWnd, CellPoint(list, 12, 0));
    Drain();
    EXPECT_EQ(Selected(list), std::vector<int>{12});
    // Horizontal: wider columns than the client make the bar; scrolling moves the columns.
    list.SetColumnWidth(2, 500);
    list.SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
    CRect moved;
    list.GetSubItemRect(12, 1, LVIR_BOUNDS, moved);
    EXPECT_EQ(moved.left, 100 - 10);
}

TEST_F(ListCtrlTest, AThumbMessageScrollsToThePositionInItsHighWord) {
    CListCtrl list;
    MakeList(list, 100);
    const int perPage = list.GetCountPerPage();
    // A drag of the list's own bar leaves its track position behind.
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    list.GetScrollInfo(SB_VERT, &si);
    CRect window, client;
    list.GetWindowRect(&window);
    list.GetClientRect(&client);
    // A point on the list's own vertical bar, which lies just right of the client area, 4 pixels
    // below the 16 allowed for the arrow button at its top.
    POINT thumb = headless::ClientToScreenPt(list.m_hWnd, POINT{client.right + 8, 16 + 4});
    headless::MouseDown(thumb);
    headless::MouseMove(POINT{thumb.x, thumb.y + 60});
    headless::MouseUp(POINT{thumb.x, thumb.y + 60});
    Drain();
    const int dragged = list.GetTopIndex();
    // The drag must really have moved the list, and further than row 3: a stale track position
    // could otherwise pass for the expected result of the second case below.
    ASSERT_GT(dragged, 5);
    // Outside a drag the track position is the position.
    SCROLLINFO track{sizeof track, SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    list.GetScrollInfo(SB_VERT, &track);
    EXPECT_EQ(track.nTrackPos, track.nPos);
    // Another sender (a bar drawn over the list) names the position in the high word only.
    const struct {
        UINT code;
        int pos, top;
    } cases[] = {{SB_THUMBTRACK, 40, 40}, {SB_THUMBPOSITION, 3, 3}, {SB_THUMBTRACK, 99, 100 - perPage}};
    for (const auto& c : cases) {
        list.SendMessage(WM_VSCROLL, MAKEWPARAM(c.code, c.pos), 0);
        EXPECT_EQ(list.GetTopIndex(), c.top) << c.pos;
        EXPECT_EQ(list.GetScrollPos(SB_VERT), c.top) << c.pos;
    }
}

// ---- The header ------------------------------------------------------------------------

TEST_F(ListCtrlTest, HeaderClicksAndDividerDrags) {
    CListCtrl list;
    MakeList(list, 3);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_TRUE(header);
    EXPECT_NE(dynamic_cast<CHeaderCtrl*>(static_cast<CWnd*>(header)), nullptr);  // not a plain CWnd
    CRect item;
    header->GetItemRect(1, &item);
    // Thirty pixels right of the column's edge keeps the click clear of the divider, which would
    // start a drag instead.
    headless::ClickClient(header->m_hWnd, POINT{item.left + 30, item.Height() / 2});
    Drain();
    const Note* click = m_parent.Last(LVN_COLUMNCLICK);
    ASSERT_TRUE(click);
    // LVN_COLUMNCLICK carries the column in iSubItem and has no row, so iItem is -1.
    EXPECT_EQ(click->subItem, 1);
    EXPECT_EQ(click->item, -1);
    EXPECT_EQ(m_parent.Last(HDN_ITEMCLICK)->headerItem, 1);  // passed on from the header

    // Dragging the divider between columns 0 and 1 by 40 pixels widens column 0.
    auto drag = [&](int dx) {
        // The left edge of column 1 is the divider that sizes column 0. item is captured by
        // reference, so reading its rectangle again moves the starting point of the next drag.
        POINT start = headless::ClientToScreenPt(header->m_hWnd, POINT{item.left, item.Height() / 2});
        headless::MouseDown(start);
        headless::MouseMove(POINT{start.x + dx / 2, start.y});
        headless::MouseMove(POINT{start.x + dx, start.y});
        headless::MouseUp(POINT{start.x + dx, start.y});
        Drain();
    };
    drag(40);
    EXPECT_EQ(list.GetColumnWidth(0), 140);
    EXPECT_EQ(m_parent.Last(HDN_ENDTRACK)->headerWidth, 140);
    EXPECT_GE(m_parent.Count(HDN_TRACK), 1);
    CRect cell;
    // The list's cells follow the header: column 1 now starts at 100 + 40 = 140.
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell);
    EXPECT_EQ(cell.left, 140);

    // A parent that refuses the drag keeps the width (as non-resizable headers do).
    header->GetItemRect(1, &item);
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == HDN_BEGINTRACK) return 1;
        return std::nullopt;
    };
    drag(30);
    EXPECT_EQ(list.GetColumnWidth(0), 140);
}

// ---- Owner data, custom draw, owner draw -------------------------------------------------

TEST_F(ListCtrlTest, OwnerDataAsksTheParentForEveryText) {
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_NOCOLUMNHEADER,
                    CRect(10, 10, 410, 310), &m_parent, kListId));
    // No items are inserted: an owner-data list stores just a count, set below, and asks the
    // parent for the content of each row.
    list.InsertColumn(0, "日期", LVCFMT_LEFT, 300);
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != LVN_GETDISPINFO) return std::nullopt;
        auto* di = reinterpret_cast<NMLVDISPINFO*>(h);
        // The list supplies the buffer and its size; the text is written into it only when the
        // mask asks for text.
        if (di->item.mask & LVIF_TEXT)
            std::snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "row %d",
                          di->item.iItem);
        return 0;
    };
    list.SetItemCount(1000);
    EXPECT_EQ(list.GetItemCount(), 1000);
    EXPECT_STREQ(list.GetItemText(500, 0), "row 500");
    // LVS_NOCOLUMNHEADER hides the header, but its object can still be reached.
    EXPECT_FALSE(list.GetHeaderCtrl()->IsWindowVisible());
    auto drawn = Texts(*Record(list));
    ASSERT_FALSE(drawn.empty());
    EXPECT_GE(m_parent.Count(LVN_ODCACHEHINT), 1);
    EXPECT_EQ(drawn.front(), "row 0");

    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    drawn = Texts(*Record(list));
    EXPECT_EQ(drawn.back(), "row 999");
    // Row 998 is in view because the list has just been scrolled to its end.
    headless::ClickClient(list.m_hWnd, CellPoint(list, 998, 0));
    Drain();
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 998);
    EXPECT_EQ(m_parent.Count(LVN_ITEMCHANGING), 0);  // owner data: no changing notices
    EXPECT_EQ(m_parent.Last(LVN_ITEMCHANGED)->item, 998);
    // The selection survives a smaller count only where it still exists.
    list.SetItemCount(500);
    EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_F(ListCtrlTest, CustomDrawColoursItemsAndCanSkipThem) {
    CListCtrl list;
    MakeList(list, 3);
    list.SetTextColor(RGB(10, 20, 30));
    // Collects the stages of a single paint: no Drain comes between here and Record, so a pending
    // repaint cannot add to them.
    std::vector<DWORD> stages;
    m_parent.answer = [&](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != NM_CUSTOMDRAW) return std::nullopt;
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
        stages.push_back(cd->nmcd.dwDrawStage);
        // Without this answer the list would not ask about single items. dwItemSpec is then the
        // row index, and a colour is changed by writing into the structure before returning.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            if (cd->nmcd.dwItemSpec == 1) cd->clrText = RGB(200, 0, 0);
            if (cd->nmcd.dwItemSpec == 2) return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    };
    auto rec = Record(list);
    // One stage for the control and one for each of the three rows. Row 2 is still announced,
    // since skipping is the answer to its own notice; sub-item stages do not come because the
    // parent never asks for them.
    EXPECT_EQ(stages,
              (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
    std::vector<std::pair<std::string, COLORREF>> texts;
    for (const auto& c : rec->CallsOf(platform::DrawKind::Text))
        if (!c.text.empty()) texts.emplace_back(c.text, c.textColor);
    ASSERT_EQ(texts.size(), 6u) << rec->Dump();  // rows 0 and 1, three cells each; row 2 skipped
    EXPECT_EQ(texts[0], (std::pair<std::string, COLORREF>{"r0", RGB(10, 20, 30)}));
    // Three cells per row put the first cell of row 1 at index 3.
    EXPECT_EQ(texts[3], (std::pair<std::string, COLORREF>{"r1", RGB(200, 0, 0)}));
}

class ListCtrlTestDrawnList : public CListCtrl {
public:
    // MeasureItem reports this height whenever it is asked, so a new value has no effect until the
    // list measures again.
    int rowHeight = 30;
    std::vector<std::pair<UINT, UINT>> drawn;  // item, state
    // Overwritten by each DrawItem, so after a paint it holds the rectangle of the row drawn last.
    RECT lastRect{};
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = static_cast<UINT>(rowHeight); }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        drawn.emplace_back(dis->itemID, dis->itemState);
        lastRect = dis->rcItem;
        EXPECT_EQ(dis->CtlType, ODT_LISTVIEW);
    }
};

TEST_F(ListCtrlTest, OwnerDrawnRowsAreMeasuredAndDrawnByTheReflectedMessages) {
    ListCtrlTestDrawnList list;
    MakeList(list, 3, LVS_OWNERDRAWFIXED);
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(row.Height(), 30);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetFocus();
    Drain();
    // Drops the rows drawn while the state was being set up, so the three counted below come from
    // Record alone.
    list.drawn.clear();
    Record(list);
    ASSERT_EQ(list.drawn.size(), 3u);
    EXPECT_EQ(list.drawn[1].first, 1u);
    EXPECT_TRUE(list.drawn[1].second & ODS_SELECTED);
    EXPECT_FALSE(list.drawn[0].second & ODS_SELECTED);
    // The rectangle spans the three columns of 100 pixels and not the wider client area.
    EXPECT_EQ(list.lastRect.right - list.lastRect.left, 300);
    // The row height is asked again when the window position changes.
    list.rowHeight = 24;
    CRect w;
    list.GetWindowRect(&w);
    // The size given is the one the list already has, so it is the message that makes the list
    // measure again and not a change of size.
    WINDOWPOS wp{list.m_hWnd, nullptr, 0, 0, w.Width(), w.Height(), 0x216};
    list.SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    EXPECT_EQ(row.Height(), 24);
}

// How one row's cells, asked in one LVM_GETROWCELLS, differ from what LVM_GETSUBITEMRECT and
// LVM_GETITEMTEXT (with a 256-byte buffer) answer cell by cell: empty when they agree.
std::string RowCellsDiffer(CListCtrl& list, int row) {
    // Room for more cells than the three columns used here, each with up to 256 bytes of text
    // including the terminator.
    std::vector<LVROWCELL> cells(8);
    LVROWCELLS ask{256, static_cast<int>(cells.size()), cells.data()};
    const int n = static_cast<int>(
        list.SendMessage(LVM_GETROWCELLS, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&ask)));
    // Counts columns until one of the two calls fails. For a row that does not exist the rectangle
    // fails at once, so the count is 0 and LVM_GETROWCELLS must answer 0 too.
    int columns = 0;
    LVCOLUMN column{};
    column.mask = LVCF_FMT;
    CRect r;
    while (list.GetColumn(columns, &column) && list.GetSubItemRect(row, columns, LVIR_BOUNDS, r)) ++columns;
    std::string out;
    const std::string at = "row " + std::to_string(row);
    if (n != columns) return at + ": " + std::to_string(n) + " cells, not " + std::to_string(columns);
    // The message returns the number of columns even when fewer cells were supplied, so the loop
    // also stops at the number supplied.
    for (int col = 0; col < std::min(n, ask.cCells); ++col) {
        const LVROWCELL& cell = cells[static_cast<size_t>(col)];
        CRect bounds, label;
        list.GetSubItemRect(row, col, LVIR_BOUNDS, bounds);
        list.GetSubItemRect(row, col, LVIR_LABEL, label);
        // The same size as the 256 in the request, so a long text is cut under the same limit both
        // ways.
        char text[256] = {};
        list.GetItemText(row, col, text, static_cast<int>(sizeof text));
        const std::string where = at + " col " + std::to_string(col) + ": ";
        if (CRect(cell.rcBounds) != bounds) out += where + "bounds; ";
        if (CRect(cell.rcLabel) != label) out += where + "label; ";
        if (std::string(cell.pszText ? cell.pszText : "", static_cast<size_t>(cell.cchText)) != text)
            out += where + "text; ";
    }
    return out;
}

// An owner-drawn list that asks about each row it draws both ways, in the middle of its paint.
class RowCellsCheckingList : public CListCtrl {
public:
    // The rows drawn, in order. It shows that DrawItem really ran, since differences would also be
    // empty if nothing had been drawn.
    std::vector<int> rows;
    std::string differences;
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        rows.push_back(static_cast<int>(dis->itemID));
        differences += RowCellsDiffer(*this, static_cast<int>(dis->itemID));
    }
};

// A row's cells in one question are those of the questions per cell, in a paint and outside one:
// plain, through the header's column order and a horizontal scroll, behind an indent, a check box
// and an icon, beside sub-item images (one given by the parent), with texts the parent gives, cut
// to the buffer on a character boundary, for owner data, outside the report view, for rows that
// do not exist.
TEST_F(ListCtrlTest, RowCellsAnswerAsTheQuestionsPerCellDo) {
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 0));
    ImageList_SetImageCount(images, 1);
    std::string longText = "ab";  // 2 + 2 x 150 bytes: 255 bytes end inside a character
    for (int i = 0; i < 150; ++i) longText += "中";
    // Answers for stored items whose text is left to the parent and for all rows of the owner-data
    // list. The text names row and column, so a mix-up of cells would show.
    const auto parentTexts = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != LVN_GETDISPINFO) return std::nullopt;
        auto* di = reinterpret_cast<NMLVDISPINFO*>(h);
        if (di->item.mask & LVIF_TEXT)
            std::snprintf(di->item.pszText, static_cast<size_t>(di->item.cchTextMax), "给%d.%d",
                          di->item.iItem, di->item.iSubItem);
        if (di->item.mask & LVIF_IMAGE) di->item.iImage = 0;
        return 0;
    };
    // Each setup runs on a list that already has its columns and, except for owner data, three
    // rows.
    const struct {
        const char* name;
        DWORD style;
        std::function<void(CListCtrl&)> setup;
    } cases[] = {
        {"plain", LVS_REPORT, [](CListCtrl&) {}},
        {"ordered and scrolled", LVS_REPORT,
         [](CListCtrl& l) {
             // The array lists the columns from left to right: column 2 at 0, column 0 at 100,
             // column 1 at 200. With column 1 at 400 pixels the row is 600 wide, and the scroll by
             // 70 puts them at -70, 30 and 130.
             int order[] = {2, 0, 1};
             l.SetColumnOrderArray(3, order);
             l.SetColumnWidth(1, 400);
             l.Scroll(CSize(70, 0));
         }},
        {"indent, check box, icon", LVS_REPORT,
         [&](CListCtrl& l) {
             l.SetExtendedStyle(LVS_EX_CHECKBOXES);
             l.SetImageList(&images, LVSIL_SMALL);
             LVITEM item{};
             item.mask = LVIF_INDENT;
             item.iItem = 1;
             // Only row 1 is indented, so rows with and without an indent are compared. The indent
             // counts in image widths.
             item.iIndent = 2;
             l.SetItem(&item);
         }},
        {"sub-item images", LVS_REPORT,
         [&](CListCtrl& l) {
             l.SetExtendedStyle(LVS_EX_SUBITEMIMAGES);
             l.SetImageList(&images, LVSIL_SMALL);
             l.SetItem(0, 1, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
             l.SetItem(1, 2, LVIF_IMAGE, nullptr, I_IMAGECALLBACK, 0, 0, 0);
         }},
        {"texts the parent gives and a long one", LVS_REPORT,
         [&](CListCtrl& l) {
             l.SetItemText(0, 1, LPSTR_TEXTCALLBACK);
             l.SetItemText(2, 0, LPSTR_TEXTCALLBACK);
             l.SetItemText(1, 2, longText.c_str());
         }},
        {"owner data", LVS_REPORT | LVS_OWNERDATA, [](CListCtrl& l) { l.SetItemCount(3); }},
        {"small icons", LVS_SMALLICON, [](CListCtrl&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the list exists, because an owner-data list may ask for texts as soon as it
        // has rows; it is taken away after the list is destroyed.
        m_parent.answer = parentTexts;
        RowCellsCheckingList list;
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_OWNERDRAWFIXED | c.style, CRect(10, 10, 410, 310),
                                &m_parent, kListId));
        list.InsertColumn(0, "名称", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "A", LVCFMT_RIGHT, 100);
        list.InsertColumn(2, "B", LVCFMT_CENTER, 100);
        if (!(c.style & LVS_OWNERDATA))
            for (int i = 0; i < 3; ++i) {
                list.InsertItem(i, ("r" + std::to_string(i)).c_str());
                // Column 2 gets no text here, so empty cells are compared as well.
                list.SetItemText(i, 1, ("a" + std::to_string(i)).c_str());
            }
        c.setup(list);
        Drain();
        // Rows -1, 3 and 40 do not exist, and both ways of asking must agree on that too.
        for (int row : {-1, 0, 1, 2, 3, 40}) EXPECT_EQ(RowCellsDiffer(list, row), "");
        // Only rows is cleared: a difference found in a paint during Drain still counts in the
        // final check of differences.
        list.rows.clear();
        Record(list);
        // LVS_OWNERDRAWFIXED applies to the report view, so the small-icon case is not expected to
        // draw through DrawItem.
        if ((c.style & LVS_TYPEMASK) == LVS_REPORT) {
            EXPECT_EQ(list.rows, (std::vector<int>{0, 1, 2}));
        }
        EXPECT_EQ(list.differences, "");
        list.DestroyWindow();
        m_parent.answer = nullptr;
    }
    // The long text is cut where the 256-byte buffer cut it, and the cells given room are filled alone.
    CListCtrl list;
    MakeList(list, 2);
    list.SetItemText(1, 0, longText.c_str());
    // The second cell holds marker values and the request offers only the first, so a write past
    // the offered room would change it.
    std::vector<LVROWCELL> cells(2, LVROWCELL{{}, {}, "untouched", 9});
    LVROWCELLS ask{256, 1, cells.data()};
    EXPECT_EQ(list.SendMessage(LVM_GETROWCELLS, 1, reinterpret_cast<LPARAM>(&ask)), 3);
    // 256 bytes leave 255 beside the terminator. "ab" and 126 two-byte characters make 254; the
    // next character would need 256, so the text ends there.
    EXPECT_EQ(cells[0].cchText, 254);
    EXPECT_EQ(std::string(cells[1].pszText, 9), "untouched");
    // No room for text means that no text is returned: pszText is null, while the result is still
    // the column count 3.
    ask.cchTextMax = 0;
    EXPECT_EQ(list.SendMessage(LVM_GETROWCELLS, 1, reinterpret_cast<LPARAM>(&ask)), 3);
    EXPECT_EQ(cells[0].pszText, nullptr);
}

// ---- Sorting, images, colours --------------------------------------------------------------

int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sortData) {
    // The value given to SortItems must reach each comparison unchanged.
    EXPECT_EQ(sortData, 77);
    // a and b are the item data, not row indices. Comparing instead of subtracting avoids
    // squeezing a pointer-sized difference into an int.
    return a > b ? -1 : (a < b ? 1 : 0);
}

TEST_F(ListCtrlTest, SortItemsUsesTheCallbackAndKeepsTheSelectionOnItsItem) {
    CListCtrl list;
    MakeList(list, 5);
    // Descending data turns five rows round, so item 1 ends at 4 - 1 = 3 and must take its
    // selection, focus and data 1001 along.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ASSERT_TRUE(list.SortItems(ByDataDescending, 77));
    EXPECT_STREQ(list.GetItemText(0, 0), "r4");
    EXPECT_STREQ(list.GetItemText(4, 2), "b0");
    EXPECT_EQ(Selected(list), std::vector<int>{3});
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    EXPECT_EQ(list.GetItemData(3), 1001u);
}

TEST_F(ListCtrlTest, ImagesSetTheRowHeightAndColoursPaintTheControl) {
    CListCtrl list;
    MakeList(list, 2);
    CImageList images;
    ASSERT_TRUE(images.Create(16, 24, ILC_COLOR32 | ILC_MASK, 1, 0));
    ImageList_SetImageCount(images, 1);
    list.SetImageList(&images, LVSIL_SMALL);
    CRect row, icon;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // The rows take the height of the small images, 24 pixels, where that exceeds what the text
    // needs.
    EXPECT_EQ(row.Height(), 24);
    list.GetItemRect(0, &icon, LVIR_ICON);
    EXPECT_EQ(icon.Width(), 16);
    list.SetItem(0, 0, LVIF_IMAGE, nullptr, 0, 0, 0, 0);
    auto rec = Record(list);
    // Only row 0 was given an image, so exactly one is blended.
    EXPECT_EQ(rec->CallsOf(platform::DrawKind::AlphaBlend).size(), 1u);

    EXPECT_TRUE(list.SetBkColor(RGB(1, 2, 3)));
    EXPECT_EQ(list.GetBkColor(), RGB(1, 2, 3));
    list.SetTextBkColor(RGB(4, 5, 6));
    EXPECT_EQ(list.GetTextBkColor(), RGB(4, 5, 6));
    list.Invalidate();
    list.UpdateWindow();
    Drain();
    // The point is well below two rows of 24 pixels, so it shows the control's background and not
    // the text background set above.
    EXPECT_EQ(headless::ClientPixel(list.m_hWnd, POINT{200, 250}), RGB(1, 2, 3));
    // The list leaves image lists it does not share to the caller only with LVS_SHAREIMAGELISTS.
    list.DestroyWindow();
    EXPECT_EQ(images.m_hImageList, nullptr);
}

// A repaint goes through a buffer the thread keeps for paints of one size, last filled by another
// window's paint: below its rows a list shows its own background colour, and a list without one
// (CLR_NONE) what the parent showed where it stands, never the other window's pixels.
TEST_F(ListCtrlTest, BelowItsRowsAListShowsItsOwnBackgroundAfterAnotherWindowsPaint) {
    const struct {
        COLORREF back;
        const char* what;
    } cases[] = {{RGB(0, 0, 200), "its colour"}, {CLR_NONE, "no colour"}};
    for (const auto& c : cases) {
        const POINT below{100, 120};
        // Taken before the lists are created, so it is the parent's own pixel. It is the point the
        // second list will cover: its origin (220, 10) plus below gives (320, 130).
        const COLORREF beneath = headless::ClientPixel(m_parent.m_hWnd, POINT{220 + below.x, 10 + below.y});
        // The other window's red must differ from what the parent shows, or a leftover pixel could
        // not be told from the right one.
        ASSERT_NE(beneath, RGB(200, 0, 0));
        CListCtrl other, list;
        // Without headers, whose paints would take buffers of their own size in between.
        const DWORD style = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER;
        // Both lists are 200 x 150, so their paints ask for a buffer of the same size.
        ASSERT_TRUE(other.Create(style, CRect(10, 10, 210, 160), &m_parent, 1));
        ASSERT_TRUE(list.Create(style, CRect(220, 10, 420, 160), &m_parent, 2));
        for (CListCtrl* l : {&other, &list}) {
            l->InsertColumn(0, "A", LVCFMT_LEFT, 100);
            l->InsertItem(0, "r0");
        }
        other.SetBkColor(RGB(200, 0, 0));
        list.SetBkColor(c.back);
        Drain();
        // In each round the red list paints first and the tested one directly after it. The second
        // round repeats this when both have already been painted.
        for (int round = 0; round < 2; ++round) {
            other.Invalidate(FALSE);
            other.UpdateWindow();
            ASSERT_EQ(headless::ClientPixel(other.m_hWnd, below), RGB(200, 0, 0));
            list.Invalidate(FALSE);
            list.UpdateWindow();
            EXPECT_EQ(headless::ClientPixel(list.m_hWnd, below), c.back == CLR_NONE ? beneath : c.back)
                << c.what << ", round " << round;
        }
        other.DestroyWindow();
        list.DestroyWindow();
        // Lets the parent repaint the uncovered area before the next case reads its pixel there.
        Drain();
    }
}

}  // namespace
