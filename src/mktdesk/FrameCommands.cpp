/*
 * Carries out the main frame's menu commands by id, acting on the frame through its target
 * interface. Run tries the custom layout range, then the package table, then the table of member
 * functions; Handles makes the same three tests, and UpdateEnabled relies on it. The external
 * program paths live in global buffers that the choosers overwrite and then save to the user's
 * settings. The only windows owned here are the two selection dialogs.
 */
#include "src/mktdesk/FrameCommands.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/FilePaths.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/INIOperater.h"
#include "src/appstate/WordLists.h"
#include "src/basekit/PathUtil.h"
#include "src/mktdesk/MainFrame.h"
#include "src/mktdesk/ViewTypes.h"

#include "platform/afx/Wnd.h"
#include "platform/core/CodePage.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/user/Msg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mktdesk {

namespace {

using namespace appstate;
using namespace mktdesk::viewtype;
constexpr UINT kContact = kCmdContact;
constexpr UINT kOnlineHelp = kCmdOnlineHelp;
constexpr UINT kChooseTrade = kCmdChooseTrading;
constexpr UINT kStartTrade = kCmdTrading;
constexpr UINT kFormulaManager = kCmdFormulaManager;
constexpr UINT kInfoMine = kCmdInfoMine;
constexpr UINT kFullScreen = kCmdFullScreen;
constexpr UINT kChangePassword = kCmdChangePassword;
constexpr UINT kTradeLog = kCmdTradeLog;
constexpr UINT kOfficialSite = kCmdOfficialSite;
constexpr UINT kStartSpot = kCmdSpotQuotes;
constexpr UINT kChooseSpot = kCmdChooseSpot;
constexpr UINT kConditionSelection = kCmdConditionSelection;
constexpr UINT kCombinedSelection = kCmdCombinedSelection;
constexpr UINT kSmartSelection = kCmdSmartSelection;
constexpr UINT kPackageReadme = kCmdPackageReadme;
constexpr UINT kModuleCommand = kCmdPreciousMetals;
constexpr UINT kDisclaimer = kCmdDisclaimer;

constexpr UINT kConditionTemplate = 403;
constexpr UINT kCombinedTemplate = 6005;
constexpr int kFullScreenTopOffset = 23;
constexpr const char* kDisclaimerPath = "/zhongduan/index.php/index/dmrsubpage/disclaimer";
constexpr const char* kDefaultOfficialSite = "https://www.example.com/";

// The package entry each launcher starts. Entries 2 and 3 are quote programs, 1 and 4 trading
// programs.
struct PackageCommand {
    UINT id;
    int entry;
};
constexpr PackageCommand kPackages[] = {
    {kCmdPackageQuotes2, 2}, {kCmdPackageTrading1, 1}, {kCmdPackageTrading4, 4}, {kCmdPackageQuotes3, 3}};

bool IsQuotePackage(int entry) {
    return entry == 2 || entry == 3;
}

// Tests a file by really opening it, so one that exists but may not be read counts as missing too.
bool CanOpenForReading(const char* path) {
    FILE* file = platform::OpenCFile(path, "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

}  // namespace

CString ServiceBaseAddress() {
    char base[MAX_PATH] = {};
    // The size passed counts the terminator, so the address is cut at MAX_PATH - 2 characters; a
    // missing file or key gives the empty text.
    GetPrivateProfileString("INTERFACE_SVR", "UC", "", base, MAX_PATH - 1,
                            util::GetModulePathEx("vexourl.ini").c_str());
    return base;
}

// Without a configured base address this is the bare path, not a full web address.
CString DisclaimerAddress() {
    return ServiceBaseAddress() + kDisclaimerPath;
}

FrameCommands::FrameCommands(FrameCommandTarget& target) : m_target(target) {}

FrameCommands::~FrameCommands() {
    // The selection dialogs end with the frame.
    for (std::unique_ptr<CWnd>* dialog : {&m_pCondition, &m_pCombined})
        if (*dialog && (*dialog)->GetSafeHwnd()) (*dialog)->DestroyWindow();
}

// The frame's own commands: one row each, the one list both Run and Handles read.
struct FrameCommands::Entry {
    UINT id;
    // Each handler gets the id, so one function can serve several rows, as OnSelection does.
    void (FrameCommands::*run)(UINT id);
};

// A command added here is run, recognised and enabled without further changes, unless
// UpdateEnabled needs a special rule for it. The online help row does nothing, but it makes Run
// report the command as handled.
const FrameCommands::Entry FrameCommands::kEntries[] = {
    {kContact, &FrameCommands::OnContact},
    {kOnlineHelp, &FrameCommands::OnNothing},
    {kChooseTrade, &FrameCommands::OnChooseTrade},
    {kStartTrade, &FrameCommands::OnStartTrade},
    {kChooseSpot, &FrameCommands::OnChooseSpot},
    {kStartSpot, &FrameCommands::OnStartSpot},
    {kFormulaManager, &FrameCommands::OnFormulaManager},
    {kInfoMine, &FrameCommands::OnInfoMine},
    {kTradeLog, &FrameCommands::OnTradeLog},
    {kFullScreen, &FrameCommands::OnFullScreen},
    {kChangePassword, &FrameCommands::OnChangePassword},
    {kOfficialSite, &FrameCommands::OnOfficialSite},
    {kConditionSelection, &FrameCommands::OnSelection},
    {kSmartSelection, &FrameCommands::OnSelection},
    {kCombinedSelection, &FrameCommands::OnSelection},
    {kPackageReadme, &FrameCommands::OnPackageReadme},
    {kModuleCommand, &FrameCommands::OnModuleCommand},
    {kDisclaimer, &FrameCommands::OnDisclaimer},
};

const FrameCommands::Entry* FrameCommands::FindEntry(UINT id) {
    for (const Entry& entry : kEntries) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

// True means the id belongs to the frame, not that the action succeeded: a layout id beyond the
// stored layouts, or a question answered No, still returns true.
bool FrameCommands::Run(UINT id) {
    if (id >= kFirstLayout && id <= kLastLayout) {
        // The first id maps to index 0: 2001 gives 0 and 2005 gives 4.
        OpenCustomLayout(static_cast<int>(id - kFirstLayout));
        return true;
    }
    for (const PackageCommand& package : kPackages) {
        if (package.id == id) {
            RunPackage(package.entry, IsQuotePackage(package.entry));
            return true;
        }
    }
    const Entry* entry = FindEntry(id);
    if (!entry) return false;
    (this->*entry->run)(id);
    return true;
}

// Has to accept the same ids as Run; a range or table added to one must be added to the other, or
// menu state and behaviour drift apart.
bool FrameCommands::Handles(UINT id) {
    if (id >= kFirstLayout && id <= kLastLayout) return true;
    for (const PackageCommand& package : kPackages) {
        if (package.id == id) return true;
    }
    return FindEntry(id) != nullptr;
}

void FrameCommands::OnContact(UINT) {
    m_target.RunContactPage();
}

void FrameCommands::OnChooseTrade(UINT) {
    ChooseExternal(g_MyExternalTradeExe, sizeof g_MyExternalTradeExe, "现货委托");
}

void FrameCommands::OnStartTrade(UINT) {
    // The global buffer itself is passed, so a program chosen after a failure is what the next
    // start uses.
    StartExternal({g_MyExternalTradeExe, sizeof g_MyExternalTradeExe, "现货委托", "无法启动交易委托(%s)",
                   "还没有设置交易委托程序。是否现在选择交易委托程序？"});
}

void FrameCommands::OnChooseSpot(UINT) {
    ChooseExternal(g_MyExternalSpotPriceExe, sizeof g_MyExternalSpotPriceExe, "现货行情");
}

void FrameCommands::OnStartSpot(UINT) {
    StartExternal({g_MyExternalSpotPriceExe, sizeof g_MyExternalSpotPriceExe, "现货行情",
                   "无法启动现货行情(%s)", "还没有设置现货行情程序。是否现在选择现货行情程序？"});
}

void FrameCommands::OnFormulaManager(UINT) {
    m_target.RunFormulaManager();
}

void FrameCommands::OnInfoMine(UINT) {
    // No forced state means the command toggles the bar.
    InfoBarSwitch(false, std::nullopt);
}

void FrameCommands::OnTradeLog(UINT) {
    SwitchTradeLog();
}

void FrameCommands::OnFullScreen(UINT) {
    ToggleFullScreen();
}

void FrameCommands::OnChangePassword(UINT) {
    m_target.RunChangePasswordPage(CMainFrame::m_strChangePasswordUrl);
}

void FrameCommands::OnOfficialSite(UINT) {
    // Unless configured, the site is the home page of the maker's service the terminal uses.
    const CString service = ServiceBaseAddress();
    // The configured home page wins; otherwise the service's base address with a slash added is
    // used, and the built-in address only when that is empty too.
    const CString site = CINIOperater(util::GetModulePathEx("config_main.ini").c_str())
                             .GetString("网页配置", "官方主页",
                                        service.IsEmpty() ? CString(kDefaultOfficialSite) : service + "/");
    OpenInBrowser(site, "官方网站");
}

void FrameCommands::OnSelection(UINT id) {
    // The condition and smart selections share one slot and one template, so opening either closes
    // the other; the combined dialog has its own slot and can stay open beside them.
    std::unique_ptr<CWnd>& slot = id == kCombinedSelection ? m_pCombined : m_pCondition;
    // The dialog open before goes first: at most one of each.
    if (slot && slot->GetSafeHwnd()) slot->DestroyWindow();
    // The new dialog is made before reset deletes the old object, whose window is already gone by
    // then. A null result leaves the slot empty.
    slot.reset(
        m_target.MakeSelectionDialog(id == kCombinedSelection ? kCombinedTemplate : kConditionTemplate));
}

void FrameCommands::OnPackageReadme(UINT) {
    OpenInBrowser(m_target.PackageReadme(), "说明页面");
}

void FrameCommands::OpenInBrowser(const CString& address, const char* what) {
    CString text;
    if (!IsWebAddress(address, kMaxWebAddress)) {
        TRACE1("frame: %s is not opened: no web address is set\n", what);
        text.Format("%s的地址没有设置或不是网页地址，无法打开。", what);
        m_target.Tell(text);
        return;
    }
    if (m_target.OpenWebAddress(address)) return;
    TRACE1("frame: no browser opened %s\n", what);
    CString shown = address;
    // Only the message is shortened, to 200 characters and three dots; the browser was given the
    // full address.
    if (shown.GetLength() > 200) shown = shown.Left(200) + "...";
    text.Format("无法打开%s(%s)：没有可用的网页浏览器。请安装网页浏览器后再试，或在浏览器中打开这个地址。",
                what, shown.GetString());
    m_target.Tell(text);
}

void FrameCommands::OnModuleCommand(UINT id) {
    m_target.ForwardToModuleChildView(id);
}

void FrameCommands::OnDisclaimer(UINT) {
    OpenDisclaimer();
}

// For an id that is not the frame's, enabled is left untouched.
bool FrameCommands::UpdateEnabled(UINT id, bool& enabled) {
    if (!Handles(id)) return false;
    if (id == kInfoMine || id == kTradeLog) {
        const int type = m_target.CurrentViewType();
        enabled = type == kMainQuote || type == kLayout;
    } else if (id == kChangePassword) {
        enabled = !CMainFrame::m_strChangePasswordUrl.IsEmpty();
    } else {
        enabled = true;
    }
    return true;
}

// Choosing a program here only stores it; it is not started until the command is given again.
void FrameCommands::StartExternal(const ExternalProgram& program) {
    if (!program.path[0]) {
        if (m_target.AskYesNo(program.missing)) ChooseExternal(program.path, program.size, program.key);
        return;
    }
    // Configured programs are started by absolute path only: a bare or relative name fails the
    // same way a missing file does.
    if (program.path[0] == '\\' && m_target.StartProgram(program.path)) return;
    // An absolute path is shown as this machine names it.
    const std::string shown =
        program.path[0] == '\\' ? platform::Utf8ToGbk(platform::ToNativePath(program.path)) : program.path;
    CString text;
    text.Format(program.failure, shown.c_str());
    // The cut is made before the question is appended, so a very long path cannot push the
    // question out of the message.
    if (text.GetLength() > MAX_PATH - 1) text = text.Left(MAX_PATH - 1);
    if (m_target.AskYesNo(text + "\n请确认该程序已经安装。是否重新选择程序？"))
        ChooseExternal(program.path, program.size, program.key);
}

void FrameCommands::ChooseExternal(char* path, size_t size, const char* key) {
    const std::optional<CString> chosen = m_target.ChooseProgram(path);
    if (!chosen) return;
    // A path longer than the buffer is cut here, and the check below runs on the cut copy, so only
    // a path that opens as stored reaches the settings file.
    std::snprintf(path, size, "%s", chosen->GetString());
    if (!CanOpenForReading(path)) {
        m_target.Tell("文件不存在！");
        return;
    }
    CINIOperater(util::GetModulePathEx("config_custom.ini").c_str()).WriteString("基本配置", key, path);
}

// An installed package is started without asking; the question comes only before a download.
void FrameCommands::RunPackage(int entry, bool quotes) {
    if (!m_target.InstalledPackage(entry).IsEmpty()) {
        m_target.DownloadAndInstallPackage(entry);  // starts the installed program
        return;
    }
    const char* question = quotes ? "发现当前没有安装该行情软件，是否需要下载安装？"
                                  : "发现当前没有安装该交易软件，是否需要下载安装？";
    if (m_target.AskYesNo(question)) m_target.DownloadAndInstallPackage(entry);
}

void FrameCommands::OpenDisclaimer() {
    // The web view has to be current before the tab text and address are set, since both act on
    // the current page. It is not activated again when already shown, as that would ask for its
    // data again.
    if (m_target.CurrentViewType() != kWebView) m_target.ActivateView(kWebView);
    m_target.SetActiveTabText("免责声明");
    CString url;
    // With agent 5 and version type 2 the address ends in "?comp=5&prd=2".
    url.Format("%s?comp=%d&prd=%d", DisclaimerAddress().GetString(), g_MyAgentID, g_MySysVerType);
    m_target.OpenInCurrentWebView(2, url, "免责条款");
}

void FrameCommands::OpenCustomLayout(int index) {
    // The id range allows indexes 0 to 999, usually more than there are layouts; an index past the
    // array does nothing.
    if (index < 0 || index >= g_MyLayoutItemArray.GetSize()) return;
    m_target.ActivateView(kLayout);
    const CString name = g_MyLayoutItemArray[index].m_strName;
    CString path;
    path.Format("%s%s.ws", g_MyGetFilePath(14).GetString(), name.GetString());
    m_target.LoadCurrentLayout(path, name);
}

void FrameCommands::ShowInfoMine(bool on) {
    InfoBarSwitch(false, on);
}

void FrameCommands::SwitchTradeLog() {
    InfoBarSwitch(true, std::nullopt);
}

// Serves both switches: page 0 is the information mine, page 1 the trade log. With the bar open on
// page 0, the trade-log switch finds the other page shown, keeps the flag on and turns to page 1;
// given again with page 1 shown, it clears the flag and closes the bar. A forced state skips this
// and is taken as it is.
void FrameCommands::InfoBarSwitch(bool tradeLog, std::optional<bool> forced) {
    const int type = m_target.CurrentViewType();
    if (type != kMainQuote && type != kLayout) return;
    bool flag = m_target.InfoBarFlag();
    if (forced) {
        flag = *forced;
    } else {
        // A switch whose page is not the one shown turns the bar to its page instead of
        // closing it.
        const int otherPage = tradeLog ? 0 : 1;
        if (!(flag && m_target.InfoBarMainType() == otherPage)) flag = !flag;
    }
    // Stored before the security is looked at, so the choice is kept even when the bar stays
    // hidden for this one.
    m_target.SetInfoBarFlag(flag);
    // The integer division leaves the leading part of the id: 2000700 gives 2, as do all ids from
    // 2000000 to 2999999.
    if (m_target.CurrentStockId() / 1000000 == 2) {
        // Hong Kong securities have no information mine.
        m_target.ShowInfoBar(false);
        m_target.SwitchMineWindow(false);
        return;
    }
    if (!flag) {
        m_target.ShowInfoBar(false);
        m_target.SwitchMineWindow(false);
        // The focus goes back to the child view, since the bar that may have held it is now
        // hidden.
        m_target.FocusChildView();
        return;
    }
    m_target.ShowInfoBar(true);
    m_target.SwitchMineWindow(true);
    if (tradeLog)
        m_target.HighlightInfoBar(1, m_target.MainQuoteChartType(), -1);
    else
        m_target.HighlightInfoBar(0, type == kLayout ? 1 : m_target.InfoBarDataType(), -1);
}

// The first call saves the current placement and derives the full one: a work area with top 0 gets
// top 23, its other edges unchanged. The second call sets the full placement back to the saved
// one.
void FrameCommands::ToggleFullScreen() {
    // The placements are worked out and kept; neither is applied to the window.
    if (!m_bFullScreen) {
        m_savedPlacement = m_target.Placement();
        // Copied whole first, so the fields not set below keep the window's own values.
        m_fullPlacement = m_savedPlacement;
        CRect area = m_target.WorkArea();
        area.top += kFullScreenTopOffset;
        m_fullPlacement.rcNormalPosition = area;
        m_fullPlacement.showCmd = SW_SHOWNORMAL;
    } else {
        m_fullPlacement = m_savedPlacement;
    }
    m_bFullScreen = !m_bFullScreen;
}

}  // namespace mktdesk
