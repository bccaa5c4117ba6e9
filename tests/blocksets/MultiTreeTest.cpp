// The multi-select tree driven by scripted mouse and key input: selection, caret, anchor and
// the notifications its parent hears.
#include "src/blocksets/MultiTree.h"

#include "tests/blocksets/UiTestUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

namespace hl = uitest::hl;
constexpr UINT kMultiTreeTestTreeId = 4000;

// Records the tree's notifications (code and item) and can veto selection changes.
class Host : public CWnd {
public:
    struct Note {
        UINT code;
        HTREEITEM item;  // new item, else old item
    };
    std::vector<Note> notes;
    bool veto = false;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        // Custom-draw notes come with every repaint and carry another structure: only the
        // tree's own notes are kept.
        auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
        if (nm->hdr.idFrom == kMultiTreeTestTreeId && nm->hdr.code != NM_CUSTOMDRAW) {
            HTREEITEM item = nm->itemNew.hItem ? nm->itemNew.hItem : nm->itemOld.hItem;
            notes.push_back(Note{nm->hdr.code, item});
            if (veto && nm->hdr.code == TVN_SELCHANGING) {
                *pResult = 1;
                return TRUE;
            }
        }
        return CWnd::OnNotify(wParam, lParam, pResult);
    }
    int Count(UINT code) const {
        int n = 0;
        for (const Note& note : notes) n += note.code == code;
        return n;
    }
};

class MultiTreeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(100, 100, 400, 500),
                        nullptr, 0);
        m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                      CRect(0, 0, 300, 400), &m_host, kMultiTreeTestTreeId);
        for (const char* name : {"A", "B", "C", "D", "E"}) m_items[name] = m_tree.InsertItem(name);
        m_items["P"] = m_tree.InsertItem("P");
        m_items["P1"] = m_tree.InsertItem("P1", m_items["P"]);
        m_items["P2"] = m_tree.InsertItem("P2", m_items["P"]);
        m_tree.Expand(m_items["P"], TVE_EXPAND);
        m_tree.SetFocus();
        hl::PumpPending();
        m_host.notes.clear();
    }
    void TearDown() override {
        for (UINT vk : {VK_SHIFT, VK_CONTROL}) hl::KeyUp(vk);
        hl::PumpPending();
        m_tree.DestroyWindow();
        m_host.DestroyWindow();
        uitest::UiTest::TearDown();
    }

    // The selected visible items, by name, in order.
    std::string Selected() const {
        std::string out;
        for (HTREEITEM h = m_tree.FirstSelected(); h; h = m_tree.NextSelected(h))
            out += m_tree.GetItemText(h).GetString();
        return out;
    }
    std::string Caret() const {
        HTREEITEM caret = m_tree.GetSelectedItem();
        return caret ? m_tree.GetItemText(caret).GetString() : "-";
    }
    // A point on an item's label: its left or its right end by turns, so that two clicks in a
    // row on one item are not a double click.
    POINT LabelPt(const char* name) {
        CRect r;
        m_tree.GetItemRect(m_items.at(name), r, TRUE);
        m_leftEnd = !m_leftEnd;
        return hl::ClientToScreenPt(m_tree.GetSafeHwnd(),
                                    CPoint(m_leftEnd ? r.left + 1 : r.right - 2, r.CenterPoint().y));
    }
    // Empty space to the right of an item's label.
    POINT RightOf(const char* name, int x = 250, int dy = 0) const {
        CRect r;
        m_tree.GetItemRect(m_items.at(name), r, TRUE);
        return hl::ClientToScreenPt(m_tree.GetSafeHwnd(), CPoint(x, r.CenterPoint().y + dy));
    }
    void Click(const char* name, std::initializer_list<UINT> modifiers = {}) {
        for (UINT vk : modifiers) hl::KeyDown(vk);
        hl::Click(LabelPt(name));
        for (UINT vk : modifiers) hl::KeyUp(vk);
        hl::PumpPending();
    }
    void Key(UINT vk, std::initializer_list<UINT> modifiers = {}) {
        for (UINT m : modifiers) hl::KeyDown(m);
        hl::PressKey(vk);
        for (UINT m : modifiers) hl::KeyUp(m);
        hl::PumpPending();
    }

    Host m_host;
    CMultiTree m_tree;
    std::map<std::string, HTREEITEM> m_items;
    bool m_leftEnd = false;
};

TEST_F(MultiTreeTest, ClicksWithShiftAndCtrl) {
    Click("A");
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(Caret(), "A");
    Click("D", {VK_SHIFT});
    EXPECT_EQ(Selected(), "ABCD");
    EXPECT_EQ(Caret(), "D");
    // Ctrl-click on a selected item that is not the caret: it alone is deselected and becomes
    // the caret.
    m_host.notes.clear();
    Click("B", {VK_CONTROL});
    EXPECT_EQ(Selected(), "ACD");
    EXPECT_EQ(Caret(), "B");
    ASSERT_EQ(m_host.Count(NM_CLICK), 1);
    for (const Host::Note& note : m_host.notes)
        if (note.code == NM_CLICK) {
            EXPECT_EQ(note.item, m_items["B"]);
        }
    // Ctrl-click again selects it back.
    Click("B", {VK_CONTROL});
    EXPECT_EQ(Selected(), "ABCD");
    // A plain click keeps only that item.
    Click("C");
    EXPECT_EQ(Selected(), "C");
    EXPECT_EQ(Caret(), "C");
    EXPECT_EQ(m_tree.m_hAnchor, nullptr);
}

TEST_F(MultiTreeTest, ArrowsWithShiftAndCtrl) {
    Click("A");
    for (int i = 0; i < 3; ++i) Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(Selected(), "ABCD");
    EXPECT_EQ(Caret(), "D");
    EXPECT_EQ(m_tree.m_hAnchor, m_items["A"]);
    // Ctrl-Down moves the caret without selecting; the selection stays.
    Key(VK_DOWN, {VK_CONTROL});
    EXPECT_EQ(Caret(), "E");
    EXPECT_EQ(Selected(), "ABCD");
    // Shift-Up from there runs from the anchor.
    Key(VK_UP, {VK_SHIFT});
    EXPECT_EQ(Selected(), "ABCD");
    // A plain arrow starts afresh.
    Key(VK_DOWN);
    EXPECT_EQ(Selected(), "E");
    EXPECT_EQ(Caret(), "E");
    EXPECT_EQ(m_tree.m_hAnchor, nullptr);
}

TEST_F(MultiTreeTest, CollapsingDeselectsHiddenItemsAndTheCaretInside) {
    Click("P1");
    Click("P2", {VK_CONTROL});
    EXPECT_EQ(Selected(), "P1P2");
    EXPECT_EQ(Caret(), "P2");
    m_tree.Expand(m_items["P"], TVE_COLLAPSE);
    hl::PumpPending();
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(Caret(), "-");
    m_tree.Expand(m_items["P"], TVE_EXPAND);
    EXPECT_EQ(Selected(), "");
    // With the parent selected too, the caret inside goes to it.
    Click("P");
    Click("P1", {VK_CONTROL});
    m_tree.Expand(m_items["P"], TVE_COLLAPSE);
    EXPECT_EQ(Selected(), "P");
}

TEST_F(MultiTreeTest, BandSelectsTheRowsItCovers) {
    Click("E");
    m_host.notes.clear();
    uitest::Steps steps({
        [&] {
            hl::MouseDown(RightOf("A"));
            hl::MouseMove(RightOf("C", 200));
        },
        [&] { hl::MouseUp(RightOf("C", 200)); },
    });
    EXPECT_TRUE(hl::PumpUntil([&] { return steps.Done(); }));
    hl::PumpPending();
    EXPECT_EQ(Selected(), "ABC");
    ASSERT_EQ(m_host.Count(NM_CLICK), 1);
    EXPECT_EQ(m_host.notes.back().item, nullptr);
}

TEST_F(MultiTreeTest, BandWithCtrlInvertsThePreselectionItCovers) {
    Click("B");
    std::string whileOver;
    std::string afterLeaving;
    uitest::Steps steps({
        [&] {
            hl::KeyDown(VK_CONTROL);
            hl::MouseDown(RightOf("A"));
            hl::MouseMove(RightOf("C", 200));
        },
        [&] {
            whileOver = Selected();
            hl::MouseMove(RightOf("A", 200, 3));
        },
        [&] {
            afterLeaving = Selected();
            hl::MouseUp(RightOf("A", 200, 3));
            hl::KeyUp(VK_CONTROL);
        },
    });
    EXPECT_TRUE(hl::PumpUntil([&] { return steps.Done(); }));
    hl::PumpPending();
    EXPECT_EQ(whileOver, "AC");
    EXPECT_EQ(afterLeaving, "AB");
}

TEST_F(MultiTreeTest, EscapeAndPlainClicksOnEmptySpaceClearTheSelection) {
    Click("A");
    Click("C", {VK_SHIFT});
    uitest::Steps steps({
        [&] {
            hl::KeyDown(VK_SHIFT);
            hl::MouseDown(RightOf("D"));
            hl::MouseMove(RightOf("E", 200));
        },
        [&] { hl::PressKey(VK_ESCAPE); },
        [&] {
            hl::KeyUp(VK_SHIFT);
            hl::MouseUp(RightOf("E", 200));
        },
    });
    EXPECT_TRUE(hl::PumpUntil([&] { return steps.Done(); }));
    hl::PumpPending();
    EXPECT_EQ(Selected(), "");

    Click("A");
    Click("B", {VK_CONTROL});
    m_host.notes.clear();
    hl::Click(RightOf("D"));
    hl::PumpPending();
    EXPECT_EQ(Selected(), "");
    ASSERT_EQ(m_host.Count(NM_CLICK), 1);
    EXPECT_EQ(m_host.notes.back().item, nullptr);
}

TEST_F(MultiTreeTest, SwitchingMultiSelectionOffKeepsTheCaret) {
    Click("A");
    Click("E", {VK_SHIFT});
    EXPECT_EQ(Selected(), "ABCDE");
    EXPECT_EQ(m_tree.CountSelected(), 5u);
    EXPECT_EQ(m_tree.EnableMultiSelect(FALSE), TRUE);
    EXPECT_EQ(Selected(), "E");
    EXPECT_EQ(m_tree.EnableMultiSelect(TRUE), FALSE);
    // A caret that is not selected: nothing stays selected.
    m_tree.MarkRange(m_items["A"], m_items["C"], FALSE);
    m_tree.ChangeSelection(m_items["E"], 0, TVIS_SELECTED);
    EXPECT_EQ(Selected(), "ABC");
    m_tree.EnableMultiSelect(FALSE);
    EXPECT_EQ(Selected(), "");
}

TEST_F(MultiTreeTest, NotificationsAndAVeto) {
    Click("A");
    m_host.notes.clear();
    EXPECT_TRUE(m_tree.ChangeSelection(m_items["C"], TVIS_SELECTED, TVIS_SELECTED));
    ASSERT_EQ(m_host.notes.size(), 2u);
    EXPECT_EQ(m_host.notes[0].code, TVN_SELCHANGING);
    EXPECT_EQ(m_host.notes[1].code, TVN_SELCHANGED);
    EXPECT_EQ(m_host.notes[1].item, m_items["C"]);
    // The parent says no: nothing changes and the call fails.
    m_host.veto = true;
    EXPECT_FALSE(m_tree.ChangeSelection(m_items["D"], TVIS_SELECTED, TVIS_SELECTED));
    EXPECT_FALSE(m_tree.ChangeSelection(m_items["C"], 0, TVIS_SELECTED));
    EXPECT_EQ(Selected(), "AC");
    m_host.veto = false;
    // Focus moves alone; state queries see it.
    EXPECT_TRUE(m_tree.SetFocusItem(m_items["D"]));
    EXPECT_EQ(Caret(), "D");
    EXPECT_EQ(Selected(), "AC");
    EXPECT_EQ(m_tree.SelectionState(m_items["D"], TVIS_FOCUSED | TVIS_SELECTED), TVIS_FOCUSED);
    EXPECT_EQ(m_tree.SelectionState(m_items["A"], TVIS_FOCUSED | TVIS_SELECTED), TVIS_SELECTED);
    EXPECT_TRUE(m_tree.SetFocusItem(nullptr));
    EXPECT_EQ(Caret(), "-");
    EXPECT_FALSE(m_tree.SetFocusItem(nullptr));
    // FocusSingle: only that item, and the caret.
    m_tree.FocusSingle(m_items["B"]);
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(Caret(), "B");
    CTypedPtrList<CPtrList, HTREEITEM> list;
    m_tree.CollectSelected(list);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(MultiTreeTest, APressThatMovesBecomesADrag) {
    Click("A");
    m_host.notes.clear();
    POINT from = LabelPt("B");
    hl::MouseDown(from);
    hl::MouseMove(POINT{from.x + 30, from.y + 30});
    hl::MouseUp(POINT{from.x + 30, from.y + 30});
    hl::PumpPending();
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(m_host.Count(TVN_BEGINDRAG), 1);
    EXPECT_EQ(m_host.Count(NM_CLICK), 0);
}

}  // namespace
