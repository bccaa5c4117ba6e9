#include "outside/viewkit/MyDialog.h"

#include "platform/controls/ControlBase.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/afx/WindowDc.h"

IMPLEMENT_DYNAMIC(CMyDialog, CDialog)

CMyDialog::CMyDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CMyDialog::~CMyDialog() = default;

BOOL CMyDialog::OnInitDialog() {
    return CDialog::OnInitDialog();
}

void CMyDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BOOL CMyDialog::PreTranslateMessage(MSG* pMsg) {
    return CDialog::PreTranslateMessage(pMsg);
}

void CMyDialog::OnPaint() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    RECT update{};
    bool pending = ::GetUpdateRect(m_hWnd, &update, FALSE) != FALSE;
    CClientDC dc(this);
    HDC hdc = dc.GetSafeHdc();
    if (pending) {
        // What BeginPaint would do first: clip to the update area and erase it.
        ::IntersectClipRect(hdc, update.left, update.top, update.right, update.bottom);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        // Erased: a derived handler's BeginPaint must not erase the strip again.
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_NOERASE);
    }
    platform::ui::FillSolid(
        hdc, RECT{client.left, client.top, client.right, client.top + viewkit::kStripHeight - 1},
        viewkit::kAccent);
    platform::ui::FillSolid(hdc,
                            RECT{client.left, client.top + viewkit::kStripHeight - 1, client.right,
                                 client.top + viewkit::kStripHeight},
                            viewkit::kAccentLight);
}

LRESULT CMyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = CDialog::WindowProc(message, wParam, lParam);
    // OnPaint may have drawn without BeginPaint; the paint is done either way.
    if (message == WM_PAINT && m_hWnd) ::ValidateRect(m_hWnd, nullptr);
    return r;
}
