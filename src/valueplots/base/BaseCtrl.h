#pragma once
// CBaseCtrl: the drawn child window every chart of the value, industry-monitor and fund-flow
// chart libraries derives from. It owns no data; it fills the background, optionally draws a
// border, works out a content rectangle and hands the rest of the picture to DrawContent. All
// painting goes through an off-screen context, so a chart never flickers and the background is
// never erased by the system.
//
// The value and industry charts use one flavour of it (no border, a content rectangle inset
// by eighths of the client area, the window name "_Histogram_"); the fund-flow charts another
// (border sides, font settings, plain margins, the window name "__CCirculationCtrl__").
// `Flavour` picks one at construction; each library links its own copy of this class.
//
// Window class "__UiBaseCtrl__" (CS_DBLCLKS, arrow cursor). Messages: WM_ERASEBKGND (answered
// without erasing), WM_SIZE (invalidates all), WM_PAINT (DrawAll through the off-screen
// context). Sends and posts nothing.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"
#include "platform/core/Geometry.h"

class CDC;

class CBaseCtrl : public CWnd {
public:
    enum class Flavour {
        ValueCharts,  // valueplots and industryplots
        FlowCharts,   // flowplots
    };

    explicit CBaseCtrl(Flavour flavour = Flavour::ValueCharts);
    ~CBaseCtrl() override;  // destroys the window when it still exists

    // A visible child of `parent` at `rect` (parent client coordinates) with control id `id`.
    // 1 when the window exists, else 0.
    int Create(CWnd* parent, CRect rect, UINT id);

    // ClearData, then 1.
    virtual int Init();
    // Invalidate everything (erase flag set); 1.
    virtual int Play();
    virtual int Stop();
    // Charts empty their data here; the base invalidates when the window exists. 1.
    virtual int ClearData();
    virtual int ReDraw();
    // The whole picture into dc: background, border and content (the fund-flow flavour works
    // out the content rectangle first).
    virtual void DrawAll(CDC* dc);
    virtual void DrawBorder(CDC* dc);
    virtual void DrawBackground(CDC* dc);
    virtual void DrawContent(CDC* dc);
    // Reads the client rectangle and derives the content rectangle from it.
    virtual void CalcContentRect();

    // Fund-flow settings (stored only; the caller redraws).
    void SetBorderLineEnable(int left, int top, int right, int bottom);
    void SetBorderColor(COLORREF color) { m_crBorder = color; }
    void SetBorderWidth(int width) { m_nBorderWidth = width; }
    void SetTitleFontHeight(int height) { m_nTitleFontHeight = height; }
    void SetFontHeight(int height) { m_nFontHeight = height; }
    void SetFontName(const char* name);

    Flavour GetFlavour() const { return m_flavour; }
    const CRect& ClientRectField() const { return m_rcClient; }
    const CRect& ContentRect() const { return m_rcContent; }
    CWnd* ParentWindow() const { return m_pParent; }

    // The class every chart window gets, whatever Create names.
    static constexpr const char* kWindowClass = "__UiBaseCtrl__";

protected:
    // CWnd overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

    Flavour m_flavour;
    int m_nBorderWidth = 1;
    COLORREF m_crBorder;
    COLORREF m_crBack = 0;
    int m_nTopMargin = 5;
    int m_nLeftMargin = 5;
    int m_nRightMargin = 5;
    int m_nBottomMargin = 5;
    // Which border sides are drawn (fund-flow flavour only).
    int m_nLeftBorder = 1;
    int m_nTopBorder = 1;
    int m_nRightBorder = 1;
    int m_nBottomBorder = 1;
    int m_nTitleFontHeight = 10;
    int m_nFontHeight = 9;
    CString m_strFontName;
    CRect m_rcClient;
    CRect m_rcContent;
    CWnd* m_pParent = nullptr;  // not owned; set when Create succeeds (value flavour)
};
