/*
 * Defines the process-wide settings, login data, view state and shared pointers, and works out the
 * program folder. The values given here hold until other code overwrites them, and the pointers
 * stay null until their owners set them. InitExePath does the one piece of real work: it checks
 * the folder name and stores it in g_MyExePath, from which paths are built. A failed check leaves
 * that path empty, so an empty string is the sign that no folder is available.
 */
#include "src/appstate/GlobalState.h"

#include "platform/core/CodePage.h"
#include "platform/core/Process.h"

#include <cstdio>
#include <cstring>
#include <string>

// ---- paths, edition and frame settings ----
char g_MyExePath[MAX_PATH] = {};
char g_MyConfigFile[MAX_PATH] = {};
char g_MyExternalTradeExe[MAX_PATH] = {};
char g_MyExternalSpotPriceExe[MAX_PATH] = {};
int g_MySysVerType = 0;
char g_MySysVerName[64] = {};
int g_VEXO_LEVEL = 0;
int g_MyAgentID = 0;
LONG g_MyHQType = 1;
SHORT g_IsTesting = 0;
char g_MyMainFrameTopTitleText[64] = {};
int g_MyMainFrameToolBarHight = 35;
int g_need_scroll = 1;
bool g_show_layoutview_bar = true;
int g_UseNewFundMode = 0;
char g_MyUIStyle[32] = {};
DWORD g_MyUiColor[64] = {};

// ---- login, servers and addresses ----
char g_MyUserCode[32] = {};
char g_MyUserPw[32] = {};
char g_MyHQUserCode[32] = {};
char g_MyEncodePassword[64] = {};
char g_MyExtStr[512] = {};
char g_MySysPopInfo[256] = {};
char g_MyMainSvrName[64] = {};
char g_MyMainSvrIp[32] = {};
SHORT g_MyMainSvrPort = 0;
char g_MyMainSvrMacAddr[64] = {};
char g_MyGJSMainSvrName[64] = {};
char g_MyGJSMainSvrIp[32] = {};
SHORT g_MyGJSMainSvrPort = 0;
int g_UseGJSHQ = 0;
int g_MyProxyType = 0;
char g_MyProxyAddr[128] = {};
SHORT g_MyProxyPort = 1080;
char g_MyProxyUserName[32] = {};
char g_MyProxyUserPw[32] = {};
char g_MyF10URL[MAX_PATH] = {};
int g_MyF10Port = 80;
char g_MyNewsAddr[MAX_PATH] = {};
SHORT g_MyNewsPort = 0;
char g_MyWebAddr[MAX_PATH] = {};
SHORT g_MyWebPort = 0;
char g_MyWebDataAddr[MAX_PATH] = {};
SHORT g_MyWebDataPort = 0;
int g_MyIsConnectedInfoSvr = 0;

// ---- dates, current stock and view state ----
LONG g_MySystemDate = 0;
LONG g_MySystemTime = 0;
LONG g_MyCurTradeDate = 0;
LONG g_IniChangeDayFlag = 0;
LONG g_MyCurStockID = 1;
LONG g_MyPeriod = 30218;
LONG g_MyFuQuanType = 30210;
// The number of days is this value minus 30199: 30200 - 30199 = 1, so the chart starts with one
// day.
LONG g_MyMultiDaysType = 30200;
// The enumerators are not known here, so zero needs a cast. The variable can be defined all the
// same because the enum has a fixed underlying type.
Multi_OL_Type g_MyMultiOLType = static_cast<Multi_OL_Type>(0);
LONG g_SysDrawLeaderType = 0;

// ---- shared windows and service objects ----
CWinApp* g_MyWinApp = nullptr;
CFrameWnd* g_Skinshell = nullptr;
CChildView* g_MyChildView = nullptr;
CMainInfoBar* g_MypMainInfoBar = nullptr;
CMyStockStatusBar* g_MypStockStatusBar = nullptr;
CMyScrollInfoBar* g_MyScrollInfoStatus = nullptr;
CDrawToolBar* g_MypDrawToolBar = nullptr;
CValueBar* g_MypWndValueBar = nullptr;
CSmallHisQuotesDlg* g_MypSmallHisQuotesDlg = nullptr;
CGjsHistoryMinuteDlg* g_MypGjsHistoryMinuteDlg = nullptr;
CRadar* g_MypRadar = nullptr;
CUserRadar* g_MypUserRadar = nullptr;
CTabBarWnd* g_TabBar = nullptr;
BCMenu* g_MypMenuStart = nullptr;
CmyCustomOccManager* m_pMgr = nullptr;
// Calling an empty std::function throws std::bad_function_call, so test it before the call.
std::function<void()> g_cbWebClose;
CProxy_CThreadDownLoadFile* g_MyThreadDownFileHQ = nullptr;
CProxy_CThreadDownLoadFile* g_MyThreadDownFileNews = nullptr;
CProxy_CThreadDownLoadFile* g_MyThreadDownFileF10 = nullptr;
CProxy_CThreadDownLoadFile* g_MyThreadDownFileWebData = nullptr;
HCURSOR g_MyCursorArrow = nullptr;
HCURSOR g_MyCursorHSplt = nullptr;
HCURSOR g_MyCursorVSplt = nullptr;
HCURSOR g_MyCursorSize = nullptr;
HCURSOR g_MyCursorMove = nullptr;
HCURSOR g_MyCursorPen = nullptr;
HCURSOR g_MyCursorZoomin = nullptr;

// Null until the view is set. The type is lost in the conversion, so a caller must cast the result
// back to CChildView* and to no other class.
void* g_MyGetMainView() {
    return g_MyChildView;
}

namespace appstate {

// The static initializer below discards the result, so at start-up a failure shows only as the
// message and the empty path. Static initializers in other source files may run earlier and would
// still find the path empty.
bool InitExePath() {
    const std::string native = platform::NativeProgramFolder();
    std::string folder = platform::ProgramFolder();
    // The folder's name must survive the trip to GBK, or every path built from it would name
    // another file.
    const bool representable = platform::GbkToUtf8(platform::Utf8ToGbk(native)) == native;
    if (folder.empty() || folder.back() != '\\') folder.push_back('\\');
    // The size counts the trailing backslash but not the terminator, so with a 260-byte buffer 259
    // bytes still fit and 260 do not.
    if (!representable || folder.size() >= sizeof g_MyExePath) {
        // Matters on a repeated call: without it the folder of the previous call would stay in use
        // after a failure.
        g_MyExePath[0] = '\0';
        std::fprintf(
            stderr, "mktdesk: the program folder \"%s\" cannot be used: %s\n", native.c_str(),
            representable ? "its path is longer than 259 bytes" : "its name cannot be written in GBK");
        return false;
    }
    // The extra byte copies the terminator; a shorter folder may be replacing a longer one.
    std::memcpy(g_MyExePath, folder.c_str(), folder.size() + 1);
    return true;
}

namespace {

// Fills g_MyExePath when the program starts, before main runs. The process's current
// directory is left alone: paths are built from g_MyExePath.
[[maybe_unused]] const bool g_exePathLoaded = InitExePath();

}  // namespace

}  // namespace appstate
