#pragma once
// The commands the main frame handles itself, once the child view has passed on them: the two
// external programs and their choosers (30040/30041, 32917/32920), the trading-software
// packages (33068-33072, read-me 33071), the formula manager (30042), the condition and
// combined selection dialogs (32943/33054, 32952), the information-mine and trade-log switches
// (30044, 32774) with their menu states, the custom layouts (2001 + i), the disclaimer
// (57664), the official website (32854), the contact and change-password pages (30025, 30091),
// 33983 forwarded to the module framework's child view, and 30046 (the full-screen
// placements, stored and never applied).
//
// The decisions are here; what they act on is a FrameCommandTarget, the frame in the program
// and a recording fake in the tests. Programs are started by absolute path through the process
// layer, never by the desktop's opener; web pages are opened only when they are http or https.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/core/WinDef.h"
#include "platform/user/Msg.h"

#include <memory>
#include <optional>

class CMainFrame;
class CWnd;

namespace mktdesk {

class FrameCommandTarget {
public:
    virtual ~FrameCommandTarget() = default;

    // The child view.
    virtual int CurrentViewType() = 0;
    virtual LONG CurrentStockId() = 0;
    // Activates a view type, asking for data again.
    virtual void ActivateView(int viewType) = 0;
    // The current page, a custom layout with a window, loads the file under name (not fixed)
    // and takes the focus; false when there is no such page.
    virtual bool LoadCurrentLayout(const CString& path, const CString& name) = 0;
    // The current page, a web view with a window, opens the address; false when there is none.
    virtual bool OpenInCurrentWebView(int kind, const CString& url, const CString& title) = 0;
    virtual void SetActiveTabText(const CString& text) = 0;
    // The main quote page's chart: 0 intraday, 1 period, -1 when it is not the current page.
    virtual int MainQuoteChartType() = 0;
    virtual void FocusChildView() = 0;
    // Sends a command to the module framework's child view when there is one.
    virtual void ForwardToModuleChildView(UINT id) = 0;

    // The information bar.
    virtual bool InfoBarFlag() = 0;
    virtual void SetInfoBarFlag(bool on) = 0;
    virtual int InfoBarMainType() = 0;
    virtual int InfoBarDataType() = 0;
    // The bar's splitter and place in the frame's layout.
    virtual void ShowInfoBar(bool shown) = 0;
    virtual void SwitchMineWindow(bool on) = 0;
    virtual void HighlightInfoBar(int mainType, int dataType, int index) = 0;

    // The desktop.
    virtual void Tell(const CString& text) = 0;                                // information icon
    virtual bool AskYesNo(const CString& text) = 0;                            // true for Yes
    virtual std::optional<CString> ChooseProgram(const CString& current) = 0;  // the file-open dialog
    virtual bool StartProgram(const CString& path) = 0;  // by absolute path, no arguments
    // The desktop's browser; false when no browser could be started for it.
    virtual bool OpenWebAddress(const CString& url) = 0;
    virtual CRect WorkArea() = 0;
    virtual WINDOWPLACEMENT Placement() = 0;

    // Dialogs and pages.
    virtual void RunFormulaManager() = 0;
    // The modeless selection dialogs (template 403: condition, 6005: combined), created and
    // shown centred; null when there is none. The caller owns them.
    virtual CWnd* MakeSelectionDialog(UINT templateId) = 0;
    virtual void RunContactPage() = 0;
    virtual void RunChangePasswordPage(const CString& url) = 0;

    // The trading-software downloader.
    virtual CString InstalledPackage(int entry) = 0;
    virtual void DownloadAndInstallPackage(int entry) = 0;
    virtual CString PackageReadme() = 0;
};

class FrameCommands {
public:
    static constexpr UINT kFirstLayout = 2001;
    static constexpr UINT kLastLayout = 3000;

    explicit FrameCommands(FrameCommandTarget& target);
    ~FrameCommands();
    FrameCommands(const FrameCommands&) = delete;
    FrameCommands& operator=(const FrameCommands&) = delete;

    // Runs a frame command; false when the id is not one of the frame's.
    bool Run(UINT id);
    // The menu state of a frame command: set and true, or false (not one of the frame's). A
    // command the frame runs is enabled, so its menu item is not greyed as one without a
    // handler; the information-bar switches only where they act, the change-password page
    // only once the web login gave its address.
    bool UpdateEnabled(UINT id, bool& enabled);
    // Whether the id is one of the frame's commands.
    static bool Handles(UINT id);

    // Operations other parts call directly.
    void ShowInfoMine(bool on);
    void SwitchTradeLog();
    void OpenCustomLayout(int index);

    // The condition and combined selection dialogs now open (null when none).
    CWnd* ConditionDialog() const { return m_pCondition.get(); }
    CWnd* CombinedDialog() const { return m_pCombined.get(); }
    // 30046's state: whether full screen is on, and the placements it keeps.
    bool FullScreen() const { return m_bFullScreen; }
    const WINDOWPLACEMENT& SavedPlacement() const { return m_savedPlacement; }
    const WINDOWPLACEMENT& FullScreenPlacement() const { return m_fullPlacement; }

private:
    struct Entry;
    static const Entry kEntries[];
    static const Entry* FindEntry(UINT id);

    // The commands of the table (FrameCommands.cpp).
    void OnNothing(UINT) {}
    void OnContact(UINT id);
    void OnChooseTrade(UINT id);
    void OnStartTrade(UINT id);
    void OnChooseSpot(UINT id);
    void OnStartSpot(UINT id);
    void OnFormulaManager(UINT id);
    void OnInfoMine(UINT id);
    void OnTradeLog(UINT id);
    void OnFullScreen(UINT id);
    void OnChangePassword(UINT id);
    void OnOfficialSite(UINT id);
    void OnSelection(UINT id);
    void OnPackageReadme(UINT id);
    void OnModuleCommand(UINT id);
    void OnDisclaimer(UINT id);

    // Starts a configured program; when none is configured, or it cannot be started, the person
    // is told so (the program named by its native path) and offered to choose it.
    struct ExternalProgram {
        char* path;
        size_t size;
        const char* key;      // its key in config_custom.ini [基本配置]
        const char* failure;  // "无法启动...(%s)"
        const char* missing;  // the question when none is configured
    };
    void StartExternal(const ExternalProgram& program);
    // Opens a web address in the desktop's browser; says why when it cannot (`what` names the
    // page for the person).
    void OpenInBrowser(const CString& address, const char* what);
    void ChooseExternal(char* path, size_t size, const char* key);
    void RunPackage(int entry, bool quotes);
    void OpenDisclaimer();
    void ToggleFullScreen();
    void InfoBarSwitch(bool tradeLog, std::optional<bool> forced);

    FrameCommandTarget& m_target;
    std::unique_ptr<CWnd> m_pCondition;
    std::unique_ptr<CWnd> m_pCombined;
    bool m_bFullScreen = false;
    WINDOWPLACEMENT m_savedPlacement{};
    WINDOWPLACEMENT m_fullPlacement{};
};

// The web service's base address ("UC" of vexourl.ini in the program folder; empty when
// missing).
CString ServiceBaseAddress();
// The disclaimer page of the service (without its query).
CString DisclaimerAddress();

// The main frame as the commands' target.
std::unique_ptr<FrameCommandTarget> MakeMainFrameCommandTarget(CMainFrame& frame);

}  // namespace mktdesk
