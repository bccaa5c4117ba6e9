#pragma once
// CMyStockStatusBar: the index strip of the main window: four index tickers (CIndexModule) side
// by side on skinshell's stock status bar. The terminal derives its status bar from it, stores
// it in g_MypStockStatusBar, calls ProcData for every reply and the tickers' RequestData after
// every login.
//
// Layout: c = the width of "天亿" in the bar's default font; s = c + 2 with the precious-metals
// connection (g_UseGJSHQ), else c + 3; a = s * 1.5 (truncated); ticker width W = (a + 2) * 5.
// When 4 W is less than the client width the four tickers (Shanghai, Shenzhen, growth board,
// small cap) share the width with equal gaps; otherwise the small-cap ticker is left out and the
// other three are spread (gaps at least 0).
//
// Double-click: on a ticker, message 1376 (wParam = its stock id) is posted to the child view;
// elsewhere, outside the rightmost 82 pixels, one WM_COMMAND 30000 ("connect") is sent to the
// child view while its quote session (or, when enabled, its precious-metals session) is down.
//
// The balloon tip gets every message from PreTranslateMessage; no tool text is registered.

#include "src/shellhost/IndexModule.h"

#include "src/skinshell/StockStatusBar.h"

class CXInfoTip;

class CMyStockStatusBar : public CStockStatusBar {
public:
    static constexpr UINT kOpenStockMessage = 1376;
    static constexpr UINT kConnectCommand = 30000;
    static constexpr int kRightMargin = 82;  // no connect command from the rightmost pixels
    static constexpr COLORREF kTopLine = RGB(0x2D, 0x2D, 0x2D);

    // The ticker rectangles for a client rectangle and a measured width c of "天亿".
    struct Layout {
        int width = 0;  // W
        int gap = 0;
        int fourth = 0;     // the small-cap ticker has a place
        CRect sh, sz, cyb;  // Shanghai, Shenzhen, growth board
        CRect zxb;          // small cap, only when fourth
    };
    // minWidth: the least ticker width, so that every drawn value fits its ticker.
    static Layout ComputeLayout(const CRect& client, int c, int useGjs, int minWidth = 0);

    CMyStockStatusBar();
    ~CMyStockStatusBar() override;

    // Each ticker takes its reply; with redraw the whole bar is invalidated (erasing).
    virtual void ProcData(int redraw);

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CIndexModule m_IndexSH;   // 1
    CIndexModule m_IndexSZ;   // 1399001
    CIndexModule m_IndexZXB;  // 1399101, shown only when the bar is wide enough
    CIndexModule m_IndexCYB;  // 1399006
    CRect m_rcClient;
    CXInfoTip* m_pTip = nullptr;  // owned
    int m_bShowFourth = 0;

protected:
    // CWnd overrides
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnDestroy() override;
};
