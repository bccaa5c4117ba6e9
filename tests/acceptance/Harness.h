#pragma once
// The acceptance harness: the real terminal program as a child process in a program folder of
// its own, against the loopback servers of quotesim started in this test process, driven only
// by a person's input and checked by what a person sees.
//
// Each scenario is a TEST_P of the fixture `Acceptance` (instantiated once, in Harness.cpp, for
// both displays), parameterised by the display: headless
// (input through the program's control channel, which queues it as the display does) and GTK
// on an Xvfb server of this process (input through the X server with XTest, as a person's
// arrives; the channel then only answers questions and takes screenshots). The stacking
// scenarios also run on GTK with a window manager (openbox) managing the program's windows,
// as on a person's desktop.
//
// Texts given to and taken from the harness are UTF-8 (tests write u8"..." through
// testsupport::U8, since plain literals are GBK). Handles of the program's windows are its own (hexadecimal
// text); points are client coordinates of the named window. Every wait has a time limit and ends as soon as
// its condition holds.

#include "tests/support/TestSupport.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/HttpServer.h"
#include "tools/quotesim/Market.h"

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace acceptance {

// UTF-8 text from u8"..." literals (plain literals are GBK in this build).
using testsupport::U8;

// Virtual-key codes a person presses.
namespace keys {
constexpr unsigned Back = 0x08, Tab = 0x09, Enter = 0x0D, Shift = 0x10, Control = 0x11, Escape = 0x1B,
                   PageUp = 0x21, PageDown = 0x22, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26,
                   Right = 0x27, Down = 0x28, Delete = 0x2E, F1 = 0x70, F5 = 0x74, F10 = 0x79;
}  // namespace keys

enum class Display { Headless, Gtk, GtkWindowManager };
std::string DisplayName(const ::testing::TestParamInfo<Display>& info);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// A window of the program as the channel lists it (texts in UTF-8).
struct Window {
    std::string handle;  // "" when there is none
    std::string cls;
    bool visible = false;
    bool enabled = false;
    Rect rect;  // screen coordinates
    std::string caption;
    // Children only:
    std::string parent;
    int id = 0;
    explicit operator bool() const { return !handle.empty(); }
};

// A text a window drew (device coordinates of its top-level window, colour 0xRRGGBB).
struct DrawnText {
    int x = 0, y = 0;
    uint32_t colour = 0;
    std::string text;
};

// One drawing call of a recording (device coordinates of the top-level window of `window`;
// kind as the drawing recorder names it: "Text", "FillRect", "Blit", ...).
struct DrawnCall {
    std::string window;
    std::string kind;
    Rect rect;  // a line's or polyline's: the bounds of its points
    std::string text;
    uint32_t colour = 0;  // 0xRRGGBB: a text's colour, a line's pen, else the fill
    int segments = 0;     // the straight lines a line or polyline draws
};

// One page of the quote table as a person reads it: the column titles left to right (the sorted
// one carries an arrow) and the rows, each cell under the title whose column it is drawn in.
struct GridPage {
    std::vector<std::string> titles;
    std::vector<int> titleX;
    int titleY = -1;
    int sortedColumn = -1;
    std::string arrow;  // "↑" or "↓" on the sorted column
    struct Row {
        int y = 0;
        std::string code;
        std::vector<std::string> cells;  // by column
    };
    std::vector<Row> rows;

    int Column(const std::string& title) const;
    std::vector<std::string> Codes() const;
};

// The grid's texts read as a page: the title row is the one holding "代码" and "名称"; every lower
// line with a six-digit code is a row.
GridPage ReadGridPage(const std::vector<DrawnText>& texts);
// The titles and the first rows, for a failure's message.
std::string DescribePage(const GridPage& page);
// A cell's number ("12.34", "-1.20%", "5.6万"); NaN when it shows none ("-").
double CellNumber(const std::string& cell);

// The loopback servers: quote, precious-metals and HTTP (data server, web services, update
// server), each on a free port, with the demonstration sign-in page.
class Servers {
public:
    // stocks: how many the market has; 0 is the full market of about 6,000.
    explicit Servers(size_t stocks = 300);
    ~Servers();
    bool Start();
    void Stop();

    quotesim::Market market;
    quotesim::FrameServer quote;
    quotesim::FrameServer gjs;
    quotesim::HttpServer http;

    // Steps the market once: every standing request is answered again (pushes).
    void Advance() { market.Advance(); }
    // Whether the quote server received a frame of `type` (since the start).
    bool QuoteReceived(uint16_t type) const;
};

// The channel's answer to one command: data lines and the final status line.
struct Answer {
    bool ok = false;
    std::string value;  // after "ok " or "error "
    std::vector<std::string> lines;
};

class Acceptance : public ::testing::TestWithParam<Display> {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- The program -------------------------------------------------------------------------
    // Lays out a fresh program folder (the build's program folder copied, server settings
    // pointed at `servers`), unless keepFolder and one exists from an earlier start.
    void PrepareFolder();
    // Starts the program and connects to its channel; false (with a failure) when it cannot.
    bool StartProgram();
    // Starts the program and logs in as a person does: the login dialog, then the sign-in on the
    // page at once (the login waits for the quote session's code list); true once the main
    // window shows and the loop is idle.
    bool LogIn();
    // The part of LogIn after the start: for a scenario that answers something the started
    // program shows before its login dialog.
    bool SignIn();
    // Ends the program: WM_CLOSE to the main window, the exit prompt answered "退出", a wait
    // for the process to end; killed after the time limit (generous: a loaded machine shows the
    // prompt slowly). Returns whether it ended by itself with status 0.
    bool ExitProgram(int timeoutMs = 45000);
    // Closes the main window as the window manager's close button does (the exit prompt shows).
    bool AskToExit();
    // The exit prompt (it takes the main window's caption), empty when not shown.
    Window ExitPrompt();
    // Kills the program at once (teardown of a failed test).
    void KillProgram();
    // Sends the signal (SIGTERM: the session ends; SIGKILL: the power goes) and waits for the
    // process to end; whether it ended within the time limit (else it is killed).
    bool EndProgram(int signal, int timeoutMs = 20000);
    bool Running();
    // The program's process id, -1 when it is not running (benchmarks read its /proc figures).
    pid_t ProgramPid() const { return m_child; }
    std::filesystem::path Folder() const { return m_folder; }

    // ---- Questions ---------------------------------------------------------------------------
    Answer Command(const std::string& line, int timeoutMs = 10000);
    std::vector<Window> Windows();
    std::vector<Window> Children(const Window& parent);
    // The first visible top-level window whose class or caption contains `text`.
    Window TopLevel(const std::string& text);
    // The first descendant of the given class ("*": any) and id (-1: any).
    Window Child(const Window& parent, const std::string& cls, int id = -1);
    std::vector<DrawnText> Drawn(const Window& window);
    // Every text the window drew, joined by "|".
    std::string DrawnJoined(const Window& window);
    // 0xRRGGBB, or nullopt outside the window.
    std::optional<uint32_t> Pixel(const Window& window, int x, int y);
    // A hash of the pixels of an area of the window's client area ("" on failure): whether it
    // changed.
    std::string Digest(const Window& window, const Rect& area);
    // What a person sees of the top-level window of `window` in `area` (device coordinates of
    // that top-level window, as drawn texts give them): 0xRRGGBB row by row, read from the X
    // server's screen on GTK and from the display's surface headless; empty on failure.
    std::vector<uint32_t> ShownPixels(const Window& window, const Rect& area);
    // Writes what a person sees of the top-level window of `window` into the test output folder
    // as <suite>_<display>_<name>.png (the X server's pixels on GTK, else as Png does); returns
    // the path ("" on failure, which also fails the test).
    std::string ShownPng(const Window& window, const std::string& name);
    // Writes the top-level window of `window` (with its popups) into the test output folder as
    // <suite>_<display>_<name>.png; returns the path ("" on failure, which also fails the test).
    std::string Png(const Window& window, const std::string& name);
    // The main frame's status bars (top to bottom) and every text they drew, joined by "|".
    std::vector<Window> StatusBars();
    std::string StatusText();
    // The main window (visible), the login dialog (the one with the sign-in page), a message box
    // showing `text` (on GTK, once the X server shows it on top); empty when not shown.
    Window MainFrame();
    Window LoginDialog();
    Window MessageBox(const std::string& text);
    // Whether a person sees the top-level window on top at its centre, waiting up to timeoutMs:
    // on GTK the X server shows it there above every other window; headless, no visible
    // top-level window above it in the program's z-order covers that point.
    bool ShownOnTop(const Window& window, int timeoutMs = 20000);
    // Waits until the program's loop has nothing waiting. The default time-outs of Idle and
    // WaitFor are long: they end as soon as what they wait for holds, and a loaded machine can
    // hold the program up for seconds.
    bool Idle(int timeoutMs = 20000);
    // Runs `done` until it holds or timeoutMs passes; returns done().
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000);
    // Records what the window and its descendants draw from now on (the paints a person's input
    // or a push causes), until Recorded() gives the calls and ends the recording.
    bool Record(const Window& window);
    std::vector<DrawnCall> Recorded();

    // ---- The program's debug trace ------------------------------------------------------------
    // A mark in the trace; Trace(mark) gives the lines written after it.
    size_t TraceMark();
    std::vector<std::string> Trace(size_t mark = 0);
    bool TraceHas(const std::string& text, size_t mark = 0);

    // ---- A person's input --------------------------------------------------------------------
    void Click(const Window& window, int x, int y);
    void ClickCentre(const Window& window);
    void DoubleClick(const Window& window, int x, int y);
    void RightClick(const Window& window, int x, int y);
    void Move(const Window& window, int x, int y);
    void Wheel(const Window& window, int x, int y, int delta);
    // Virtual-key codes (VK_RETURN, VK_ESCAPE, VK_F5, '0'..'9', 'A'..'Z').
    void Key(unsigned vk);
    void KeyDown(unsigned vk);
    void KeyUp(unsigned vk);
    // Typed text, UTF-8.
    void Type(const std::string& utf8);

    // ---- Common steps ------------------------------------------------------------------------
    // The frame's first tab clicked: the child view showing the quote table (empty when none).
    Window QuoteTableView();
    // The child view (the window under the frame's bars that shows the current page), as it is.
    Window ChildView();
    // A click on the table's first row once its page came, then Enter: the stock's page with its
    // intraday chart (the intraday fund panel beside it); whether it showed.
    bool OpenFirstRowCharts(const Window& view);
    // In the smart selection dialog: the first shipped condition formula (系统指标 → 指标选股 →
    // 均线金叉) picked in its tree with the keyboard and added with 加入条件; whether the list of
    // conditions shows it.
    bool AddFirstSmartCondition(const Window& dialog);
    // Waits until the quote table shows a page the server sent: rows, one of them with a current
    // price. The table asks for its page when it is made or switched and the program's loop is
    // idle long before the answer is drawn; what the table shows before is no page to compare
    // with. The page read last goes to `page`.
    bool TablePageShown(const Window& view, GridPage* page = nullptr, int timeoutMs = 15000);
    // The keyboard search bar: the visible dialog that is not the main window (empty when none).
    Window SearchBar();
    // A new formula written as a person writes one: the formula manager (Ctrl+F), 新建 on its
    // tree's first node, the name typed into the editor's name box and the text into its source
    // editor, 确定, then the manager closed with Escape; whether the editor took the formula and
    // both dialogs went. The editor is written to <suite>_<display>_<png>.png before 确定.
    bool WriteFormula(const std::string& name, const std::string& text, const std::string& png);
    // A name typed where the keyboard goes: the search bar offers it and Enter takes it (on a
    // chart: the indicator for its pane); whether the bar came and went.
    bool ChooseByTyping(const std::string& name);
    // What a chart view draws when it draws itself whole: Up and Down (zoom in, zoom out) in turn,
    // recorded, until texts beginning with each of `heads` are among what it drew; the last
    // recording goes to `calls`.
    bool DrawnWholeWith(const Window& view, const std::vector<std::string>& heads,
                        std::vector<DrawnCall>& calls);
    // A menu of the frame's menu bar (the button that draws the menu's caption), opened by a
    // click.
    bool OpenMenuBar(const std::string& title);
    // The frame's tab bar and a client point of its first (leftmost) tab, found by the caption
    // the bar drew; false when the bar or its captions are not there.
    bool FirstFrameTab(Window& tabs, int& x, int& y);
    // Client coordinates in `window` of a text it drew (Drawn gives the top-level window's).
    bool ClientPointOf(const Window& window, const DrawnText& text, int& x, int& y);
    // A click on the first text the window drew that equals `text`, (dx, dy) inside it from its
    // start; false when the window drew no such text.
    bool ClickText(const Window& window, const std::string& text, int dx = 4, int dy = 4);
    // An item of an open popup menu, found by the text it begins with, clicked as a person does:
    // the click is taken once that menu closes or another opens (its sub-menu).
    bool ChooseMenuItem(const std::string& text);
    // Whether every popup menu closed.
    bool MenusClosed();
    // The visible popup menus, in the order the program lists them.
    std::vector<Window> PopupMenus();

    // ---- The web sign-in page ----------------------------------------------------------------
    // What the sign-in page sends when the person has signed in on it (the user and the end of
    // the web login). On the headless display the page is the channel's; on GTK the demo page of
    // the web service signs in by itself.
    bool SignInOnPage(const Window& loginDialog, const std::string& user = "demo");

    // ---- The updater --------------------------------------------------------------------------
    // The folder's terminal starts its updater, and the updater ends and starts the terminal it
    // finds running from the folder: with installPrograms the programs are laid out in the folder
    // and the terminal runs from there. The updater's temporary copy (the process that shows its
    // windows) then takes a control channel of its own, and makes its copy in TemporaryFolder().
    std::filesystem::path TemporaryFolder() const { return m_runtime / "tmp"; }
    // Connects to the channel of the updater the terminal started (its temporary copy); false
    // when none comes within the time limit.
    bool ConnectUpdater(int timeoutMs = 60000);
    // Closes the updater's channel, and removes the channel an updater that ended without a
    // client left behind, so that the next updater the terminal starts can take it.
    void ForgetUpdater();
    // Every question and input after this goes to the updater's windows (true) or the
    // terminal's (false, as at the start).
    void AskUpdater(bool updater);
    // The processes running the folder's terminal (zombies aside).
    std::vector<pid_t> TerminalProcesses() const;
    // The updater ended the terminal and started it again: the new process becomes the program
    // (its channel connected); false when none comes within the time limit. Its exit status is
    // its parent's to know: an adopted program counts as ended cleanly when it ended by itself.
    bool AdoptRestartedProgram(int timeoutMs = 60000);

    Display Kind() const { return GetParam(); }
    bool IsGtk() const { return GetParam() != Display::Headless; }
    bool HasWindowManager() const { return GetParam() == Display::GtkWindowManager; }

    std::unique_ptr<Servers> servers;
    bool keepFolder = false;       // a restart keeps the program folder of the first start
    bool installPrograms = false;  // the terminal and its updater in the program folder (above)
    std::vector<std::string> extraEnvironment;
    // The program starts without the administrator's right to read and write any file, so that
    // permission bits decide for it as for a user (the tests may run as root).
    bool withoutFileOverride = false;

private:
    bool m_zoomIn = true;  // DrawnWholeWith's next key
    bool Connect(int timeoutMs);
    // Connects the channel asked now to the socket, while `alive` holds, within the time limit.
    bool ConnectChannel(const std::filesystem::path& socketPath, int timeoutMs,
                        const std::function<bool()>& alive);
    // A window manager on the test's X server (GtkWindowManager): started before the program,
    // ended after it; false (with a failure) when it does not take the screen.
    bool StartWindowManager();
    void StopWindowManager();
    void ReadTrace();
    void ScreenPoint(const Window& window, int x, int y, int& sx, int& sy);
    // The window as the program lists it now, and its top-level window; false when it is not
    // shown.
    bool Current(const Window& window, Window& now, Window& top);
    // GTK: the screen point of the window's client point (x, y) as the program has the window
    // now, once the X server shows there the window's top-level window where the program has it
    // (mapped, on top at that point): input sent through the server then reaches the window, as
    // a person's click on what they see. A window just shown is mapped by the server a little
    // after the program says it is visible, and a click before that goes to whatever was there.
    // False (the point as last known) when the server does not show it within the time limit.
    bool ServerShows(const Window& window, int x, int y, int& sx, int& sy, int timeoutMs = 10000);
    // A pointer command of the channel (headless) and a click through the X server (GTK).
    void PointInput(const char* verb, const Window& window, int x, int y, const std::string& more = {});
    void ServerClick(const Window& window, int x, int y, unsigned button);
    // Under a window manager: waits until the server gives the keyboard to the program's active
    // window.
    void KeyboardOnActiveWindow();

    std::filesystem::path m_folder;
    std::filesystem::path m_runtime;
    std::filesystem::path m_socket;
    std::filesystem::path m_errors;
    pid_t m_child = -1;
    // The channel not asked now (the updater's while the terminal is asked, and the reverse).
    int m_otherChannel = -1;
    std::string m_otherPending;
    bool m_onUpdater = false;
    pid_t m_windowManager = -1;
    int m_status = -1;
    int m_channel = -1;
    std::string m_pending;
    std::vector<std::string> m_trace;
    size_t m_traceRead = 0;
    std::string m_traceTail;
};

}  // namespace acceptance
