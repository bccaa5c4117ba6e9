#pragma once
// CMyPropertySheet: a property sheet without the platform's caption. At initialisation it binds
// its tab control to a CMyTabCtrl (tabs 20 high), drops WS_CAPTION, puts a 30-pixel title bar
// (legacyctl::CMenuBar, id 59398) at its top with every other child moved below it and the
// window 8 pixels taller, lowers the first page by 3 pixels and turns its own push buttons (OK,
// Cancel, Apply, ...) into gradient buttons (COwnerDrawBtn). It paints its body in the body
// colour around the tab control (WM_PAINT; WM_ERASEBKGND does nothing), its frame in the border
// colour (WM_NCPAINT), and answers WM_CTLCOLOR for itself with the body brush. Colour setters
// take effect at the next paint.
//
// CMyPropertyPage: a page that answers WM_CTLCOLOR for itself with its own body brush.

#include "platform/afx/PropertySheet.h"
#include "platform/core/CString.h"
#include "platform/gdi/GdiClasses.h"

#include <vector>

class CMyTabCtrl;
class COwnerDrawBtn;
namespace legacyctl {
class CMenuBar;
}

class CMyPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CMyPropertySheet)

public:
    static constexpr UINT kTitleBarId = 59398;           // 0xE806, inside the control-bar range
    static constexpr DWORD kTitleBarStyle = 0x50002800;  // child, visible, top-aligned, bottom border
    static constexpr int kExtraHeight = 8;
    static constexpr int kFirstPageDrop = 3;
    static constexpr int kTabHeight = 20;

    explicit CMyPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CMyPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CMyPropertySheet() override;

    // The title shown in the title bar; kept until the bar exists when set earlier.
    void SetTileText(const CString& text);
    void SetBoderColor(COLORREF colour) { m_clrBorder = colour; }
    void SetBodyColor(COLORREF colour);
    CMyTabCtrl* GetMainTabCtrl() { return m_pMainTab; }

    legacyctl::CMenuBar* GetTitleBar() { return m_pTitleBar; }
    const std::vector<COwnerDrawBtn*>& OwnerDrawButtons() const { return m_buttons; }
    COLORREF GetBodyColor() const { return m_clrBody; }

    // CPropertySheet overrides
    BOOL OnInitDialog() override;

protected:
    // CWnd overrides
    void DoDataExchange(CDataExchange*) override {}
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnNcPaint() override;

private:
    void SetDefaults();
    void CreateTitleBar();
    void SubclassButtons();
    void LowerFirstPage();

    legacyctl::CMenuBar* m_pTitleBar = nullptr;  // owned
    COLORREF m_clrBody = 0x96C8A0;
    CBrush m_brushBody;
    CMyTabCtrl* m_pMainTab = nullptr;  // owned
    COLORREF m_clrBorder = 0;
    std::vector<COwnerDrawBtn*> m_buttons;  // owned
    CString m_strTitle;
};

class CMyPropertyPage : public CPropertyPage {
    DECLARE_DYNCREATE(CMyPropertyPage)

public:
    CMyPropertyPage();
    explicit CMyPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CMyPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);
    ~CMyPropertyPage() override;

    void SetBodyColor(COLORREF colour);
    COLORREF GetBodyColor() const { return m_clrBody; }

protected:
    // CWnd overrides
    void DoDataExchange(CDataExchange*) override {}
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

private:
    COLORREF m_clrBody = 0xDCFADC;
    CBrush m_brushBody;
};
