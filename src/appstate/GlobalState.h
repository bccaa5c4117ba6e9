#pragma once
// The process-wide state every deliverable reads and writes directly: paths, edition, login and
// server settings, dates, the current stock and view state, and pointers to the shared windows
// and service objects.
//
// These are plain globals without locks, written on the user-interface thread, except
// g_MySystemDate and g_MySystemTime, which are written with interlocked exchanges. Pointers to
// windows, threads and services are set and cleared by the objects' owners; appstate never
// creates or frees what they point to. Containers live in GlobalData.h.

#include "src/appstate/FilePaths.h"
#include "src/appstate/SysConfig.h"

#include "platform/core/WinDef.h"

#include <functional>

// Owners of these types come with their own subsystems; appstate only holds pointers.
class CWinApp;
class CFrameWnd;
class CChildView;
class CMainInfoBar;
class CMyStockStatusBar;
class CMyScrollInfoBar;
class CDrawToolBar;
class CValueBar;
class CSmallHisQuotesDlg;
class CGjsHistoryMinuteDlg;
class CRadar;
class CUserRadar;
class CTabBarWnd;
class BCMenu;
class CmyCustomOccManager;
class CProxy_CThreadDownLoadFile;

// The mode of the multi-day intraday chart. Its enumerators belong to the intraday chart,
// which completes the type as `enum Multi_OL_Type : int { ... };`.
enum Multi_OL_Type : int;

// ---- paths, edition and frame settings ----
extern char g_MyExePath[MAX_PATH];               // program folder with a trailing backslash
extern char g_MyConfigFile[MAX_PATH];            // full path of "config_main.ini" (set by the terminal)
extern char g_MyExternalTradeExe[MAX_PATH];      // external trading program (set by the terminal)
extern char g_MyExternalSpotPriceExe[MAX_PATH];  // external spot-quote program (set by the terminal)
extern int g_MySysVerType;                       // edition number ("VT=" of the login reply)
extern char g_MySysVerName[64];                  // display name of the edition
extern int g_VEXO_LEVEL;                         // product level of the logged-in user
extern int g_MyAgentID;                          // agent id ("AID=" of the login reply)
extern LONG g_MyHQType;                          // quote type from the main configuration; 1
extern SHORT g_IsTesting;                        // test mode: web services use the test servers
extern char g_MyMainFrameTopTitleText[64];       // title text of the main frame
extern int g_MyMainFrameToolBarHight;            // tool-bar height of the main frame; 35
extern int g_need_scroll;                        // main-view scroll flag; 1
extern bool g_show_layoutview_bar;               // show the custom-layout view's bar; true
extern int g_UseNewFundMode;                     // isNewFundMoney as loaded at start-up
extern char g_MyUIStyle[32];                     // name of the current colour scheme
extern DWORD g_MyUiColor[64];                    // current colour scheme

// ---- login, servers and addresses ----
extern char g_MyUserCode[32];           // user code typed at login
extern char g_MyUserPw[32];             // password typed at login
extern char g_MyHQUserCode[32];         // user code sent to the quote server
extern char g_MyEncodePassword[64];     // MD5 of the login password in hex
extern char g_MyExtStr[512];            // extension text of the login reply ("AID=..|VT=..|...")
extern char g_MySysPopInfo[256];        // pop-up information text of the login reply
extern char g_MyMainSvrName[64];        // chosen quote main station: name
extern char g_MyMainSvrIp[32];          //   address
extern SHORT g_MyMainSvrPort;           //   port
extern char g_MyMainSvrMacAddr[64];     // MAC address text of this machine, sent with the login
extern char g_MyGJSMainSvrName[64];     // precious-metals quote station: name
extern char g_MyGJSMainSvrIp[32];       //   address
extern SHORT g_MyGJSMainSvrPort;        //   port
extern int g_UseGJSHQ;                  // the precious-metals quote source is in use
extern int g_MyProxyType;               // proxy kind; 0 connects directly
extern char g_MyProxyAddr[128];         // proxy host
extern SHORT g_MyProxyPort;             // proxy port; 1080
extern char g_MyProxyUserName[32];      // proxy user
extern char g_MyProxyUserPw[32];        // proxy password
extern char g_MyF10URL[MAX_PATH];       // company-information server address
extern int g_MyF10Port;                 // company-information server port; 80
extern char g_MyNewsAddr[MAX_PATH];     // news server address
extern SHORT g_MyNewsPort;              // news server port
extern char g_MyWebAddr[MAX_PATH];      // web server address
extern SHORT g_MyWebPort;               // web server port
extern char g_MyWebDataAddr[MAX_PATH];  // data (file download) server address
extern SHORT g_MyWebDataPort;           // data server port
extern int g_MyIsConnectedInfoSvr;      // the information server is reachable

// ---- dates, current stock and view state ----
extern LONG g_MySystemDate;            // server date yyyymmdd; written with InterlockedExchange
extern LONG g_MySystemTime;            // server time hhmmss; written with InterlockedExchange
extern LONG g_MyCurTradeDate;          // current trading date yyyymmdd
extern LONG g_IniChangeDayFlag;        // the server announced a new trading day
extern LONG g_MyCurStockID;            // current stock; 1 (the Shanghai composite index)
extern LONG g_MyPeriod;                // chart period as its menu command; 30218 (day)
extern LONG g_MyFuQuanType;            // ex-rights mode as 30210 + mode; 30210 (unadjusted)
extern LONG g_MyMultiDaysType;         // days of the multi-day intraday chart as 30199 + days; 30200
extern Multi_OL_Type g_MyMultiOLType;  // multi-day intraday chart mode; 0
extern LONG g_SysDrawLeaderType;       // leader-line drawing mode of the period chart

// ---- shared windows and service objects (owned elsewhere) ----
extern CWinApp* g_MyWinApp;                                 // the terminal's application object
extern CFrameWnd* g_Skinshell;                              // the main frame window
extern CChildView* g_MyChildView;                           // the main child view (owns the quote sessions)
extern CMainInfoBar* g_MypMainInfoBar;                      // the information-mine bar
extern CMyStockStatusBar* g_MypStockStatusBar;              // the stock status bar
extern CMyScrollInfoBar* g_MyScrollInfoStatus;              // the scrolling information bar
extern CDrawToolBar* g_MypDrawToolBar;                      // the drawing-tools bar
extern CValueBar* g_MypWndValueBar;                         // the value bar window
extern CSmallHisQuotesDlg* g_MypSmallHisQuotesDlg;          // the small history-intraday window
extern CGjsHistoryMinuteDlg* g_MypGjsHistoryMinuteDlg;      // the precious-metals history-minute dialog
extern CRadar* g_MypRadar;                                  // the system radar (alert) object
extern CUserRadar* g_MypUserRadar;                          // the user radar object
extern CTabBarWnd* g_TabBar;                                // the main tab bar
extern BCMenu* g_MypMenuStart;                              // the start menu
extern CmyCustomOccManager* m_pMgr;                         // control-site manager of embedded browsers
extern std::function<void()> g_cbWebClose;                  // run when the web window closes; empty at start
extern CProxy_CThreadDownLoadFile* g_MyThreadDownFileHQ;    // download thread: quote data files
extern CProxy_CThreadDownLoadFile* g_MyThreadDownFileNews;  // download thread: news files
extern CProxy_CThreadDownLoadFile* g_MyThreadDownFileF10;   // download thread: company information
extern CProxy_CThreadDownLoadFile* g_MyThreadDownFileWebData;  // download thread: web data files
extern HCURSOR g_MyCursorArrow;                                // shared cursors, loaded by the terminal
extern HCURSOR g_MyCursorHSplt;
extern HCURSOR g_MyCursorVSplt;
extern HCURSOR g_MyCursorSize;
extern HCURSOR g_MyCursorMove;
extern HCURSOR g_MyCursorPen;
extern HCURSOR g_MyCursorZoomin;

// g_MyChildView as an untyped pointer.
void* g_MyGetMainView();

namespace appstate {

// Fills g_MyExePath from the program folder (the MKTDESK_HOME folder when that is set, else the
// folder of the running program), with a trailing backslash. Runs when the library is loaded;
// calling it again re-reads the folder (tests do, after choosing their program folder).
// Returns false, leaving g_MyExePath empty and writing a message to standard error, when the
// folder cannot be determined or does not fit the buffer.
bool InitExePath();

}  // namespace appstate
