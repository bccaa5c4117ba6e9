#pragma once
// CHisDayDlg: the frame of a history-day window, one past trading day of one instrument. The
// day's intraday chart (TChart) fills the left of the client area and the day's trades (TTicks)
// the right kTickWidth pixels; two axis tips in Arial 12 points belong to it. The window that
// opened it (the return window) gets the paging keys and the focus back: Page Up and Page Down,
// on release, make it step one day back or on and open this window again; Enter, Escape and
// closing cancel both modules' requests and hand it the focus.
//
// Both modules are CModules hosted by this window; beyond the module protocol they take
// ChangeHisDate, and TTicks also LocateTicks and RemoveData(). The derived window says which
// data ids its modules answer on and may keep a chart in its own mode.

#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/widgets/AxeTip.h"

#include "outside/viewkit/MyDialog.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <memory>

template <class TChart, class TTicks>
class CHisDayDlg : public CMyDialog {
public:
    static constexpr int kTickWidth = 208;

    ~CHisDayDlg() override = default;

    void Size() {
        if (!m_hWnd) return;
        CRect client;
        GetClientRect(&client);
        m_rcChart = client;
        m_rcChart.right = std::max(client.left, client.right - kTickWidth);
        m_rcTicks = client;
        m_rcTicks.left = m_rcChart.right;
        if (m_pChart) m_pChart->Size(m_rcChart);
        if (m_pTicks) m_pTicks->Size(m_rcTicks);
    }
    void SetStockID(LONG id) {
        if (m_pChart) m_pChart->SetStockID(id);
        if (m_pTicks) m_pTicks->SetStockID(id);
    }
    void ChangeHisDate(LONG yyyymmdd) {
        if (m_pChart) m_pChart->ChangeHisDate(yyyymmdd);
        if (m_pTicks) m_pTicks->ChangeHisDate(yyyymmdd);
        if (m_hWnd) Invalidate();
    }
    void RequestData() {
        if (m_pChart) m_pChart->RequestData();
        if (m_pTicks) m_pTicks->RequestData();
    }
    // Hands the reply now in a slot to both modules (each checks its own).
    void ProcData(int nFlag) {
        if (m_pChart) m_pChart->ProcData(nFlag);
        if (m_pTicks) m_pTicks->ProcData(nFlag);
    }
    // Hides the tips and cancels both modules' requests.
    void RemoveData() {
        for (auto& tip : m_pTips)
            if (tip && tip->m_hWnd) tip->ShowWindow(SW_HIDE);
        if (m_pChart) m_pChart->RemoveData(1);
        if (m_pTicks) m_pTicks->RemoveData();
    }
    void LocateTicks(LONG hhmm) {
        if (m_pTicks) m_pTicks->LocateTicks(hhmm);
    }
    // A dotted vertical (x1 = x2) or horizontal (y1 = y2) line: dashes of `dash` pixels every
    // dash + gap pixels, the same as the terminal's other charts draw.
    void DrawDotLine(CDC* pDC, int dash, int gap, int x1, int y1, int x2, int y2) {
        if (CModule::m_pChildView) CModule::m_pChildView->DrawDotLine(pDC, dash, gap, x1, y1, x2, y2);
    }
    // The window that gets the paging keys and the focus back; kept only while it exists.
    void SetReturnWnd(CWnd* wnd) {
        m_pReturnWnd = wnd;
        m_hReturnWnd = wnd ? wnd->m_hWnd : nullptr;
    }
    CWnd* GetReturnWnd() {
        // A window that is gone (or whose object went with it) is forgotten.
        if (m_pReturnWnd && (!::IsWindow(m_hReturnWnd) || m_pReturnWnd->m_hWnd != m_hReturnWnd)) {
            m_pReturnWnd = nullptr;
            m_hReturnWnd = nullptr;
        }
        return m_pReturnWnd;
    }
    // True when the data id belongs to one of this window's requests.
    bool OwnsDataId(DWORD dataId) const {
        return dataId != 0 && (dataId == m_dwChartID || dataId == m_dwTickID);
    }
    // The session hook's answer for a reply now in a slot: taken (both modules read it) when it
    // carries one of this window's data ids.
    bool TakeReply(DWORD dataId) {
        if (!OwnsDataId(dataId)) return false;
        ProcData(1);
        return true;
    }

    BOOL OnInitDialog() override {
        CMyDialog::OnInitDialog();
        m_font.CreatePointFont(120, "Arial");
        for (auto& tip : m_pTips) {
            tip = std::make_unique<CAxeTip>();
            tip->Create(this);
            tip->m_pFont = &m_font;
        }
        NewChart();
        RDNew();
        Size();
        m_dwChartID = ChartDataId();
        m_dwTickID = TickDataId();
        return TRUE;
    }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        const UINT key = static_cast<UINT>(pMsg->wParam);
        if (pMsg->message == WM_KEYUP && (key == VK_PRIOR || key == VK_NEXT)) {
            // The opener moves its cursor one day and opens this window again on that day. Its
            // window is looked up again after the first key: it may have gone meanwhile.
            if (GetReturnWnd())
                ::SendMessage(m_hReturnWnd, WM_KEYDOWN, key == VK_PRIOR ? VK_LEFT : VK_RIGHT, 0);
            if (GetReturnWnd()) ::SendMessage(m_hReturnWnd, WM_KEYDOWN, VK_RETURN, 0);
            return TRUE;
        }
        if (pMsg->message == WM_KEYDOWN && m_pChart && m_pTicks) {
            if (key == VK_UP || key == VK_DOWN) {
                m_pTicks->KeyDown(key);
                return TRUE;
            }
            if (key == VK_ESCAPE || key == VK_RETURN) {
                if (ChartKeepsKey(key)) return TRUE;
                RemoveData();
                FocusReturnWnd();
            } else if (m_pChart->KeyDown(key) == 1) {
                return TRUE;
            }
        }
        return CMyDialog::PreTranslateMessage(pMsg);
    }

    std::unique_ptr<TChart> m_pChart;
    CRect m_rcChart;
    std::unique_ptr<TTicks> m_pTicks;
    CRect m_rcTicks;
    std::unique_ptr<CAxeTip> m_pTips[2];
    DWORD m_dwChartID = 0;
    DWORD m_dwTickID = 0;
    CFont m_font;  // Arial 12 points, for the tips

protected:
    CHisDayDlg(UINT nIDTemplate, CWnd* pParent) : CMyDialog(nIDTemplate, pParent) {}

    // The data ids the modules' replies carry, read once both modules are made.
    virtual DWORD ChartDataId() const = 0;
    virtual DWORD TickDataId() const = 0;
    // Called on the chart as soon as it is made, before it is sized.
    virtual void InitChart(TChart&) {}
    // Enter or Escape the chart takes for itself (true) instead of leaving the day.
    virtual bool ChartKeepsKey(UINT) { return false; }
    virtual void ChartMouseMove(CPoint point) { m_pChart->MouseMove(point); }

    // CWnd overrides
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 0, 0));
        if (m_pChart && !m_rcChart.IsRectEmpty()) {
            CMemDC mem(&dc, m_rcChart);
            m_pChart->Draw(&mem, 1);
        }
        if (m_pTicks && !m_rcTicks.IsRectEmpty()) {
            CMemDC mem(&dc, m_rcTicks);
            mem.SetBkMode(TRANSPARENT);
            m_pTicks->Draw(&mem, 1);
        }
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override {
        CMyDialog::OnSize(nType, cx, cy);
        Size();
        Invalidate();
    }
    void OnDestroy() override {
        for (auto& tip : m_pTips)
            if (tip && tip->m_hWnd) tip->DestroyWindow();
        CMyDialog::OnDestroy();
    }
    void OnClose() override {
        RemoveData();
        FocusReturnWnd();
        CMyDialog::OnClose();
    }
    void OnMouseMove(UINT nFlags, CPoint point) override {
        if (m_pChart && m_rcChart.PtInRect(point)) ChartMouseMove(point);
        CMyDialog::OnMouseMove(nFlags, point);
    }
    void OnLButtonDown(UINT nFlags, CPoint point) override {
        if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDown(point);
        CMyDialog::OnLButtonDown(nFlags, point);
    }
    void OnLButtonUp(UINT nFlags, CPoint point) override {
        if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonUp(point);
        CMyDialog::OnLButtonUp(nFlags, point);
    }
    void OnLButtonDblClk(UINT nFlags, CPoint point) override {
        if (m_pChart && m_rcChart.PtInRect(point)) m_pChart->LButtonDblClk(point);
        CMyDialog::OnLButtonDblClk(nFlags, point);
    }

private:
    void NewChart() {
        m_pChart = std::make_unique<TChart>();
        InitChart(*m_pChart);
        m_pChart->m_pOwner = this;
    }
    void RDNew() {
        m_pTicks = std::make_unique<TTicks>();
        m_pTicks->m_pOwner = this;
    }
    void FocusReturnWnd() {
        if (GetReturnWnd()) ::SetFocus(m_hReturnWnd);
    }

    CWnd* m_pReturnWnd = nullptr;
    HWND m_hReturnWnd = nullptr;
};
