// Message and command tables: routing through tables at several levels (view, document,
// frame, application), id ranges, command states, control notifications, numbered and run-time
// messages, and derived tables overriding base entries.
#include "UiTestSupport.h"

#include "platform/afx/App.h"
#include "platform/controls/ControlBase.h"
#include "platform/afx/Document.h"
#include "platform/afx/Frame.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/View.h"
#include "platform/afx/Wnd.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace uitest;
using platform::ui::MessageEntry;
using platform::ui::MessageMap;
using platform::ui::MessageTable;

namespace {

// Sends real messages to windows and compares the names the handlers leave in g_calls with an
// expected list. The routing tests build an application, document, frame and view with a table
// each, send commands to the frame or ask CCmdUI for a state, and see which level answered. The
// window tests send numbered messages, notifications and control codes to a base window and a
// derived one, whose tables are chained. The last test questions a table directly, with no window.
// g_calls is shared by the tests, so it has to be cleared before the sends whose calls are
// compared.
class MessageTableTest : public UiTest {};

// Handlers append in the order they run, so one comparison checks which handlers ran and in what
// order; an empty list means that none did.
std::vector<std::string> g_calls;

// ID_NOBODY is in no table, so it goes the whole route unanswered. The window tests reuse several
// of these ids outside the view, document and frame setup.
constexpr UINT ID_VIEW = 33001, ID_DOC = 33002, ID_FRAME = 33003, ID_APP = 33004, ID_NOBODY = 33005;
constexpr UINT ID_SHARED = 33006;  // listed by the view and the frame
constexpr UINT ID_PASS = 33007;    // the view's handler declines it
// Both ends belong to the range: ten ids, reported by the view's handler as offsets 0 to 9.
constexpr UINT ID_PERIOD_FIRST = 33100, ID_PERIOD_LAST = 33109;

// ---- One table per routing level ---------------------------------------------------------

class TableDoc : public CDocument {
protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<TableDoc>;
        // The handlers are private; their addresses can be taken here because the table is built
        // inside a member function.
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&TableDoc::OnDocCommand>(ID_DOC),
            Map::Command<&TableDoc::OnPass>(ID_PASS),
        };
        // Built on the first call and then shared by all objects of the class, so entries must not
        // depend on one object's state. The base call has to be qualified: a plain
        // GetMessageTable() would dispatch back to this override while kTable is still being
        // initialised.
        static const MessageTable kTable(kEntries, CDocument::GetMessageTable());
        return &kTable;
    }

private:
    void OnDocCommand() { g_calls.push_back("doc"); }
    // Reached only after the view has declined ID_PASS, so this name must follow "view:declined"
    // in the list.
    void OnPass() { g_calls.push_back("doc:pass"); }
};

class TableView : public CView {
public:
    void OnDraw(CDC*) override {}
    // Read by OnUpdateView each time the state is asked, so a test can change it between two
    // updates without touching the table.
    bool m_ready = true;

protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<TableView>;
        // ID_VIEW, ID_SHARED and the period range appear twice, once for the command and once for
        // its state. The two kinds are matched separately, so neither entry hides the other.
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&TableView::OnViewCommand>(ID_VIEW),
            Map::Command<&TableView::OnShared>(ID_SHARED),
            Map::Command<&TableView::OnPassCommand>(ID_PASS),
            Map::CommandRange<&TableView::OnPeriod>(ID_PERIOD_FIRST, ID_PERIOD_LAST),
            Map::UpdateUI<&TableView::OnUpdateView>(ID_VIEW),
            Map::UpdateUIRange<&TableView::OnUpdatePeriod>(ID_PERIOD_FIRST, ID_PERIOD_LAST),
            Map::UpdateUI<&TableView::OnUpdateShared>(ID_SHARED),
        };
        static const MessageTable kTable(kEntries, CView::GetMessageTable());
        return &kTable;
    }

private:
    void OnViewCommand() { g_calls.push_back("view"); }
    void OnShared() { g_calls.push_back("view:shared"); }
    // Map::Command accepts this shape as well as the plain void() one. A void handler ends the
    // routing; this one decides by its return value.
    BOOL OnPassCommand(UINT) {
        g_calls.push_back("view:declined");
        return FALSE;  // routing goes on to the document
    }
    // The handler gets the id that was sent, which is how one entry serves the whole range: 33104
    // - 33100 gives "period 4".
    void OnPeriod(UINT nID) { g_calls.push_back("period " + std::to_string(nID - ID_PERIOD_FIRST)); }
    void OnUpdateView(CCmdUI* pCmdUI) { pCmdUI->Enable(m_ready); }
    // Called for any id of the range, so it has to look at m_nID. Only 33103 gets the check mark;
    // 33102 gets 0.
    void OnUpdatePeriod(CCmdUI* pCmdUI) { pCmdUI->SetCheck(pCmdUI->m_nID == ID_PERIOD_FIRST + 3 ? 1 : 0); }
    // The view has no say on the shared command's state: the frame decides.
    void OnUpdateShared(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
};

class TableFrame : public CFrameWnd {
protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<TableFrame>;
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&TableFrame::OnFrameCommand>(ID_FRAME),
            Map::Command<&TableFrame::OnShared>(ID_SHARED),
            Map::UpdateUI<&TableFrame::OnUpdateShared>(ID_SHARED),
        };
        static const MessageTable kTable(kEntries, CFrameWnd::GetMessageTable());
        return &kTable;
    }

private:
    void OnFrameCommand() { g_calls.push_back("frame"); }
    void OnShared() { g_calls.push_back("frame:shared"); }
    // No other update handler here sets 2, so a check of 2 shows that the frame's handler ran.
    void OnUpdateShared(CCmdUI* pCmdUI) { pCmdUI->SetCheck(2); }
};

class TableApp : public CWinApp {
protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<TableApp>;
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&TableApp::OnAppCommand>(ID_APP),
        };
        static const MessageTable kTable(kEntries, CWinApp::GetMessageTable());
        return &kTable;
    }

private:
    void OnAppCommand() { g_calls.push_back("app"); }
};

// Sets up the whole route for one test. The destructor's body runs before the members are
// destroyed, so the frame and view windows go while doc and app still exist.
struct Routing {
    TableApp app;
    TableDoc doc;
    TableFrame* frame = new TableFrame;  // frames and views delete themselves
    TableView* view = new TableView;
    HWND frameHwnd = nullptr;

    Routing() {
        EXPECT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        EXPECT_TRUE(view->Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), frame, 0xE900));
        // The document joins the route through its view, and the view through being the frame's
        // active view. Without these two calls the frame would be asked first.
        view->SetDocument(&doc);
        frame->SetActiveView(view);
        frameHwnd = frame->GetSafeHwnd();
    }
    // The view is a child window of the frame, so this destroys both. Neither object may be
    // deleted here as well, since they delete themselves.
    ~Routing() { ::DestroyWindow(frameHwnd); }

    // A menu command as the frame gets it; the handlers it ran.
    std::vector<std::string> Command(UINT id) {
        // Cleared here so that the result holds this command's calls alone. SendMessage returns
        // after the handlers have run, so the list is complete when it is copied.
        g_calls.clear();
        ::SendMessage(frameHwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return g_calls;
    }
};

TEST_F(MessageTableTest, CommandsRouteThroughTheTablesOfViewDocumentFrameAndApplication) {
    Routing r;
    struct Case {
        UINT id;
        std::vector<std::string> calls;
    };
    // The range is probed just outside and exactly on both ends: 33099 and 33110 must find
    // nothing, 33100 and 33109 must give offsets 0 and 9.
    const Case cases[] = {
        {ID_VIEW, {"view"}},
        {ID_DOC, {"doc"}},
        {ID_FRAME, {"frame"}},
        {ID_APP, {"app"}},
        {ID_NOBODY, {}},
        {ID_SHARED, {"view:shared"}},              // the view comes before the frame
        {ID_PASS, {"view:declined", "doc:pass"}},  // a handler returning FALSE passes it on
        {ID_PERIOD_FIRST - 1, {}},
        {ID_PERIOD_FIRST, {"period 0"}},
        {ID_PERIOD_FIRST + 4, {"period 4"}},
        {ID_PERIOD_LAST, {"period 9"}},
        {ID_PERIOD_LAST + 1, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(r.Command(c.id), c.calls) << c.id;

    // Without an active view the frame comes first and the view's entries are out of reach.
    r.frame->SetActiveView(nullptr);
    // The same id that gave "view:shared" above now reaches the frame's own entry.
    EXPECT_EQ(r.Command(ID_SHARED), std::vector<std::string>{"frame:shared"});
    EXPECT_EQ(r.Command(ID_VIEW), std::vector<std::string>{});
}

TEST_F(MessageTableTest, CommandStatesComeFromUpdateEntriesAlongTheSameRoute) {
    Routing r;
    // handled is what DoUpdate returns and enabled is the state it leaves. They are independent: a
    // view that is not ready gives TRUE and FALSE, because a handler did answer and chose to
    // disable.
    struct Case {
        UINT id;
        bool viewReady;
        BOOL handled;
        BOOL enabled;
        int check;
    };
    const Case cases[] = {
        {ID_VIEW, true, TRUE, TRUE, 0},
        {ID_VIEW, false, TRUE, FALSE, 0},
        {ID_PERIOD_FIRST + 3, true, TRUE, TRUE, 1},  // ranges see which id they update
        {ID_PERIOD_FIRST + 2, true, TRUE, TRUE, 0},
        {ID_SHARED, true, TRUE, TRUE, 2},  // the view continues the routing; the frame sets it
        {ID_FRAME, true, FALSE, TRUE, 0},  // a command handler without an update handler: enabled
        {ID_APP, true, FALSE, TRUE, 0},
        {ID_NOBODY, true, FALSE, FALSE, 0},  // nobody handles it: disabled
    };
    for (const Case& c : cases) {
        r.view->m_ready = c.viewReady;
        // A fresh object for each case, so no check mark or disabled state carries over from the
        // one before.
        CCmdUI state;
        state.m_nID = c.id;
        g_calls.clear();
        // TRUE asks for a command without any handler to be disabled. That separates ID_NOBODY,
        // which ends disabled, from ID_FRAME, which has a command handler and stays enabled.
        EXPECT_EQ(state.DoUpdate(r.frame, TRUE), c.handled) << c.id;
        EXPECT_EQ(state.m_bEnabled, c.enabled) << c.id;
        EXPECT_EQ(state.m_nCheck, c.check) << c.id;
        // ID_SHARED is the telling case: the view raises this flag through ContinueRouting, and it
        // must be down again once the frame has answered.
        EXPECT_FALSE(state.m_bContinueRouting) << c.id;
        // Asking whether a command has a handler runs none.
        EXPECT_TRUE(g_calls.empty()) << c.id;
    }
}

// ---- Notifications and messages of a window --------------------------------------------

constexpr int IDC_LIST = 201, IDC_CODE = 202, IDC_KEY_FIRST = 210, IDC_KEY_LAST = 219;
constexpr UINT WM_QUOTE_PUSH = WM_USER + 40;
// Unsigned arithmetic wraps, so with a 32-bit UINT this is 4294967195, the bit pattern of -101.
constexpr UINT LVN_TEST_CHANGED = 0U - 101;  // a negative notification code, as Windows gives them
// Travels in the high word of WM_COMMAND's wParam. The tests also use the next two codes: +1 is
// listed by the derived table, +2 by none.
constexpr UINT EN_TEST_CHANGE = 0x0300;
// A constexpr entry cannot hold a value decided at run time, so it refers to this variable
// instead. Changing the variable changes what the entry matches, even after the table is built.
UINT g_runTimeMessage = 0;  // set once the number is decided

class PanelBase : public CWnd {
protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<PanelBase>;
        static constexpr MessageEntry kEntries[] = {
            Map::Message<&PanelBase::OnQuotePush>(WM_QUOTE_PUSH),
            Map::Notify<&PanelBase::OnListChanged>(IDC_LIST, LVN_TEST_CHANGED),
            Map::Control<&PanelBase::OnCodeChange>(IDC_CODE, EN_TEST_CHANGE),
            Map::Command<&PanelBase::OnBaseOnly>(ID_FRAME),
        };
        static const MessageTable kTable(kEntries, CWnd::GetMessageTable());
        return &kTable;
    }

    // The handlers are protected, not private, so that a derived class can list them in its own
    // table, as Panel does with OnCodeChange. The sum tells this handler from the derived one: for
    // 2 and 5 it returns 7, the other 200.
    LRESULT OnQuotePush(WPARAM wParam, LPARAM lParam) {
        g_calls.push_back("base:push");
        return static_cast<LRESULT>(wParam + lParam);
    }
    // What is stored in *pResult comes back as the return value of the WM_NOTIFY send.
    void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult) {
        g_calls.push_back("base:list " + std::to_string(pNMHDR->idFrom));
        *pResult = 7;
    }
    void OnCodeChange() { g_calls.push_back("base:code"); }
    void OnBaseOnly() { g_calls.push_back("base:command"); }
};

class Panel : public PanelBase {
public:
    bool m_takeKeys = true;

protected:
    const MessageTable* GetMessageTable() const override {
        using Map = MessageMap<Panel>;
        // The base's table answers EN_TEST_CHANGE and this one the code after it, so both codes
        // end in the same OnCodeChange by different ways.
        static constexpr MessageEntry kEntries[] = {
            // Overrides the base's entry for the same message.
            Map::Message<&Panel::OnQuotePushHere>(WM_QUOTE_PUSH),
            Map::RegisteredMessage<&Panel::OnRunTime>(g_runTimeMessage),
            Map::NotifyRange<&Panel::OnKeyNotify>(IDC_KEY_FIRST, IDC_KEY_LAST, NM_CLICK),
            // A base member listed again: still the base's code, now in the derived table.
            Map::Control<&Panel::OnCodeChange>(IDC_CODE, EN_TEST_CHANGE + 1),
        };
        static const MessageTable kTable(kEntries, PanelBase::GetMessageTable());
        return &kTable;
    }

private:
    LRESULT OnQuotePushHere(WPARAM wParam, LPARAM) {
        g_calls.push_back("panel:push");
        return static_cast<LRESULT>(wParam * 100);
    }
    // Returns lParam, so a sender that passes 9 gets 9 back only if this handler ran.
    LRESULT OnRunTime(WPARAM, LPARAM lParam) {
        g_calls.push_back("panel:run-time");
        return lParam;
    }
    // *pResult is written even when the handler declines. With m_takeKeys false the sender still
    // gets 0, not 3, since a declined notification's result is not used.
    BOOL OnKeyNotify(UINT nID, NMHDR*, LRESULT* pResult) {
        g_calls.push_back("panel:key " + std::to_string(nID - IDC_KEY_FIRST));
        *pResult = 3;
        return m_takeKeys ? TRUE : FALSE;
    }
};

// The NMHDR lives on this stack frame, which is enough because SendMessage does not return before
// the handlers are done. The id is given twice, in wParam and in idFrom, and the two must agree.
LRESULT SendNotify(HWND parent, HWND from, int id, UINT code) {
    NMHDR nm{from, static_cast<UINT_PTR>(id), code};
    return ::SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
}

TEST_F(MessageTableTest, WindowMessagesAndNotificationsReachTheTablesDerivedFirst) {
    Panel panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    PanelBase base;
    ASSERT_TRUE(base.CreateEx(0, nullptr, "base", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    // The objects are locals, and the lambdas below capture these handles by reference, so they
    // must be used before the test returns.
    HWND p = panel.GetSafeHwnd(), b = base.GetSafeHwnd();
    HWND list = CreateChild(p, RECT{0, 0, 10, 10}, IDC_LIST);
    HWND code = CreateChild(p, RECT{0, 10, 10, 20}, IDC_CODE);
    HWND key = CreateChild(p, RECT{0, 20, 10, 30}, IDC_KEY_FIRST + 5);
    HWND baseList = CreateChild(b, RECT{0, 0, 10, 10}, IDC_LIST);

    struct Case {
        const char* what;
        std::function<LRESULT()> send;
        LRESULT result;
        std::vector<std::string> calls;
    };
    // NM_CLICK from the list finds nothing because Panel's entry for that code covers ids 210 to
    // 219 and the list is 201. The key child is 215, hence "panel:key 5".
    const Case cases[] = {
        {"numbered message, derived entry",
         [&] { return ::SendMessage(p, WM_QUOTE_PUSH, 2, 5); },
         200,
         {"panel:push"}},
        {"numbered message, base alone",
         [&] { return ::SendMessage(b, WM_QUOTE_PUSH, 2, 5); },
         7,
         {"base:push"}},
        {"notification from the base table",
         [&] { return SendNotify(p, list, IDC_LIST, LVN_TEST_CHANGED); },
         7,
         {"base:list 201"}},
        {"notification to a base-only window",
         [&] { return SendNotify(b, baseList, IDC_LIST, LVN_TEST_CHANGED); },
         7,
         {"base:list 201"}},
        {"another code from the same control",
         [&] { return SendNotify(p, list, IDC_LIST, NM_CLICK); },
         0,
         {}},
        {"notification range",
         [&] { return SendNotify(p, key, IDC_KEY_FIRST + 5, NM_CLICK); },
         3,
         {"panel:key 5"}},
        {"control code",
         [&] {
             // The code in the high word and the control's handle in lParam make this a control
             // notification. The menu command at the end of the list has 0 for both.
             return ::SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_CODE, EN_TEST_CHANGE),
                                  reinterpret_cast<LPARAM>(code));
         },
         0,
         {"base:code"}},
        {"control code listed by the derived table",
         [&] {
             return ::SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_CODE, EN_TEST_CHANGE + 1),
                                  reinterpret_cast<LPARAM>(code));
         },
         0,
         {"base:code"}},
        {"control code nobody lists",
         [&] {
             return ::SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_CODE, EN_TEST_CHANGE + 2),
                                  reinterpret_cast<LPARAM>(code));
         },
         0,
         {}},
        {"menu command from the base table",
         [&] { return ::SendMessage(p, WM_COMMAND, MAKEWPARAM(ID_FRAME, 0), 0); },
         0,
         {"base:command"}},
    };
    // The second round gets the answers the tables gave the first time.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            g_calls.clear();
            EXPECT_EQ(c.send(), c.result) << c.what << " round " << round;
            EXPECT_EQ(g_calls, c.calls) << c.what << " round " << round;
        }

    // A notification handler that declines leaves the notification unhandled.
    panel.m_takeKeys = false;
    g_calls.clear();
    EXPECT_EQ(SendNotify(p, key, IDC_KEY_FIRST + 5, NM_CLICK), 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"panel:key 5"});

    // A message whose number is decided at run time: nothing matches before it is known, and
    // an entry never catches message 0.
    g_calls.clear();
    // WM_NULL is 0, and so is the undecided variable, so a bare comparison of the two would match.
    // The 9 in lParam would then come back instead of 0.
    EXPECT_EQ(::SendMessage(p, WM_NULL, 0, 9), 0);
    EXPECT_EQ(::SendMessage(p, 0xC123, 0, 9), 0) << "asked before its number is decided";
    EXPECT_TRUE(g_calls.empty());
    // Set after the table was built and after 0xC123 was already asked about. A number copied
    // earlier, or a remembered "no handler" for it, would fail the next check.
    g_runTimeMessage = 0xC123;
    EXPECT_EQ(::SendMessage(p, g_runTimeMessage, 0, 9), 9);
    EXPECT_EQ(::SendMessage(b, g_runTimeMessage, 0, 9), 0);  // the base does not list it
    EXPECT_EQ(g_calls, std::vector<std::string>{"panel:run-time"});
    // Besides the check below, this puts the shared variable back to its starting value for
    // whatever runs next.
    g_runTimeMessage = 0;
    EXPECT_EQ(::SendMessage(p, 0xC123, 0, 9), 0) << "no longer that number";

    panel.DestroyWindow();
    base.DestroyWindow();
}

// A class that hand-writes OnCmdMsgMap is asked before its bases' tables.
class HandWritten : public Panel {
protected:
    // A null pInfo means run the command; otherwise the caller only asks whether there is a
    // handler, so TRUE is returned with nothing recorded. Everything not taken here has to go on
    // to Panel, or the tables beneath would never be asked.
    BOOL OnCmdMsgMap(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
        if (nCode == CN_COMMAND && nID == ID_FRAME) {
            if (!pInfo) g_calls.push_back("hand-written");
            return TRUE;
        }
        return Panel::OnCmdMsgMap(nID, nCode, pExtra, pInfo);
    }
};

TEST_F(MessageTableTest, HandWrittenMapsComeBeforeTheTablesBeneathThem) {
    HandWritten wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "hand", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    HWND code = CreateChild(wnd.GetSafeHwnd(), RECT{0, 0, 10, 10}, IDC_CODE);
    g_calls.clear();
    ::SendMessage(wnd.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(ID_FRAME, 0), 0);
    ::SendMessage(wnd.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_CODE, EN_TEST_CHANGE),
                  reinterpret_cast<LPARAM>(code));
    // PanelBase's table lists ID_FRAME too; the absence of "base:command" shows that the override
    // stopped it. The control code passes through the override and still reaches the base's table.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"hand-written", "base:code"}));
    wnd.DestroyWindow();
}

// Whether a table takes a command is answered from its entries and its bases', with nothing run:
// only menu and accelerator commands count, not state updates or control notifications.
class AskedBase : public CWnd {
public:
    static const MessageTable* Table() {
        using Map = MessageMap<AskedBase>;
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&AskedBase::OnBase>(ID_FRAME),
        };
        // A null parent ends the chain here. Table() is static, so it can be asked without
        // creating a window.
        static const MessageTable kTable(kEntries, nullptr);
        return &kTable;
    }

private:
    void OnBase() { g_calls.push_back("base"); }
};

class Asked : public AskedBase {
public:
    static const MessageTable* Table() {
        using Map = MessageMap<Asked>;
        static constexpr MessageEntry kEntries[] = {
            Map::Command<&Asked::OnView>(ID_VIEW),
            Map::CommandRange<&Asked::OnPeriod>(ID_PERIOD_FIRST, ID_PERIOD_LAST),
            Map::UpdateUI<&Asked::OnUpdate>(ID_DOC),
            Map::Control<&Asked::OnCode>(IDC_CODE, EN_TEST_CHANGE),
        };
        // The base's table is the parent, so a command missing from the entries above is looked up
        // there: this is how ID_FRAME counts as taken.
        static const MessageTable kTable(kEntries, AskedBase::Table());
        return &kTable;
    }

private:
    // These handlers record a call only so that one run by mistake would show up in g_calls.
    void OnView() { g_calls.push_back("view"); }
    void OnPeriod(UINT) { g_calls.push_back("period"); }
    void OnUpdate(CCmdUI*) { g_calls.push_back("update"); }
    void OnCode() { g_calls.push_back("code"); }
};

TEST_F(MessageTableTest, ATableAnswersWhetherItTakesACommandWithoutRunningIt) {
    const struct {
        UINT id;
        bool taken;
    } cases[] = {
        {ID_VIEW, true},
        {ID_FRAME, true},  // the base's entry
        {ID_PERIOD_FIRST - 1, false},
        {ID_PERIOD_FIRST, true},
        {ID_PERIOD_LAST, true},
        {ID_PERIOD_LAST + 1, false},
        {ID_DOC, false},    // a state update only
        {IDC_CODE, false},  // a control notification with its own code
        {ID_NOBODY, false},
    };
    g_calls.clear();
    for (const auto& c : cases) EXPECT_EQ(Asked::Table()->HandlesCommand(c.id), c.taken) << c.id;
    // The search goes from derived to base and not back, so the derived class's ID_VIEW is unknown
    // here.
    EXPECT_FALSE(AskedBase::Table()->HandlesCommand(ID_VIEW));
    EXPECT_TRUE(g_calls.empty());
}

}  // namespace
