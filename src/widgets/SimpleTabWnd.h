#pragma once
// CSimpleTabWnd: a narrow vertical tab strip of at most 20 cells stacked from the top, each
// caption written top to bottom one character per line. The active cell is drawn open towards
// the right so it joins the content beside it. A click on another cell makes it active and
// sends the parent WM_NOTIFY TCN_SELCHANGE (wParam the code, idFrom the id set by SetWndID),
// synchronously. The owner creates the window with CWnd::Create.
//
// Messages handled: WM_PAINT, WM_LBUTTONDOWN. Adding or removing cells does not repaint.
// A 21st AddItem is refused and changes nothing.

#include "platform/afx/Wnd.h"
#include "platform/core/CString.h"

class CSimpleTabWnd : public CWnd {
public:
    static constexpr int kMaxCells = 20;
    static constexpr int kCellWidth = 19;
    static constexpr int kCellHeight = 98;  // a standard cell
    static constexpr int kStandardTextHeight = 85;

    CSimpleTabWnd() = default;
    ~CSimpleTabWnd() override;

    // A standard cell below the last one; FALSE (nothing changed) when all 20 are in use.
    BOOL AddItem(LPCSTR caption);
    // A cell n eighths of a standard cell high.
    BOOL AddItem(LPCSTR caption, int n);
    // Takes the last cell out of use; the next top moves back by its own height when
    // bOwnHeight, else by a standard cell's.
    void DelLast(int bOwnHeight);
    void ClearItems();
    int GetCount() const { return m_nCount; }
    int GetActive() const { return m_nActive; }
    // Stored unchecked; an index naming no cell leaves every cell inactive. No notification.
    void SetActive(int nActive);
    void SetWndID(int nID) { m_nWndID = nID; }
    void SetData(LONG lData) { m_lData = lData; }
    LONG GetData() const { return m_lData; }

    // CWnd overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // CWnd overrides
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    struct Cell {
        CString caption;
        CRect rect{0, 0, 0, 0};
        int textHeight = 0;  // height of the left edge before the slanted corner
    };

    BOOL AddCell(LPCSTR caption, int height);

    Cell m_cells[kMaxCells];
    int m_nCount = 0;
    int m_nLeft = 2;
    int m_nNextTop = 0;
    int m_nActive = 0;
    int m_nWndID = 0;
    LONG m_lData = -1;
};
