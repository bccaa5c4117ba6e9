#include "src/legacyctl/MyTabCtrl.h"

#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/ImageList.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MouseTracking.h"

#include <cstring>

namespace {
constexpr int kDefaultFontHeight = 9;
constexpr const char* kFontFace = "HelveticaNeueLT Pro 55 Roman";
constexpr int kTextMax = 200;  // 199 characters and the terminator
constexpr int kHeadInset = 2;  // heads start this far right of their tab; unselected ones this far down
constexpr int kTextDrop = 4;   // the text sits this far below the head's top
constexpr int kImageShift = 8;
}  // namespace

CMyTabCtrl::CMyTabCtrl() {
    MakeFont(kDefaultFontHeight);
}

CMyTabCtrl::~CMyTabCtrl() {
    m_font.DeleteObject();
}

void CMyTabCtrl::MakeFont(int height) {
    if (m_font.GetSafeHandle()) m_font.DeleteObject();
    m_font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                      0, kFontFace);
}

void CMyTabCtrl::SetBtnColor(COLORREF normal, COLORREF hover, COLORREF selected) {
    m_clrNormal = normal;
    m_clrHover = hover;
    m_clrSelected = selected;
}

void CMyTabCtrl::SetBorderColor(COLORREF stripEnd, COLORREF strip, COLORREF body, int width) {
    m_clrStripEnd = stripEnd;
    m_clrStrip = strip;
    m_clrBody = body;
    m_nBorderWidth = width;
    m_bGradient = true;
}

void CMyTabCtrl::SetBorderColor(COLORREF strip, COLORREF body, int width) {
    m_clrStrip = strip;
    m_clrBody = body;
    m_nBorderWidth = width;
    m_bGradient = false;
}

void CMyTabCtrl::SetBtnText(COLORREF text, int height) {
    m_clrText = text;
    if (height > 0) MakeFont(height);
}

BOOL CMyTabCtrl::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= TCS_OWNERDRAWFIXED | TCS_BUTTONS;
    return CTabCtrl::PreCreateWindow(cs);
}

CRect CMyTabCtrl::HeadArea() const {
    CRect client;
    GetClientRect(&client);
    CRect first;
    if (GetItemCount() <= 0 || !GetItemRect(0, &first))
        return CRect(client.left, client.top, client.right, client.top);
    client.bottom = first.bottom;
    return client;
}

void CMyTabCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(&dc, &client);
    const int oldMode = mem.SetBkMode(TRANSPARENT);
    if (m_bFillBody) {
        mem.FillSolidRect(&client, m_clrBody);
        if (m_nBorderWidth > 0) {
            // Right, bottom and left edges; the top edge belongs to the heads.
            CPen pen(PS_SOLID, m_nBorderWidth, m_clrStrip);
            CPen* oldPen = mem.SelectObject(&pen);
            mem.MoveTo(client.right - m_nBorderWidth, client.top);
            mem.LineTo(client.right - m_nBorderWidth, client.bottom - m_nBorderWidth);
            mem.LineTo(client.left, client.bottom - m_nBorderWidth);
            mem.LineTo(client.left, client.top);
            mem.SelectObject(oldPen);
        }
    }
    const int count = GetItemCount();
    if (count > 0) {
        CRect strip = HeadArea();
        if (m_bGradient)
            skinshell::FillVerticalGradient(mem.GetSafeHdc(), m_clrStrip, m_clrStripEnd, &strip);
        else
            mem.FillSolidRect(&strip, m_clrStrip);
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        const int selected = GetCurSel();
        for (int i = count - 1; i >= 0; --i) DrawHead(&mem, i, selected, cursor);
    }
    mem.SetBkMode(oldMode);
}

void CMyTabCtrl::DrawHead(CDC* dc, int index, int selected, const CPoint& cursor) {
    CRect head;
    if (!GetItemRect(index, &head)) return;
    head.left += kHeadInset;
    COLORREF colour = m_clrSelected;
    if (index != selected) {
        head.top += kHeadInset;
        colour = head.PtInRect(cursor) ? m_clrHover : m_clrNormal;
    }
    if (m_bGradient)
        skinshell::FillVerticalGradient(dc->GetSafeHdc(), colour, m_clrBody, &head);
    else
        dc->FillSolidRect(&head, colour);

    char text[kTextMax] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = text;
    item.cchTextMax = kTextMax;
    item.iImage = -1;
    GetItem(index, &item);
    CImageList* images = GetImageList();
    if (images && images->GetSafeHandle() && item.iImage >= 0) {
        IMAGEINFO info{};
        images->GetImageInfo(item.iImage, &info);
        const int imageWidth = info.rcImage.right - info.rcImage.left;
        const int imageHeight = info.rcImage.bottom - info.rcImage.top;
        const int textWidth = dc->GetTextExtent(text, static_cast<int>(std::strlen(text))).cx;
        const int x = head.left + (head.Width() - imageWidth - textWidth) / 2 - kImageShift;
        const int y = imageHeight < head.Height() ? head.top + (head.Height() - imageHeight) / 2 : head.top;
        images->Draw(dc, item.iImage, CPoint(x, y), ILD_TRANSPARENT);
        head.left = x;
    }
    head.top += kTextDrop;
    CFont* oldFont = dc->SelectObject(&m_font);
    const COLORREF oldColour = dc->SetTextColor(m_clrText);
    dc->DrawText(text, -1, &head, DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    dc->SetTextColor(oldColour);
    dc->SelectObject(oldFont);
}

BOOL CMyTabCtrl::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMyTabCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    CRect head = HeadArea();
    InvalidateRect(&head, TRUE);
    if (!m_bTracking) {
        m_bTracking = platform::ui::RequestMouseNotices(m_hWnd) != FALSE;
    }
    CTabCtrl::OnMouseMove(nFlags, point);
}

void CMyTabCtrl::OnMouseLeave() {
    CRect head = HeadArea();
    InvalidateRect(&head, TRUE);
    m_bTracking = false;
    CTabCtrl::OnMouseLeave();
}
