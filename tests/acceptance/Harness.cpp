/*
 * Runs the desktop program as a child process against simulated servers and lets scenarios drive
 * and inspect it as a person would. A start lays out a temporary program folder with the servers'
 * ports written into its settings, forks the program and connects to its control socket. Window
 * lists, drawn texts and pixels come back over that channel as lines of text. Mouse and keyboard
 * input goes over it too on the headless display, but through the X server on GTK. Scenarios start
 * the servers before the program, and the teardown ends the program through its exit prompt, or
 * kills it when the scenario has failed.
 */
#include "tests/acceptance/Harness.h"

#include "tests/platform_gtk/GtkTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/DemoLogin.h"

#include <X11/keysym.h>
#include <cairo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace acceptance {

namespace {

using Clock = std::chrono::steady_clock;

// Keeps empty fields, so callers can check a count and then index by position. "a\t\tb" gives "a",
// "" and "b"; a line that ends in a tab gives a last empty field, which is how an empty caption
// still counts; an empty line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

// Reads "left,top,right,bottom". Text that stops early raises no error: sscanf fills the sides it
// could read and leaves the others as Rect made them.
Rect ParseRect(const std::string& text) {
    Rect r;
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

// Replaces every `from` in `text` by `to`.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a `to` that contains `from` cannot be
    // replaced again without end. Replacing "1" by "11" in "1x" gives "11x", and the next search
    // starts at index 2.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The shipped settings name the loopback servers by their usual ports; a test's servers have
// ports of their own.
constexpr const char* kShippedQuotePort = "17709";
constexpr const char* kShippedGjsPort = "17710";
constexpr const char* kShippedHttpPort = "18080";

// The main frame's status bars (the frame's standard status-bar id).
constexpr int kStatusBarId = 59393;
constexpr int kFrameTabBarId = 1000;
// The id alone does not settle which window is meant. The child list also reports windows further
// down the tree, so QuoteTableView and ChildView ask as well for a visible window whose parent is
// the frame itself.
constexpr int kChildViewId = 1;
// The main window's caption (the edition's product name).
constexpr const char* kMainCaption = "Orlanto";

// The keys the GTK display understands as a person types them: virtual-key code to key symbol.
unsigned long KeySymOf(unsigned vk) {
    // The digit, letter and function-key ranges run in step on both sides, so the offset carries
    // over: 0x74 is 4 past 0x70 and gives XK_F1 + 4, which is XK_F5. Letters give the lower-case
    // symbol, because the key is meant and not the character; Shift is pressed separately.
    if (vk >= '0' && vk <= '9') return XK_0 + (vk - '0');
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= 0x70 && vk <= 0x7B) return XK_F1 + (vk - 0x70);
    switch (vk) {
        case 0x08:
            return XK_BackSpace;
        case 0x09:
            return XK_Tab;
        case 0x0D:
            return XK_Return;
        case 0x10:
            return XK_Shift_L;
        case 0x11:
            return XK_Control_L;
        case 0x12:
            return XK_Alt_L;
        case 0x1B:
            return XK_Escape;
        case 0x20:
            return XK_space;
        case 0x21:
            return XK_Page_Up;
        case 0x22:
            return XK_Page_Down;
        case 0x23:
            return XK_End;
        case 0x24:
            return XK_Home;
        case 0x25:
            return XK_Left;
        case 0x26:
            return XK_Up;
        case 0x27:
            return XK_Right;
        case 0x28:
            return XK_Down;
        case 0x2E:
            return XK_Delete;
        default:
            // Zero is X's "no symbol". A key that a scenario newly needs has to be added above, or
            // it works on the headless display, which is sent the code itself, and not on GTK.
            return 0;
    }
}

// Tells the stock rows of a table from its other lines. Bytes are compared directly, so the locale
// plays no part: "600000" passes, "60000" and "6000.0" do not. A six-digit figure from another
// column passes as well, which is why ReadGridPage takes the leftmost one of a row.
bool IsSixDigitCode(const std::string& text) {
    if (text.size() != 6) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The result becomes the last part of the test's name. googletest accepts letters, digits and
// underscores there and wants the names of one instantiation to differ, so a new display needs a
// case of its own: the default would give it the name of the headless one.
std::string DisplayName(const ::testing::TestParamInfo<Display>& info) {
    switch (info.param) {
        case Display::Gtk:
            return "Gtk";
        case Display::GtkWindowManager:
            return "GtkWindowManager";
        default:
            return "Headless";
    }
}

// Every scenario (TEST_P of Acceptance, in any file of the suite) runs on both displays.
INSTANTIATE_TEST_SUITE_P(Displays, Acceptance, ::testing::Values(Display::Headless, Display::Gtk),
                         DisplayName);

// ---- The quote table's page ---------------------------------------------------------------------

int GridPage::Column(const std::string& title) const {
    // When two columns share a title, the left one is found. The -1 for a missing title has to be
    // checked before the result is used as an index, as TablePageShown does.
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return static_cast<int>(i);
    return -1;
}

// The order is that of the rows on the screen, top to bottom, so a scenario can compare the list
// directly with an expected ranking.
std::vector<std::string> GridPage::Codes() const {
    std::vector<std::string> codes;
    for (const Row& r : rows) codes.push_back(r.code);
    return codes;
}

// Rebuilds a table from loose texts by their positions. Texts with the same y form a line; the
// topmost line that holds both 代码 and 名称 is the title row; a line below it becomes a row when it
// contains a six-digit code. Without a title row the page comes back with a negative titleY and no
// rows.
GridPage ReadGridPage(const std::vector<DrawnText>& texts) {
    GridPage page;
    const std::string codeTitle = U8(u8"代码");
    const std::string nameTitle = U8(u8"名称");
    // An ordered map, so walking it visits the lines from top to bottom. The pointers refer into
    // `texts`, which outlives them.
    std::map<int, std::vector<const DrawnText*>> lines;
    for (const DrawnText& t : texts) lines[t.y].push_back(&t);
    for (auto& [y, line] : lines) {
        bool code = false, name = false;
        for (const DrawnText* t : line) {
            code = code || t->text == codeTitle;
            name = name || t->text == nameTitle;
        }
        // Both titles have to be on one line, so a single 代码 or 名称 drawn elsewhere in the view is
        // not taken for the title row.
        if (code && name) {
            page.titleY = y;
            break;
        }
    }
    if (page.titleY < 0) return page;
    // Sorted from left to right first, since the texts arrive in drawing order, and both the
    // arrow's column and the search by titleX depend on ascending positions.
    std::vector<const DrawnText*> titles = lines[page.titleY];
    std::sort(titles.begin(), titles.end(),
              [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
    for (const DrawnText* t : titles) {
        // The sort arrow stands to the right of its column's title, so in x order it belongs to
        // the title stored last. After 代码, 名称 and 现价 three titles are stored, and an arrow then
        // gives sortedColumn 2. It is kept out of the titles, or the indices of the columns after
        // it would be one too high.
        if (t->text == U8(u8"↑") || t->text == U8(u8"↓")) {
            page.arrow = t->text;
            page.sortedColumn = static_cast<int>(page.titles.size()) - 1;
            continue;
        }
        page.titles.push_back(t->text);
        page.titleX.push_back(t->x);
    }
    for (auto& [y, line] : lines) {
        if (y <= page.titleY) continue;
        GridPage::Row row;
        row.y = y;
        // One cell per title from the start, so a result of Column can index the cells of a row
        // even where nothing was drawn.
        row.cells.assign(page.titles.size(), "");
        std::vector<const DrawnText*> sorted = line;
        std::sort(sorted.begin(), sorted.end(),
                  [](const DrawnText* a, const DrawnText* b) { return a->x < b->x; });
        for (const DrawnText* t : sorted) {
            if (row.code.empty() && IsSixDigitCode(t->text)) row.code = t->text;
            // The column is the last one whose title starts at or before the text (cells and
            // titles of a column share its left edge, give or take the margins).
            int column = -1;
            // titleX ascends, so the last assignment is the rightmost title that fits. With titles
            // at 10, 60 and 120, a text at 57 counts as 61 and lands in column 1, while one at 30
            // stays in column 0. A text more than 4 left of the first title keeps -1 and goes into
            // no cell.
            for (size_t c = 0; c < page.titleX.size(); ++c)
                if (page.titleX[c] <= t->x + 4) column = static_cast<int>(c);
            // The leftmost text of a column fills its cell; a further text that falls into the
            // same column is dropped and does not overwrite it.
            if (column >= 0 && row.cells[static_cast<size_t>(column)].empty())
                row.cells[static_cast<size_t>(column)] = t->text;
        }
        if (!row.code.empty()) page.rows.push_back(row);
    }
    return page;
}

// Meant for failure messages: the titles, the sort state and the full row count, but six rows at
// most, so a long table does not bury the rest of the report.
std::string DescribePage(const GridPage& page) {
    std::string text = "titles:";
    for (const std::string& t : page.titles) text += " " + t;
    text += " sorted " + std::to_string(page.sortedColumn) + page.arrow + "\n";
    for (size_t i = 0; i < page.rows.size() && i < 6; ++i) {
        text += page.rows[i].code + ":";
        for (const std::string& c : page.rows[i].cells) text += " " + c;
        text += "\n";
    }
    return text + std::to_string(page.rows.size()) + " rows";
}

// strtod takes the longest numeric beginning, so "12.34%" gives 12.34. An empty cell or "--"
// consumes nothing and gives NaN, which has to be tested with std::isnan because NaN compares
// unequal even to itself.
double CellNumber(const std::string& cell) {
    char* end = nullptr;
    const double value = std::strtod(cell.c_str(), &end);
    return end == cell.c_str() ? std::nan("") : value;
}

// ---- Servers -----------------------------------------------------------------------------------

Servers::Servers(size_t stocks)
    : market(stocks == 0 ? quotesim::Market(quotesim::Market::Full{}) : quotesim::Market(1, stocks)),
      quote(quotesim::FrameFlavor::Quote),
      gjs(quotesim::FrameFlavor::PreciousMetals) {
    // The servers share this one market, so the pages, the quotes and the scenario's own look at
    // the figures agree. A stock count of 0 has chosen the Full market above. The handlers are
    // installed here so that they are in place before Start.
    quotesim::InstallQuoteMessages(quote, market);
    quotesim::InstallPreciousMetalsMessages(gjs, market);
    quotesim::InstallHttpRoutes(http, market);
    quotesim::InstallDemoLogin(http);
}

Servers::~Servers() {
    // TearDown has usually stopped the servers already, so the three Stop calls have to bear being
    // repeated.
    Stop();
}

bool Servers::Start() {
    // Stops at the first server that does not start. Those before it keep running until Stop,
    // which the destructor calls at the latest.
    return quote.Start() && gjs.Start() && http.Start();
}

void Servers::Stop() {
    http.Stop();
    gjs.Stop();
    quote.Stop();
}

// Looks through the whole record of received frames, so a frame from before the step under test
// counts too.
bool Servers::QuoteReceived(uint16_t type) const {
    for (const auto& r : quote.Received())
        if (r.frame.head.type == type) return true;
    return false;
}

// ---- The fixture -------------------------------------------------------------------------------

void Acceptance::SetUp() {
    // A machine without Xvfb skips the GTK scenarios. If Xvfb is there but the display still
    // cannot be used, the scenario fails, so a broken display does not pass unnoticed as a skip.
    if (IsGtk()) {
        if (gtktest::XvfbMissing()) GTEST_SKIP() << gtktest::Unavailable();
        ASSERT_EQ(gtktest::Unavailable(), "");
    }
    // This waits until the manager has the screen, so the program's first window is already mapped
    // under it.
    if (HasWindowManager()) {
        ASSERT_TRUE(StartWindowManager());
    }
    servers = std::make_unique<Servers>();
}

// Writes a configuration, forks openbox with it and waits until it has taken the screen. A false
// result comes with a recorded failure. If openbox is still running at that point, m_windowManager
// keeps its process id and TearDown ends it.
bool Acceptance::StartWindowManager() {
    static const char* const kOpenbox = "/usr/bin/openbox";
    if (::access(kOpenbox, X_OK) != 0) {
        ADD_FAILURE() << "openbox is not installed (scripts/deps installs it)";
        return false;
    }
    // Windows keep exactly the rectangle the program gives them: no border around undecorated
    // windows, no margins, and the program's own placement.
    const fs::path folder = testsupport::MakeTempDir("openbox");
    const fs::path config = folder / "rc.xml";
    const fs::path output = folder / "openbox.log";
    testsupport::WriteBytes(
        config,
        "<?xml version=\"1.0\"?>\n"
        "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
        "  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>\n"
        "  <theme><keepBorder>no</keepBorder><animateIconify>no</animateIconify></theme>\n"
        "  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>\n"
        "  <desktops><number>1</number></desktops>\n"
        "</openbox_config>\n");
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        // The manager's output goes to a file that is quoted if it does not come up. The
        // descriptor itself closes at the exec, but the copies made by dup2 do not inherit that
        // flag and stay open as its stdout and stderr.
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execl(kOpenbox, kOpenbox, "--config-file", config.c_str(), "--sm-disable",
              static_cast<char*>(nullptr));
        // _exit and not exit: the forked copy must not run the test program's exit handlers or
        // flush its buffered output a second time. 127 is the shell's usual status for a command
        // that could not be run.
        _exit(127);
    }
    m_windowManager = child;
    // The manager has taken the screen once it names its check window on the root window.
    int exitStatus = 0;
    bool running = false;
    // At most 1000 rounds of 20 ms, so about 20 s. The waitpid in each round notices a manager
    // that has ended early, for instance over its configuration, and fails at once instead of
    // after the full time.
    for (int waited = 0; waited < 20000 && !running; waited += 20) {
        if (waitpid(m_windowManager, &exitStatus, WNOHANG) == m_windowManager) {
            // The process has been reaped, so its id may be given to another one; -1 keeps
            // StopWindowManager from signalling that.
            m_windowManager = -1;
            break;
        }
        running = gtktest::WindowManagerRuns();
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!running || m_windowManager < 0) {
        ADD_FAILURE() << "openbox did not take the screen (status " << exitStatus << "):\n"
                      << testsupport::ReadBytes(output);
        return false;
    }
    return true;
}

// Asks with SIGTERM and gives the manager 500 rounds of 10 ms, about 5 s, before SIGKILL. It does
// nothing when no manager was started, so TearDown can call it on either display.
void Acceptance::StopWindowManager() {
    if (m_windowManager < 0) return;
    kill(m_windowManager, SIGTERM);
    int status = 0;
    for (int i = 0; i < 500 && waitpid(m_windowManager, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the loop has already reaped the process, this waitpid returns -1 and not 0, so SIGKILL is
    // sent just to a manager that is still running.
    if (waitpid(m_windowManager, &status, WNOHANG) == 0) {
        kill(m_windowManager, SIGKILL);
        waitpid(m_windowManager, &status, 0);
    }
    m_windowManager = -1;
    gtktest::ForgetWindowManager();
}

void Acceptance::TearDown() {
    // What follows is meant for the program. A scenario may have ended while talking to the
    // updater, so the program's connection is put back into m_channel first.
    AskUpdater(false);
    if (m_child > 0) {
        // A failed scenario may have left menus or dialogs open, so its program is killed and not
        // asked to leave. After a passing one the orderly end is part of the test. A program that
        // the scenario has ended itself has m_child at -1 and is passed over.
        if (HasFailure()) {
            // What the program said before it was ended, for the failure's reader.
            ReadTrace();
            std::string last;
            // The size is compared before the subtraction because it is unsigned and would wrap:
            // 100 lines start at 60, 30 lines at 0.
            for (size_t i = m_trace.size() > 40 ? m_trace.size() - 40 : 0; i < m_trace.size(); ++i)
                last += m_trace[i] + "\n";
            ADD_FAILURE() << "the program's last trace lines:\n" << last;
            KillProgram();
        } else if (!ExitProgram()) {
            ADD_FAILURE() << "the program did not end through its exit prompt";
        }
    }
    if (m_channel >= 0) close(m_channel);
    m_channel = -1;
    if (m_otherChannel >= 0) close(m_otherChannel);
    m_otherChannel = -1;
    // `servers` is still null when SetUp skipped or failed before making them, and TearDown runs
    // all the same.
    if (servers) servers->Stop();
    StopWindowManager();
}

void Acceptance::PrepareFolder() {
    // With keepFolder a second start works in the same folder and so finds what the first run
    // saved there, together with the ports already written into its settings.
    if (keepFolder && !m_folder.empty() && fs::exists(m_folder)) return;
    m_folder = testsupport::MakeTempDir("program");
    m_runtime = testsupport::MakeTempDir("runtime");
    // StartProgram names this folder in XDG_RUNTIME_DIR, which by its standard has to be open to
    // its owner alone (mode 0700).
    fs::permissions(m_runtime, fs::perms::owner_all, fs::perm_options::replace);
    // The build's program folder as the install step lays it out, without the programs.
    for (const auto& entry : fs::directory_iterator(testsupport::BuildProgramFolder())) {
        const std::string name = entry.path().filename().string();
        // quotesim stays out in either case. The other two are copied when installPrograms is set,
        // since StartProgram then runs the copy in this folder and not the build's own.
        if (name == "quotesim" || ((name == "mktdesk" || name == "patcher") && !installPrograms)) continue;
        fs::copy(entry.path(), m_folder / name,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Only .ini files directly in the folder are changed; the iteration does not go down into
    // subfolders. The shipped ports are replaced as plain text wherever they occur in such a file.
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        if (entry.path().extension() != ".ini") continue;
        std::string text = testsupport::ReadBytes(entry.path());
        ReplaceAll(text, kShippedQuotePort, std::to_string(servers->quote.Port()));
        ReplaceAll(text, kShippedGjsPort, std::to_string(servers->gjs.Port()));
        ReplaceAll(text, kShippedHttpPort, std::to_string(servers->http.Port()));
        testsupport::WriteBytes(entry.path(), text);
    }
}

bool Acceptance::StartProgram() {
    if (m_folder.empty() || !keepFolder) PrepareFolder();
    m_socket = m_runtime / "control";
    // Binding a Unix socket to a path that exists fails, so a file left by the run before has to
    // go before the program starts.
    fs::remove(m_socket);
    m_errors = m_runtime / ("trace-" + std::to_string(m_traceRead) + ".txt");
    // The trace belongs to one run. Marks are line counts in m_trace, so one taken before a
    // restart means nothing afterwards.
    m_trace.clear();
    m_traceRead = 0;
    m_traceTail.clear();
    m_errors = m_runtime / "trace.txt";
    fs::remove(m_errors);
    // Without installPrograms the build's own program runs and learns of the scenario's folder
    // through MKTDESK_HOME. With it, the copy in the folder runs, which is also the file that
    // TerminalProcesses recognises processes by.
    const std::string program =
        ((installPrograms ? m_folder : testsupport::BuildProgramFolder()) / "mktdesk").string();
    if (installPrograms) fs::create_directories(TemporaryFolder());
    const pid_t child = fork();
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return false;
    }
    if (child == 0) {
        // From here to the exec this is the forked child. Both output streams go into the file
        // that ReadTrace reads. Status 126 means that this file could not be opened, 127 that the
        // program could not be executed.
        const int err = open(m_errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err < 0) _exit(126);
        dup2(err, STDERR_FILENO);
        dup2(err, STDOUT_FILENO);
        setenv("MKTDESK_HOME", m_folder.c_str(), 1);
        setenv("MKTDESK_DISPLAY", IsGtk() ? "gtk" : "headless", 1);
        setenv("MKTDESK_CONTROL", m_socket.c_str(), 1);
        setenv("MKTDESK_DEBUG", "1", 1);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        // The machine's zone is the test run's (China time unless a run chooses another): the
        // program shows exchange time whatever it is.
        const char* zone = std::getenv("TZ");
        setenv("TZ", zone && *zone ? zone : "Asia/Shanghai", 1);
        if (installPrograms) {
            setenv("MKTDESK_PATCHER_CONTROL", (m_runtime / "updater").c_str(), 1);
            setenv("TMPDIR", TemporaryFolder().c_str(), 1);
        }
        // putenv keeps the pointer and makes no copy, which holds here because the strings live
        // until the exec replaces the process. Coming after the setenv calls, a scenario's
        // "NAME=value" entries win over the defaults.
        for (const std::string& e : extraEnvironment) putenv(const_cast<char*>(e.c_str()));
        // For test runs as root: with these capabilities the kernel lets a process past file
        // permissions, so a file made read-only by a scenario would still be written.
        if (withoutFileOverride) {
            // Out of the bounding set, the program does not get them back when it is started.
            prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Set before Connect, whose tries ask Running about this process and so stop early when the
    // program ends during its start.
    m_child = child;
    m_status = -1;
    // A start on a loaded machine (the GTK display above all) can take well over 20 s.
    if (!Connect(60000)) {
        ReadTrace();
        std::string all;
        for (const auto& l : m_trace) all += l + "\n";
        ADD_FAILURE() << "no control channel from the program; its output:\n" << all;
        KillProgram();
        return false;
    }
    return true;
}

bool Acceptance::LogIn() {
    return StartProgram() && SignIn();
}

// Goes from the login dialog to a main window that has come to rest: sign-in, main frame, end of
// the base-data update and, if that brought new files, their reload. The waits up to the reload
// record a failure of their own, so the report says which stage was not reached.
bool Acceptance::SignIn() {
    Window dialog;
    if (!WaitFor([&] { return bool(dialog = LoginDialog()); }, 60000)) {
        ADD_FAILURE() << "no login dialog";
        return false;
    }
    if (!SignInOnPage(dialog)) {
        ADD_FAILURE() << "no sign-in page";
        return false;
    }
    if (!WaitFor([&] { return bool(MainFrame()); }, 60000)) {
        ADD_FAILURE() << "no main window after the sign-in";
        return false;
    }
    // The base-data update of the first login ends before a scenario starts: its reload
    // re-initialises the quote table, which would otherwise change what a scenario compares.
    // The update reports its end (new files in place, or why not); new files are then read by
    // the main window, at its creation or by the reload the update asks for, whichever comes
    // later. (The main window also reloads at its creation, which may come before the files.)
    size_t ended = 0;
    if (!WaitFor(
            [&] {
                // Read from the beginning of the run, because the update may have ended before
                // this wait began. The first matching line is remembered so that the reload is
                // looked for behind it.
                const std::vector<std::string> lines = Trace(0);
                for (size_t i = 0; i < lines.size(); ++i)
                    if (lines[i].find("CWebFileMgr: ") != std::string::npos) {
                        ended = i;
                        return true;
                    }
                return false;
            },
            60000)) {
        ADD_FAILURE() << "the base-data update of the first login did not end";
        return false;
    }
    // The search for the files starts at the update's own line, the search for the reload one line
    // later. A reload traced before the files were in place therefore does not end the wait.
    if (TraceHas("CWebFileMgr: the new base files are in place", ended) &&
        !WaitFor([&] { return TraceHas("the base data are reloaded", ended + 1); }, 60000)) {
        ADD_FAILURE() << "the new base data were not reloaded";
        return false;
    }
    return Idle();
}

namespace {

// A process that is there and has not ended (a zombie has).
bool ProcessAlive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field of the stat file is the command's name in parentheses, and the name may
    // itself contain blanks or ')'. The last ')' is therefore the one to go by, and the state
    // letter stands two characters behind it: "12 (a) b) S 1" gives 'S'. A process that is gone
    // leaves the text empty and counts as not alive.
    const size_t paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z' &&
           text[paren + 2] != 'X';
}

}  // namespace

// Not a plain question: when the program has ended, this reaps it, keeps its status for
// ExitProgram and sets m_child to -1, so that no later signal goes to a process id the system has
// given away again.
bool Acceptance::Running() {
    if (m_child <= 0) return false;
    int status = 0;
    const pid_t waited = waitpid(m_child, &status, WNOHANG);
    if (waited == m_child) {
        m_status = status;
        m_child = -1;
        return false;
    }
    // A program the updater started again is not a child of this process.
    if (waited < 0 && errno == ECHILD && !ProcessAlive(m_child)) {
        // The status of a process that is not a child cannot be had, so 0 is noted, which
        // ExitProgram takes for an orderly end.
        m_status = 0;
        m_child = -1;
        return false;
    }
    return true;
}

std::vector<pid_t> Acceptance::TerminalProcesses() const {
    std::vector<pid_t> pids;
    std::error_code failed;
    // /proc names an executable by its resolved path, so symbolic links in the temporary folder's
    // path have to be resolved for the comparison. When the folder holds no program, because
    // installPrograms was not set, canonical fails and the list is empty.
    const fs::path program = fs::canonical(m_folder / "mktdesk", failed);
    if (failed) return pids;
    for (const auto& entry : fs::directory_iterator("/proc", failed)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code unreadable;
        // Links of processes that have just ended or belong to another user cannot be read and are
        // passed over. Once an executable is deleted or replaced, Linux adds " (deleted)" to the
        // link, so a process still running the old file does not match.
        if (fs::read_symlink(entry.path() / "exe", unreadable) != program || unreadable) continue;
        const pid_t pid = static_cast<pid_t>(std::atoi(name.c_str()));
        if (ProcessAlive(pid)) pids.push_back(pid);
    }
    return pids;
}

// Command and what builds on it use m_channel and m_pending, so changing sides means swapping
// both. Text received but not yet used thus stays with its own connection. Asking for the current
// side changes nothing, so a caller can note m_onUpdater, switch, and switch back.
void Acceptance::AskUpdater(bool updater) {
    if (updater == m_onUpdater) return;
    std::swap(m_channel, m_otherChannel);
    std::swap(m_pending, m_otherPending);
    m_onUpdater = updater;
}

bool Acceptance::ConnectUpdater(int timeoutMs) {
    const bool wasOnUpdater = m_onUpdater;
    AskUpdater(true);
    if (m_channel >= 0) close(m_channel);
    m_channel = -1;
    // No process id of the updater is kept here, so the liveness check says yes throughout and the
    // time limit alone ends the tries.
    const bool connected = ConnectChannel(m_runtime / "updater", timeoutMs, [] { return true; });
    AskUpdater(wasOnUpdater);
    return connected;
}

void Acceptance::ForgetUpdater() {
    // The updater's connection is in m_channel while it is the current side and in m_otherChannel
    // otherwise. With the socket file removed as well, a later ConnectUpdater has to wait until a
    // new updater has made its own.
    int& channel = m_onUpdater ? m_channel : m_otherChannel;
    if (channel >= 0) close(channel);
    channel = -1;
    std::error_code ignored;
    fs::remove(m_runtime / "updater", ignored);
}

// Takes over the process that was started in place of the one forked here: finds it by its
// executable, makes it m_child and connects to it over the same socket path. It needs
// installPrograms, as TerminalProcesses looks for the copy in the scenario's folder.
bool Acceptance::AdoptRestartedProgram(int timeoutMs) {
    const pid_t old = m_child;
    pid_t restarted = -1;
    // WaitFor gives up when the current channel is closed, so this wait needs a side that is still
    // connected, such as the updater's while the old program is being replaced.
    if (!WaitFor(
            [&] {
                for (pid_t pid : TerminalProcesses())
                    if (pid != old) restarted = pid;
                return restarted > 0;
            },
            timeoutMs))
        return false;
    // The old program is gone (it was ended to be replaced): reap it before the new one counts.
    if (old > 0 && old != restarted) {
        int status = 0;
        if (waitpid(old, &status, WNOHANG) == old) m_status = status;
    }
    const bool wasOnUpdater = m_onUpdater;
    AskUpdater(false);
    if (m_channel >= 0) close(m_channel);
    m_channel = -1;
    // Set before Connect, which checks this process through Running. As it is not a child of the
    // test, waitpid reports ECHILD there and /proc decides.
    m_child = restarted;
    const bool connected = Connect(timeoutMs);
    AskUpdater(wasOnUpdater);
    return connected;
}

bool Acceptance::Connect(int timeoutMs) {
    return ConnectChannel(m_socket, timeoutMs, [this] { return Running(); });
}

// Tries every 20 ms until the program listens, the time is over or `alive` says no. On success the
// new descriptor replaces m_channel without closing an old one, so callers that may still hold a
// connection close it first.
bool Acceptance::ConnectChannel(const fs::path& socketPath, int timeoutMs,
                                const std::function<bool()>& alive) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
        if (!alive()) return false;
        // A new socket for each try, since POSIX leaves the state of a socket unspecified once its
        // connect has failed.
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path holds 108 bytes on Linux, the closing zero included, and snprintf cuts what is
        // longer, so the runtime folder's path has to stay short.
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_channel = fd;
            m_pending.clear();
            // connect succeeds as soon as the other side listens; the answered ping shows that it
            // handles commands as well.
            return Command("ping").ok;
        }
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Sends one line and reads the reply: data lines first, kept in `lines`, then "ok", "ok value" or
// "error text", which ends it. Replies carry no number and are matched to commands by order alone,
// so one command is finished before the next is sent. Failures come back as ok == false with the
// reason in `value`.
Answer Acceptance::Command(const std::string& line, int timeoutMs) {
    Answer answer;
    if (m_channel < 0) {
        answer.value = "no channel";
        return answer;
    }
    const std::string out = line + "\n";
    // Without MSG_NOSIGNAL, writing to a program that has gone would raise SIGPIPE and end the
    // whole test run.
    if (send(m_channel, out.data(), out.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(out.size())) {
        answer.value = "send failed";
        return answer;
    }
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        size_t nl;
        // A recv may bring part of a line or several lines. Whole ones are taken from the front,
        // and an unfinished rest stays in m_pending for the next recv.
        while ((nl = m_pending.find('\n')) != std::string::npos) {
            std::string reply = m_pending.substr(0, nl);
            m_pending.erase(0, nl + 1);
            // Data lines have to begin with a word of their own, such as "window", "child" or
            // "text", because one beginning with "ok " or "error" would end the reply.
            if (reply == "ok" || reply.rfind("ok ", 0) == 0) {
                answer.ok = true;
                // "ok " is three characters long, so "ok 3CC864" gives "3CC864" and a bare "ok" an
                // empty value. For an error, six characters are cut off in the same way.
                answer.value = reply.size() > 3 ? reply.substr(3) : "";
                return answer;
            }
            if (reply.rfind("error", 0) == 0) {
                answer.value = reply.size() > 6 ? reply.substr(6) : "";
                return answer;
            }
            answer.lines.push_back(reply);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) {
            answer.value = "no answer in time";
            // The late answer would be taken for the next one's: this channel is done.
            close(m_channel);
            m_channel = -1;
            return answer;
        }
        pollfd p{m_channel, POLLIN, 0};
        // Waits in slices of at most 100 ms. A slice without data, or a poll interrupted by a
        // signal, goes back to the check of the time limit.
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
        char buffer[65536];
        const ssize_t n = recv(m_channel, buffer, sizeof buffer, 0);
        if (n <= 0) {
            answer.value = "channel closed";
            close(m_channel);
            m_channel = -1;
            return answer;
        }
        m_pending.append(buffer, static_cast<size_t>(n));
    }
}

// The list is a snapshot: a Window kept by a scenario does not follow later moves, which is why
// Current looks handles up again. A failed command gives an empty list, the same as a program
// without windows.
std::vector<Window> Acceptance::Windows() {
    std::vector<Window> list;
    for (const std::string& line : Command("windows").lines) {
        auto f = SplitTabs(line);
        // The count is checked before the fields are indexed, so a short line or one of another
        // kind is skipped.
        if (f.size() < 7 || f[0] != "window") continue;
        Window w;
        w.handle = f[1];
        w.cls = f[2];
        w.visible = f[3] == "1";
        w.enabled = f[4] == "1";
        w.rect = ParseRect(f[5]);
        w.caption = f[6];
        list.push_back(w);
    }
    return list;
}

// An unset parent gives an empty list without asking the program, so the result of an unsuccessful
// search can be passed on directly. The `parent` field lets callers tell the direct children from
// windows further down.
std::vector<Window> Acceptance::Children(const Window& parent) {
    std::vector<Window> list;
    if (!parent) return list;
    for (const std::string& line : Command("children " + parent.handle).lines) {
        auto f = SplitTabs(line);
        if (f.size() < 9 || f[0] != "child") continue;
        Window w;
        w.handle = f[1];
        w.parent = f[2];
        w.cls = f[3];
        w.id = std::atoi(f[4].c_str());
        w.visible = f[5] == "1";
        w.enabled = f[6] == "1";
        w.rect = ParseRect(f[7]);
        w.caption = f[8];
        list.push_back(w);
    }
    return list;
}

// `text` may be a part of the class or of the caption. The channel lists the topmost window first,
// so that one wins when several match.
Window Acceptance::TopLevel(const std::string& text) {
    for (const Window& w : Windows())
        if (w.visible && (w.cls.find(text) != std::string::npos || w.caption.find(text) != std::string::npos))
            return w;
    return {};
}

// "*" stands for any class and -1 for any id. Visibility is not asked for, so a caller that needs
// the window on the screen tests `visible` itself.
Window Acceptance::Child(const Window& parent, const std::string& cls, int id) {
    for (const Window& w : Children(parent))
        if ((cls == "*" || w.cls == cls) && (id == -1 || w.id == id)) return w;
    return {};
}

// The positions count from the top-level window's corner even when a child is asked for.
// ClientPointOf turns them into the child's own coordinates for a click.
std::vector<DrawnText> Acceptance::Drawn(const Window& window) {
    std::vector<DrawnText> texts;
    if (!window) return texts;
    for (const std::string& line : Command("drawn " + window.handle).lines) {
        auto f = SplitTabs(line);
        if (f.size() < 5 || f[0] != "text") continue;
        DrawnText t;
        t.x = std::atoi(f[1].c_str());
        t.y = std::atoi(f[2].c_str());
        t.colour = static_cast<uint32_t>(std::strtoul(f[3].c_str(), nullptr, 16));
        t.text = f[4];
        texts.push_back(t);
    }
    return texts;
}

// A bar follows each text, so "a" and "b" give "a|b|". Searching for "|b|" then finds the whole
// text and not a part of a longer one; the very first text has no bar before it and cannot be
// found in that way.
std::string Acceptance::DrawnJoined(const Window& window) {
    std::string all;
    for (const DrawnText& t : Drawn(window)) all += t.text + "|";
    return all;
}

// No value means that the channel refused, which keeps a failed read apart from black, 0. The
// reply is hexadecimal: "3CC864" gives 0x3CC864.
std::optional<uint32_t> Acceptance::Pixel(const Window& window, int x, int y) {
    Answer a = Command("pixel " + window.handle + " " + std::to_string(x) + " " + std::to_string(y));
    if (!a.ok) return std::nullopt;
    return static_cast<uint32_t>(std::strtoul(a.value.c_str(), nullptr, 16));
}

// An empty string means failure. A scenario that waits for a digest to change should first check
// that the one before was not empty, or a failed read looks like a change.
std::string Acceptance::Digest(const Window& window, const Rect& area) {
    Answer a =
        Command("digest " + window.handle + " " + std::to_string(area.left) + " " + std::to_string(area.top) +
                " " + std::to_string(area.Width()) + " " + std::to_string(area.Height()));
    return a.ok ? a.value : std::string();
}

namespace {

// <test output folder>/acceptance/<suite>_<display>_<name>.png
fs::path PicturePath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? info->name() : "test";
    // A parameterised test's name has a slash before its parameter, as in "Name/Gtk", which would
    // be read as a folder in the path.
    for (char& c : test)
        if (c == '/') c = '_';
    const fs::path folder = testsupport::PictureFolder() / "acceptance";
    fs::create_directories(folder);
    return folder / (test + "_" + name + ".png");
}

}  // namespace

// Reads what the screen shows and not what the program says it drew. `area` counts from the corner
// of the top-level window that holds `window`, even when `window` is a child. Failure gives an
// empty list, so callers compare the size with width times height before using the pixels.
std::vector<uint32_t> Acceptance::ShownPixels(const Window& window, const Rect& area) {
    Window now, top;
    if (area.Width() <= 0 || area.Height() <= 0 || !Current(window, now, top)) return {};
    std::vector<uint32_t> pixels;
    if (IsGtk()) {
        const RECT onScreen{top.rect.left + area.left, top.rect.top + area.top, top.rect.left + area.right,
                            top.rect.top + area.bottom};
        if (!gtktest::ScreenPixels(onScreen, &pixels)) return {};
        return pixels;
    }
    // Headless, the display's surface is the screen: the channel writes it as a picture.
    const fs::path path = m_runtime / "shown.png";
    if (!Command("png " + top.handle + " " + path.string()).ok) return {};
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    fs::remove(path);
    // The area has to lie wholly inside the picture, or the loops below would read outside its
    // memory; otherwise the result stays empty.
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
        area.right <= cairo_image_surface_get_width(image) &&
        area.bottom <= cairo_image_surface_get_height(image) && area.left >= 0 && area.top >= 0) {
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = area.top; y < area.bottom; ++y) {
            // Rows are found through the stride, in bytes, which cairo may make longer than the
            // width needs. The mask drops the top byte of the pixel, so the values compare
            // directly with those of Pixel.
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
            for (int x = area.left; x < area.right; ++x) pixels.push_back(row[x] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(image);
    return pixels;
}

// On GTK the picture is taken from the screen over the whole top-level window, so another window
// lying over it is in the picture too. Headless it is the same as Png.
std::string Acceptance::ShownPng(const Window& window, const std::string& name) {
    if (!IsGtk()) return Png(window, name);
    Window now, top;
    if (!Current(window, now, top)) {
        ADD_FAILURE() << "no screenshot " << name << ": the window is not shown";
        return {};
    }
    const fs::path path = PicturePath(name);
    const RECT onScreen{top.rect.left, top.rect.top, top.rect.right, top.rect.bottom};
    if (!gtktest::SaveScreenPng(onScreen, path.string())) {
        ADD_FAILURE() << "no screenshot " << name << ": the screen was not read";
        return {};
    }
    return path.string();
}

// The program writes the file itself, so this works while the channel answers. A failure is
// recorded but does not stop the scenario.
std::string Acceptance::Png(const Window& window, const std::string& name) {
    const fs::path path = PicturePath(name);
    Answer a = Command("png " + window.handle + " " + path.string());
    if (!a.ok) {
        ADD_FAILURE() << "no screenshot " << name << ": " << a.value;
        return {};
    }
    return path.string();
}

// The bars share one id, so their place tells them apart. Callers rely on the order, with the
// upper bar at index 0.
std::vector<Window> Acceptance::StatusBars() {
    std::vector<Window> bars;
    const Window frame = MainFrame();
    for (const Window& w : Children(frame))
        if (w.id == kStatusBarId && w.visible && w.parent == frame.handle) bars.push_back(w);
    // Top to bottom.
    std::sort(bars.begin(), bars.end(),
              [](const Window& a, const Window& b) { return a.rect.top < b.rect.top; });
    return bars;
}

std::string Acceptance::StatusText() {
    std::string all;
    for (const Window& bar : StatusBars()) all += DrawnJoined(bar);
    return all;
}

// The caption does not suffice, since the exit prompt carries the same one. #32770 is the system's
// class for dialogs, and leaving it out keeps the two apart.
Window Acceptance::MainFrame() {
    for (const Window& w : Windows())
        if (w.visible && w.caption == kMainCaption && w.cls != "#32770") return w;
    return {};
}

// Told from other dialogs by its web content child, so it is not found before that child has been
// made.
Window Acceptance::LoginDialog() {
    for (const Window& w : Windows())
        if (w.visible && w.cls == "#32770" && Child(w, "Internet Explorer_Server")) return w;
    return {};
}

// The text is sought in the box's visible static children and may be part of a longer message. An
// unset result can mean "not yet" as well as "not there", so callers ask again through WaitFor.
Window Acceptance::MessageBox(const std::string& text) {
    for (const Window& w : Windows()) {
        if (!w.visible || w.cls != "#32770") continue;
        for (const Window& c : Children(w)) {
            if (c.cls != "Static" || !c.visible || c.caption.find(text) == std::string::npos) continue;
            // On GTK a person sees the box, and answers it, once the X server shows it on top: the
            // program lists it as visible a moment before the server maps it painted.
            if (IsGtk()) {
                RECT server{};
                const POINT centre{(w.rect.left + w.rect.right) / 2, (w.rect.top + w.rect.bottom) / 2};
                if (!gtktest::ServerTopWindowAt(centre, &server) || server.left != w.rect.left ||
                    server.top != w.rect.top || server.right != w.rect.right ||
                    server.bottom != w.rect.bottom)
                    return {};
            }
            return w;
        }
    }
    return {};
}

bool Acceptance::Idle(int timeoutMs) {
    // The channel waits 5 s longer than the program may take. A program that does not settle can
    // so still answer for itself; if Command ran out of time first, it would close the channel.
    return Command("idle " + std::to_string(timeoutMs), timeoutMs + 5000).ok;
}

// The condition is tried before the limit is looked at, so one that already holds succeeds even
// with a limit of 0. It may run many times and has to bear that. A closed channel ends the wait at
// once, as conditions that query the program could no longer come true.
bool Acceptance::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > end || m_channel < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool Acceptance::Record(const Window& window) {
    return Command("record " + window.handle).ok;
}

std::vector<DrawnCall> Acceptance::Recorded() {
    std::vector<DrawnCall> calls;
    for (const std::string& line : Command("recorded").lines) {
        auto f = SplitTabs(line);
        if (f.size() < 5 || f[0] != "call") continue;
        // The first five fields have to be there. Colour and segment count follow for some calls
        // and otherwise keep their defaults.
        DrawnCall call{f[1], f[2], ParseRect(f[3]), f[4]};
        if (f.size() > 5) call.colour = static_cast<uint32_t>(std::strtoul(f[5].c_str(), nullptr, 16));
        if (f.size() > 6) call.segments = std::atoi(f[6].c_str());
        calls.push_back(call);
    }
    return calls;
}

// ---- Trace ---------------------------------------------------------------------------------------

void Acceptance::ReadTrace() {
    // Reads on from where the last read stopped. The program may be caught in the middle of a
    // line, so the unfinished end waits in m_traceTail: after "a\nb" m_trace holds "a", and a
    // later "c\n" adds "bc".
    std::ifstream in(m_errors, std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(m_traceRead));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m_traceRead += chunk.size();
    m_traceTail += chunk;
    size_t nl;
    while ((nl = m_traceTail.find('\n')) != std::string::npos) {
        m_trace.push_back(m_traceTail.substr(0, nl));
        m_traceTail.erase(0, nl + 1);
    }
}

// Taken before an action and handed to Trace or TraceHas afterwards, the mark limits the search to
// lines completed since.
size_t Acceptance::TraceMark() {
    ReadTrace();
    return m_trace.size();
}

std::vector<std::string> Acceptance::Trace(size_t mark) {
    ReadTrace();
    if (mark >= m_trace.size()) return {};
    return {m_trace.begin() + static_cast<std::ptrdiff_t>(mark), m_trace.end()};
}

bool Acceptance::TraceHas(const std::string& text, size_t mark) {
    for (const std::string& line : Trace(mark))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// ---- Input ---------------------------------------------------------------------------------------

void Acceptance::ScreenPoint(const Window& window, int x, int y, int& sx, int& sy) {
    // Client coordinates of a child are its window rectangle's; a top-level window's client
    // area is the whole window (the program draws its own frame).
    sx = window.rect.left + x;
    sy = window.rect.top + y;
}

namespace {
void Expect(const Answer& a, const std::string& what) {
    EXPECT_TRUE(a.ok) << what << ": " << a.value;
}
}  // namespace

// The headless form of mouse input: verb, handle and client point, with `more` as a last field,
// such as the wheel's delta. A refused command is a non-fatal failure, so the scenario goes on.
void Acceptance::PointInput(const char* verb, const Window& window, int x, int y, const std::string& more) {
    const std::string line = std::string(verb) + " " + window.handle + " " + std::to_string(x) + " " +
                             std::to_string(y) + (more.empty() ? "" : " " + more);
    Expect(Command(line), verb);
}

// Looks the handle up again, because the window may have moved or gone since the caller read it.
// For a top-level window `now` and `top` are the same; for a child, `top` is the window whose
// child list holds it. Children of a hidden top-level window count as not found, but the child's
// own `visible` is not tested.
bool Acceptance::Current(const Window& window, Window& now, Window& top) {
    for (const Window& w : Windows()) {
        if (!w.visible) continue;
        if (w.handle == window.handle) {
            now = top = w;
            return true;
        }
        for (const Window& c : Children(w))
            if (c.handle == window.handle) {
                now = c;
                top = w;
                return true;
            }
    }
    return false;
}

bool Acceptance::ClientPointOf(const Window& window, const DrawnText& text, int& x, int& y) {
    Window now, top;
    if (!Current(window, now, top)) return false;
    // Drawn positions count from the top-level window, clicks from the child. With the top-level
    // window at 100, the child at 140 and the text at 60, the point is 100 + 60 - 140 = 20 inside
    // the child.
    x = top.rect.left + text.x - now.rect.left;
    y = top.rect.top + text.y - now.rect.top;
    return true;
}

// The text has to match in full. The click lands dx, dy from the text's position, and false means
// that nothing was clicked; no failure is recorded, so the caller has to look at the result.
bool Acceptance::ClickText(const Window& window, const std::string& text, int dx, int dy) {
    for (const DrawnText& t : Drawn(window)) {
        int x = 0, y = 0;
        if (t.text != text || !ClientPointOf(window, t, x, y)) continue;
        Click(window, x + dx, y + dy);
        return true;
    }
    return false;
}

// Waits until the topmost window the X server has at the point is the one that holds `window`,
// told by comparing all four sides. sx and sy are set first from the rectangle passed in and then
// from the window's present place, so they can be used even when the result is false; ServerClick
// relies on that.
bool Acceptance::ServerShows(const Window& window, int x, int y, int& sx, int& sy, int timeoutMs) {
    ScreenPoint(window, x, y, sx, sy);
    auto shown = [&] {
        Window now, top;
        if (!Current(window, now, top)) return false;
        ScreenPoint(now, x, y, sx, sy);
        RECT server{};
        if (!gtktest::ServerTopWindowAt(POINT{sx, sy}, &server)) return false;
        return server.left == top.rect.left && server.top == top.rect.top && server.right == top.rect.right &&
               server.bottom == top.rect.bottom;
    };
    const auto start = Clock::now();
    // The first try is made outside WaitFor, so that the message about a delay is written just
    // when there was one.
    if (shown()) return true;
    if (WaitFor(shown, timeoutMs)) {
        // The race a click without this wait lost: the program listed the window as visible
        // before the server showed it there.
        std::fprintf(
            stderr, "acceptance: the X server showed window %s at (%d, %d) after %lld ms\n",
            window.handle.c_str(), sx, sy,
            static_cast<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
        return true;
    }
    std::fprintf(stderr, "acceptance: the X server does not show window %s at (%d, %d)\n",
                 window.handle.c_str(), sx, sy);
    return false;
}

bool Acceptance::ShownOnTop(const Window& window, int timeoutMs) {
    if (IsGtk()) {
        int sx = 0, sy = 0;
        return ServerShows(window, window.rect.Width() / 2, window.rect.Height() / 2, sx, sy, timeoutMs);
    }
    // `window` has to be a top-level one here, since its handle is compared with the top-level
    // list.
    return WaitFor(
        [&] {
            // The channel lists top-level windows in z-order, topmost first.
            for (const Window& w : Windows()) {
                if (!w.visible) continue;
                const int cx = (window.rect.left + window.rect.right) / 2;
                const int cy = (window.rect.top + window.rect.bottom) / 2;
                if (cx < w.rect.left || cx >= w.rect.right || cy < w.rect.top || cy >= w.rect.bottom)
                    continue;
                // The first visible window that contains the centre decides, whether or not it is
                // the one asked for: whatever comes later in the list lies beneath it.
                return w.handle == window.handle;
            }
            return false;
        },
        timeoutMs);
}

void Acceptance::ServerClick(const Window& window, int x, int y, unsigned button) {
    int sx, sy;
    ServerShows(window, x, y, sx, sy);
    // A button press acts where the pointer is, so the move comes first. In X, button 1 is the
    // left one and 3 the right.
    gtktest::FakeMove(POINT{sx, sy});
    gtktest::FakeButton(button, true);
    gtktest::FakeButton(button, false);
}

void Acceptance::Click(const Window& window, int x, int y) {
    if (!IsGtk()) return PointInput("click", window, x, y);
    ServerClick(window, x, y, 1);
}

void Acceptance::ClickCentre(const Window& window) {
    Click(window, window.rect.Width() / 2, window.rect.Height() / 2);
}

void Acceptance::DoubleClick(const Window& window, int x, int y) {
    if (!IsGtk()) return PointInput("dblclick", window, x, y);
    // Both presses back to back, well inside the double-click time.
    int sx, sy;
    ServerShows(window, x, y, sx, sy);
    gtktest::FakeMove(POINT{sx, sy});
    for (int press = 0; press < 2; ++press) {
        gtktest::FakeButton(1, true);
        gtktest::FakeButton(1, false);
    }
}

void Acceptance::RightClick(const Window& window, int x, int y) {
    if (!IsGtk()) return PointInput("rclick", window, x, y);
    ServerClick(window, x, y, 3);
}

void Acceptance::Move(const Window& window, int x, int y) {
    if (!IsGtk()) return PointInput("move", window, x, y);
    int sx, sy;
    // Unlike a click, a move does not wait for the server to show the window, and it uses the
    // rectangle as the caller last read it.
    ScreenPoint(window, x, y, sx, sy);
    gtktest::FakeMove(POINT{sx, sy});
}

void Acceptance::Wheel(const Window& window, int x, int y, int delta) {
    if (!IsGtk()) return PointInput("wheel", window, x, y, std::to_string(delta));
    Move(window, x, y);
    // One button press of 4 (up) or 5 (down) per notch of 120.
    const unsigned button = delta > 0 ? 4 : 5;
    // A delta of -360 gives three presses of button 5. One smaller than a notch, such as 60,
    // divides to 0 and is raised to one press, so that it still scrolls.
    for (int n = std::max(1, std::abs(delta) / 120); n > 0; --n) {
        gtktest::FakeButton(button, true);
        gtktest::FakeButton(button, false);
    }
}

void Acceptance::Key(unsigned vk) {
    if (!IsGtk()) {
        Expect(Command("key " + std::to_string(vk)), "key");
        return;
    }
    KeyboardOnActiveWindow();
    gtktest::FakeKeyPress(KeySymOf(vk));
}

void Acceptance::KeyDown(unsigned vk) {
    if (!IsGtk()) {
        Expect(Command("keydown " + std::to_string(vk)), "keydown");
        return;
    }
    KeyboardOnActiveWindow();
    gtktest::FakeKey(KeySymOf(vk), true);
}

void Acceptance::KeyUp(unsigned vk) {
    if (!IsGtk()) {
        Expect(Command("keyup " + std::to_string(vk)), "keyup");
        return;
    }
    // A release does not wait for the focus. The key pressed in between may have opened a window,
    // as Ctrl+F does in WriteFormula, and the held key has to go up all the same.
    gtktest::FakeKey(KeySymOf(vk), false);
}

void Acceptance::KeyboardOnActiveWindow() {
    // A window manager hands the keyboard to a window a moment after it is shown or clicked; a
    // person sees it take the keyboard (its caret) before typing. Without a manager the program
    // routes the keys itself.
    if (!HasWindowManager()) return;
    // The part of the reply after the blank is the handle of the active window; its rectangle has
    // to equal that of the window the X server has given the keyboard. The result is not used:
    // after 5 s the key is sent anyway, and the scenario's next check shows whether it arrived.
    WaitFor(
        [&] {
            const Answer focus = Command("focus");
            const size_t blank = focus.value.find(' ');
            if (!focus.ok || blank == std::string::npos) return false;
            const std::string active = focus.value.substr(blank + 1);
            RECT server{};
            if (!gtktest::ServerFocusRect(&server)) return false;
            for (const Window& w : Windows())
                if (w.handle == active)
                    return w.rect.left == server.left && w.rect.top == server.top &&
                           w.rect.right == server.right && w.rect.bottom == server.bottom;
            return false;
        },
        5000);
}

void Acceptance::Type(const std::string& utf8) {
    if (!IsGtk()) {
        // One keystroke at a time, each handled before the next, as a person types: a key that
        // opens a window (the search bar) sends the following ones there.
        for (size_t i = 0; i < utf8.size();) {
            size_t n = 1;
            // The first byte tells how long a UTF-8 character is, so that it is sent whole: 'A'
            // (0x41) is one byte, 市 begins with 0xE5 and takes three.
            const auto lead = static_cast<unsigned char>(utf8[i]);
            if (lead >= 0xF0)
                n = 4;
            else if (lead >= 0xE0)
                n = 3;
            else if (lead >= 0xC0)
                n = 2;
            Expect(Command("type " + utf8.substr(i, n)), "type");
            Idle(1000);
            i += n;
        }
        return;
    }
    // Letters, digits and the signs of codes and formulas as keys of the keyboard (the X
    // server's US layout): capital letters and the upper signs of a key with Shift held, as a
    // person types them.
    struct Sign {
        char c;
        unsigned long keysym;
        bool shift;
    };
    // The symbol is the one on the key without Shift: '*' is the 8 key and '(' the 9 key, both
    // with Shift, and ':' is the semicolon key with Shift.
    static constexpr Sign kSigns[] = {
        {' ', XK_space, false},     {'.', XK_period, false},   {',', XK_comma, false},
        {';', XK_semicolon, false}, {':', XK_semicolon, true}, {'*', XK_8, true},
        {'/', XK_slash, false},     {'+', XK_equal, true},     {'-', XK_minus, false},
        {'=', XK_equal, false},     {'(', XK_9, true},         {')', XK_0, true},
    };
    KeyboardOnActiveWindow();
    auto press = [](unsigned long keysym, bool shift) {
        if (shift) gtktest::FakeKey(XK_Shift_L, true);
        gtktest::FakeKeyPress(keysym);
        if (shift) gtktest::FakeKey(XK_Shift_L, false);
    };
    // Goes byte by byte, as the keys cover ASCII signs only. A byte without a key is recorded as a
    // failure and the rest is still typed; a Chinese character would be reported once for each of
    // its bytes.
    for (char c : utf8) {
        if (c >= 'a' && c <= 'z') {
            press(XK_a + static_cast<unsigned long>(c - 'a'), false);
        } else if (c >= 'A' && c <= 'Z') {
            press(XK_a + static_cast<unsigned long>(c - 'A'), true);
        } else if (c >= '0' && c <= '9') {
            press(XK_0 + static_cast<unsigned long>(c - '0'), false);
        } else {
            const Sign* sign =
                std::find_if(std::begin(kSigns), std::end(kSigns), [c](const Sign& s) { return s.c == c; });
            if (sign != std::end(kSigns))
                press(sign->keysym, sign->shift);
            else
                ADD_FAILURE() << "no key for '" << c << "' on the GTK display";
        }
    }
}

// Gives back the tab bar and a point in its own client coordinates, ready for Click. False means
// no bar, or a bar that has drawn nothing yet.
bool Acceptance::FirstFrameTab(Window& tabs, int& x, int& y) {
    tabs = Child(MainFrame(), "*", kFrameTabBarId);
    if (!tabs) return false;
    // The leftmost caption the bar drew (a tab's caption is centred over the whole tab, so its
    // point is the tab's left edge), a little inside the tab, away from the closing cross.
    std::optional<DrawnText> first;
    for (const DrawnText& t : Drawn(tabs))
        if (!first || t.x < first->x) first = t;
    if (!first || !ClientPointOf(tabs, *first, x, y)) return false;
    x += 20;
    y += 6;
    return true;
}

// Clicks the first tab and so changes what the frame shows. ChildView finds the view that is
// already there without any input.
Window Acceptance::QuoteTableView() {
    const Window frame = MainFrame();
    Window tabs;
    int x = 0, y = 0;
    if (!FirstFrameTab(tabs, x, y)) return {};
    Click(tabs, x, y);
    if (!Idle()) return {};
    for (const Window& c : Children(frame))
        if (c.id == kChildViewId && c.visible && c.parent == frame.handle) return c;
    return {};
}

bool Acceptance::TablePageShown(const Window& view, GridPage* page, int timeoutMs) {
    GridPage read;
    const bool shown = WaitFor(
        [&] {
            // Titles and codes can be there before the figures, so the page counts as shown once a
            // row has a number under 现价. The index is in range, as ReadGridPage gives a row as
            // many cells as there are titles.
            read = ReadGridPage(Drawn(view));
            const int price = read.Column(U8(u8"现价"));
            if (price < 0) return false;
            for (const GridPage::Row& row : read.rows)
                if (!std::isnan(CellNumber(row.cells[static_cast<size_t>(price)]))) return true;
            return false;
        },
        timeoutMs);
    // Handed out on failure too, so that the caller can describe what the table did show.
    if (page) *page = read;
    return shown;
}

Window Acceptance::ChildView() {
    const Window frame = MainFrame();
    for (const Window& c : Children(frame))
        if (c.id == kChildViewId && c.visible && c.parent == frame.handle) return c;
    return {};
}

// Opens the formula manager with Ctrl+F, makes a new formula, types its name and text, confirms it
// and closes the manager again. `png` names the picture taken of the filled editor. It waits for
// each window before using it, since keys typed earlier would go to the window before.
bool Acceptance::WriteFormula(const std::string& name, const std::string& text, const std::string& png) {
    KeyDown(keys::Control);
    Key('F');
    KeyUp(keys::Control);
    Window manager;
    if (!WaitFor([&] { return bool(manager = TopLevel(U8(u8"公式管理器"))) && manager.visible; })) {
        ADD_FAILURE() << "Ctrl+F showed no formula manager";
        return false;
    }
    const Window tree = Child(manager, "*", 1197);
    const Window newButton = Child(manager, "Button", 1326);
    if (!tree || !newButton) {
        ADD_FAILURE() << "the formula manager has no tree or no 新建";
        return false;
    }
    Click(tree, 40, 8);
    Idle();
    ClickCentre(newButton);
    Window editor;
    if (!WaitFor([&] { return bool(editor = TopLevel(U8(u8"指标公式编辑器"))) && editor.visible; })) {
        ADD_FAILURE() << "新建 showed no formula editor";
        return false;
    }
    // The name box, then the source editor inside the frame of the formula's text (the frame is
    // only its border), each clicked into before typing as a person does.
    const Window nameBox = Child(editor, "Edit", 1007);
    const Window source = Child(editor, "*", 222);
    const Window ok = Child(editor, "Button", 6002);
    if (!nameBox || !source || !ok) {
        ADD_FAILURE() << "the formula editor lacks its name box, source editor or 确定";
        return false;
    }
    ClickCentre(nameBox);
    Type(name);
    ClickCentre(source);
    Type(text);
    Idle();
    Png(editor, png);
    ClickCentre(ok);
    // The editor's going away is taken as the sign that the formula was accepted; otherwise what
    // it still shows is quoted in the failure.
    if (!WaitFor([&] { return !TopLevel(U8(u8"指标公式编辑器")); })) {
        ADD_FAILURE() << "确定 left the formula editor open; it shows: "
                      << DrawnJoined(editor).substr(0, 600);
        return false;
    }
    Key(keys::Escape);
    return WaitFor([&] { return !TopLevel(U8(u8"公式管理器")); }) && Idle();
}

bool Acceptance::ChooseByTyping(const std::string& name) {
    Type(name);
    Window bar;
    // Enter is held back until the bar is there, or it would go to the view beneath.
    if (!WaitFor([&] { return bool(bar = SearchBar()); })) return false;
    Key(keys::Enter);
    return WaitFor([&] { return !SearchBar(); });
}

// Makes the view draw again with a key and looks in the recorded calls for a text beginning with
// each of `heads`. It tries again until one drawing has them all; `calls` then holds that drawing.
bool Acceptance::DrawnWholeWith(const Window& view, const std::vector<std::string>& heads,
                                std::vector<DrawnCall>& calls) {
    return WaitFor(
        [&] {
            if (!Record(view)) return false;
            // Up and Down take turns, so repeated tries go back and forth and do not drift ever
            // further one way. m_zoomIn keeps the turn across calls.
            Key(m_zoomIn ? keys::Up : keys::Down);
            m_zoomIn = !m_zoomIn;
            Idle();
            calls = Recorded();
            for (const std::string& head : heads) {
                const bool drawn = std::any_of(calls.begin(), calls.end(), [&](const DrawnCall& c) {
                    return c.kind == "Text" && c.text.rfind(head, 0) == 0;
                });
                if (!drawn) return false;
            }
            return true;
        },
        30000);
}

// The class alone marks the bar, so this finds whatever dialog is on top. It has to be asked while
// no other dialog is open.
Window Acceptance::SearchBar() {
    const Window frame = MainFrame();
    for (const Window& w : Windows())
        if (w.visible && w.cls == "#32770" && w.handle != frame.handle) return w;
    return {};
}

std::vector<Window> Acceptance::PopupMenus() {
    std::vector<Window> popups;
    // #32768 is the system's window class for popup menus; an open submenu is listed as a window
    // of its own.
    for (const Window& w : Windows())
        if (w.visible && w.cls == "#32768") popups.push_back(w);
    return popups;
}

bool Acceptance::OpenMenuBar(const std::string& title) {
    // The menu bar's button that shows the menu's caption (as a person reads the bar), clicked
    // in its middle.
    for (const Window& c : Children(MainFrame())) {
        if (c.cls != "Button" || !c.visible) continue;
        for (const DrawnText& t : Drawn(c)) {
            if (t.text != title) continue;
            ClickCentre(c);
            return true;
        }
    }
    ADD_FAILURE() << "no menu " << title;
    return false;
}

bool Acceptance::ChooseMenuItem(const std::string& text) {
    Window menu;
    DrawnText item;
    size_t before = 0;
    const bool shown = WaitFor([&] {
        const std::vector<Window> popups = PopupMenus();
        before = popups.size();
        for (const Window& popup : popups)
            for (const DrawnText& t : Drawn(popup))
                if (t.text.rfind(text, 0) == 0) {
                    // `text` need only be the beginning of the item. The loops run on after a
                    // match, so the last one found counts when several items begin alike.
                    menu = popup;
                    item = t;
                }
        return bool(menu);
    });
    if (!shown) {
        ADD_FAILURE() << "menu item " << text << " not shown";
        return false;
    }
    // On GTK the click waits until the server shows the menu (Click).
    Click(menu, item.x + 8, item.y + 6);
    const bool taken = WaitFor([&] {
        const std::vector<Window> popups = PopupMenus();
        // A plain item closes its menu. One with a submenu leaves it open and adds another, so
        // with one menu before, two afterwards also count as taken.
        bool still = false;
        for (const Window& popup : popups) still = still || popup.handle == menu.handle;
        return !still || popups.size() > before;
    });
    if (!taken) ADD_FAILURE() << "menu item " << text << " not taken";
    return taken;
}

bool Acceptance::MenusClosed() {
    return WaitFor([&] { return PopupMenus().empty(); });
}

bool Acceptance::AddFirstSmartCondition(const Window& dialog) {
    const Window tree = Child(dialog, "SysTreeView32", 1197);
    if (!tree) return false;
    Click(tree, 40, 10);
    if (!Idle()) return false;
    // Right opens a branch and the next Down steps to its first entry, so two levels are opened on
    // the way. Waiting after each key lets it act on the tree as the key before has left it.
    for (unsigned key : {keys::Home, keys::Down, keys::Right, keys::Down, keys::Right, keys::Down}) {
        Key(key);
        if (!Idle()) return false;
    }
    ClickCentre(Child(dialog, "Button", 1341));  // 加入条件
    if (!Idle()) return false;
    const Window list = Child(dialog, "SysListView32", 1342);
    return WaitFor([&] { return DrawnJoined(list).find("JXJC(5,10)") != std::string::npos; });
}

// Selects the first row with a click and opens it with Enter. The same `view` handle is read
// before and after, since the charts appear in the view that showed the table.
bool Acceptance::OpenFirstRowCharts(const Window& view) {
    // The first row is the first row of the page the server sent, not a line still waiting
    // for it.
    GridPage page;
    if (!TablePageShown(view, &page)) {
        ADD_FAILURE() << "the quote table shows no page: " << DescribePage(page);
        return false;
    }
    // The first row, below the title row whatever the font's height.
    Click(view, 60, 30);
    if (!Idle()) return false;
    Key(keys::Enter);
    std::string shown;
    // The page is open once the fund statistics pane beside the intraday chart names its range.
    const bool open =
        WaitFor([&] { return (shown = DrawnJoined(view)).find(U8(u8"统计区间")) != std::string::npos; });
    if (!open) ADD_FAILURE() << "no intraday chart; the view drew: " << shown.substr(0, 600);
    return open;
}

// Headless, the messages that the page would post are sent to its window over the channel: the one
// with the user first, and the one with the token once that is accepted. `user` goes into the JSON
// text as it stands, so it has to be plain characters. On GTK true just means that nothing is left
// to do here; the caller still waits for the main frame.
bool Acceptance::SignInOnPage(const Window& loginDialog, const std::string& user) {
    if (IsGtk()) return true;  // the demonstration page signs in by itself
    // The page's content window: the dialog's web content child.
    for (const Window& w : Children(loginDialog)) {
        if (w.cls != "Internet Explorer_Server") continue;
        Answer step =
            Command("pagepost " + w.handle + " {\"msg\":1230,\"data\":\"ok\",\"userid\":\"" + user + "\"}");
        if (!step.ok) continue;
        return Command("pagepost " + w.handle + " {\"msg\":1226,\"ok\":1,\"token\":\"tk" + user + "\"}").ok;
    }
    return false;
}

// ---- Ending ----------------------------------------------------------------------------------------

void Acceptance::KillProgram() {
    EndProgram(SIGKILL);
}

// Sends the signal, waits, and falls back on SIGKILL. True means that the program ended within the
// time, or that none was running; false that it had to be killed. The channel is closed in either
// case, so later commands answer "no channel".
bool Acceptance::EndProgram(int signal, int timeoutMs) {
    bool ended = true;
    if (m_child > 0) {
        kill(m_child, signal);
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Running() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = !Running();
        if (!ended) {
            kill(m_child, SIGKILL);
            waitpid(m_child, &m_status, 0);
            m_child = -1;
        }
    }
    if (m_channel >= 0) close(m_channel);
    m_channel = -1;
    return ended;
}

// A dialog that carries the main window's caption. It also has to be enabled, as it is clicked
// next.
Window Acceptance::ExitPrompt() {
    const Window frame = MainFrame();
    for (const Window& w : Windows())
        if (w.visible && w.enabled && w.cls == "#32770" && w.caption == kMainCaption &&
            w.handle != frame.handle)
            return w;
    return {};
}

// True says that the program took the request, not that it ends: it puts up its prompt first,
// which ExitProgram answers.
bool Acceptance::AskToExit() {
    const Window frame = MainFrame();
    if (!frame) return false;
    return Command("close " + frame.handle).ok;
}

// Closes the main window, clicks 退出 in the prompt and waits for the process. True needs a normal
// end with status 0. Another status or a signal is recorded with the last ten trace lines, and a
// program still running after the time is killed.
bool Acceptance::ExitProgram(int timeoutMs) {
    if (m_child <= 0) return false;
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (m_channel >= 0 && AskToExit()) {
        Window prompt;
        WaitFor([&] { return bool(prompt = ExitPrompt()); }, timeoutMs);
        // "退出" (IDOK) is clicked as a person does (on GTK once the server shows the prompt).
        if (const Window exit = prompt ? Child(prompt, "Button", 1) : Window{}) {
            ClickCentre(exit);
            // The prompt closes before the process has ended, so either sign will do here; the
            // loop below then waits for the process itself.
            WaitFor([&] { return !Running() || !ExitPrompt(); }, timeoutMs);
        }
    }
    while (Running() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (Running()) {
        KillProgram();
        return false;
    }
    if (m_channel >= 0) close(m_channel);
    m_channel = -1;
    // Read after the program has ended, so the lines it wrote while leaving are included.
    ReadTrace();
    const bool clean = WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    if (!clean) {
        std::string last;
        for (size_t i = m_trace.size() > 10 ? m_trace.size() - 10 : 0; i < m_trace.size(); ++i)
            last += m_trace[i] + "\n";
        ADD_FAILURE() << "the program ended with "
                      << (WIFSIGNALED(m_status) ? "signal " + std::to_string(WTERMSIG(m_status))
                                                : "status " + std::to_string(WEXITSTATUS(m_status)))
                      << "; its last trace lines:\n"
                      << last;
    }
    return clean;
}

}  // namespace acceptance
