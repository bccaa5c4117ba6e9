// The tree-view control operated as a user would: building and walking the tree, expanding
// and collapsing by button, keys and double click, selecting with the notification order of
// Windows, check boxes, label editing, scrolling into view, drag notices and custom draw.
#include "UiTestSupport.h"

#include "platform/core/CString.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/afx/Edit.h"
#include "platform/afx/ScrollBar.h"
#include "platform/afx/TreeCtrl.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace uitest;
namespace headless = platform::display::headless;

namespace {

constexpr UINT kTreeId = 1282;

// One recorded notification plus a snapshot of the control taken while it was being delivered, so
// a test can check what the state was during a notice and not only how it ended up.
struct TreeCtrlTestNote {
    UINT code = 0;
    // Filled, like the two item handles, from NMTREEVIEW for the codes that carry it; otherwise it
    // stays 0.
    UINT action = 0;
    HTREEITEM oldItem = nullptr;
    HTREEITEM newItem = nullptr;
    std::string text;  // TVN_ENDLABELEDIT: the new text ("<null>" when cancelled)
    HTREEITEM selectedAtTheTime = nullptr;
    // State image index of the watched item: 1 is unticked, 2 is ticked, and 0 means no item was
    // being watched.
    UINT checkAtTheTime = 0;
};

// Parent window that logs what the tree sends and lets a test script the replies. OnNotify copies
// the data out of the notice, snapshots the tree, stores the note and only then calls Answer, so
// the log shows the state before the reply takes effect.
class TreeCtrlTestParent : public CWnd {
public:
    std::vector<TreeCtrlTestNote> notes;
    // Scripted reply: a value becomes the notification's result, while nullopt, or no function at
    // all, leaves the notice to CWnd. It stays in force until a test replaces or clears it.
    std::function<std::optional<LRESULT>(NMHDR*)> answer;
    HWND tree = nullptr;  // read through its handle: notes also come while its object is being destroyed
    // Item whose check state goes into each note; it has to be set before the action under test.
    HTREEITEM watched = nullptr;

    int Count(UINT code) const {
        return static_cast<int>(std::count_if(notes.begin(), notes.end(),
                                              [&](const TreeCtrlTestNote& n) { return n.code == code; }));
    }
    // Searches from the newest note backwards and gives null when the code was never recorded. The
    // pointer goes into notes, so it holds only until the next note arrives or the list is
    // cleared.
    const TreeCtrlTestNote* Last(UINT code) const {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    // Keeps the order of arrival and drops codes not asked for, so a test can compare a sequence
    // without listing unrelated notices that came in between.
    std::vector<UINT> Codes(std::initializer_list<UINT> only) const {
        std::vector<UINT> out;
        for (const TreeCtrlTestNote& n : notes)
            if (std::find(only.begin(), only.end(), n.code) != only.end()) out.push_back(n.code);
        return out;
    }

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // These requests come with painting and can repeat at any time, so they are answered but
        // kept out of the log.
        if (h->code == NM_CUSTOMDRAW || h->code == TVN_GETDISPINFO) return Answer(h, wParam, lParam, pResult);
        TreeCtrlTestNote n;
        n.code = h->code;
        // TVN codes count downwards from TVN_FIRST, so the upper bound is TVN_FIRST - 1 and the
        // lower one TVN_FIRST - 9. The cast below is valid only for notices that carry NMTREEVIEW;
        // the label edit notices carry another structure and are read separately.
        if (h->code <= TVN_FIRST - 1 && h->code >= TVN_FIRST - 9 && h->code != TVN_GETDISPINFO) {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
            n.action = nm->action;
            n.oldItem = nm->itemOld.hItem;
            n.newItem = nm->itemNew.hItem;
        }
        if (h->code == TVN_BEGINLABELEDIT || h->code == TVN_ENDLABELEDIT) {
            auto* di = reinterpret_cast<NMTVDISPINFO*>(h);
            n.newItem = di->item.hItem;
            // The text is copied because the pointer belongs to the notice. A null pointer gets
            // its own marker so that a cancelled edit differs from one that left an empty label.
            n.text = di->item.pszText ? di->item.pszText : "<null>";
        }
        // Until MakeTree has stored the handle there is no snapshot, and the fields keep their
        // defaults.
        if (CTreeCtrl* control = tree ? FromHandleAs<CTreeCtrl>(tree) : nullptr) {
            n.selectedAtTheTime = control->GetSelectedItem();
            // The state image index sits above the low 12 bits: INDEXTOSTATEIMAGEMASK(1) is
            // 0x1000, and shifting it right by 12 gives 1.
            if (watched) n.checkAtTheTime = control->GetItemState(watched, TVIS_STATEIMAGEMASK) >> 12;
        }
        notes.push_back(n);
        return Answer(h, wParam, lParam, pResult);
    }

private:
    // Returning TRUE marks the notice as handled, with the scripted value in pResult; that is how
    // a test refuses a selection or accepts a new label.
    BOOL Answer(NMHDR* h, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
        if (answer) {
            if (auto r = answer(h)) {
                *pResult = *r;
                return TRUE;
            }
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
};

// Fixture owning the parent window. Each test keeps its tree as a local, which is destroyed before
// TearDown runs, so notices sent while the tree goes away still find a living parent.
class TreeCtrlTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 400,
                                      nullptr, nullptr));
        SetForegroundWindow(m_parent.m_hWnd);
    }
    void TearDown() override {
        // The handle is null if SetUp failed to create the window.
        if (m_parent.m_hWnd) m_parent.DestroyWindow();
        UiTest::TearDown();
    }

    // 行业 { 银行 { 工商银行, 建设银行 }, 地产 }, 地区 { 上海 }, 自选
    void MakeTree(CTreeCtrl& tree, DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) {
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, CRect(10, 10, 310, 310), &m_parent,
                                kTreeId));
        // No parent is given here, so this becomes a root. The tests rely on this shape: eight
        // items, three of them roots, and everything collapsed.
        m_industry = tree.InsertItem("行业");
        m_banks = tree.InsertItem("银行", m_industry);
        m_icbc = tree.InsertItem("工商银行", m_banks);
        m_ccb = tree.InsertItem("建设银行", m_banks);
        m_estate = tree.InsertItem("地产", m_industry);
        m_region = tree.InsertItem("地区");
        m_shanghai = tree.InsertItem("上海", m_region);
        m_mine = tree.InsertItem("自选");
        tree.SetItemData(m_banks, 100);
        // The handle is stored after the inserts; draining and then clearing the log makes each
        // test start without notices from the building.
        m_parent.tree = tree.m_hWnd;
        Drain();
        m_parent.notes.clear();
    }

    // Centre of the item's text, as the TRUE asks for the label and not the whole row: edges 40
    // and 80 give x = 60. The item must be visible, so its ancestors have to be expanded first.
    static POINT LabelPoint(CTreeCtrl& tree, HTREEITEM item) {
        CRect r;
        EXPECT_TRUE(tree.GetItemRect(item, &r, TRUE));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TreeCtrlTestParent m_parent;
    // A handle is good only until its item is deleted, directly or along with a branch above it.
    HTREEITEM m_industry = nullptr, m_banks = nullptr, m_icbc = nullptr, m_ccb = nullptr, m_estate = nullptr,
              m_region = nullptr, m_shanghai = nullptr, m_mine = nullptr;
};

TEST_F(TreeCtrlTest, ItemsAreInsertedWalkedAndDeleted) {
    CTreeCtrl tree;
    MakeTree(tree);
    EXPECT_EQ(tree.GetCount(), 8u);
    EXPECT_EQ(tree.GetRootItem(), m_industry);
    EXPECT_EQ(tree.GetNextSiblingItem(m_industry), m_region);
    EXPECT_EQ(tree.GetPrevSiblingItem(m_region), m_industry);
    EXPECT_EQ(tree.GetNextSiblingItem(m_mine), nullptr);
    EXPECT_EQ(tree.GetChildItem(m_banks), m_icbc);
    EXPECT_EQ(tree.GetParentItem(m_icbc), m_banks);
    EXPECT_EQ(tree.GetParentItem(m_industry), nullptr);
    EXPECT_TRUE(tree.ItemHasChildren(m_banks));
    EXPECT_FALSE(tree.ItemHasChildren(m_estate));
    EXPECT_STREQ(tree.GetItemText(m_ccb), "建设银行");
    EXPECT_EQ(tree.GetItemData(m_banks), 100u);

    // First, sorted and after-a-sibling insertion.
    HTREEITEM first = tree.InsertItem("A", m_banks, TVI_FIRST);
    EXPECT_EQ(tree.GetChildItem(m_banks), first);
    // Inserted in the wrong order on purpose: "b" goes in first, so "a" can only end up ahead of
    // it by sorting.
    HTREEITEM b = tree.InsertItem("b", m_region, TVI_SORT);
    HTREEITEM a = tree.InsertItem("a", m_region, TVI_SORT);
    EXPECT_EQ(tree.GetChildItem(m_region), a);
    EXPECT_EQ(tree.GetNextSiblingItem(a), b);
    HTREEITEM afterIcbc = tree.InsertItem("x", m_banks, m_icbc);
    EXPECT_EQ(tree.GetNextSiblingItem(m_icbc), afterIcbc);

    // Deleting a branch tells the parent about every item in it; its handles die with it.
    m_parent.notes.clear();
    EXPECT_TRUE(tree.DeleteItem(m_banks));
    // Five notices: 银行 itself, its two original children, and the "A" and "x" added above.
    EXPECT_EQ(m_parent.Count(TVN_DELETEITEM), 5);
    EXPECT_FALSE(tree.DeleteItem(m_icbc));
    EXPECT_STREQ(tree.GetItemText(m_icbc), "");
    EXPECT_EQ(tree.GetChildItem(m_industry), m_estate);
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetRootItem(), nullptr);
}

TEST_F(TreeCtrlTest, ExpandingByButtonKeysAndProgram) {
    CTreeCtrl tree;
    MakeTree(tree);
    EXPECT_EQ(tree.GetNextVisibleItem(m_industry), m_region);  // collapsed: children hidden
    // The button of 行业 sits left of its label.
    CRect label;
    tree.GetItemRect(m_industry, &label, TRUE);
    // Ten pixels left of the text, at mid-height of the row, lands on the button and not on the
    // label.
    headless::ClickClient(tree.m_hWnd, POINT{label.left - 10, (label.top + label.bottom) / 2});
    Drain();
    EXPECT_TRUE(tree.GetItemState(m_industry, TVIS_EXPANDED));
    EXPECT_EQ(tree.GetNextVisibleItem(m_industry), m_banks);
    EXPECT_EQ(m_parent.Codes({TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}),
              (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    EXPECT_EQ(m_parent.Last(TVN_ITEMEXPANDED)->action, TVE_EXPAND);
    EXPECT_EQ(m_parent.Last(TVN_ITEMEXPANDED)->newItem, m_industry);

    // Double click on 银行 expands it; Left collapses it again; a refused expansion stays closed.
    headless::DoubleClick(headless::ClientToScreenPt(tree.m_hWnd, LabelPoint(tree, m_banks)));
    Drain();
    EXPECT_TRUE(tree.GetItemState(m_banks, TVIS_EXPANDED));
    EXPECT_EQ(m_parent.Count(NM_DBLCLK), 1);
    tree.SetFocus();
    // The arrow keys act on the caret item, so 银行 is made the caret before Left is pressed.
    tree.SelectItem(m_banks);
    headless::PressKey(VK_LEFT);
    Drain();
    EXPECT_FALSE(tree.GetItemState(m_banks, TVIS_EXPANDED));
    headless::PressKey(VK_LEFT);  // a collapsed item: Left goes to the parent
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_industry);
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        // A nonzero result to TVN_ITEMEXPANDING refuses the expansion; other notices fall through
        // to the default.
        if (h->code == TVN_ITEMEXPANDING) return 1;
        return std::nullopt;
    };
    EXPECT_FALSE(tree.Expand(m_region, TVE_EXPAND));
    EXPECT_FALSE(tree.GetItemState(m_region, TVIS_EXPANDED));
    m_parent.answer = nullptr;

    // Programmatic expanding of an item expanded once before sends nothing, as on Windows.
    m_parent.notes.clear();
    // The double click above already expanded 银行 once, and its children are still there, so no
    // notice is expected.
    EXPECT_TRUE(tree.Expand(m_banks, TVE_EXPAND));
    EXPECT_EQ(m_parent.Count(TVN_ITEMEXPANDING), 0);
    // Collapsing hides the caret's item: the caret moves to the collapsed item.
    tree.SelectItem(m_ccb);
    // 建设银行 lies two levels below 行业, so this checks that the caret moves up to the collapsed item
    // and not merely to its direct parent.
    EXPECT_TRUE(tree.Expand(m_industry, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), m_industry);
    // Collapse-reset removes the children.
    EXPECT_TRUE(tree.Expand(m_banks, TVE_COLLAPSE | TVE_COLLAPSERESET));
    EXPECT_EQ(tree.GetChildItem(m_banks), nullptr);
    // With the children gone the expanded-once mark is cleared too, so the item no longer counts
    // as one expanded before.
    EXPECT_FALSE(tree.GetItemState(m_banks, TVIS_EXPANDEDONCE));
}

TEST_F(TreeCtrlTest, AClickIsReportedBeforeTheSelectionChanges) {
    CTreeCtrl tree;
    MakeTree(tree);
    // Selecting another item first makes the click a real change; the log is then cleared so that
    // this selection's own notices do not enter the comparison.
    tree.SelectItem(m_region);
    m_parent.notes.clear();
    headless::ClickClient(tree.m_hWnd, LabelPoint(tree, m_mine));
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_mine);
    EXPECT_EQ(m_parent.Codes({NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}),
              (std::vector<UINT>{NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}));
    // The snapshot proves the order from the control's side: while NM_CLICK was being delivered,
    // 地区 was still selected.
    EXPECT_EQ(m_parent.Last(NM_CLICK)->selectedAtTheTime, m_region);
    const TreeCtrlTestNote* changed = m_parent.Last(TVN_SELCHANGED);
    EXPECT_EQ(changed->oldItem, m_region);
    EXPECT_EQ(changed->newItem, m_mine);
    EXPECT_EQ(changed->action, TVC_BYMOUSE);

    // The parent may refuse; keys move the caret over visible items.
    m_parent.answer = [&](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == TVN_SELCHANGING && reinterpret_cast<NMTREEVIEW*>(h)->itemNew.hItem == m_industry)
            return 1;
        return std::nullopt;
    };
    headless::ClickClient(tree.m_hWnd, LabelPoint(tree, m_industry));
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_mine);
    m_parent.answer = nullptr;
    // 地区 is collapsed, so the visible row above 自选 is 地区 itself and not its child 上海.
    headless::PressKey(VK_UP);
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_region);
    EXPECT_EQ(m_parent.Last(TVN_SELCHANGED)->action, TVC_BYKEYBOARD);
    headless::PressKey(VK_RIGHT);  // expands
    headless::PressKey(VK_RIGHT);  // then goes to the first child
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_shanghai);
    headless::PressKey(VK_HOME);
    Drain();
    EXPECT_EQ(tree.GetSelectedItem(), m_industry);
    // Up, Right twice and Home make four key presses.
    EXPECT_GE(m_parent.Count(TVN_KEYDOWN), 4);
}

TEST_F(TreeCtrlTest, CheckBoxesToggleAfterTheClickNotice) {
    CTreeCtrl tree;
    MakeTree(tree, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    EXPECT_FALSE(tree.GetCheck(m_region));
    // With check boxes on, an item starts with state image 1, the unticked box, and not with 0.
    EXPECT_EQ(tree.GetItemState(m_region, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    CRect label;
    tree.GetItemRect(m_region, &label, TRUE);
    POINT box{label.left - 10, (label.top + label.bottom) / 2};  // the state icon before the label
    UINT flags = 0;
    // Confirms that the computed point really hits the state icon before the click relies on it.
    EXPECT_EQ(tree.HitTest(CPoint(box), &flags), m_region);
    EXPECT_EQ(flags, TVHT_ONITEMSTATEICON);
    m_parent.watched = m_region;
    headless::ClickClient(tree.m_hWnd, box);
    Drain();
    EXPECT_TRUE(tree.GetCheck(m_region));
    EXPECT_EQ(m_parent.Last(NM_CLICK)->checkAtTheTime, 1u);  // still unticked during NM_CLICK
    headless::PressKey(VK_SPACE);
    Drain();
    EXPECT_FALSE(tree.GetCheck(m_region));
    EXPECT_TRUE(tree.SetCheck(m_mine));
    EXPECT_TRUE(tree.GetCheck(m_mine));
}

TEST_F(TreeCtrlTest, LabelEditingKeepsTextOnlyWhenTheParentAccepts) {
    CTreeCtrl tree;
    MakeTree(tree, TVS_HASBUTTONS | TVS_EDITLABELS);
    // Accepts every finished edit; without a nonzero reply the tree would keep the old label.
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == TVN_ENDLABELEDIT) return 1;
        return std::nullopt;
    };
    CEdit* edit = tree.EditLabel(m_mine);
    ASSERT_TRUE(edit);
    // The upcast to CWnd first makes the dynamic_cast check the object's runtime type instead of
    // its declared one.
    EXPECT_NE(dynamic_cast<CEdit*>(static_cast<CWnd*>(edit)), nullptr);  // not a plain CWnd
    EXPECT_EQ(tree.GetEditControl()->m_hWnd, edit->m_hWnd);
    EXPECT_EQ(m_parent.Last(TVN_BEGINLABELEDIT)->text, "自选");
    edit->LimitText(4);
    headless::TypeGbk("新名字");  // four bytes fit: "新名"
    headless::PressKey(VK_RETURN);
    Drain();
    // The edit control is gone once editing ends, so the edit pointer must not be used from here
    // on.
    EXPECT_EQ(tree.GetEditControl(), nullptr);
    EXPECT_EQ(m_parent.Last(TVN_ENDLABELEDIT)->text, "新名");
    EXPECT_STREQ(tree.GetItemText(m_mine), "新名");
    EXPECT_EQ(::GetFocus(), tree.m_hWnd);

    // Escape cancels: the parent hears a null text and nothing changes.
    tree.EditLabel(m_mine);
    headless::TypeGbk("zz");
    headless::PressKey(VK_ESCAPE);
    Drain();
    EXPECT_EQ(m_parent.Last(TVN_ENDLABELEDIT)->text, "<null>");
    EXPECT_STREQ(tree.GetItemText(m_mine), "新名");
    // A parent that answers 0 keeps the old text.
    m_parent.answer = nullptr;
    tree.EditLabel(m_mine);
    headless::TypeGbk("q");
    // FALSE ends the edit without cancelling, so the typed text is offered to the parent, whose
    // default result of 0 rejects it.
    tree.EndEditLabelNow(FALSE);
    EXPECT_STREQ(tree.GetItemText(m_mine), "新名");
    // A second click on the selected item's label starts editing after the double-click time.
    tree.SelectItem(m_region);
    tree.SetFocus();
    UINT doubleClick = GetDoubleClickTime();
    // Shortened so that the wait is brief. The setting is not the tree's own, so the old value is
    // saved and put back for whatever runs next.
    SetDoubleClickTime(50);
    headless::ClickClient(tree.m_hWnd, LabelPoint(tree, m_region));
    PumpFor([&] { return tree.GetEditControl() != nullptr; }, 3000);
    SetDoubleClickTime(doubleClick);
    // TRUE cancels, which closes the editor before the next EditLabel call.
    tree.EndEditLabelNow(TRUE);
    // The parent may refuse to start.
    m_parent.answer = [](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code == TVN_BEGINLABELEDIT) return 1;
        return std::nullopt;
    };
    EXPECT_EQ(tree.EditLabel(m_region), nullptr);
}

TEST_F(TreeCtrlTest, EnsureVisibleExpandsAndScrolls) {
    CTreeCtrl tree;
    MakeTree(tree);
    HTREEITEM deep = nullptr;
    // The sixty items go under 上海, which is itself inside the collapsed 地区, so showing the last
    // one needs two expansions as well as scrolling.
    for (int i = 0; i < 60; ++i) deep = tree.InsertItem(("股票" + std::to_string(i)).c_str(), m_shanghai);
    int rows = static_cast<int>(tree.GetVisibleCount());
    ASSERT_GT(rows, 5);
    ASSERT_TRUE(tree.EnsureVisible(deep));
    EXPECT_TRUE(tree.GetItemState(m_region, TVIS_EXPANDED));
    EXPECT_TRUE(tree.GetItemState(m_shanghai, TVIS_EXPANDED));
    CRect r;
    EXPECT_TRUE(tree.GetItemRect(deep, &r, FALSE));
    CRect client;
    tree.GetClientRect(&client);
    EXPECT_LE(r.bottom, client.bottom);
    EXPECT_GT(tree.GetScrollPos(SB_VERT), 0);
    // 地区 can reach the top because more than sixty rows now follow it, far more than fit in the
    // window.
    EXPECT_TRUE(tree.SelectSetFirstVisible(m_region));
    EXPECT_EQ(tree.GetFirstVisibleItem(), m_region);
    tree.SetFocus();
    // A negative delta turns the wheel towards the user and scrolls down, so 地区 leaves the top
    // row.
    headless::Wheel(headless::ClientToScreenPt(tree.m_hWnd, POINT{50, 50}), -WHEEL_DELTA);
    Drain();
    EXPECT_NE(tree.GetFirstVisibleItem(), m_region);
    tree.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(tree.GetFirstVisibleItem(), m_industry);
}

TEST_F(TreeCtrlTest, DraggingAnItemAsksTheParentUnlessDisabled) {
    // The same gesture runs with dragging allowed and then disabled, so the style is the only
    // difference between the rounds.
    for (DWORD extra : {0u, static_cast<unsigned>(TVS_DISABLEDRAGDROP)}) {
        CTreeCtrl tree;
        MakeTree(tree, TVS_HASBUTTONS | extra);
        POINT start = headless::ClientToScreenPt(tree.m_hWnd, LabelPoint(tree, m_region));
        headless::MouseDown(start);
        // Fifteen pixels each way is meant to be far enough for a drag and not a shaky click.
        headless::MouseMove(POINT{start.x + 15, start.y + 15});
        headless::MouseUp(POINT{start.x + 15, start.y + 15});
        Drain();
        if (extra) {
            EXPECT_EQ(m_parent.Count(TVN_BEGINDRAG), 0);
            // With dragging disabled, the same press, move and release is reported as an ordinary
            // click.
            EXPECT_EQ(m_parent.Count(NM_CLICK), 1);
        } else {
            ASSERT_EQ(m_parent.Count(TVN_BEGINDRAG), 1);
            EXPECT_EQ(m_parent.Last(TVN_BEGINDRAG)->newItem, m_region);
            EXPECT_EQ(m_parent.Count(NM_CLICK), 0);
        }
        // The tree is destroyed before the next round builds another with the same id, and the
        // notices this causes are then cleared.
        tree.DestroyWindow();
        m_parent.notes.clear();
    }
}

TEST_F(TreeCtrlTest, CustomDrawColoursItemsAndBoldItemsUseABoldFont) {
    CTreeCtrl tree;
    MakeTree(tree);
    tree.SetItemState(m_region, TVIS_BOLD, TVIS_BOLD);
    m_parent.answer = [&](NMHDR* h) -> std::optional<LRESULT> {
        if (h->code != NM_CUSTOMDRAW) return std::nullopt;
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
        // Item stages are sent only if the parent asks for them here; without this reply the
        // colour below would never be set.
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec) == m_mine)
            cd->clrText = RGB(200, 0, 0);
        return CDRF_DODEFAULT;
    };
    CRect c;
    tree.GetClientRect(&c);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&mem, c.Width(), c.Height());
    // The old bitmap is kept so it can be selected back: bmp is destroyed before mem and must not
    // still be selected then.
    CBitmap* old = mem.SelectObject(&bmp);
    auto rec = std::make_shared<platform::DcRecorder>();
    mem.SetRecorder(rec);
    // The message draws straight into the given DC before it returns, so the recorder is complete
    // without draining the queue.
    tree.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.GetSafeHdc()), 4);
    mem.SelectObject(old);
    std::vector<platform::DrawCall> texts;
    for (auto& t : rec->CallsOf(platform::DrawKind::Text))
        if (!t.text.empty()) texts.push_back(t);
    // This must stop the test on failure, because the lines below index the list. Rows are drawn
    // top down: 行业 is 0, the bold 地区 is 1 and the red 自选 is 2.
    ASSERT_EQ(texts.size(), 3u);  // the three roots
    EXPECT_EQ(texts[1].fontWeight, FW_BOLD);
    EXPECT_EQ(texts[2].textColor, RGB(200, 0, 0));
    EXPECT_LT(texts[0].points[0].x, 60);
}

}  // namespace
