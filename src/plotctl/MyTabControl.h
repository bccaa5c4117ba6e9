#pragma once
// CMyTabControl: an owner-drawn strip of equal tabs, side by side (styles 0 and 1) or stacked
// (styles 2 and 3; style 3 draws nothing but still takes clicks). A left-button press on a tab
// makes it active, repaints and posts WM_COMMAND (wParam the control id, lParam 0) to the parent.
// Window class "__TabCtrl__" (no background brush), title "__myTabCtrl__".

#include "src/plotctl/ChartRecords.h"
#include "src/plotctl/ChartWnd.h"

#include <optional>
#include <string>
#include <vector>

class CMyTabControl : public plotctl::CChartWnd {
public:
    // A caption split into characters: a double-byte character counts as one.
    class CMyString {
    public:
        explicit CMyString(const char* text);
        ~CMyString();
        CMyString(const CMyString&) = delete;
        CMyString& operator=(const CMyString&) = delete;
        int GetLength() const { return m_nCount; }
        // Character `index` back in the code page; null at or beyond the count.
        const char* GetAt(int index);

    private:
        WCHAR* m_pWide = nullptr;  // owned
        int m_nCount = 0;
        char m_szChar[3] = {};
    };

    // What a vertical caption shows in a tab of height `height` with line height `line`: the
    // characters in order, ":" for a cut.
    static std::vector<std::string> VerticalLines(const char* caption, int height, int line);

    CMyTabControl();

    int Create(CWnd* parent, CRect rect, UINT id, tagTabCtrlStyle style);
    int AddItem(tagTabItemData tab);
    void ClearContent();
    int GetActiveId();
    void SelectTabById(int id);
    void SetBackColor(COLORREF color) { Store(m_crBack, color); }
    void SetFontColor(COLORREF color) { Store(m_crFont, color); }
    void SetActiveTabBackColor(COLORREF color) { Store(m_crActiveBack, color); }
    void SetActiveTabFontColor(COLORREF color) { Store(m_crActiveFont, color); }
    void SetNormalTabBackColor(COLORREF color) { Store(m_crNormalBack, color); }
    void SetFontSize(int height);
    void SetFontBold(bool bold);

    // Tab i's rectangle in a client rectangle, or none.
    std::optional<CRect> TabRect(int i, const CRect& client) const;
    int HitTest(CPoint point) const;
    int ActiveIndex() const { return m_nActive; }
    int Count() const { return static_cast<int>(m_tabs.size()); }

    // CChartWnd overrides
    void DrawChart(CDC* pDC, const CRect& client) override;

protected:
    // CWnd overrides
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Store(COLORREF& member, COLORREF color);
    void DrawTab(CDC* pDC, int i, const CRect& rc, const CRect& client);
    void DrawVerticalCaption(CDC* pDC, const char* caption, const CRect& rc, COLORREF color);

    int m_nStyle = 0;
    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crFont = RGB(186, 186, 182);
    COLORREF m_crOutline = RGB(182, 0, 0);
    COLORREF m_crActiveBack = RGB(1, 154, 255);
    COLORREF m_crActiveFont = RGB(182, 0, 0);
    COLORREF m_crNormalBack = RGB(0, 0, 0);
    int m_nFontHeight = 12;
    int m_nActive = -1;
    bool m_bBold = true;
    std::vector<tagTabItemData> m_tabs;
};
