// The main frame's key routing as message-sequence tables: what each key or character reaches,
// in order, and whether the frame consumed it.

#include "src/mktdesk/KeyRouting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct State {
    int viewType = 0;
    bool panel = true;
    bool focusInPanel = true;  // the keyboard is inside the page (its content, an edit box)
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool infoOn = false;
    bool infoVisible = false;
    bool drawVisible = false;
    bool editingLayout = false;
    bool layoutSaved = true;  // the save asked for went through
    int panelResult = 0;
};

class Recorder : public mktdesk::KeyRoutingTarget {
public:
    explicit Recorder(State s) : m_s(s) {}
    std::vector<std::string> calls;

    int CurrentViewType() override { return m_s.viewType; }
    bool HasPanelView() override { return m_s.panel; }
    bool FocusInsidePanel() override { return m_s.focusInPanel; }
    bool CtrlDown() override { return m_s.ctrl; }
    bool ShiftDown() override { return m_s.shift; }
    void ChildKeyDown(UINT key) override { calls.push_back("child key " + std::to_string(key)); }
    void ChildChar(UINT ch) override { calls.push_back("child char " + std::to_string(ch)); }
    int PanelKeyDown(UINT key) override {
        calls.push_back("panel key " + std::to_string(key));
        return m_s.panelResult;
    }
    void PostChildCommand(UINT id) override { calls.push_back("post " + std::to_string(id)); }
    void StartTradingProgram() override { calls.push_back("trading"); }
    bool InfoBarSwitchedOn() override { return m_s.infoOn; }
    bool InfoBarVisible() override { return m_s.infoVisible; }
    void HideInfoBar() override { calls.push_back("hide info"); }
    bool DrawToolBarVisible() override { return m_s.drawVisible; }
    void HideDrawToolBar() override { calls.push_back("hide draw"); }
    bool PanelIsLayoutBeingEdited() override { return m_s.editingLayout; }
    bool SaveLayout() override {
        calls.push_back("save layout");
        return m_s.layoutSaved;
    }
    void CloseSelectedTab() override { calls.push_back("close tab"); }
    void SelectPreviousTab() override { calls.push_back("previous tab"); }
    void SendToPanelWindow(const MSG& msg) override {
        calls.push_back("panel window " + std::to_string(msg.message) + " " + std::to_string(msg.wParam));
    }
    bool TranslateAccelerators(const MSG& msg) override {
        const UINT id = mktdesk::FindAccelerator(static_cast<UINT>(msg.wParam), m_s.ctrl, m_s.shift, m_s.alt);
        if (id) calls.push_back("accel " + std::to_string(id));
        return id != 0;
    }

private:
    State m_s;
};

MSG Msg(UINT message, UINT key) {
    MSG m{};
    m.message = message;
    m.wParam = key;
    return m;
}

TEST(KeyRouting, MessageSequences) {
    struct Case {
        const char* name;
        State state;
        MSG msg;
        std::vector<std::string> calls;
        bool consumed;
    };
    auto with = [](auto change) {
        State s;
        change(s);
        return s;
    };
    const State plain;
    const Case cases[] = {
        {"Ctrl+Tab pages on",
         with([](State& s) { s.ctrl = true; }),
         Msg(WM_KEYDOWN, VK_TAB),
         {"post 30036"},
         true},
        {"F1 to the child view", plain, Msg(WM_KEYDOWN, VK_F1), {"child key 112"}, true},
        {"F11 to the child view", plain, Msg(WM_KEYDOWN, VK_F11), {"child key 122"}, true},
        {"F12 starts the trading program",
         with([](State& s) { s.viewType = 1; }),
         Msg(WM_KEYDOWN, VK_F12),
         {"trading"},
         true},
        {"F10 arrives as a system key and reaches the accelerators",
         plain,
         Msg(WM_SYSKEYDOWN, VK_F10),
         {"accel 30020"},
         true},
        {"Alt+F12 on the main quote page: the page, then the accelerators",
         with([](State& s) {
             s.viewType = 3;
             s.alt = true;
         }),
         Msg(WM_SYSKEYDOWN, VK_F12),
         {"panel key 123", "accel 30013"},
         true},
        {"Ctrl+M reaches the accelerators",
         with([](State& s) { s.ctrl = true; }),
         Msg(WM_KEYDOWN, 'M'),
         {"accel 30017"},
         true},
        {"Ctrl+R asks for the groups holding the stock",
         with([](State& s) { s.ctrl = true; }),
         Msg(WM_KEYDOWN, 'R'),
         {"accel 30031"},
         true},
        {"Tab with the information bar on does nothing",
         with([](State& s) { s.infoOn = true; }),
         Msg(WM_KEYDOWN, VK_TAB),
         {},
         true},
        {"Tab otherwise goes on", plain, Msg(WM_KEYDOWN, VK_TAB), {}, false},
        {"Escape only hides the information bar",
         with([](State& s) {
             s.infoOn = true;
             s.infoVisible = true;
         }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"hide info"},
         true},
        {"Escape with the information bar on but hidden",
         with([](State& s) { s.infoOn = true; }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {},
         true},
        {"Escape taken by the main quote page",
         with([](State& s) {
             s.viewType = 3;
             s.panelResult = 1;
         }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"panel key 27"},
         true},
        {"Escape leaves the drawing tool: the bar hides and the page stays",
         with([](State& s) {
             s.viewType = 3;
             s.drawVisible = true;
         }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"panel key 27", "hide draw"},
         true},
        {"Escape on a layout being edited saves it first",
         with([](State& s) {
             s.viewType = 9;
             s.editingLayout = true;
         }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"save layout", "close tab"},
         true},
        {"Escape on a layout whose save was cancelled keeps it open",
         with([](State& s) {
             s.viewType = 9;
             s.editingLayout = true;
             s.layoutSaved = false;
         }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"save layout"},
         true},
        {"Escape on the quote table goes back and keeps the table",
         plain,
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"previous tab"},
         true},
        {"Escape on another page closes its tab",
         with([](State& s) { s.viewType = 6; }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {"close tab"},
         true},
        {"Shift+Escape goes on",
         with([](State& s) { s.shift = true; }),
         Msg(WM_KEYDOWN, VK_ESCAPE),
         {},
         false},
        {"letters on the quote table are keyboard input", plain, Msg(WM_CHAR, 'a'), {"child char 97"}, true},
        {"letters on a web page reach the page",
         with([](State& s) { s.viewType = 1; }),
         Msg(WM_CHAR, 'a'),
         {},
         false},
        {"letters on a configurable web page reach the page",
         with([](State& s) { s.viewType = 61; }),
         Msg(WM_CHAR, '6'),
         {},
         false},
        {"digits on a web page shown but not clicked into are keyboard input",
         with([](State& s) {
             s.viewType = 20;
             s.focusInPanel = false;
         }),
         Msg(WM_CHAR, '6'),
         {"child char 54"},
         true},
        {"arrows on the company text also reach the page",
         with([](State& s) { s.viewType = 5; }),
         Msg(WM_KEYDOWN, VK_DOWN),
         {"panel key 40"},
         false},
        {"keys on a custom layout go to its window too",
         with([](State& s) { s.viewType = 9; }),
         Msg(WM_KEYUP, 'A'),
         {"panel window 257 65"},
         false},
    };
    for (const Case& c : cases) {
        Recorder target(c.state);
        EXPECT_EQ(mktdesk::RouteKeyMessage(target, c.msg), c.consumed) << c.name;
        EXPECT_EQ(target.calls, c.calls) << c.name;
    }
}

}  // namespace
