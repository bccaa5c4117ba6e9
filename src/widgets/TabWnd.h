#pragma once
// CTabWnd: the terminal's owner-painted tab strip. A plain child window that offers the
// interface of the class library's tab control (the same operation names, TCITEM records in and
// out, the same notifications) and paints every tab itself through an off-screen bitmap.
//
// Looks (SetDirection): 0 draws every tab as a flat rectangle; 1 draws only the selected tab,
// as a trapezoid opening downwards; any other value draws no tab. The hit rectangle of each tab
// is the one the last paint stored; a tab inserted since then has the placeholder (4, 1, 46, 17).
//
// Messages handled: WM_PAINT, WM_SIZE, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE,
// WM_MOUSELEAVE, WM_DESTROY, and WM_COMMAND from child buttons 1014 (scroll left) and 1015
// (scroll right), which an owner may create inside the strip.
// Notifications (WM_NOTIFY to the parent given to Create, wParam = the code itself, the control
// id in the NMHDR, sent synchronously): TCN_SELCHANGE on every left click on a tab, the
// selected one included; NM_RCLICK when the right button is released over the strip.
// A left click on the tab at index 4 captioned "期货现货" does not select it: it sends
// WM_COMMAND 33983 to the application's main window instead.
// Styles: TCS_HOTTRACK in the style given to Create turns on hover highlighting and tips.
//
// Captions are kept in a 52-byte field: a longer caption is cut to 51 bytes on a GBK
// character boundary. An index that names no tab throws CInvalidArgException (GetItem, SetItem,
// GetItemRect, DeleteItem; InsertItem below 0) and changes nothing. SetCurSel stores any index
// unchecked: no tab is drawn selected until a valid one is set.

#include "platform/afx/Wnd.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/Collections.h"
#include "platform/gdi/GdiClasses.h"

class CImageList;
class CToolTipCtrl;
struct CCreateContext;

// One tab as the strip stores it: a flat copy of the caller's TCITEM with the caption inside.
struct tagTTCITEM {
    unsigned int mask;  // the caller's mask; TCIF_IMAGE decides whether the icon is drawn
    DWORD dwState;
    DWORD dwStateMask;
    char caption[52];  // at most 51 bytes and a NUL
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

namespace widgets {
// The command the special tab sends to the main window.
constexpr UINT kFuturesTabCommand = 33983;
// The ids of the optional scroll buttons inside the strip.
constexpr UINT kTabScrollLeftId = 1014;
constexpr UINT kTabScrollRightId = 1015;
// The hit rectangle of a tab between its insertion and the next paint.
inline constexpr RECT kPlaceholderTabRect{4, 1, 46, 17};

// A record built from a TCITEM (null caption: empty), the caption cut as the strip keeps it.
tagTTCITEM MakeTabRecord(const TCITEM& item);
}  // namespace widgets

class CTabWnd : public CWnd {
public:
    CTabWnd();
    ~CTabWnd() override;

    // Does nothing; the strip paints every tab itself.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // A child window of the default class with no title; records style, id, rectangle and parent.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    using CWnd::Create;

    // ---- Items (the index checks throw CInvalidArgException) ------------------------------
    // Appends when nItem is not below the count, else inserts before nItem; returns 1.
    LONG InsertItem(int nItem, TCITEM* pItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    // The image index is stored with mask 0, so no icon is drawn for it.
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    // Selection and hover index are not adjusted.
    BOOL DeleteItem(int nItem);
    // No repaint; selection, hover, scroll count and start offset are kept.
    BOOL DeleteAllItems();
    // pszText points at the stored caption until the items change.
    BOOL GetItem(int nItem, TCITEM* pItem) const;
    // Replaces the whole record (the mask is not consulted); no repaint.
    BOOL SetItem(int nItem, TCITEM* pItem);
    BOOL SetItemExtra(int nBytes);
    int GetItemCount() const { return m_nItemCount; }
    BOOL GetItemRect(int nItem, LPRECT lpRect) const;

    // ---- Selection, sizes and looks -------------------------------------------------------
    int GetCurSel() const { return m_nCurSel; }
    // Stores nItem unchecked, paints at once and invalidates; no notification. Returns the
    // previous selection.
    int SetCurSel(int nItem);
    int GetCurFocus() const { return m_nCurFocus; }
    void SetCurFocus(int nItem) { m_nCurFocus = nItem; }
    int GetRowCount() const { return m_nRowCount; }
    CSize SetItemSize(CSize size);
    // -1 sets the minimum to 50. Returns the previous minimum.
    int SetMinTabWidth(int cx);
    HIMAGELIST GetImageList() const;
    // Not owned.
    CImageList* SetImageList(CImageList* pImageList);
    DWORD GetExtendedStyle() const { return m_dwStyle; }
    DWORD SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask = 0);
    // A copy of the font's description replaces the tab font; null does nothing.
    void SetFont(CFont* pFont);
    void SetDirection(int nDirection) { m_nDirection = nDirection; }
    // Both colour setters end with the contrast rule: a text colour equal to the tab colour
    // becomes its inverse. No repaint.
    void SetTabColor(COLORREF crTab, COLORREF crSelected);
    void SetTabBtnTextColor(COLORREF crHighlight, COLORREF crText);
    // One tip per tab; tips show only when there are exactly as many as tabs.
    void SetTipInfo(CStringArray* pTips);
    void ApplyConfig() {}

    // ---- Kept for interface compatibility with the tab control; they do nothing -----------
    BOOL GetItemState(int nItem, DWORD dwMask, DWORD& dwState) const;
    BOOL SetItemState(int nItem, DWORD dwMask, DWORD dwState);
    BOOL HighlightItem(int nItem, BOOL bHighlight = TRUE);
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    CToolTipCtrl* GetToolTips() const { return nullptr; }
    // A no-op: an owner that wants tips sets m_pToolTip in a derived class.
    void SetToolTips(CToolTipCtrl* pWndTip);
    void SetPadding(CSize size);
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    void RemoveImage(int nImage);
    void DeselectAll(BOOL bExcludeFocus);

    // CWnd overrides
    const platform::ui::MessageTable* GetMessageTable() const override;

protected:
    // Paints the whole strip into pDC (the off-screen context, tab font selected).
    virtual void draw_tabwnd(CDC* pDC);

    // CWnd overrides
    void OnPaint() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnDestroy() override;

    void OnBtnLeft();
    void OnBtnRight();

    // The first tab whose last painted rectangle holds the point, or -1.
    int HitTab(CPoint point) const;
    // Paints the strip into dc through a client-sized off-screen bitmap.
    void PaintTo(CDC* dc);

    CFont m_font;
    int m_nStartX = 0;         // x of the first tab; moved by the scroll buttons
    BOOL m_bTracking = FALSE;  // a WM_MOUSELEAVE has been asked for
    int m_nHover = -1;
    int m_nItemCount = 0;
    int m_nCurSel = 0;
    int m_nRowCount = 1;
    int m_nCurFocus = 0;
    int m_nMinTabWidth = 0;
    DWORD m_dwStyle = 0;
    UINT m_nID = 0;
    CRect m_rcClient{0, 0, 0, 0};
    CSize m_sizeItem{100, 20};
    CImageList* m_pImageList = nullptr;  // not owned
    CArray<tagTTCITEM, const tagTTCITEM&> m_arrItems;
    CArray<CRect, const CRect&> m_arrRects;  // parallel to m_arrItems
    CToolTipCtrl* m_pToolTip = nullptr;      // owned; set only by derived owners
    CStringArray m_arrTips;
    CWnd* m_pParent = nullptr;
    int m_nScrolled = 0;  // tabs scrolled out to the left
    int m_nDirection = 0;
    COLORREF m_crTab = RGB(35, 35, 35);
    COLORREF m_crSelTab = RGB(224, 110, 39);
    COLORREF m_crHighText = RGB(255, 255, 255);  // the selected and the hovered tab's text
    COLORREF m_crText = RGB(165, 165, 165);

private:
    // The scrolling tab row measures its tabs with this strip's font.
    friend class CTabWnd_Moving;

    void OnDrawTabDirUp(CDC* pDC);
    void OnDrawTabDirDown(CDC* pDC);
    // The walk both looks share: measures, colours, outlines and writes each tab and stores
    // its hit rectangle; `down` chooses the look's outline, caption position and rectangle.
    void DrawTabs(CDC* pDC, bool down);
    void Notify(UINT code);
    void ApplyContrastRule();
    void CheckIndex(int nItem) const;
    void EnableChild(UINT nID, BOOL bEnable);
    // One tab further towards the first (the left button) or the last (the right button), with
    // the buttons enabled as the new position allows.
    void ScrollTabs(bool towardsFirst);
};
