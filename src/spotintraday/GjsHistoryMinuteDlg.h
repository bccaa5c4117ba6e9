#pragma once
// CGjsHistoryMinuteDlg: the history-minute window of the precious-metals contracts, one for
// the whole program ("历史分时"). It shows one past trading day of one contract: the intraday
// chart of that day (COLQuotesModuleG in history mode) on the left and the day's tick list
// (CHisBarModuleGjs) in the right 208 pixels. The K-line view opens it on a day, names itself
// the key owner, then calls SetStockID and ChangeHisDate; Page Up and Page Down (on release)
// make the key owner step one day back or on and open the window again; Enter, Escape and
// closing cancel both requests and give the focus back to the key owner.
//
// The precious-metals connection hands every reply carrying one of the window's two data ids
// to it alone, through the session hook g_MyCreateSmallHisQuotesDlgGjs installs.

#include "outside/viewkit/MyDialog.h"

#include "platform/gdi/GdiClasses.h"

#include <memory>

class CAxeTip;
class CHisBarModuleGjs;
class COLQuotesModuleG;

class CGjsHistoryMinuteDlg : public CMyDialog {
public:
    static constexpr UINT IDD = 5001;
    static constexpr int kTickListWidth = 208;

    explicit CGjsHistoryMinuteDlg(CWnd* pParent = nullptr);
    ~CGjsHistoryMinuteDlg() override;

    void Size();
    void SetStockID(LONG id);
    void ChangeHisDate(LONG date);
    void RequestData();
    void ProcData(int flag);
    // Hides the tips and cancels both modules' requests.
    void RemoveData();
    void LocateTicks(LONG hhmm);
    // A dashed vertical (x1 = x2) or horizontal (y1 = y2) line: dashes of `dash` pixels, `gap`
    // apart.
    void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2);
    // The window that gets the stepping keys and the focus back; kept only while it exists.
    void SetKeyOwner(CWnd* wnd);
    CWnd* GetKeyOwner();
    bool OwnsDataId(DWORD id) const { return id != 0 && (id == m_dwChartID || id == m_dwTickID); }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    std::unique_ptr<COLQuotesModuleG> m_pChart;
    CRect m_rcChart;
    std::unique_ptr<CHisBarModuleGjs> m_pTicks;
    CRect m_rcTicks;
    std::unique_ptr<CAxeTip> m_pTips[2];
    DWORD m_dwChartID = 0;
    DWORD m_dwTickID = 0;
    CFont m_font;  // Arial 12 points

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnClose() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

private:
    void FocusKeyOwner();
    CWnd* m_pKeyOwner = nullptr;
    HWND m_hKeyOwner = nullptr;
};

// The program's history-minute window of the precious-metals contracts, created hidden and
// without a parent (and published in g_MypGjsHistoryMinuteDlg) the first time.
CGjsHistoryMinuteDlg* g_MyCreateSmallHisQuotesDlgGjs();
