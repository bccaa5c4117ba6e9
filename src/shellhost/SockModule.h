#pragma once
// CSockModule: the status-bar module showing the connection state of the quote server (and of
// the precious-metals server when that connection is enabled, g_UseGJSHQ) with a message text,
// the two radar switches and a message icon, and telling its owner which area a point hits.
//
// Areas (GetStateRect, GetClickState), from the icon anchor (x, y) of the last Draw:
//   1 system radar, 2 user radar, 3 connection state, 4 message icon, 5 message text,
//   6 precious-metals message text.

#include "src/panelbase/Module.h"

class CSockModule : public CModule {
public:
    // Width kept free of text at the right for the icons.
    static constexpr int kIconStrip = 90;

    CSockModule();
    ~CSockModule() override;

    // CModule overrides
    void Draw(CDC* pDC, int erase) override;

    // Sets the state code from the two connections; 1 when it differs from the code last
    // reported (which it then becomes), else 0.
    int SetServerState(int quote, int precious);
    void SetMessage(CString text) { m_strMessage = text; }
    void SetMessageGjs(CString text) { m_strMessageGjs = text; }
    void SetSysRadar(int on) { m_bSysRadar = on; }
    void SetUserRadar(int on) { m_bUserRadar = on; }
    // The rectangle of an area (module coordinates); empty for an unknown area.
    CRect GetStateRect(int area);
    // The first area 1..6 whose rectangle holds pt, or -1.
    int GetClickState(CPoint pt);

    int GetState() const { return m_nState; }
    CPoint GetAnchor() const { return m_ptIcon; }
    CRect GetMessageRect() const { return m_rcMessage; }

    // The state code for the two connections under the current g_UseGJSHQ.
    static int StateCode(int quote, int precious);

private:
    // The quote server is down in this state.
    bool QuoteDown() const;

    CString m_strMessage;
    CString m_strMessageGjs;
    int m_bSysRadar = 0;
    CBitmap m_bmpSysOpen;
    CBitmap m_bmpSysClose;
    int m_bUserRadar = 0;
    CBitmap m_bmpUserOpen;
    CBitmap m_bmpUserClose;
    int m_nState = 0;
    int m_nLastState = -1;
    CPoint m_ptIcon;
    CBitmap m_bmpState1;
    CBitmap m_bmpState2;
    CBitmap m_bmpMessage;
    CRect m_rcMessage;
    CRect m_rcMessageGjs;
};
