/*
 * Stands in for a window's caption with a title button and a close button whose commands are
 * passed to the parent window. OnCreate makes the buttons with empty rectangles, and OnSize later
 * places them through LayoutButtons, measuring from the right edge. The background is painted
 * separately, as a gradient between two entries of the library's colour record.
 */
#include "src/legacyctl/MenuBar.h"

#include "src/legacyctl/LegacyResources.h"
#include "src/skinshell/base/SkinDraw.h"
#include "src/skinshell/base/SkinMemDC.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/user/Input.h"

namespace legacyctl {

namespace {
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr int kCloseFromRight = 47;  // the close button's left edge, from the bar's right edge
constexpr int kCloseTop = 3;
constexpr int kCloseWidth = 37;
constexpr int kCloseHeightLess = 13;   // the close button is this much lower than the bar
constexpr int kButtonsFromRight = 49;  // where the right-hand buttons and the title end
}  // namespace

CMenuBar::~CMenuBar() = default;

int CMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // A result of -1 makes Windows give up the window, so it is passed on before any button is
    // made.
    if (CCaptionBar::OnCreate(lpCreateStruct) == -1) return -1;
    // The close button's bitmaps are found by the lookup once the library's module knows them.
    ResourceModule();
    if (!m_btnTitle.m_hWnd) m_btnTitle.Create("pro title", kButtonStyle, CRect(0, 0, 0, 0), this, kTitleId);
    if (!m_btnClose.m_hWnd) {
        m_btnClose.Create("", kButtonStyle, CRect(0, 0, 0, 0), this, kCloseId);
        m_btnClose.SetBitmaps(IDB_CLOSE_NORMAL, IDB_CLOSE_PRESSED, IDB_CLOSE_HOVER, IDB_CLOSE_NORMAL);
    }
    return 0;
}

void CMenuBar::SetTitleText(const CString& text) {
    if (!m_btnTitle.m_hWnd) return;
    m_btnTitle.SetWindowText(text);
    m_btnTitle.Invalidate(TRUE);
}

const platform::ui::MessageTable* CMenuBar::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMenuBar>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::CommandRange<&CMenuBar::OnCaptionButton>(kMinimiseId, kCloseId),
    };
    static const platform::ui::MessageTable kTable(kEntries, CCaptionBar::GetMessageTable());
    return &kTable;
}

void CMenuBar::OnCaptionButton(UINT nID) {
    CWnd* parent = GetParent();
    if (!parent) return;
    // Minimise and maximise are sent and take effect at once. Close is posted, so the button's
    // click has been fully handled before the parent starts closing, which may destroy the bar and
    // its buttons.
    if (nID == kMinimiseId)
        parent->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (nID == kMaximiseId)
        parent->SendMessage(WM_SYSCOMMAND, parent->IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
    else
        parent->PostMessage(WM_CLOSE, 0, 0);
}

void CMenuBar::OnSize(UINT nType, int cx, int cy) {
    CCaptionBar::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    LayoutButtons(client.right);
}

void CMenuBar::LayoutButtons(int right) {
    // Without a close button or a width there is nothing to measure from, and the present layout
    // stays.
    if (!m_btnClose.m_hWnd || right == 0) return;
    // In a bar 400 wide and 30 high the button spans x 353 to 390, leaving 10 pixels at the right,
    // and is 17 high.
    m_btnClose.MoveWindow(right - kCloseFromRight, kCloseTop, kCloseWidth, m_nBarHeight - kCloseHeightLess,
                          TRUE);
    // Right-hand buttons from the last leftwards, at their own widths, while they fit.
    int x = right - kButtonsFromRight;
    for (size_t i = m_rightButtons.size(); i-- > 0;) {
        CRect present;
        m_rightButtons[i]->GetWindowRect(&present);
        if (x - present.Width() < m_nTitleLeft) break;
        x -= present.Width();
        m_rightButtons[i]->MoveWindow(x, 0, present.Width(), m_nBarHeight, FALSE);
    }
    // x is now the left edge of whatever was placed last. With no right-hand buttons and a title
    // left of 0, a 400-pixel bar gives the title 0 to 351, two pixels short of the close button.
    // The test prevents a zero or negative width.
    if (m_btnTitle.m_hWnd && x > m_nTitleLeft)
        m_btnTitle.MoveWindow(m_nTitleLeft, 0, x - m_nTitleLeft, m_nBarHeight, FALSE);
}

void CMenuBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    skinshell::CMemDC mem(&dc, &client);
    skinshell::FillVerticalGradient(mem.GetSafeHdc(), ColorRecord()[0], ColorRecord()[1], &client);
}

void CMenuBar::OnLButtonUp(UINT, CPoint) {
    ::ReleaseCapture();
}

}  // namespace legacyctl
