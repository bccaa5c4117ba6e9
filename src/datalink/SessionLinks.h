#pragma once
// What the quote-server sessions call in the layers above this library: the login bridge
// (CLoginDlgProxy), the child view (CChildView), the scrolling information bar, the clock
// module, message boxes and the reply consumers (history dialogs, radars, condition stock
// selection). Those layers link above the connection library, so they install the calls they
// complete at start-up, before any session connects; a call left unset does nothing.
//
// Everything here runs on the user-interface thread, except that the base-data worker reads
// the child view's window handle through the child-view link.

#include "platform/core/CString.h"
#include "platform/core/WinDef.h"

#include <vector>

class CChildView;
class CCondStocks;
class CDataSocket;
class CGJSDataSocket;
class CGjsHistoryMinuteDlg;
class CMyScrollInfoBar;
class CRadar;
class CSmallHisQuotesDlg;
class CUserRadar;

namespace stockdb {
class QuoteSocket;
}

namespace datalink {

// The login bridge as the sessions use it. The terminal's bridge forwards each call to the
// login dialog of its edition.
class LoginBridge {
public:
    // True while the bridge holds a login dialog that has a window; the sessions call the
    // other operations only then.
    virtual bool IsDialogOpen() = 0;
    virtual void setProgressState(CString text) = 0;
    virtual void set_promt_str(const char* text) = 0;
    virtual void InitEnableState() = 0;

protected:
    ~LoginBridge() = default;
};

// The child view as the sessions use it.
class ChildViewLink {
public:
    // The view's login bridge (m_LoginProxy), or null.
    virtual LoginBridge* GetLoginBridge() = 0;
    // The view's window, or null before it has one. Timers 1 to 4 are killed on it and the
    // messages 30001 (WM_COMMAND) and 1385 are posted to it when the server forces the
    // terminal off line; 1122 is posted to it when new base files are in place.
    virtual HWND GetViewWindow() = 0;
    // Every visible view sends its requests (after the code list has arrived).
    virtual void ChildViewsRequestData() = 0;
    // A reply is in a view's slot: broadcast to the views.
    virtual void ProcData() = 0;
    // The text of the last server command (m_strText).
    virtual void SetServerText(const CString& text) = 0;
    // The precious-metals session (m_GJSDataSocket), or null.
    virtual CGJSDataSocket* GetGJSDataSocket() = 0;
    // The quote session (m_DataSocket) the login dialogs connect, or null.
    virtual CDataSocket* GetDataSocket() { return nullptr; }

protected:
    ~ChildViewLink() = default;
};

struct SessionHooks {
    // The child-view link of a child view (CClientSocket::m_pChildView, g_MyChildView).
    ChildViewLink* (*childView)(CChildView* view) = nullptr;
    // SetMessage of the scrolling information bar (g_MyScrollInfoStatus, set when it exists).
    void (*infoBarMessage)(CMyScrollInfoBar* bar, const CString& text) = nullptr;
    // Shows a text to the user. Unset: a modal message box with an OK button.
    void (*messageBox)(const CString& text) = nullptr;
    // Stores the server date (yyyymmdd) and time (hhmmss) in CClockModule::m_SystemDate and
    // CClockModule::m_SystemTime.
    void (*clock)(LONG date, LONG time) = nullptr;
    // The reply consumers, asked in this order for each reply to a view's request; each one
    // returns true when the data id is one of its requests and it has taken the reply
    // (the dialogs' ProcData(1); the radar's ReceiveQuoteTableData or ReceiveData; the user
    // radar's ReceiveData with CClockModule::m_SystemTime).
    bool (*smallHisQuotes)(CSmallHisQuotesDlg* dialog, DWORD dataId) = nullptr;
    bool (*gjsHistoryMinute)(CGjsHistoryMinuteDlg* dialog, DWORD dataId) = nullptr;
    bool (*radar)(CRadar* radar, DWORD dataId) = nullptr;
    bool (*userRadar)(CUserRadar* radar, DWORD dataId) = nullptr;
    // Gives the radar the server time (hhmmss) as its current time.
    void (*radarTime)(CRadar* radar, LONG time) = nullptr;
    // CCondStocks::ProcData(1), after the child view's broadcast.
    void (*condStocks)(CCondStocks* engine) = nullptr;
};

// Replaces the installed hooks. Libraries that complete a part read the current set, change
// their entries and install it again, at start-up.
void SetSessionHooks(const SessionHooks& hooks);
const SessionHooks& GetSessionHooks();

// Helpers over the hooks.
ChildViewLink* ChildViewOf(CChildView* view);
// The bridge of the view when its login dialog is open, else null.
LoginBridge* OpenLoginBridge(CChildView* view);
void ShowMessageBox(const CString& text);

// The quote session that the per-stock data holders (CDataMng) send their requests and cancels
// through. A quote session registers itself when it is made, so the holders reach it from the
// start (before any view has done anything), and leaves when it is destroyed. Registering
// installs the holders' resolver (stockdb::SetQuoteSocketOfView), which answers with the live
// session registered last, for any view: the terminal has one child view with one quote session.
void RegisterQuoteSession(stockdb::QuoteSocket* session);
void UnregisterQuoteSession(stockdb::QuoteSocket* session);

// The consumers a session asks beyond the history dialogs and the child view.
struct ReplyConsumers {
    bool radars = false;  // the radar and the user radar (quote session)
    // The selection engines told after the child view's broadcast, each in turn, when set. The
    // list is the session's own: an engine that leaves it while others are told is not told.
    const std::vector<CCondStocks*>* condStocks = nullptr;
};

// Hands a reply that is in its slot to its one consumer: the small history dialog, the
// history-minute dialog, then (when asked) the radar and the user radar, each taking it when
// the data id is one of its requests; a reply none of them takes is broadcast to the child
// view's views, and then the selection engines are told when given.
void HandReplyToConsumer(CChildView* childView, DWORD dataId, const ReplyConsumers& consumers);

}  // namespace datalink
