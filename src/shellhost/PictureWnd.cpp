#include "src/shellhost/PictureWnd.h"

#include "src/basekit/GtkMemDC.h"
#include "src/basekit/SkinImage.h"

#include "platform/afx/WindowDc.h"

CPictureWnd::CPictureWnd() : m_pImage(new CSkinImage) {}

CPictureWnd::~CPictureWnd() {
    if (m_pImage) m_pImage->DestroyImage();
    delete m_pImage;
}

void CPictureWnd::SetPicture(const char* path) {
    if (!m_pImage) m_pImage = new CSkinImage;
    if (path) m_pImage->LoadImageA(path);
}

bool CPictureWnd::HasPicture() const {
    return m_pImage && !m_pImage->IsNull();
}

void CPictureWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CgtkMemDC mem(&dc, client);
    mem.FillSolidRect(&client, kBackColor);
    if (HasPicture()) {
        const int w = m_pImage->GetWidth();
        const int h = m_pImage->GetHeight();
        m_pImage->DrawImage(&mem, client.left + (client.Width() - w) / 2,
                            client.top + (client.Height() - h) / 2);
    }
    mem.FillSolidRect(client.right - 1, client.top, 1, client.Height(), kLineColor);
}

BOOL CPictureWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CPictureWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
    CWnd::OnLButtonDown(nFlags, point);
}
