/*
 * Draws a dialog's frame itself: the caption strip is composed off screen and copied up in one go,
 * then thin red borders go straight onto the window. ReadBoxStyle settles which boxes exist, and
 * the rectangle methods place them from the current window width, for drawing and mouse tests
 * alike. Resizing, activation and a new caption end in OnNcPaint, while mouse moves and presses
 * redraw just the boxes. A release over a box becomes a system command sent to the dialog itself.
 */
#include "src/skinshell/BeautifulDialog.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/CString.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/Icon.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

namespace skinshell {

namespace {

constexpr int kBand = 24;   // the red caption band
constexpr int kStrip = 29;  // the light strip under it, painted with the band
constexpr COLORREF kRed = RGB(182, 0, 0);
constexpr COLORREF kLight = 0xEFEFEF;
constexpr COLORREF kBoxLine = 0x808080;

// look is the numeric value of the class's private Look, so that enum has to keep the order Normal
// 0, Hover 1, Pressed 2. Colours are 0xBBGGRR: the pressed face 0xC5FFFF is pale yellow, GlyphOf's
// 0x0000FF pure red.
COLORREF FillOf(int look) {
    return look == 0 ? kLight : (look == 1 ? 0xFFFFFF : 0xC5FFFF);
}
COLORREF GlyphOf(int look) {
    return look == 0 ? kBoxLine : (look == 1 ? 0x9F7557 : 0x0000FF);
}

void Line(CDC* dc, int width, COLORREF colour, int x1, int y1, int x2, int y2) {
    CPen pen(PS_SOLID, width, colour);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

}  // namespace

CBeautifulDialog::CBeautifulDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CBeautifulDialog::CBeautifulDialog(CWnd*) {}

CBeautifulDialog::~CBeautifulDialog() = default;

void CBeautifulDialog::ReadBoxStyle() {
    const DWORD style = GetStyle();
    m_bHasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
    m_bHasMinBox = (style & WS_MINIMIZEBOX) != 0;
    // Without WS_SYSMENU the system draws no caption boxes of its own. The two flags are not read
    // again when the style changes later.
    ModifyStyle(WS_SYSMENU, 0);
    m_bStyleRead = true;
}

void CBeautifulDialog::PreSubclassWindow() {
    ReadBoxStyle();
    CDialog::PreSubclassWindow();
}

void CBeautifulDialog::DoDataExchange(CDataExchange*) {}

int CBeautifulDialog::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    // A dialog this class creates itself is not subclassed: its style is read here instead.
    if (!m_bStyleRead) ReadBoxStyle();
    return 0;
}

HICON CBeautifulDialog::SetIcon(HICON hIcon, BOOL bBigIcon) {
    if (bBigIcon) m_hTitleIcon = hIcon;
    return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}

void CBeautifulDialog::SetWindowTextA(const char* text) {
    CDialog::SetWindowText(text);
    // DrawCaptionText reads the text back from the window, so the repaint has to follow the
    // change.
    OnNcPaint();
}

// ---- Geometry -----------------------------------------------------------------------------------

int CBeautifulDialog::WindowWidth() const {
    CRect wr;
    GetWindowRect(&wr);
    return wr.Width();
}

CPoint CBeautifulDialog::ToWindow(CPoint screen) const {
    CRect wr;
    GetWindowRect(&wr);
    return CPoint(screen.x - wr.left, screen.y - wr.top);
}

// The close box's hover and pressed faces hang from the frame height, its normal face from the
// fixed top 5 (they agree for a 4-pixel frame), as the skin has always placed them.
CRect CBeautifulDialog::CloseFaceRect(bool normal) const {
    const int w = WindowWidth();
    const int top = normal ? 5 : ::GetSystemMetrics(SM_CYFRAME) + 1;
    return CRect(w - 25, top, w - 9, top + 15);
}

CRect CBeautifulDialog::CloseHitRect() const {
    const int w = WindowWidth(), f = ::GetSystemMetrics(SM_CYFRAME);
    // One pixel right of the drawn face. PtInRect leaves out the right and bottom edges, so a
    // 400-pixel window with a 4-pixel frame reacts to x 376 to 391 and y 5 to 19.
    return CRect(w - 24, f + 1, w - 8, f + 16);
}

CRect CBeautifulDialog::MaxRect() const {
    if (!m_bHasMaxBox) return CRect(0, 0, 0, 0);
    const int w = WindowWidth();
    const int a = m_bHasCloseBox ? w - 45 : w - 25;
    return CRect(a, 5, a + 16, 20);
}

CRect CBeautifulDialog::MinRect() const {
    if (!m_bHasMinBox) return CRect(0, 0, 0, 0);
    // Each box to the right takes 20 pixels. At width 400 with both present, r is 360 and the face
    // runs from 335 to 351; without the maximise box r is 380 and the face moves into its place at
    // 355.
    const int boxes = (m_bHasCloseBox ? 1 : 0) + (m_bHasMaxBox ? 1 : 0);
    const int r = WindowWidth() - 20 * boxes;
    return CRect(r - 25, 5, r - 9, 20);
}

bool CBeautifulDialog::isMouseOnCloseButton(CPoint point) {
    return m_bHasCloseBox && CloseHitRect().PtInRect(ToWindow(point));
}

bool CBeautifulDialog::isMouseOnMaxButton(CPoint point) {
    return m_bHasMaxBox && MaxRect().PtInRect(ToWindow(point));
}

bool CBeautifulDialog::isMouseOnMinButton(CPoint point) {
    return m_bHasMinBox && MinRect().PtInRect(ToWindow(point));
}

// ---- Boxes --------------------------------------------------------------------------------------

void CBeautifulDialog::DrawBox(CDC* pDC, const CRect& face, Look look) {
    CPen outline(PS_SOLID, 1, kBoxLine);
    CBrush fill(FillOf(static_cast<int>(look)));
    CPen* oldPen = pDC->SelectObject(&outline);
    CBrush* oldBrush = pDC->SelectObject(&fill);
    pDC->Rectangle(&face);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CBeautifulDialog::DrawCloseButton(CDC* pDC, Look look) {
    if (!m_bHasCloseBox) return;
    const CRect face = CloseFaceRect(look == Look::Normal);
    DrawBox(pDC, face, look);
    const int w = WindowWidth(), t = face.top;
    const COLORREF glyph = GlyphOf(static_cast<int>(look));
    Line(pDC, 2, glyph, w - 21, t + 4, w - 14, t + 11);
    Line(pDC, 2, glyph, w - 14, t + 4, w - 21, t + 11);
}

void CBeautifulDialog::DrawMaxButton(CDC* pDC, Look look) {
    if (!m_bHasMaxBox) return;
    const CRect face = MaxRect();
    DrawBox(pDC, face, look);
    const int a = face.left;
    // The glyph stays grey in each look; only the fill changes. Its fixed y values are tied to
    // MaxRect's top of 5 and have to move with it.
    Line(pDC, 2, kBoxLine, a + 4, 9, a + 11, 9);
    CPen pen(PS_SOLID, 1, kBoxLine);
    CBrush fill(FillOf(static_cast<int>(look)));
    CPen* oldPen = pDC->SelectObject(&pen);
    CBrush* oldBrush = pDC->SelectObject(&fill);
    pDC->Rectangle(a + 4, 9, a + 12, 16);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

void CBeautifulDialog::DrawMinButton(CDC* pDC, Look look) {
    if (!m_bHasMinBox) return;
    const CRect face = MinRect();
    DrawBox(pDC, face, look);
    const int r = face.left + 25;
    Line(pDC, 2, GlyphOf(static_cast<int>(look)), r - 21, 15, r - 14, 15);
}

void CBeautifulDialog::DrawNormalCloseButton(CDC* pDC) {
    DrawCloseButton(pDC, Look::Normal);
}
void CBeautifulDialog::DrawHoverCloseButton(CDC* pDC) {
    DrawCloseButton(pDC, Look::Hover);
}
void CBeautifulDialog::DrawPressCloseButton(CDC* pDC) {
    DrawCloseButton(pDC, Look::Pressed);
}
void CBeautifulDialog::DrawNormalMaxButton(CDC* pDC) {
    DrawMaxButton(pDC, Look::Normal);
}
void CBeautifulDialog::DrawHoverMaxButton(CDC* pDC) {
    DrawMaxButton(pDC, Look::Hover);
}
void CBeautifulDialog::DrawNormalMinButton(CDC* pDC) {
    DrawMinButton(pDC, Look::Normal);
}
void CBeautifulDialog::DrawHoverMinButton(CDC* pDC) {
    DrawMinButton(pDC, Look::Hover);
}
void CBeautifulDialog::DrawPressMinButton(CDC* pDC) {
    DrawMinButton(pDC, Look::Pressed);
}

// ---- Painting -----------------------------------------------------------------------------------

void CBeautifulDialog::DrawTitleBar(CDC* pDC) {
    const int w = WindowWidth();
    pDC->FillSolidRect(0, 0, w, kStrip, kLight);
    // Ends 3 pixels short, so the last red column is width - 4, where DrawNcRightBorder draws its
    // line; rows 24 to 28 stay light.
    pDC->FillSolidRect(0, 0, w - 3, kBand, kRed);
}

void CBeautifulDialog::DrawTitleIcon(CDC* pDC) {
    if (!m_hTitleIcon) return;
    ::DrawIconEx(pDC->GetSafeHdc(), 8, 6, m_hTitleIcon, ::GetSystemMetrics(SM_CXSMICON),
                 ::GetSystemMetrics(SM_CYSMICON), 0, nullptr, DI_NORMAL);
}

void CBeautifulDialog::DrawCaptionText(CDC* pDC) {
    CFont font;
    font.CreateFont(13, 7, 0, 0, 700, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "宋体");
    CFont* oldFont = pDC->SelectObject(&font);
    const COLORREF oldColour = pDC->SetTextColor(0x323232);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    CString text;
    GetWindowText(text);
    // With 16-pixel small icons and a 400-pixel window the text runs from x 26, just past the
    // icon's end at 24, to 333, just short of a minimise box at 335.
    CRect rect(::GetSystemMetrics(SM_CXSMICON) + 10, 1,
               WindowWidth() - 4 * ::GetSystemMetrics(SM_CYSMICON) - 3, 25);
    pDC->DrawText(text, text.GetLength(), &rect, DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColour);
    pDC->SelectObject(oldFont);
}

void CBeautifulDialog::DrawNCLeftBorder(CDC* pDC) {
    CRect wr;
    GetWindowRect(&wr);
    Line(pDC, 1, kRed, 2, 0, 2, wr.Height() + 10);
}

void CBeautifulDialog::DrawNcRightBorder(CDC* pDC) {
    CRect wr;
    GetWindowRect(&wr);
    Line(pDC, 1, kRed, wr.Width() - 4, 0, wr.Width() - 4, wr.Height());
}

void CBeautifulDialog::DrawNcBottomBorder(CDC* pDC) {
    CRect wr;
    GetWindowRect(&wr);
    Line(pDC, 1, kRed, 0, wr.Height() - 3, wr.Width(), wr.Height() - 3);
}

// Also called directly by SetWindowTextA, OnSize and OnNcActivate, hence the window check. The
// base class is not called, as its default painting would put the system's caption and frame here.
void CBeautifulDialog::OnNcPaint() {
    if (!::IsWindow(m_hWnd)) return;
    CWindowDC dc(this);
    const int w = WindowWidth();
    {
        CDC band;
        band.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, w, kStrip);
        CBitmap* old = band.SelectObject(&bitmap);
        DrawTitleBar(&band);
        DrawTitleIcon(&band);
        DrawCaptionText(&band);
        DrawNormalCloseButton(&band);
        DrawNormalMaxButton(&band);
        DrawNormalMinButton(&band);
        dc.BitBlt(0, 0, w, kStrip, &band, 0, 0, SRCCOPY);
        // bitmap is destroyed before band, being declared later, so it has to be deselected first.
        band.SelectObject(old);
    }
    DrawNCLeftBorder(&dc);
    DrawNcRightBorder(&dc);
    DrawNcBottomBorder(&dc);
}

void CBeautifulDialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
    if (lpncsp) {
        RECT& r = lpncsp->rgrc[0];
        // Adjusted before the base call, which takes the system frame and caption off this
        // rectangle. Subtracting SM_CYCAPTION cancels the system's caption height: with a 23-pixel
        // caption, 1-pixel border and 4-pixel sizing frame, top moves by 24 - 2 - 23 = -1 and the
        // client area starts at -1 + 4 + 23 = 26.
        r.top += kBand - 2 * ::GetSystemMetrics(SM_CYBORDER) - ::GetSystemMetrics(SM_CYCAPTION);
        r.left -= 1;
        r.bottom += 1;
    }
    CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
}

BOOL CBeautifulDialog::OnNcActivate(BOOL bActive) {
    if (bActive)
        ModifyStyle(0, WS_SYSMENU);
    else
        ModifyStyle(WS_SYSMENU, 0);
    // The default handling can draw the system caption, so the dialog's own frame is painted again
    // after it.
    const BOOL result = CDialog::OnNcActivate(bActive);
    OnNcPaint();
    return result;
}

void CBeautifulDialog::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    CRect wr;
    GetWindowRect(&wr);
    // A zero corner ellipse gives a plain rectangle, trimming the sides more than top and bottom.
    // The system owns the region once it is set, so it is not deleted here.
    SetWindowRgn(::CreateRoundRectRgn(2, 1, wr.Width() - 2, wr.Height() - 1, 0, 0), TRUE);
    OnNcPaint();
}

void CBeautifulDialog::OnNcMouseMove(UINT nHitTest, CPoint point) {
    CWindowDC dc(this);
    // Redrawing the boxes on each move returns one the pointer has left to its normal look without
    // keeping any hover state.
    DrawCloseButton(&dc, isMouseOnCloseButton(point) ? Look::Hover : Look::Normal);
    DrawMaxButton(&dc, isMouseOnMaxButton(point) ? Look::Hover : Look::Normal);
    DrawMinButton(&dc, isMouseOnMinButton(point) ? Look::Hover : Look::Normal);
    CDialog::OnNcMouseMove(nHitTest, point);
}

void CBeautifulDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    // Box presses are kept from the base class, whose default handling would start its own button
    // tracking and take the release OnNcLButtonUp needs.
    if (isMouseOnCloseButton(point)) {
        CWindowDC dc(this);
        DrawPressCloseButton(&dc);
    } else if (isMouseOnMaxButton(point)) {
        // The maximise box has no pressed face.
    } else if (isMouseOnMinButton(point)) {
        CWindowDC dc(this);
        DrawPressMinButton(&dc);
    } else if (!IsZoomed()) {
        CDialog::OnNcLButtonDown(nHitTest, point);
    }
}

void CBeautifulDialog::OnNcLButtonUp(UINT, CPoint point) {
    const LPARAM where = MAKELPARAM(point.x, point.y);
    // Sent, not posted: the dialog may already be closed when SC_CLOSE returns, so no member is
    // used afterwards.
    if (isMouseOnCloseButton(point))
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, where);
    else if (isMouseOnMaxButton(point))
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, where);
    else if (isMouseOnMinButton(point))
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, where);
    // Anywhere else the release is swallowed.
}

}  // namespace skinshell
