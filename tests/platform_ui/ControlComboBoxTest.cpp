// Combo boxes: the dropped list as a pop-up operated by mouse and keyboard, the edit of a
// drop-down box, the simple box, searches, owner drawing and the notification order.
#include "DialogTestSupport.h"

#include "platform/core/CString.h"
#include "platform/display/Headless.h"
#include "platform/afx/ComboBox.h"
#include "platform/afx/Edit.h"
#include "platform/afx/ListBox.h"
#include "platform/user/ThreadQueue.h"

namespace hl = platform::display::headless;
using uitest::ClickControl;
using uitest::ControlTest;
using uitest::Press;
using uitest::PressWith;
using uitest::TextOf;

namespace {

// Operates combo boxes by mouse and keyboard and compares the selection, the text and the order of
// CBN_ codes the host received. Make builds a box on the host and keeps it in combos until
// TearDown. For a drop-down box the list is a separate pop-up, so tests find it with DroppedList
// and aim at entries with ListItemScreen; the simple box has its list as a child window. Many
// tests call host.Clear just before an action, so that the codes compared belong to that action
// alone.
class ComboBoxTest : public ControlTest {
protected:
    // The height of r covers the box and its list together. With the default of 180 a drop-down
    // box itself still stays under 40 high. The returned pointer is not owning.
    CComboBox* Make(DWORD style, int id = 100, RECT r = RECT{20, 20, 220, 200}) {
        auto* cb = new CComboBox;
        combos.emplace_back(cb);
        EXPECT_TRUE(cb->Create(style | WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL, r, &host,
                               static_cast<UINT>(id)));
        return cb;
    }
    // The dropped list window (the pop-up under the box).
    static HWND DroppedList() {
        // The pop-up is not a child of the box, so the thread's top-level windows are searched.
        // The result stays null when no list is showing.
        HWND found = nullptr;
        ::EnumThreadWindows(
            platform::ui::CurrentThreadId(),
            [](HWND h, LPARAM p) {
                char cls[32];
                ::GetClassName(h, cls, sizeof cls);
                // Hidden lists are skipped, so a closed box does not count as dropped. The lambda
                // must capture nothing to serve as a callback, so found is reached through the
                // LPARAM.
                if (std::string(cls) == "ComboLBox" && ::IsWindowVisible(h)) *reinterpret_cast<HWND*>(p) = h;
                // TRUE keeps the enumeration going, so the last visible match wins if several
                // boxes are dropped.
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    static POINT ListItemScreen(HWND list, int index) {
        RECT r{};
        ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // LB_GETITEMRECT answers in the list's client coordinates, while the mouse calls take
        // screen points, so the item's centre is converted.
        return hl::ClientToScreenPt(list, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void TearDown() override {
        combos.clear();
        ControlTest::TearDown();
    }
    std::vector<std::unique_ptr<CComboBox>> combos;
};

TEST_F(ComboBoxTest, DropDownListChosenWithTheMouse) {
    CComboBox* cb = Make(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    // Without CBS_SORT the entries keep this order, so index 2 is 北京.
    for (const char* s : {"深圳", "上海", "北京", "广州"}) cb->AddString(s);
    CRect box;
    cb->GetWindowRect(&box);
    EXPECT_LT(box.Height(), 40) << "the box is the selection field; the list drops below it";
    host.Clear();
    ClickControl(cb->m_hWnd);
    EXPECT_TRUE(cb->GetDroppedState());
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    CRect lr;
    ::GetWindowRect(list, &lr);
    EXPECT_EQ(lr.top, box.bottom);
    EXPECT_EQ(lr.left, box.left);
    // The click first brings the focus and then drops the list, hence this order.
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN}));
    host.Clear();
    hl::Click(ListItemScreen(list, 2));
    hl::PumpPending();
    EXPECT_FALSE(cb->GetDroppedState());
    EXPECT_EQ(cb->GetCurSel(), 2);
    EXPECT_EQ(TextOf(cb->m_hWnd), "北京");
    // CBN_SELCHANGE comes last here, after the list has closed.
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    // A click outside while dropped cancels.
    ClickControl(cb->m_hWnd);
    host.Clear();
    // x 400 lies beyond the box's right edge at 220, so the click misses both the box and its
    // list.
    hl::Click(hl::ClientToScreenPt(host.m_hWnd, POINT{400, 400}));
    hl::PumpPending();
    EXPECT_FALSE(cb->GetDroppedState());
    EXPECT_EQ(cb->GetCurSel(), 2);
    // No CBN_SELCHANGE follows a cancel, since the selection stays at 2.
    EXPECT_EQ(host.Codes(100), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DropDownListWithTheKeyboard) {
    CComboBox* cb = Make(CBS_DROPDOWNLIST | CBS_HASSTRINGS);
    for (const char* s : {"alpha", "beta", "bravo", "charlie"}) cb->AddString(s);
    ::SetFocus(cb->m_hWnd);
    host.Clear();
    // Closed: arrows and letters change the selection at once.
    Press(VK_DOWN);
    // Nothing is selected at first, so Down goes from -1 to 0.
    EXPECT_EQ(cb->GetCurSel(), 0);
    uitest::Type("b");
    EXPECT_EQ(cb->GetCurSel(), 1);
    uitest::Type("b");
    // The letter search starts after the current entry, so a second "b" moves on from beta (1) to
    // bravo (2).
    EXPECT_EQ(cb->GetCurSel(), 2);
    // One change for Down and one for each of the two letters.
    EXPECT_EQ(host.Count(100, WM_COMMAND, CBN_SELCHANGE), 3);
    // F4 drops; arrows move in the list only; Enter chooses, Escape leaves things as they were.
    Press(VK_F4);
    EXPECT_TRUE(cb->GetDroppedState());
    Press(VK_DOWN);
    EXPECT_EQ(cb->GetCurSel(), 2) << "the choice waits for Enter";
    Press(VK_RETURN);
    EXPECT_FALSE(cb->GetDroppedState());
    // Down moved the highlight from 2 to 3 in the open list, and Enter made it the selection.
    EXPECT_EQ(cb->GetCurSel(), 3);
    PressWith(VK_MENU, VK_DOWN);
    EXPECT_TRUE(cb->GetDroppedState());
    // Up moves only the highlight, from 3 to 2; Escape drops that move and the selection stays at
    // 3.
    Press(VK_UP);
    Press(VK_ESCAPE);
    EXPECT_FALSE(cb->GetDroppedState());
    EXPECT_EQ(cb->GetCurSel(), 3);
}

TEST_F(ComboBoxTest, DropDownEditSearchesAndText) {
    CComboBox* cb = Make(CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS);
    for (const char* s : {"SZ000001", "sh600000", "SH600036", "中国平安"}) cb->AddString(s);
    HWND edit = ::GetDlgItem(cb->m_hWnd, 1001);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(cb->SelectString(-1, "SH6"), 1) << "prefix match ignoring case, first after the start";
    EXPECT_EQ(TextOf(cb->m_hWnd), "sh600000");
    // The search begins after entry 1, so it passes over sh600000 and finds SH600036 at 2.
    EXPECT_EQ(cb->SelectString(1, "sh6"), 2);
    EXPECT_EQ(cb->SelectString(-1, "中国"), 3);
    EXPECT_EQ(cb->SelectString(-1, "xyz"), CB_ERR);
    EXPECT_EQ(cb->GetCurSel(), 3) << "a failed search keeps the selection";
    EXPECT_EQ(cb->FindStringExact(-1, "SH600000"), 1);
    EXPECT_EQ(cb->FindString(-1, "sz"), 0);
    // Selecting -1 clears the edit text as well. It also sets the starting point for the Down key
    // below, which then lands on entry 0.
    cb->SetCurSel(-1);
    EXPECT_EQ(TextOf(cb->m_hWnd), "");
    // Typing goes to the edit; the parent hears the edit notifications of the box.
    ClickControl(edit);
    EXPECT_EQ(::GetFocus(), edit);
    host.Clear();
    uitest::Type("60");
    EXPECT_EQ(TextOf(cb->m_hWnd), "60");
    // Each of the two characters sends an update followed by a change; typing does not report a
    // selection change.
    EXPECT_EQ(host.Codes(100),
              (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    // Down on the edit selects the next entry and shows it.
    host.Clear();
    Press(VK_DOWN);
    EXPECT_EQ(cb->GetCurSel(), 0);
    EXPECT_EQ(TextOf(edit), "SZ000001");
    EXPECT_EQ(host.Count(100, WM_COMMAND, CBN_SELCHANGE), 1);
    cb->SetWindowText("自由文本");
    EXPECT_EQ(TextOf(edit), "自由文本");
}

TEST_F(ComboBoxTest, SimpleBoxShowsItsList) {
    CComboBox* cb = Make(CBS_SIMPLE | CBS_HASSTRINGS, 100, RECT{20, 20, 220, 160});
    for (const char* s : {"一", "二", "三"}) cb->AddString(s);
    HWND list = nullptr;
    // This list is a child of the box, so DroppedList, which looks at top-level windows, cannot be
    // used here.
    for (HWND c = ::GetWindow(cb->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        char cls[32];
        ::GetClassName(c, cls, sizeof cls);
        if (std::string(cls) == "ComboLBox") list = c;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(::IsWindowVisible(list));
    host.Clear();
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    ClickControl(list, POINT{r.left + 5, (r.top + r.bottom) / 2});
    EXPECT_EQ(cb->GetCurSel(), 1);
    EXPECT_EQ(TextOf(cb->m_hWnd), "二");
    EXPECT_EQ(host.Count(100, WM_COMMAND, CBN_SELCHANGE), 1);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(cb->m_hWnd, 1001)) << "the focus stays in the edit";
}

class DrawnCombo : public CComboBox {
public:
    std::vector<UINT> measuredIds;
    std::vector<std::pair<UINT, UINT>> drawn;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        measuredIds.push_back(mis->itemID);
        // Item id -1 stands for the selection field, which gets 18; list items get 24.
        mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 18 : 24;
    }
    // Only records the request and paints nothing.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.emplace_back(dis->itemID, dis->itemState); }
};

TEST_F(ComboBoxTest, OwnerDrawnBoxMeasuresFieldAndItems) {
    DrawnCombo cb;
    ASSERT_TRUE(cb.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                          RECT{20, 20, 220, 200}, &host, 300));
    // Both measurements have already happened when Create returns: first the field, then one for
    // all items, as the fixed style gives them a single height.
    EXPECT_EQ(cb.measuredIds, (std::vector<UINT>{static_cast<UINT>(-1), 0u}));
    EXPECT_EQ(cb.GetItemHeight(-1), 18);
    EXPECT_EQ(cb.GetItemHeight(0), 24);
    CRect box;
    cb.GetWindowRect(&box);
    // The box adds 6 to the field height: 18 gives 24, and 30 gives 36 below.
    EXPECT_EQ(box.Height(), 18 + 6);
    cb.SetItemHeight(-1, 30);
    cb.GetWindowRect(&box);
    EXPECT_EQ(box.Height(), 36);
    // Without CBS_HASSTRINGS the pointer value itself is stored as the item's data and is not read
    // as text. The check at the end gets the 7 back.
    cb.AddString(reinterpret_cast<LPCTSTR>(7));
    cb.AddString(reinterpret_cast<LPCTSTR>(8));
    cb.SetCurSel(1);
    cb.drawn.clear();
    cb.Invalidate();
    hl::PumpPending();
    ASSERT_FALSE(cb.drawn.empty());
    EXPECT_EQ(cb.drawn.back().first, 1u);
    // ODS_COMBOBOXEDIT marks a draw of the selection field, as opposed to a row in the list.
    EXPECT_TRUE(cb.drawn.back().second & ODS_COMBOBOXEDIT);
    // The dropped list draws its items through the same object.
    cb.drawn.clear();
    cb.ShowDropDown(TRUE);
    hl::PumpPending();
    bool listDrew = false;
    // The field shows item 1, so a draw of item 0 without the field flag must come from the
    // dropped list.
    for (auto& [item, state] : cb.drawn) listDrew |= !(state & ODS_COMBOBOXEDIT) && item == 0;
    EXPECT_TRUE(listDrew);
    cb.ShowDropDown(FALSE);
    EXPECT_EQ(cb.GetItemData(0), 7u);
}

}  // namespace
