// The main frame's own commands as tables over a recording target.
#include "src/mktdesk/FrameCommands.h"

#include "FrameFixture.h"

#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/WordLists.h"
#include "src/mktdesk/MainFrame.h"
#include "outside/htmlpanes/WebPageMngCtrl.h"

#include "platform/afx/Wnd.h"
#include "platform/core/Path.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using mktdesk::FrameCommands;

// Runs the main frame's commands by id against a FakeTarget that notes requests as text lines, so
// a test compares the sequence of effects and not just the end state. The commands also depend on
// globals, such as the external program paths, and on ini files in the program folder, so tests
// prepare these before Run and clear the log between runs. FakeTarget starts no program and opens
// no browser. The last fixture sends a command to the real frame window instead and checks the web
// page it reaches.
std::string Str(const CString& s) {
    return s.GetString();
}

// Records every call as a line; answers from its fields.
class FakeTarget : public mktdesk::FrameCommandTarget {
public:
    // Requests appear in call order. The getters, SetInfoBarFlag and InstalledPackage write no
    // line, so an expected log says nothing about them; flag changes are checked through the
    // field.
    std::vector<std::string> log;
    int viewType = 3;
    LONG stockId = 600000;
    bool flag = false;
    int mainType = 0;
    int dataType = 5;
    int chartType = 0;
    bool yes = true;
    // Without a value it stands for a chooser the user cancelled.
    std::optional<CString> chosen;
    bool startOk = true;
    bool browserOk = true;
    std::map<int, CString> installed;
    CString readme;
    int dialogsMade = 0;

    int CurrentViewType() override { return viewType; }
    LONG CurrentStockId() override { return stockId; }
    void ActivateView(int type) override {
        log.push_back("activate " + std::to_string(type));
        // The page must really change here: the disclaimer test runs its command twice and expects
        // no second activation once the type is 30.
        viewType = type;
    }
    bool LoadCurrentLayout(const CString& path, const CString& name) override {
        log.push_back("load " + Str(path) + " " + Str(name));
        return true;
    }
    bool OpenInCurrentWebView(int kind, const CString& url, const CString& title) override {
        log.push_back("web " + std::to_string(kind) + " " + Str(url) + " " + Str(title));
        return true;
    }
    void SetActiveTabText(const CString& text) override { log.push_back("tab " + Str(text)); }
    int MainQuoteChartType() override { return chartType; }
    void FocusChildView() override { log.push_back("focus"); }
    void ForwardToModuleChildView(UINT id) override { log.push_back("module " + std::to_string(id)); }
    bool InfoBarFlag() override { return flag; }
    void SetInfoBarFlag(bool on) override { flag = on; }
    int InfoBarMainType() override { return mainType; }
    int InfoBarDataType() override { return dataType; }
    void ShowInfoBar(bool shown) override { log.push_back(shown ? "bar shown" : "bar hidden"); }
    void SwitchMineWindow(bool on) override { log.push_back(on ? "mine on" : "mine off"); }
    void HighlightInfoBar(int main, int data, int index) override {
        log.push_back("highlight " + std::to_string(main) + " " + std::to_string(data) + " " +
                      std::to_string(index));
    }
    void Tell(const CString& text) override { log.push_back("tell " + Str(text)); }
    bool AskYesNo(const CString& text) override {
        log.push_back("ask " + Str(text));
        return yes;
    }
    std::optional<CString> ChooseProgram(const CString& current) override {
        log.push_back("choose " + Str(current));
        return chosen;
    }
    bool StartProgram(const CString& path) override {
        log.push_back("start " + Str(path));
        return startOk;
    }
    bool OpenWebAddress(const CString& url) override {
        log.push_back("open " + Str(url));
        return browserOk;
    }
    CRect WorkArea() override { return CRect(0, 0, 1920, 1040); }
    WINDOWPLACEMENT Placement() override {
        // A maximized window with a normal rectangle of 800 by 600 at (10, 20); the full-screen
        // test looks for these numbers again.
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        p.showCmd = SW_SHOWMAXIMIZED;
        p.rcNormalPosition = RECT{10, 20, 810, 620};
        return p;
    }
    void RunFormulaManager() override { log.push_back("formula manager"); }
    CWnd* MakeSelectionDialog(UINT templateId) override {
        log.push_back("dialog " + std::to_string(templateId));
        ++dialogsMade;
        // A bare object with no window behind it. The fake neither keeps nor deletes it.
        return new CWnd;
    }
    void RunContactPage() override { log.push_back("contact"); }
    void RunChangePasswordPage(const CString& url) override { log.push_back("password " + Str(url)); }
    // The map's operator[] adds an empty string for an unknown entry, and empty means not
    // installed.
    CString InstalledPackage(int entry) override { return installed[entry]; }
    void DownloadAndInstallPackage(int entry) override { log.push_back("package " + std::to_string(entry)); }
    CString PackageReadme() override { return readme; }
};

class FrameCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The choosing tests store program paths in this file, so each test starts without it.
        std::remove((testsupport::ProgramFolder() / "config_custom.ini").string().c_str());
        g_MyLayoutItemArray.RemoveAll();
        // The edition is a global that the disclaimer tests change, so it is put back in TearDown.
        m_savedEdition = g_MySysVerType;
    }
    void TearDown() override {
        g_MyLayoutItemArray.RemoveAll();
        g_MySysVerType = m_savedEdition;
    }

    int m_savedEdition = 0;

    // Declared before commands, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    FakeTarget target;
    FrameCommands commands{target};
};

// The two keys share one info bar, whose main type is 0 for the mine page and 1 for the log page.
// The key of the page being shown closes the bar, while the other key turns the bar to its own
// page and leaves the flag on. In the highlight line, mine on view 3 gives 5, equal to the fake's
// dataType; mine on view 9 and the log page give 1. The Hong Kong stock ends with the flag set
// although the bar is hidden.
TEST_F(FrameCommandsTest, InfoMineAndTradeLogSwitches) {
    struct Case {
        const char* what;
        UINT id;
        int viewType;
        LONG stock;
        bool flag;
        int mainType;
        bool flagAfter;
        std::vector<std::string> log;
    } cases[] = {
        {"mine opens", 30044, 3, 600000, false, 0, true, {"bar shown", "mine on", "highlight 0 5 -1"}},
        {"mine closes", 30044, 3, 600000, true, 0, false, {"bar hidden", "mine off", "focus"}},
        {"mine turns the log page",
         30044,
         3,
         600000,
         true,
         1,
         true,
         {"bar shown", "mine on", "highlight 0 5 -1"}},
        {"mine on a layout", 30044, 9, 600000, false, 0, true, {"bar shown", "mine on", "highlight 0 1 -1"}},
        {"log opens", 32774, 3, 600000, false, 0, true, {"bar shown", "mine on", "highlight 1 1 -1"}},
        {"log turns the mine page",
         32774,
         9,
         600000,
         true,
         0,
         true,
         {"bar shown", "mine on", "highlight 1 1 -1"}},
        {"log closes", 32774, 3, 600000, true, 1, false, {"bar hidden", "mine off", "focus"}},
        {"Hong Kong hides whatever the flag", 30044, 3, 2000700, false, 0, true, {"bar hidden", "mine off"}},
        {"other pages do nothing", 30044, 0, 600000, false, 0, false, {}},
        {"other pages do nothing (log)", 32774, 6, 600000, true, 1, true, {}},
    };
    for (const Case& c : cases) {
        target.log.clear();
        target.viewType = c.viewType;
        target.stockId = c.stock;
        target.flag = c.flag;
        target.mainType = c.mainType;
        target.chartType = 1;
        // Run reports that the id belongs to the frame, so it is true even on pages where the
        // switch does nothing.
        EXPECT_TRUE(commands.Run(c.id)) << c.what;
        EXPECT_EQ(target.flag, c.flagAfter) << c.what;
        EXPECT_EQ(target.log, c.log) << c.what;
    }
}

TEST_F(FrameCommandsTest, SwitchesActWhereTheyCanAndOtherFrameCommandsAreAlwaysEnabled) {
    for (int type : {0, 1, 3, 9, 30}) {
        target.viewType = type;
        for (UINT id : {30044u, 32774u}) {
            bool enabled = false;
            // The return value says whether the id is the frame's own, and the second argument
            // carries the state.
            ASSERT_TRUE(commands.UpdateEnabled(id, enabled));
            EXPECT_EQ(enabled, type == 3 || type == 9) << id << " on " << type;
        }
    }
    // Every other command of the frame is enabled wherever it is asked (a menu item without a
    // state of its own would be greyed as one without a handler); ids the frame does not run are
    // left to the class library.
    for (UINT id : {30025u, 30041u, 30042u, 33054u, 32854u, 57664u, 2001u}) {
        // Starts as false, so a true afterwards was set by the call.
        bool enabled = false;
        EXPECT_TRUE(commands.UpdateEnabled(id, enabled)) << id;
        EXPECT_TRUE(enabled) << id;
    }
    bool enabled = true;
    EXPECT_FALSE(commands.UpdateEnabled(30035, enabled));
}

TEST_F(FrameCommandsTest, CustomLayoutsWithinTheList) {
    g_MyLayoutItemArray.Add(LAYOUTITEM{"盯盘", ".01"});
    g_MyLayoutItemArray.Add(LAYOUTITEM{"短线", ".02"});
    const std::string folder = Str(g_MyGetFilePath(14));
    struct Case {
        UINT id;
        std::vector<std::string> log;
    } cases[] = {
        {2001, {"activate 9", "load " + folder + "盯盘.ws 盯盘"}},
        {2002, {"activate 9", "load " + folder + "短线.ws 短线"}},
        {2003, {}},  // index equal to the count
        {3000, {}},
    };
    for (const Case& c : cases) {
        target.log.clear();
        EXPECT_TRUE(commands.Run(c.id));
        EXPECT_EQ(target.log, c.log) << c.id;
    }
    EXPECT_FALSE(commands.Run(3001));
    target.log.clear();
    // Called directly, since no id in the range leads to a negative index; it must be ignored as
    // well.
    commands.OpenCustomLayout(-1);
    EXPECT_TRUE(target.log.empty());
}

TEST_F(FrameCommandsTest, DisclaimerReloadsWhenAlreadyCurrent) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                            "[INTERFACE_SVR]\r\nUC=https://uc.example\r\n");
    g_MyAgentID = 12;
    g_MySysVerType = 3;
    // The address is the configured UC value plus a fixed path, with comp taken from g_MyAgentID
    // and prd from g_MySysVerType. The page title, 免责条款, differs from the tab text, 免责声明.
    const std::string open =
        "web 2 https://uc.example/zhongduan/index.php/index/dmrsubpage/disclaimer?comp=12&prd=3 免责条款";
    target.viewType = 3;
    commands.Run(57664);
    EXPECT_EQ(target.log, (std::vector<std::string>{"activate 30", "tab 免责声明", open}));
    target.log.clear();
    // The first run left the view type at 30, so the page is loaded again without an activation.
    commands.Run(57664);
    EXPECT_EQ(target.log, (std::vector<std::string>{"tab 免责声明", open}));
}

// With no trading program configured, F12 (30041) tries nothing: it says that none is set and
// offers to choose one, as the spot-quotes key does with its own text.
TEST_F(FrameCommandsTest, StartingAnUnconfiguredProgramOffersToChooseIt) {
    g_MyExternalTradeExe[0] = '\0';
    g_MyExternalSpotPriceExe[0] = '\0';
    // Answering no ends both commands at the question, with no chooser opened.
    target.yes = false;
    commands.Run(30041);
    commands.Run(32917);
    EXPECT_EQ(target.log,
              (std::vector<std::string>{"ask 还没有设置交易委托程序。是否现在选择交易委托程序？",
                                        "ask 还没有设置现货行情程序。是否现在选择现货行情程序？"}));
    // Yes opens the chooser; what is chosen is kept for the next start.
    const auto dir = testsupport::MakeTempDir("prog");
    testsupport::WriteBytes(dir / "trade.sh", "#!/bin/sh\n");
    // The path is given in the program's own form, while the file itself is written under its
    // native name.
    const std::string present = platform::FromNativePath((dir / "trade.sh").string());
    target.yes = true;
    target.chosen = CString(present.c_str());
    target.log.clear();
    commands.Run(30041);
    // The chooser is offered the empty current path, and the chosen program is not started in the
    // same run; that takes the next F12.
    EXPECT_EQ(target.log, (std::vector<std::string>{"ask 还没有设置交易委托程序。是否现在选择交易委托程序？",
                                                    "choose "}));
    EXPECT_EQ(std::string(g_MyExternalTradeExe), present);
    target.log.clear();
    commands.Run(30041);
    EXPECT_EQ(target.log, (std::vector<std::string>{"start " + present}));
    g_MyExternalTradeExe[0] = '\0';
}

// A chosen file that does not exist is reported and kept out of the ini, yet the path in memory
// takes it. The running program therefore tries the missing file, while the next start-up reading
// finds the earlier one.
TEST_F(FrameCommandsTest, ChoosingAMissingProgramKeepsTheIniAndTheNextStartFails) {
    const auto dir = testsupport::MakeTempDir("prog");
    const std::string present = platform::FromNativePath((dir / "trade.sh").string());
    testsupport::WriteBytes(dir / "trade.sh", "#!/bin/sh\n");
    const std::string missing = platform::FromNativePath((dir / "gone.exe").string());
    const CINIOperater custom((Str(CString(g_MyExePath)) + "config_custom.ini").c_str());

    target.chosen = CString(present.c_str());
    commands.Run(30040);
    EXPECT_EQ(Str(custom.GetString("基本配置", "现货委托", "")), present);

    target.chosen = CString(missing.c_str());
    target.log.clear();
    commands.Run(30040);
    EXPECT_EQ(target.log, (std::vector<std::string>{"choose " + present, "tell 文件不存在！"}));
    EXPECT_EQ(Str(custom.GetString("基本配置", "现货委托", "")), present);
    EXPECT_EQ(std::string(g_MyExternalTradeExe), missing);

    // The failure names the program as this machine does, and offers to choose another.
    target.log.clear();
    target.startOk = false;
    target.yes = false;
    commands.Run(30041);
    // The start request carries the stored form of the path, whereas the question shows the native
    // one.
    const std::string native = (dir / "gone.exe").string();
    EXPECT_EQ(target.log, (std::vector<std::string>{"start " + missing,
                                                    "ask 无法启动交易委托(" + native +
                                                        ")\n请确认该程序已经安装。是否重新选择程序？"}));

    // A cancelled chooser changes nothing; the spot program has its own key and message.
    target.chosen.reset();
    // With the fake willing to start anything, the failure below can only come from the check on
    // the path itself, and the log has no start line.
    target.startOk = true;
    std::strcpy(g_MyExternalSpotPriceExe, "spot.exe");  // not an absolute path: never started
    target.log.clear();
    commands.Run(32920);
    commands.Run(32917);
    EXPECT_EQ(target.log, (std::vector<std::string>{"choose spot.exe",
                                                    "ask 无法启动现货行情(spot.exe)\n请确认该程序"
                                                    "已经安装。是否重新选择程序？"}));
}

// Each launcher id belongs to one package entry: 33068 to 2, 33069 to 1, 33070 to 4 and 33072 to
// 3. Entries 2 and 3 ask with the quotes text, 1 and 4 with the trading text. An installed package
// goes straight to the package call without a question, as the last row shows with yes set to
// false; otherwise a no stops the command.
TEST_F(FrameCommandsTest, PackageLaunchersStartOrAsk) {
    const std::string quotes = "ask 发现当前没有安装该行情软件，是否需要下载安装？";
    const std::string trading = "ask 发现当前没有安装该交易软件，是否需要下载安装？";
    struct Case {
        UINT id;
        int entry;
        bool installed;
        bool yes;
        std::vector<std::string> log;
    } cases[] = {
        {33068, 2, false, true, {quotes, "package 2"}},
        {33069, 1, false, true, {trading, "package 1"}},
        {33070, 4, false, false, {trading}},
        {33072, 3, false, true, {quotes, "package 3"}},
        {33068, 2, true, true, {"package 2"}},
        {33070, 4, true, false, {"package 4"}},
    };
    for (const Case& c : cases) {
        target.log.clear();
        target.installed.clear();
        if (c.installed) target.installed[c.entry] = "\\opt\\p\\run.exe";
        target.yes = c.yes;
        commands.Run(c.id);
        EXPECT_EQ(target.log, c.log) << c.id;
    }
}

// An address starting with http or https goes to the browser. A file path, a javascript address
// and an empty value each give the same message instead.
TEST_F(FrameCommandsTest, OnlyWebAddressesAreOpened) {
    for (const auto& [readme, opened] :
         std::vector<std::pair<const char*, bool>>{{"https://help.example/trade.html", true},
                                                   {"http://127.0.0.1/r", true},
                                                   {"C:\\\\readme.txt", false},
                                                   {"javascript:alert(1)", false},
                                                   {"", false}}) {
        target.log.clear();
        target.readme = readme;
        commands.Run(33071);
        // Fatal, because the next check reads the first line and an empty log would have none.
        ASSERT_EQ(target.log.size(), 1u) << readme;
        EXPECT_EQ(target.log[0], opened
                                     ? "open " + std::string(readme)
                                     : std::string("tell 说明页面的地址没有设置或不是网页地址，无法打开。"));
    }
}

// 官方网站 opens the maker's site in the desktop's browser: the configured address, else the home
// page of the service the terminal uses; when no browser can open it, the person is told why.
TEST_F(FrameCommandsTest, TheOfficialSiteOpensInTheBrowserOrSaysWhyNot) {
    const auto folder = testsupport::ProgramFolder();
    // No home page is configured yet, so the UC address is used, with a slash added at its end.
    testsupport::WriteBytes(folder / "vexourl.ini", "[INTERFACE_SVR]\r\nUC=http://127.0.0.1:18080\r\n");
    commands.Run(32854);
    EXPECT_EQ(target.log, (std::vector<std::string>{"open http://127.0.0.1:18080/"}));

    target.log.clear();
    target.browserOk = false;
    commands.Run(32854);
    EXPECT_EQ(target.log,
              (std::vector<std::string>{
                  "open http://127.0.0.1:18080/",
                  "tell 无法打开官方网站(http://127.0.0.1:18080/)：没有可用的网页浏览器。请安装网页浏览器后"
                  "再试，或在浏览器中打开这个地址。"}));

    target.log.clear();
    target.browserOk = true;
    const CINIOperater main((Str(CString(g_MyExePath)) + "config_main.ini").c_str());
    // This key wins over the UC address, which is still present in vexourl.ini.
    main.WriteString("网页配置", "官方主页", "https://www.example.org/");
    commands.Run(32854);
    EXPECT_EQ(target.log, (std::vector<std::string>{"open https://www.example.org/"}));
    // SetUp removes config_custom.ini only, so these two files would otherwise reach later tests.
    std::remove((folder / "config_main.ini").string().c_str());
    std::remove((folder / "vexourl.ini").string().c_str());
}

TEST_F(FrameCommandsTest, SelectionDialogsAreReplacedWhenGivenAgain) {
    commands.Run(33054);
    CWnd* first = commands.ConditionDialog();
    ASSERT_NE(first, nullptr);
    commands.Run(33054);
    // Not compared with first, because the address of a freed object may be handed out again. The
    // count of dialogs made shows that a new one was built.
    EXPECT_NE(commands.ConditionDialog(), nullptr);
    // This id uses the same template 403 as 33054, while 32952 uses 6005.
    commands.Run(32943);
    commands.Run(32952);
    EXPECT_EQ(target.log,
              (std::vector<std::string>{"dialog 403", "dialog 403", "dialog 403", "dialog 6005"}));
    EXPECT_NE(commands.CombinedDialog(), nullptr);
    EXPECT_EQ(target.dialogsMade, 4);
}

// Going full screen saves the current placement and works out one from the work area with its top
// at 23, giving (0, 23, 1920, 1040). Leaving it puts the saved rectangle (10, 20, 810, 620) into
// the full-screen placement. The empty log shows that the target was asked for nothing beyond its
// getters.
TEST_F(FrameCommandsTest, FullScreenStoresPlacementsAndShowsNothing) {
    commands.Run(30046);
    EXPECT_TRUE(commands.FullScreen());
    EXPECT_EQ(CRect(commands.SavedPlacement().rcNormalPosition), CRect(10, 20, 810, 620));
    EXPECT_EQ(CRect(commands.FullScreenPlacement().rcNormalPosition), CRect(0, 23, 1920, 1040));
    commands.Run(30046);
    EXPECT_FALSE(commands.FullScreen());
    EXPECT_EQ(CRect(commands.FullScreenPlacement().rcNormalPosition), CRect(10, 20, 810, 620));
    EXPECT_TRUE(target.log.empty());
}

TEST_F(FrameCommandsTest, PagesAndForwardedCommands) {
    CMainFrame::m_strChangePasswordUrl = "https://uc.example/pwd";
    // Five ids are accepted but four lines follow: 30091 is handled without any logged request.
    for (UINT id : {30025u, 30027u, 30042u, 30091u, 33983u}) EXPECT_TRUE(commands.Run(id));
    EXPECT_EQ(target.log, (std::vector<std::string>{"contact", "formula manager",
                                                    "password https://uc.example/pwd", "module 33983"}));
    EXPECT_FALSE(commands.Run(30001));
}

}  // namespace

namespace {

// The real frame runs its own commands once the child view has passed on them.
class FrameOwnCommandsTest : public frametest::FrameWindowTest {};

TEST_F(FrameOwnCommandsTest, TheDisclaimerOpensInTheCurrentWebView) {
    testsupport::WriteBytes(testsupport::ProgramFolder() / "vexourl.ini",
                            "[INTERFACE_SVR]\r\nUC=https://uc.example\r\n");
    g_MyAgentID = 5;
    g_MySysVerType = 2;
    MakeFrame();
    CWebPageMngCtrlEx page;
    ASSERT_TRUE(page.Create(CRect(0, 0, 200, 100), frame->ChildView(), 600));
    // The page is made the child view's current view by hand, with type 30, so the command finds a
    // web view already active.
    frame->ChildView()->m_pCurView = &page;
    frame->ChildView()->m_nViewType = 30;
    // Cleared after the set-up, so that the check below sees only what the command caused.
    frametest::g_log.clear();
    ::SendMessage(hwnd, WM_COMMAND, 57664, 0);
    EXPECT_TRUE(frametest::g_log.empty());  // already the web view: nothing activated
    EXPECT_EQ(std::string(page.GetPageAddress().GetString()),
              "https://uc.example/zhongduan/index.php/index/dmrsubpage/disclaimer?comp=5&prd=2");
    EXPECT_EQ(page.GetOpenKind(), 2);
    // The page lives on this test's stack, so the child view must let go of the pointer before the
    // page is destroyed.
    frame->ChildView()->m_pCurView = nullptr;
    page.DestroyWindow();
}

}  // namespace
