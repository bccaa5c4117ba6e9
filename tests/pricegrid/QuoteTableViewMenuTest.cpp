// The quote-table view's right-button menus, command routing, marks with their dialogs and
// tips, and the typed-text board entry.

#include "QuoteTableViewFixture.h"

#include "src/pricegrid/UserDefMarkDlg.h"
#include "src/shellhost/XInfoTip.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/UserDefMark.h"

#include "outside/bcmenu/BCMenu.h"
#include "platform/afx/Edit.h"
#include "platform/controls/ListCtrl.h"
#include "platform/user/Display.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"

#include <deque>
#include <set>
#include <functional>
#include <string>
#include <vector>

using namespace qtview;

namespace {

// Answers the modal dialogs of this thread: the newest open dialog goes to the first step
// that takes its kind; that step runs once (it ends the dialog itself) and may open further
// dialogs, which later steps answer.
class DialogScript {
public:
    // One expected dialog. `takes` decides by type whether this step may answer the dialog, and
    // `act` drives it and must end it, or the DoModal under test never returns.
    struct Step {
        std::function<bool(CDialog*)> takes;
        std::function<void(CDialog*)> act;
    };
    // The timer belongs to the thread and not to a window, so its ticks arrive through whichever
    // message loop is running, including the one inside DoModal. The script must therefore exist
    // before the call that opens the dialog. Since `s_current` holds a single pointer, two scripts
    // must not overlap, and for that reason the tests put each one in its own block.
    explicit DialogScript(std::vector<Step> steps) : m_steps(steps.begin(), steps.end()) {
        s_current = this;
        m_timer = ::SetTimer(nullptr, 0, 5, &DialogScript::Tick);
    }
    // Clearing `s_current` after killing the timer makes a tick that was already queued return at
    // its first check instead of reaching a dead script.
    ~DialogScript() {
        ::KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    // Counts the steps not yet taken. A test that expects no dialog gives one step and checks that
    // it is still here, so a dialog that opens by mistake is answered and reported rather than
    // hanging the run.
    size_t Left() const { return m_steps.size(); }

private:
    // A timer callback carries no user pointer, so the running script is found through
    // `s_current`. Each tick answers at most one dialog; while `act` pumps messages or opens
    // another modal dialog, further ticks enter this function again before the first has returned.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogScript* self = s_current;
        if (!self || self->m_steps.empty()) return;
        const std::vector<HWND> windows = shelltest::ThreadWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(*it));
            // WF_CONTINUEMODAL is set while the modal loop runs, so a dialog that is not modal, or
            // that has already been ended but not yet destroyed, is passed over.
            if (!dialog || !::IsWindowVisible(*it) || !(dialog->m_nFlags & WF_CONTINUEMODAL)) continue;
            // The step of this dialog is still running further up the stack, so the search goes on
            // to the other windows.
            if (self->m_handled.count(dialog)) continue;
            for (auto step = self->m_steps.begin(); step != self->m_steps.end(); ++step) {
                if (!step->takes(dialog)) continue;
                // The step is copied and erased before it runs. `act` can re-enter Tick, which may
                // erase from the deque itself, so neither the iterator nor a reference into the
                // deque could be relied on during the call.
                Step taken = *step;
                self->m_steps.erase(step);
                // Marked before `act` and unmarked after it, so nested ticks leave this dialog
                // alone and answer the ones it opens. After `act` the pointer serves merely as a
                // key and is not dereferenced, as the dialog has been ended by then.
                self->m_handled.insert(dialog);
                taken.act(dialog);
                self->m_handled.erase(dialog);
                return;
            }
            // The front dialog fits no remaining step, so the tick gives up instead of driving a
            // dialog that lies beneath it.
            return;
        }
    }
    static inline DialogScript* s_current = nullptr;
    std::deque<Step> m_steps;
    std::set<CDialog*> m_handled;  // dialogs whose step is running (they may open others)
    UINT_PTR m_timer = 0;
};

// A predicate for Step::takes. A dynamic_cast also accepts derived classes, so Is<CDialog> takes
// any dialog.
template <class T>
bool Is(CDialog* d) {
    return dynamic_cast<T*>(d) != nullptr;
}

// The text dialog: types text and presses 添加标记 (null: presses 删除标记).
DialogScript::Step TypeMark(const char* text, std::string* caption = nullptr, std::string* button = nullptr) {
    // The lambda copies the two pointers, not the strings, so `caption` and `button` must outlive
    // the script. Both are read before the button press, because that press may end the dialog.
    return {Is<CAddUserDefMarkDlg>, [=](CDialog* d) {
                CString s;
                if (caption) {
                    d->GetWindowText(s);
                    *caption = s.GetString();
                }
                if (button) {
                    d->GetDlgItem(IDOK)->GetWindowText(s);
                    *button = s.GetString();
                }
                if (text) {
                    d->SetDlgItemText(pricegrid::IDC_MARK_TEXT_EDIT, text);
                    // Sending the command is a synchronous button press: when it returns, the
                    // dialog has already accepted or refused the text.
                    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                } else {
                    d->SendMessage(WM_COMMAND, MAKEWPARAM(pricegrid::IDC_MARK_DELETE, BN_CLICKED), 0);
                }
            }};
}

// The program's menu pictures, registered as the terminal registers them.
void RegisterProgramPictures() {
    testsupport::InstallSkinImages();
    HINSTANCE program = platform::ui::ResourceLibrary(nullptr);
    // Each file is registered under the same number as its bitmap resource, so 237 is served from
    // menu_237.bmp below the program's folder.
    for (int bitmap : {237, 238, 239, 271, 272, 347, 348, 350}) {
        CString path;
        path.Format("%sdefinesys\\mktdesk\\menu_%d.bmp", g_MyExePath, bitmap);
        platform::ui::SetImageResourceFile(program, RT_BITMAP, MAKEINTRESOURCE(bitmap), path.GetString());
    }
}

// Adds a child view that records the commands the table forwards, and a mark store for the stock
// ids 600000 to 600005, to the base fixture.
class QuoteTableMenuTest : public QuoteTableViewTest {
protected:
    void SetUp() override {
        QuoteTableViewTest::SetUp();
        RegisterProgramPictures();
        child_ = std::make_unique<ScopedChildView>();
        ASSERT_TRUE(child_->child.CreateEx(0, nullptr, "child", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // Logs the low word of each WM_COMMAND, the command id, in order of arrival. The handler
        // captures this fixture, so TearDown has to remove it before the window goes.
        child_->child.onMessage = [this](UINT message, WPARAM wParam, LPARAM) {
            if (message == WM_COMMAND) sent.push_back(static_cast<UINT>(LOWORD(wParam)));
        };
        // Clears the six test ids here and again in TearDown, so no test begins with marks that
        // the store already held for them.
        for (int i = 0; i < 6; ++i) marks.Delete(600000 + i);
    }
    void TearDown() override {
        // The marks go first, then the base fixture is torn down, and the child window last, so
        // that it still exists while the base class cleans up.
        for (int i = 0; i < 6; ++i) marks.Delete(600000 + i);
        QuoteTableViewTest::TearDown();
        child_->child.onMessage = nullptr;
        child_->child.DestroyWindow();
        child_.reset();
    }
    // A view showing the favourites with three rows and the row mark store.
    CQuoteTableView* MakeRows(int layoutType = 0) {
        parent.ShowWindow(SW_SHOW);
        views.push_back(std::make_unique<CQuoteTableView>());
        CQuoteTableView* v = views.back().get();
        // The layout type is set before Create, so the view is already inside or outside a layout
        // when its window is made.
        v->set_layout_view_type(layoutType);
        EXPECT_TRUE(v->Create(CRect(0, 0, 800, 400), &parent, 100));
        v->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 400));
        v->OnSelNonSystemGroup("自选", "自选");
        // The store belongs to the fixture, and the grid just points to it. It is set before Load,
        // so the rows load with this store in place.
        v->m_Grid.m_pMarkMng = &marks;
        v->m_Grid.Load();
        for (int i = 0; i < 3; ++i) {
            CGridLine* line = v->m_Grid.Line(i);
            line->m_lStockID = 600000 + i;
            std::snprintf(line->m_szName, sizeof line->m_szName, "股票%d", i);
            line->m_lMarkType = 0;
        }
        v->m_Grid.m_nShowRows = 3;
        // Row 1 starts out selected, so a command that acts on the selected row reaches stock
        // 600001 unless a test selects another.
        v->m_Grid.m_nSelRow = 1;
        v->Invalidate(FALSE);
        // Lets the pending paint run before the test goes on.
        hl::PumpPending();
        return v;
    }
    // A client point at half the row's height and 300 pixels from its left edge.
    CPoint RowPoint(CQuoteTableView* v, int row) {
        const CRect rc = v->m_Grid.Pos2Rect(row);
        return CPoint(rc.left + 300, (rc.top + rc.bottom) / 2);
    }
    // The middle of the column, two pixels below the grid's top edge. The column edges must be up
    // to date, so a test that changes the columns has to lay the view out again first.
    CPoint HeaderPoint(CQuoteTableView* v, int column) {
        const CGridField* f = v->m_Grid.GetField(column);
        return CPoint((f->m_nLeft + f->m_nRight) / 2, v->m_Grid.m_rect.top + 2);
    }

    std::unique_ptr<ScopedChildView> child_;
    // Command ids that reached the child view, oldest first. Tests clear it before each command
    // they check.
    std::vector<UINT> sent;
    UserDefMarkManger marks;
};

// Sends each command to a table outside a layout and to one inside it. Outside, the 300xx commands
// listed with an id reach the child view unchanged, while 30011, 32793 and 32862 do not reach it.
// Inside a layout none of the ten does.
TEST_F(QuoteTableMenuTest, CommandRoutingInsideAndOutsideALayout) {
    struct Case {
        UINT command;
        std::vector<UINT> outside;  // sent to the child view outside a layout
        bool toChildInLayout;
    };
    const Case cases[] = {
        {30010, {30010}, false}, {30012, {30012}, false}, {30020, {30020}, false}, {30028, {30028}, false},
        {30029, {30029}, false}, {30030, {30030}, false}, {30031, {30031}, false}, {30011, {}, false},
        {32793, {}, false},      {32862, {}, false},
    };
    for (int layout : {0, 1}) {
        CQuoteTableView* v = MakeRows(layout);
        for (const Case& c : cases) {
            sent.clear();
            v->SendMessage(WM_COMMAND, c.command, 0);
            EXPECT_EQ(sent, layout ? std::vector<UINT>{} : c.outside) << c.command << " layout " << layout;
        }
        // 30006 is the Tab key, 30007 the ']' key.
        v->TabWnd()->SetCurSel(1);
        v->SendMessage(WM_COMMAND, 30007, 0);
        EXPECT_EQ(v->TabWnd()->GetCurSel(), 2) << layout;
        // Marks work in both (the board switch reloaded the page: its rows again).
        v->m_Grid.m_nShowRows = 3;
        v->m_Grid.Line(0)->m_lStockID = 600000;
        v->m_Grid.m_nSelRow = 0;
        // The mark type is the command id less 32782: 32785 gives type 3, and 32782 itself gives
        // 0, which removes the mark.
        v->SendMessage(WM_COMMAND, 32785, 0);
        EXPECT_EQ(v->m_Grid.Line(0)->m_lMarkType, 3) << layout;
        v->SendMessage(WM_COMMAND, 32782, 0);
        EXPECT_EQ(v->m_Grid.Line(0)->m_lMarkType, 0) << layout;
        // The batch dialog opens outside layouts only.
        int opened = 0;
        {
            // Takes any dialog at all and cancels it, so the count shows whether the command
            // opened one, whatever its class.
            DialogScript script({{Is<CDialog>, [&](CDialog* d) {
                                      ++opened;
                                      d->EndDialog(IDCANCEL);
                                  }}});
            v->SendMessage(WM_COMMAND, 33016, 0);
            // Keeps the loop going for a while with the script still alive, so a dialog that opens
            // late would be answered and counted too.
            hl::PumpPending(100);
        }
        EXPECT_EQ(opened, layout ? 0 : 1);
    }
}

// Opens the row menu for rows in different classes and with different marks, and reads the menu's
// state while it is up. Item 30030 is enabled for the two classes of the user's own groups and
// disabled for the industry and system ones.
TEST_F(QuoteTableMenuTest, RowMenuStateByGroupAndMark) {
    struct Case {
        const char* cls;
        const char* grp;
        LONG mark;
        bool deleteEnabled;
        // The id of the ticked mark item, or 0 for none. A row with mark 0 expects 0 and not
        // 32782, so the item that clears a mark is not ticked.
        UINT checked;
    };
    const Case cases[] = {
        {"自选", "自选", 0, true, 0},
        {"自定义", "我的", 3, true, 32785},
        {"行业", "银行", 7, false, 32789},
        {"系统板块类", "沪深A股", 6, false, 32788},
    };
    CQuoteTableView* v = MakeRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        v->m_Grid.m_Group.m_strClassName = c.cls;
        v->m_Grid.Line(2)->m_lMarkType = c.mark;
        UINT checked = 0;
        bool deleteEnabled = false;
        bool highlighted = false;
        int shown = 0;
        {
            // Stands in for the user while a popup menu is tracked: the callback sees the finished
            // menu, and its return value becomes the choice. Returning 0 chooses nothing, so these
            // cases change no mark.
            platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
                ++shown;
                deleteEnabled = !(m.GetMenuState(30030, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
                // With FALSE as its second argument the call returns the default item's id, not
                // its position.
                highlighted = ::GetMenuDefaultItem(m.GetSafeHmenu(), FALSE, 0) == 30028;
                CMenu* sub = nullptr;
                // The marks submenu is found by looking for an item that has a submenu, so the
                // test does not depend on its position.
                for (UINT i = 0; i < m.GetMenuItemCount(); ++i)
                    if (m.GetSubMenu(static_cast<int>(i))) sub = m.GetSubMenu(static_cast<int>(i));
                if (sub)
                    for (UINT id = 32782; id <= 32790; ++id)
                        if (sub->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) checked = id;
                return 0;
            });
            v->OnMyRButtonUp(0, RowPoint(v, 2));
        }
        EXPECT_EQ(shown, 1);
        // MakeRows selected row 1, so 2 here shows that the right click moved the selection to the
        // row under the pointer.
        EXPECT_EQ(v->m_Grid.m_nSelRow, 2);
        EXPECT_EQ(deleteEnabled, c.deleteEnabled);
        EXPECT_EQ(checked, c.checked);
        EXPECT_TRUE(highlighted);
    }
    // A release of the right button over a row: its choice comes back as a command.
    v->m_Grid.Line(2)->m_lMarkType = 0;
    {
        platform::ui::ScopedPopupMenuResponder r([](const CMenu&) -> UINT { return 32784; });
        const CPoint pt = RowPoint(v, 2);
        // This time the whole path is run: the window message, the menu, and the chosen 32784
        // coming back as a command. That command may be queued, so messages are pumped before the
        // result is read.
        v->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
    hl::PumpPending();
    EXPECT_EQ(v->m_Grid.Line(2)->m_lMarkType, 2);
    // The mark has to be in the store as well as on the line: 32784 less 32782 is type 2.
    EXPECT_EQ(marks.GetFromStockId(600002), 2);
    // Items with the program's pictures.
    for (UINT id : {30012u, 30028u, 30029u, 30031u}) {
        MENUITEMINFO info{};
        // GetMenuItemInfo fails unless cbSize is filled in, and it returns just the members named
        // in fMask.
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        ASSERT_TRUE(::GetMenuItemInfo(v->RowMenu()->GetSafeHmenu(), id, FALSE, &info)) << id;
        EXPECT_NE(info.hbmpItem, nullptr) << id;
    }
    // Inside a layout the short menu: the marks, 30028, 30029, 30030 and 33016.
    v->set_layout_view_type(1);
    // RowMenu follows the layout type at the time of the call: five items inside a layout, sixteen
    // once the type is set back to 0.
    ASSERT_NE(v->RowMenu(), nullptr);
    EXPECT_EQ(v->RowMenu()->GetMenuItemCount(), 5u);
    v->set_layout_view_type(0);
    EXPECT_EQ(v->RowMenu()->GetMenuItemCount(), 16u);
}

// Right-clicks a column header and picks another column from the menu. The two must trade places
// together with their values in the rows, and the sort must follow its data.
TEST_F(QuoteTableMenuTest, HeaderMenuExchangesColumnsWithTheirValuesAndSort) {
    CQuoteTableView* v = MakeRows();
    CGridModule& grid = v->m_Grid;
    const int count = grid.GetFieldCount();
    ASSERT_GE(count, 8);
    int shown = 0;
    std::vector<UINT> ids;
    UINT grayed = 0;
    UINT answer = 0;
    // Records the item ids and the grayed one each time a menu opens, then answers with whatever
    // `answer` holds at that moment, so one responder serves the whole test.
    platform::ui::ScopedPopupMenuResponder r([&](const CMenu& m) -> UINT {
        ++shown;
        ids.clear();
        for (UINT i = 0; i < m.GetMenuItemCount(); ++i) {
            ids.push_back(m.GetMenuItemID(static_cast<int>(i)));
            if (m.GetMenuState(i, MF_BYPOSITION) & MF_GRAYED) grayed = ids.back();
        }
        return answer;
    });
    // Columns 0 and 1 offer no menu; nor does another column set.
    v->OnMyRButtonUp(0, HeaderPoint(v, 0));
    v->OnMyRButtonUp(0, HeaderPoint(v, 1));
    EXPECT_EQ(shown, 0);
    v->m_Grid.SetType(1);
    v->OnMyRButtonUp(0, HeaderPoint(v, 2));
    EXPECT_EQ(shown, 0);
    v->m_Grid.SetType(0);
    // Lays the columns out again after the change of column set, because HeaderPoint computes the
    // click from the column edges.
    v->Resize(800, 400, 0, 1);

    const short id5 = grid.GetField(5)->m_nFieldID;
    const short id7 = grid.GetField(7)->m_nFieldID;
    // Two distinct values make the exchange visible: 5.5 starts in column 5 and must end in column
    // 7, and 7.5 goes the other way.
    grid.Line(0)->m_fValue[5] = 5.5f;
    grid.Line(0)->m_fValue[7] = 7.5f;
    grid.m_nSortCol = 7;
    answer = 7;
    v->OnMyRButtonUp(0, HeaderPoint(v, 5));
    EXPECT_EQ(shown, 1);
    // The item ids are column indexes running from 4 to count - 1, which makes count - 4 items.
    // The clicked column, 5, is listed but grayed.
    ASSERT_EQ(ids.size(), static_cast<size_t>(count - 4));
    EXPECT_EQ(ids.front(), 4u);
    EXPECT_EQ(grayed, 5u);
    EXPECT_EQ(grid.GetField(5)->m_nFieldID, id7);
    EXPECT_EQ(grid.GetField(7)->m_nFieldID, id5);
    EXPECT_EQ(grid.Line(0)->m_fValue[5], 7.5f);
    EXPECT_EQ(grid.Line(0)->m_fValue[7], 5.5f);
    EXPECT_EQ(grid.m_nSortCol, 5);  // the sort stays on the same data
    // The chosen order is kept at once: a table made now, as at the next start after a kill,
    // shows it.
    {
        CQuoteTableModule next;
        next.SetType(0);
        ASSERT_EQ(next.GetFieldCount(), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(next.GetField(i)->m_nFieldID, grid.GetField(i)->m_nFieldID) << "column " << i;
    }

    // Only 3 < c < count trade places, and never with the clicked column.
    struct Case {
        int clicked, chosen;
        bool done;
    };
    // The limits apply to the chosen column. 5/3 fails as 3 is not above 3, 5/count lies one past
    // the last column, and 5/5 is the same column twice. 2/4 succeeds, so the clicked column
    // itself may lie below 4.
    for (const Case& c :
         {Case{5, 3, false}, Case{5, count, false}, Case{5, 5, false}, Case{2, 4, true}, Case{5, 0, false}}) {
        EXPECT_EQ(v->ExchangeColumns(c.clicked, c.chosen), c.done) << c.clicked << "/" << c.chosen;
    }
}

// Takes one text mark through its life: added by command 32789, edited with Control+Q, then
// deleted through the dialog. The selected row is 1, so the stock is 600001.
TEST_F(QuoteTableMenuTest, MarkTextByCommandAndControlQ) {
    CQuoteTableView* v = MakeRows();
    std::string caption;
    std::string button;
    // A new text mark.
    {
        DialogScript script({TypeMark("看多", &caption, &button)});
        v->OnComdMark(32789);
    }
    EXPECT_EQ(caption, "添加标记文本");
    EXPECT_EQ(button, "添加标记");
    EXPECT_EQ(v->m_Grid.Line(1)->m_lMarkType, 7);
    char text[512] = {};
    marks.GetDataText(600001, text);
    EXPECT_STREQ(text, "看多");
    // Control+Q edits it, pre-filled.
    {
        DialogScript script({TypeMark("看空", &caption, &button)});
        // Control goes down as real input, and pumping lets the key state change before 'Q' is
        // sent as a bare message. Without the held key the same message opens nothing, as the next
        // step checks.
        hl::KeyDown(VK_CONTROL);
        hl::PumpPending();
        v->SendMessage(WM_KEYDOWN, 'Q', 0);
        hl::KeyUp(VK_CONTROL);
        hl::PumpPending();
    }
    EXPECT_EQ(caption, "修改标记文本");
    EXPECT_EQ(button, "修改标记");
    marks.GetDataText(600001, text);
    EXPECT_STREQ(text, "看空");
    // 'Q' alone opens nothing.
    {
        // Should a dialog open after all, this step would close it and Left would drop to 0.
        DialogScript script({TypeMark(nullptr)});
        v->SendMessage(WM_KEYDOWN, 'Q', 0);
        EXPECT_EQ(script.Left(), 1u);
    }
    // Deleting the text clears the mark.
    {
        DialogScript script({TypeMark(nullptr)});
        v->OnComdMark(32789);
    }
    EXPECT_EQ(v->m_Grid.Line(1)->m_lMarkType, 0);
    EXPECT_EQ(marks.GetFromStockId(600001), 0);
    // Without a selected row nothing opens.
    v->m_Grid.m_nSelRow = 5;
    {
        // Row 5 lies beyond the three rows shown, so there is no stock to mark: neither the text
        // command nor the plain mark command 32783 may open a dialog.
        DialogScript script({TypeMark("x")});
        v->OnComdMark(32789);
        v->OnComdMark(32783);
        EXPECT_EQ(script.Left(), 1u);
    }
}

// The table's tips open to the right of the pointer, with their pointer at the balloon's left
// end: the tip of a cell at the table's left edge stands over the table, not off its left side.
TEST_F(QuoteTableMenuTest, TipsOpenToTheRightOfThePointer) {
    CQuoteTableView* v = MakeRows();
    ASSERT_NE(v->Tip(), nullptr);
    CGridLine* line = v->m_Grid.Line(0);
    const CRect mark(4, 22, 60, 43);
    // The rectangle is normally recorded when the row is drawn. Setting it by hand puts the cell
    // at the table's left edge, where a balloon opening to the left would hang over the side.
    line->m_rcMark = mark;
    CPoint pt = mark.CenterPoint();
    // A return of 1 means that the point lies in the cell and the tip has been set up; the relayed
    // mouse move below then starts it.
    ASSERT_EQ(v->OnMouseMoveLv2MarkCell(1, 0, pt), 1);
    CPoint screen = pt;
    v->ClientToScreen(&screen);
    platform::ui::InputMouseMove(screen);
    MSG msg{};
    msg.hwnd = v->m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(pt.x, pt.y);
    v->Tip()->RelayEvent(&msg);  // as the table's PreTranslateMessage relays it
    // The tip appears after a delay, so the test waits up to three seconds for the window to
    // become visible.
    ASSERT_TRUE(hl::PumpUntil([&] { return ::IsWindowVisible(v->Tip()->m_hWnd) != FALSE; }, 3000));
    CRect window;
    v->Tip()->GetWindowRect(&window);
    // The window starts 10 pixels left of the pointer and ends 10 pixels below it, so the balloon
    // stands above and to the right. The cell's centre is at x = (4 + 60) / 2 = 32, which puts the
    // balloon's left side 22 pixels inside the table's client area.
    EXPECT_EQ(window.left, screen.x - 10);
    EXPECT_EQ(window.bottom - 10, screen.y);
    EXPECT_GT(window.right, screen.x + 24);
    CRect table;
    v->GetWindowRect(&table);
    EXPECT_GT(window.left, table.left - 10);
    hl::PumpPending(50);  // the balloon paints itself
    EXPECT_TRUE(
        hl::SaveWindowPng(v->Tip()->m_hWnd, shelltest::PngFolder() + "/pricegrid_quote_table_tip.png"));
}

TEST_F(QuoteTableMenuTest, TipsOverTheNameAndMarkCells) {
    CQuoteTableView* v = MakeRows();
    CGridLine* line = v->m_Grid.Line(0);
    ASSERT_NE(v->Tip(), nullptr);
    // The cells the grid recorded when it drew the row.
    const CRect mark(60, 22, 120, 43);
    const CRect second(140, 22, 200, 43);
    line->m_rcMark = mark;
    line->m_rcSecond = second;
    CXInfoTip::TipToolInfo info;
    struct Case {
        LONG type;
        const char* text;
        int shown;
        const char* tip;
    };
    // A text mark, type 7, gives a tip made of the stock's name, the mark's text and the key hint.
    // A plain mark and no mark give neither a tip nor a registered tool.
    const Case cases[] = {
        {7, "看多", 1, "股票0 看多 (按CTRL+Q标记文字)"},
        {3, "", 0, nullptr},
        {0, "", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        marks.Delete(600000);
        if (c.type) marks.AddItem(600000, c.type, c.text);
        line->m_lMarkType = c.type;
        // Removes the tool left by the previous case, so the lookup below shows what this call
        // registered.
        v->Tip()->UnregisterTool(v);
        CPoint pt = second.CenterPoint();
        EXPECT_EQ(v->OnMouseMoveUserDefMarkCell(2, 0, pt), c.shown);
        EXPECT_EQ(v->Tip()->LookupTool(v->m_hWnd, info), c.tip != nullptr);
        if (c.tip) {
            EXPECT_EQ(Str(info.szText), c.tip);
        }
    }
    CPoint pt = mark.CenterPoint();
    EXPECT_EQ(v->OnMouseMoveLv2MarkCell(1, 0, pt), 1);
    ASSERT_TRUE(v->Tip()->LookupTool(v->m_hWnd, info));
    // The mark has been cleared by the last case, so the tip is the name and a space with no text
    // behind it.
    EXPECT_EQ(Str(info.szText), "股票0 ");
    // A line without a stock, or a point outside the cell: no tip.
    CPoint outside(mark.right + 400, mark.top);
    EXPECT_EQ(v->OnMouseMoveLv2MarkCell(1, 0, outside), 0);
    line->m_lStockID = 0;
    EXPECT_EQ(v->OnMouseMoveLv2MarkCell(1, 0, pt), 0);
}

// Types a board's code and checks the group, the sort and the tab that follow. Text that matches
// no board must leave the group as it was.
TEST_F(QuoteTableMenuTest, TypedBoardTextShowsTheBoardSorted) {
    CQuoteTableView* v = MakeRows();
    struct Case {
        const char* text;
        short index;      // the board shown; 0: the group is left as it was
        const char* cur;  // the view's group name afterwards
    };
    const Case cases[] = {
        {"61", 1, "上证Ａ股"}, {"67", 8, "沪深A股"}, {"68", 12, "中小板"}, {"612", 15, "创 业 板"},
        {"611", 13, "银行"},   {"65", 0, "银行"},    {"zzzz", 0, "银行"},  {"", 0, "银行"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from the same industry group on tab 3, so both a switch of board and
        // its absence can be seen afterwards.
        v->OnSelNonSystemGroup("行业", "银行");
        v->TabWnd()->SetCurSel(3);
        // The return value is 0 whether or not the text names a board, so the outcome has to be
        // read from the view.
        EXPECT_EQ(v->MakeGroupByInputStr(c.text), 0);
        EXPECT_EQ(Str(v->CurGroup()), c.cur);
        if (c.index == 0) {
            EXPECT_EQ(Str(v->CurClass()), "行业");
            EXPECT_EQ(Str(v->m_Grid.m_Group.m_strGroupName), "银行");
            EXPECT_EQ(v->m_Grid.m_nSortCol, 0);
            continue;
        }
        // A system board has no class name, so the industry class of the group shown before must
        // be gone.
        EXPECT_EQ(Str(v->CurClass()), "");
        EXPECT_EQ(v->m_Grid.m_Group.m_dwType, blocksets::SystemGroupOf(c.index).dwType);
        // The server sorts by 涨幅% and the arrow stands on the 涨幅% column.
        EXPECT_EQ(v->m_Grid.m_Group.m_nSortID, 63);
        // The direction is stored in a single char. The cast makes the comparison independent of
        // the char's sign: 0xFF is -1 there, the same descending direction as m_nSortDir.
        EXPECT_EQ(static_cast<unsigned char>(v->m_Grid.m_Group.m_cSortDir), 0xFF);
        // m_nSortCol is a position and not a field id, and columns can be exchanged, so the field
        // is looked up through the column.
        EXPECT_EQ(v->m_Grid.GetField(v->m_Grid.m_nSortCol)->m_nFieldID, 63);
        EXPECT_EQ(v->m_Grid.m_nSortDir, -1);
        EXPECT_EQ(v->TabWnd()->GetCurSel(), 0);
    }
}

// ---- the mark dialogs ----

class MarkDialogTest : public QuoteTableMenuTest {};

// The limit counts bytes, not characters: 510 are accepted and 511 refused. A refused text shows
// one message and leaves the dialog open; an empty text has a message of its own.
TEST_F(MarkDialogTest, TextLengthLimitInBytes) {
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });
    struct Case {
        std::string typed;
        bool closes;
        const char* message;
    };
    const std::string gbk510(255, '\0');
    std::string twoByte;
    // 255 characters of two bytes each make exactly 510 bytes, so adding a single 'a' goes over
    // the limit.
    for (int i = 0; i < 255; ++i) twoByte += "标";
    const Case cases[] = {
        {std::string(510, 'a'), true, nullptr},
        {std::string(511, 'a'), false, "标记文字不能大长，请您进行简要的描述后，再进行此操作!"},
        {twoByte, true, nullptr},
        {twoByte + "a", false, "标记文字不能大长，请您进行简要的描述后，再进行此操作!"},
        {"", false, "标记文字不能为空!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.size());
        boxes.clear();
        CAddUserDefMarkDlg dialog(&parent);
        // Neither IDOK nor IDCANCEL, so it cannot be mistaken for a result of DoModal.
        INT_PTR result = -5;
        bool stayed = false;
        {
            DialogScript script({{Is<CAddUserDefMarkDlg>, [&](CDialog* d) {
                                      d->SetDlgItemText(pricegrid::IDC_MARK_TEXT_EDIT, c.typed.c_str());
                                      d->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                      // EndDialog clears the flag but the window lives until
                                      // DoModal returns, so a window that still exists does not
                                      // prove a refusal. Both together show that the modal loop
                                      // goes on.
                                      stayed = ::IsWindow(d->m_hWnd) && (d->m_nFlags & WF_CONTINUEMODAL);
                                      // A refused dialog has to be cancelled here, or DoModal
                                      // would never return. This is why the refused cases end with
                                      // IDCANCEL.
                                      if (stayed) d->EndDialog(IDCANCEL);
                                  }}});
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        EXPECT_EQ(!stayed, c.closes);
        EXPECT_EQ(boxes, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (c.closes) {
            EXPECT_EQ(std::string(dialog.GetText().GetString()), c.typed);
        }
    }
    // The buffer keeps at most 511 bytes, never half a character.
    CAddUserDefMarkDlg dialog(&parent);
    // 510 bytes plus a two-byte character make 512, one more than fits. Cutting at 511 would split
    // the character, so it is dropped whole and 510 bytes remain.
    dialog.SetText((std::string(510, 'a') + "标").c_str());
    EXPECT_EQ(dialog.GetText().GetLength(), 510);
}

// A manager dialog over four marked stocks, driven by `act` while it is open.
void RunManager(UserDefMarkManger& marks, CWnd* parent, const std::function<void(CUserDefMarkMngDlg*)>& act,
                std::vector<DialogScript::Step> later = {}) {
    CUserDefMarkMngDlg dialog(parent);
    // Set before DoModal, so the dialog has its marks when it fills the list.
    dialog.m_pMarkMng = &marks;
    // The first step runs `act` and then closes the manager. The lambda refers to `act` by
    // reference, which holds because DoModal returns before this function does.
    std::vector<DialogScript::Step> steps{{Is<CUserDefMarkMngDlg>, [&](CDialog* d) {
                                               auto* m = static_cast<CUserDefMarkMngDlg*>(d);
                                               act(m);
                                               m->EndDialog(IDCANCEL);
                                           }}};
    // These steps answer dialogs opened from within `act`. The manager counts as handled during
    // that time, so the ticks pass it over and reach the newer dialog.
    for (auto& s : later) steps.push_back(s);
    DialogScript script(steps);
    dialog.DoModal();
}

// Five marks are stored but four are listed. Checked rows and selected rows count alike, so the
// button reaches rows 0, 1 and 2 while row 3 keeps its mark.
TEST_F(MarkDialogTest, ManagerActsOnCheckedAndSelectedRows) {
    marks.AddItem(600000, 1, "");
    marks.AddItem(600001, 7, "旧文字");
    marks.AddItem(600002, 2, "");
    marks.AddItem(600003, 4, "");
    marks.AddItem(999999, 5, "");  // a stock the table lacks is not listed
    std::vector<std::string> listed;
    std::vector<std::string> symbols;
    RunManager(marks, &parent, [&](CUserDefMarkMngDlg* m) {
        CListCtrl& list = m->List();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            listed.push_back(list.GetItemText(i, 0).GetString());
            symbols.push_back(list.GetItemText(i, 2).GetString());
        }
        // Two rows checked and a third selected: 标记3 changes the three.
        list.SetCheck(0, TRUE);
        list.SetCheck(1, TRUE);
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        m->SendMessage(WM_COMMAND, MAKEWPARAM(5005, BN_CLICKED), 0);
        // The second byte of a plain mark's symbol grows with the type: 0xD9 for 1, 0xDB for 3 and
        // 0xDC for 4. A text mark shows T instead.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::string(list.GetItemText(i, 2).GetString()), "\xA2\xDB") << i;
        // Row 1 held a text mark; changing it to a plain one also removes its text from the list.
        EXPECT_EQ(std::string(list.GetItemText(1, 3).GetString()), "");
    });
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(symbols[0], "\xA2\xD9");
    EXPECT_EQ(symbols[1], "T");
    EXPECT_EQ(symbols[3], "\xA2\xDC");
    for (LONG id : {600000, 600001, 600002}) EXPECT_EQ(marks.GetFromStockId(id), 3) << id;
    EXPECT_EQ(marks.GetFromStockId(600003), 4);
    // The fixture clears 600000 to 600005, so this id has to be removed by hand.
    marks.Delete(999999);
}

TEST_F(MarkDialogTest, TextButtonVersusTheChangeMenu) {
    struct Case {
        const char* name;
        bool viaMenu;
        LONG typeAfter;  // of the rows acted on
    };
    // 标记文字 then 删除标记 removes the marks; the same through the menu leaves empty text marks.
    for (const Case& c : {Case{"button", false, 0}, Case{"menu", true, 7}}) {
        SCOPED_TRACE(c.name);
        // The previous case leaves its result in the store, so both marks are set up afresh.
        marks.Delete(600000);
        marks.Delete(600001);
        marks.AddItem(600000, 7, "第一");
        marks.AddItem(600001, 2, "");
        std::string caption;
        RunManager(marks, &parent,
                   [&](CUserDefMarkMngDlg* m) {
                       m->List().SetCheck(0, TRUE);
                       m->List().SetCheck(1, TRUE);
                       if (c.viaMenu) {
                           // Item 2 is chosen only if its text is the expected one; otherwise the
                           // answer is 0 and the text dialog never opens. The responder must stay
                           // in scope until the SendMessage below has returned.
                           platform::ui::ScopedPopupMenuResponder r([](const CMenu& menu) -> UINT {
                               CString text;
                               menu.GetMenuString(2, text, MF_BYCOMMAND);
                               return text == "标记文字" ? 2 : 0;
                           });
                           m->SendMessage(WM_COMMAND, MAKEWPARAM(pricegrid::IDC_MARK_CHANGE, BN_CLICKED), 0);
                       } else {
                           m->SendMessage(WM_COMMAND, MAKEWPARAM(pricegrid::IDC_MARK_TEXT_BUTTON, BN_CLICKED),
                                          0);
                       }
                   },
                   {TypeMark(nullptr, &caption)});
        // The text dialog was pre-filled with the first row's text.
        EXPECT_EQ(caption, "修改标记文本");
        // Both rows end alike even though the second began as type 2: the button leaves 0 on both,
        // the menu leaves 7 on both.
        EXPECT_EQ(marks.GetFromStockId(600000), c.typeAfter);
        EXPECT_EQ(marks.GetFromStockId(600001), c.typeAfter);
    }
    // Nothing selected or checked: the message, no dialog.
    std::vector<std::string> boxes;
    platform::ui::SetMessageBoxResponder([&](const platform::ui::MessageBoxInfo& info) {
        boxes.push_back(info.text);
        return IDOK;
    });
    RunManager(marks, &parent, [](CUserDefMarkMngDlg* m) {
        m->SendMessage(WM_COMMAND, MAKEWPARAM(pricegrid::IDC_MARK_TEXT_BUTTON, BN_CLICKED), 0);
    });
    EXPECT_EQ(boxes, std::vector<std::string>{"请选择要更改选项的列"});
}

// ---- pictures ----

// The parent's picture with every open popup drawn over it where it lies.
bool SaveWithPopups(CWnd& top, const std::string& name) {
    return platform::display::headless::SaveWindowPngWithPopups(top.m_hWnd,
                                                                shelltest::PngFolder() + "/" + name);
}

// Runs `open` (which tracks a menu) and writes the picture while the menu is up.
void PictureWithMenu(CWnd& top, const std::string& name, const std::function<void()>& open) {
    bool saved = false;
    UINT_PTR timer = 0;
    // A timer callback cannot be a lambda with captures, so the work sits in a static function
    // object that the callback calls. It refers to this call's locals, so the timer must be dead
    // before the function returns.
    static std::function<void()> s_tick;
    s_tick = [&] {
        ::KillTimer(nullptr, timer);
        // The menu's own loop is running at this point; pumping here gives the popup time to paint
        // before the picture is taken.
        hl::PumpPending(200);
        saved = SaveWithPopups(top, name);
        // Escape closes the menu, which ends the tracking and lets `open` return.
        hl::PressKey(VK_ESCAPE);
    };
    // The timer is started before `open`, because `open` blocks while the menu is up. The 80
    // milliseconds leave time for the menu to appear.
    timer = ::SetTimer(nullptr, 0, 80, [](HWND, UINT, UINT_PTR, DWORD) { s_tick(); });
    open();
    // Waits for the picture in case `open` returned before the timer fired.
    EXPECT_TRUE(hl::PumpUntil([&] { return saved; }));
    ::KillTimer(nullptr, timer);
    hl::PumpPending();
}

// Twenty groups in one class make a long class menu for the first picture; the second shows the
// row menu over a marked row. Both pictures are drawn with the popups over the parent window.
TEST_F(QuoteTableMenuTest, PicturesOfTheClassMenuAndTheRowMenu) {
    g_MyUiColor[0] = RGB(0, 0, 0);
    for (int i = 0; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "分组%02d", i);
        WriteGroup("我的分类", name, {600006});
    }
    parent.ShowWindow(SW_SHOW);
    CQuoteTableView* v = MakeRows();
    v->m_Grid.Line(1)->m_lMarkType = 3;
    hl::PumpPending();
    PictureWithMenu(parent, "pricegrid_quote_table_class_menu.png", [&] {
        // The tab is selected first and then SelectTab is called directly, so the menu opens over
        // a tab bar that already shows tab 9 as current.
        v->TabWnd()->SetCurSel(9);
        v->SelectTab(9);
    });
    PictureWithMenu(parent, "pricegrid_quote_table_row_menu.png",
                    [&] { v->OnMyRButtonUp(0, RowPoint(v, 1)); });
}

TEST_F(MarkDialogTest, PictureOfTheMarkManager) {
    marks.AddItem(600000, 1, "");
    marks.AddItem(600001, 7, "突破年线");
    marks.AddItem(600002, 5, "");
    CUserDefMarkMngDlg dialog(&parent);
    dialog.m_pMarkMng = &marks;
    bool saved = false;
    DialogScript script({{Is<CUserDefMarkMngDlg>, [&](CDialog* d) {
                              auto* m = static_cast<CUserDefMarkMngDlg*>(d);
                              m->List().SetCheck(1, TRUE);
                              // Repaints the dialog after the check mark is set, and pumps
                              // messages so the painting is done before the window is saved. The
                              // script's step is still running, so its ticks leave the dialog
                              // alone meanwhile.
                              m->Invalidate();
                              hl::PumpPending(200);
                              saved = hl::SaveWindowPng(
                                  m->m_hWnd, shelltest::PngFolder() + "/pricegrid_mark_manager.png");
                              m->EndDialog(IDCANCEL);
                          }}});
    dialog.DoModal();
    EXPECT_TRUE(saved);
}

}  // namespace
