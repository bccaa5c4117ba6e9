#pragma once
// CMyScrollInfoBar: the bottom bar of the main window. From left to right: the disclaimer
// button (1), the news ticker (CScrollNewsBar, window "DUIWnd"), the radar strip (sweepview's
// CRadarStatusBar, id 9), the search box (id 8) between its two icon buttons (5, 6), the
// messages button (2), the condition-alert button (3) and the connection-state button (4).
// The bar stores the connection state, the radar switches and the messages the terminal reports,
// and swaps button 4's icon with the quote connection. While the quote session is down, the last
// message (what the reconnection is doing) is drawn in words in a strip between the news ticker
// and the radar strip, which the ticker gives up for it; once the session is back the strip goes.
// A standing notice (SetNotice: what the person lacks and why, such as base data that could not
// be downloaded) takes the same strip whenever no connection message is shown, until it is
// cleared.
//
// Messages: WM_CREATE, WM_SIZE, WM_PAINT (fills 0x393939), WM_ERASEBKGND (nothing erased),
// WM_DESTROY (stops the news worker and waits for it). Clicks are seen in PreTranslateMessage:
// a press on the search box opens the keyboard genie and is consumed; a release on buttons 1-6
// runs the button's action: WM_COMMAND 57664 posted to the main window (1), 32775 (2) and
// 32782 (4) posted to the child view, the child view's NotifyRadar(33037) (3), the keyboard
// genie (5, 6). Command ids 1-10 count as handled, so the idle update leaves the children
// enabled.

#include "platform/afx/Edit.h"
#include "platform/afx/StatusBar.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"
#include "platform/gdi/GdiClasses.h"

#include "outside/sweepview/RadarStatusBar.h"

#include <vector>

class CScrollNewsBar;
class CSkinButton;

class CMyScrollInfoBar : public CStatusBar {
public:
    static constexpr UINT kSearchBoxID = 8;
    static constexpr UINT kRadarStripID = 9;
    static constexpr int kButtons = 7;  // entry 0 stays null
    static constexpr UINT kDisclaimerCommand = 57664;
    static constexpr UINT kPopupMessagesCommand = 32775;
    static constexpr UINT kSystemStateCommand = 32782;
    static constexpr int kAlertListRadarCommand = 33037;
    static constexpr COLORREF kBackColor = RGB(0x39, 0x39, 0x39);

    // Where the children go in a client rectangle (the search frame and its parts only with a
    // search box). The news bar's width is passed on as computed, negative on a narrow bar.
    struct Layout {
        CRect buttons[kButtons];  // entries 1-6
        CRect search;             // the search frame
        CRect searchBox;
        CRect radar;
        CRect message;  // empty unless messageWidth > 0
        CRect news;
    };
    static Layout ComputeLayout(const CRect& client, bool hasSearchBox, int messageWidth = 0);
    // Colour of the connection message's words.
    static constexpr COLORREF kMessageColor = RGB(0xFF, 0xCC, 0x00);

    CMyScrollInfoBar();
    ~CMyScrollInfoBar() override;

    // Returns 1 when the state code changed, else 0.
    int SetServerState(int quote, int precious);
    void SetMessage(CString text);
    void SetMessageGjs(CString text) { m_strMessageGjs = text; }
    // Sets (empty: clears) the standing notice.
    void SetNotice(CString text);
    void SetSysRadar(int on) { m_nSysRadar = on; }
    void SetUserRadar(int on) { m_nUserRadar = on; }
    // The screen point 20 pixels left of the search box, at its bottom; (-1, -1) without it.
    CPoint GetEditLeftBottomPoint();
    // Opens the keyboard genie through the child view; 0 without a child view window.
    int OpenInputBarDlg();

    // Read access for the owner and tests.
    int GetState() const { return m_nState; }
    CString GetMessage() const { return m_strMessage; }
    CString GetMessageGjs() const { return m_strMessageGjs; }
    CString GetNotice() const { return m_strNotice; }
    int GetSysRadar() const { return m_nSysRadar; }
    int GetUserRadar() const { return m_nUserRadar; }
    CSkinButton* GetButton(int id) const;
    CScrollNewsBar* GetNewsBar() const { return m_pNewsBar; }
    CEdit& GetSearchBox() { return m_editSearch; }
    CRadarStatusBar& GetRadarStrip() { return m_radarStrip; }
    const CRect& GetSearchFrame() const { return m_rcSearch; }
    // Where the connection message or the notice is drawn; empty while neither is shown.
    const CRect& GetMessageRect() const { return m_rcMessage; }
    // The file name of button 4's icon last set ("" before the first SetServerState).
    const CString& GetStateIcon() const { return m_strStateIcon; }

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void PreSubclassWindow() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

private:
    void RunButtonAction(int id);
    // Shows or hides the message strip for the current state and message, laying the children
    // out again when its width changes.
    void UpdateMessageStrip();
    // The words the strip shows: the connection message while the session is down, else the
    // notice.
    const CString& StripText() const;
    void LayoutChildren();
    CFont m_fontMessage;
    CRect m_rcMessage;
    int m_nMessageWidth = 0;

    CEdit m_editSearch;
    CRect m_rcSearch;
    CScrollNewsBar* m_pNewsBar = nullptr;  // owned
    CRadarStatusBar m_radarStrip;
    std::vector<CSkinButton*> m_vecButtons;  // owned, entries 1-6
    int m_nSysRadar = 0;
    int m_nState = 0;
    int m_nLastState = -1;
    int m_nUserRadar = 0;
    CString m_strMessage;
    CString m_strMessageGjs;
    CString m_strNotice;
    int m_nLastQuote = 2;
    CString m_strStateIcon;
};

namespace shellhost {
// Installs the sessions' hook that shows their messages on the information bar (SetMessage).
void InstallInfoBarHook();
}  // namespace shellhost
