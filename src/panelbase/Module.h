#pragma once
// CModule: the window-less drawn part of a view. A module is a rectangle of its owner's client
// area that draws itself, answers mouse and key input, requests, removes and processes server
// data for one stock, takes part in review (replay) mode, adds to context menus and tips, and
// is told when a file it asked the data server for has arrived. Owners (panel views, dialogs,
// bars) keep modules and forward the calls of this protocol to them; every operation has a
// do-nothing default (0 for "not handled"), and derived modules override what they need.
//
// Download completions: a module queues a data-server request with CModule::PostMsgModule as
// the completion callback and its message token (GetMsgToken, see below) as the owner. The
// download thread calls PostMsgModule on its own thread; the module-message thread
// (ProcsessModuleMsgWndThread, ModuleMsgQueue.h) later calls DownLoadFileMessageComplete on the
// module, one message at a time, at most one every 100 ms. The queued message carries its own
// copy of the file name, so wParam stays valid for the whole call.
//
// The token is a number given to this module instance alone and never again, so a late
// completion for a destroyed module cannot reach another module that now lives at the same
// address. Messages for anything but the token of a live module (a module's address included)
// are dropped.
//
// Lifetime: the destructor cancels the module's pending download requests, drops its queued
// messages and, when its completion is being delivered at that moment on the module-message
// thread, waits for that call to return (handling messages sent to the waiting thread's
// windows meanwhile, so a handler may SendMessage to the user-interface thread). No message
// reaches a module once StopModuleMessages has run (CModule's destructor runs it). Derived
// destructors run before CModule's: a derived module whose handler reads its own members
// calls StopModuleMessages first in its own destructor.

#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiClasses.h"

#include <span>

class CCmdUI;
class CChildView;
class CDataMng;
class CMenu;
class CPanelView;
class CStringArray;
class CWnd;

// One record of the module-message queue: the module (the address the requester handed to
// the downloader), the message number (7024 for a finished download), wParam (for 7024 the
// local file name) and lParam (for 7024 the result code: 1 downloaded, 0 unchanged on the
// server, negative for failures).
struct ST_MODULE_MSG {
    void* pModule = nullptr;
    int nMsg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class CModule {
public:
    CModule();
    virtual ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    // ---- Protocol, in slot order; defaults as noted -------------------------------------------
    virtual void init();  // nothing
    // Nothing while hidden; otherwise, with erase non-zero on a screen context, fills m_rect
    // with the scheme's background colour (g_MyUiColor[0]).
    virtual void Draw(CDC* pDC, int erase);
    virtual void Size(CRect rc);                         // stores m_rect
    virtual int KeyDown(UINT nChar);                     // 0: not handled
    virtual int SysKeyDown(UINT nChar);                  // 0
    virtual int Input(CString text);                     // 0: typed text not taken
    virtual void LButtonDown(CPoint pt);                 // nothing
    virtual void LButtonUp(CPoint pt);                   // nothing
    virtual void MouseMove(CPoint pt);                   // nothing
    virtual void LButtonDblClk(CPoint pt);               // nothing
    virtual void OnRButtonUp(CPoint pt);                 // nothing
    virtual void RequestData();                          // nothing
    virtual void RemoveData(int nFlag);                  // nothing
    virtual void ProcData(int nFlag);                    // nothing
    virtual void SetStockID(LONG lStockID);              // stores m_lStockID
    virtual LONG GetStockID();                           // m_lStockID
    virtual void AddMenu(CMenu* pMenu, CPoint pt);       // nothing (adds items to the owner's menu)
    virtual int OnCmdMsg(UINT nID);                      // 0: command not handled
    virtual int OnMenu(UINT nID);                        // 0
    virtual int OnUpdateMenu(CCmdUI* pCmdUI);            // 0
    virtual void ChangeInd();                            // nothing (the indicator set changed)
    virtual void Review(LONG lTime);                     // nothing (derived modules replay up to lTime)
    virtual void StartReview();                          // see Module.cpp
    virtual void EndReview();                            // see Module.cpp
    virtual void BeforeReShow();                         // nothing
    virtual int GetTip(CPoint pt, CStringArray& lines);  // 0: no tip
    virtual CString GetMemo();                           // "memo!"
    virtual void Timer();                                // nothing
    virtual int GetModuleID();                           // m_nModuleID
    virtual void SetModuleID(int nID);                   // stores m_nModuleID
    // Called on the module-message thread, never on the user-interface thread. For message
    // 7024 wParam is a const char* to the local file name (valid during the call) and lParam
    // the download result.
    virtual void DownLoadFileMessageComplete(WPARAM wParam, LPARAM lParam);  // nothing
    virtual void OnMyRButtonUp(UINT nFlags, CPoint pt);                      // nothing
    virtual void ApplyConfig();                                       // nothing (the user changed settings)
    virtual void layout_save(const char* file, const char* section);  // nothing
    virtual void layout_load(const char* file, const char* section);  // nothing

    // ---- Helpers ------------------------------------------------------------------------------
    // Loads bitmap resource nID of the current resource library (or a bitmap file) into bmp at
    // its own size; bmp's previous bitmap is freed. On failure bmp is left empty and the
    // failure is traced.
    void GetImage(CBitmap& bmp, int nID);
    void GetImage(CBitmap& bmp, CString path);
    void GetImageSize(CBitmap* bmp, CSize& size);
    // Copies the whole bitmap to pt.
    void DrawPosImage(CDC* pDC, CBitmap* bmp, CPoint pt);
    // Tiles rc with whole copies of the bitmap from its top-left corner; the last row and
    // column may reach past rc.
    void DrawRangeImage(CDC* pDC, CBitmap* bmp, CRect rc);
    void SetBorderLineEnable(int left, int top, int right, int bottom);

    // The download completion callback: queues {module, msg, wParam, lParam} for the
    // module-message thread and returns 1; module is the token of the module to receive it.
    // Callable from any thread. For message 7024 the file name wParam points to is copied into
    // the queue.
    static int PASCAL PostMsgModule(void* module, int msg, WPARAM wParam, LPARAM lParam);
    // What this module hands the downloaders as the owner of its requests (and PostMsgModule
    // as its module): unique to this instance, valid from construction to destruction.
    void* GetMsgToken() const { return m_pMsgToken; }
    // 1 with the file's size and modification time (seconds since 1970) when it exists and can
    // be read; else 0 with both 0. Modules pass the values to the downloader so that only a
    // newer file is fetched.
    static int GetLocalFileInfo(const char* path, LONG& size, LONG& mtime);
    static int GetLocalFileInfo(const char* path, LONG* size, LONG* mtime);  // either may be null

    // The terminal's child view; it stores itself here when it is constructed.
    static CChildView* m_pChildView;

    // ---- State (read and written by derived modules and owners) -------------------------------
    int m_nReviewPos = 0;               // next replay record the module has not applied
    CDataMng* m_pReviewData = nullptr;  // the stock's replay holder while reviewing
    int m_bLoading = 0;                 // derived: a data request is outstanding
    CWnd* m_pOwner = nullptr;           // the window that hosts the module
    CPanelView* m_pView = nullptr;      // derived: the panel view the module belongs to
    int m_layout_view_type = 0;         // derived: the owning view's role in a custom layout
    int m_runing_layout_flag = 0;       // non-zero while running inside a custom layout
    int m_nReserved1 = 1;               // kept for derived modules
    int m_bNewRequest = 0;              // derived: a fresh request was sent
    int m_bHide = 0;                    // hidden: draws nothing, receives no download completions
    int m_bClearOnReply = 0;            // derived: clear the shown data at the next reply
    int m_bReview = 0;                  // 1 while review mode is on
    int m_nReviewStamp = 0;             // stamp of the replay data last applied; 1 after StartReview
    int m_nReserved2 = 0;               // kept for derived modules
    CRect m_rect;                       // in the owner's client coordinates
    LONG m_lStockID = -1;               // market * 1000000 + code; -1 none
    int m_nReserved3 = 0;               // kept for derived modules
    int m_nReserved4 = 0;               // kept for derived modules
    LONG m_lReviewTime = 0;             // the time last passed to Review
    CBitmap m_bmpBack;                  // background image (the clock module's bar)
    CBitmap m_bmpImage;                 // a second image for derived modules
    int m_nModuleID = 0;                // assigned by the owner
    int m_bBorderLeft = 1;              // border lines the derived drawing shows
    int m_bBorderTop = 1;
    int m_bBorderRight = 1;
    int m_bBorderBottom = 1;

protected:
    // Ends the delivery of download completions to this module: drops its queued messages and
    // waits for a delivery in progress on another thread. The destructor does it; a derived
    // module whose handler uses members of its own calls it first in its own destructor, so the
    // handler never runs while those members are destroyed. Calling it twice is harmless.
    void StopModuleMessages();

    // What Draw fills, leaving out the rectangles in `leave` (rows that fill their own); the rest
    // is filled band by band between their tops and bottoms, with no clip region made.
    void DrawBackground(CDC* pDC, int erase, std::span<const CRect> leave);

    // See panelbase::SafeStrCopy below.
    static void SafeStrCopy(char* dst, int size, const char* src);

private:
    LONG m_lReviewHolderStockID = -1;  // the stock m_pReviewData was taken from
    void* m_pMsgToken = nullptr;       // see GetMsgToken
};

namespace panelbase {

// Copies src into dst of size bytes: nothing for a null src; src whole when it is shorter than
// size; otherwise dst is zero-filled and takes the first size - 1 bytes, never ending inside a
// double-byte character.
void SafeStrCopy(char* dst, int size, const char* src);

}  // namespace panelbase
