/*
 * Draws a text hint in a rounded pop-up sized to fit its lines. AddFunTip stores the text and
 * calls Show, which measures it, shapes and places the window and leaves the rectangle in m_box;
 * OnPaint later draws m_text inside that rectangle. Both steps must use the same font, margins and
 * line breaks, or the text no longer fits its box. Create has to succeed before a tip can appear,
 * since Show does nothing without a window. The owner passes its messages to RelayEvent, which
 * hides the tip.
 */
#include "src/formulakit/FunctionTip.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CToolTipEx, CWnd)

namespace {
constexpr char kTipClass[] = "my___tooltip_class";
constexpr UINT_PTR kDelayTimer = 1;
constexpr UINT_PTR kDisplayTimer = 2;
}  // namespace

CToolTipEx::CToolTipEx() : m_crBackground(RGB(255, 255, 184)), m_crText(::GetSysColor(COLOR_INFOTEXT)) {
    // Done here so that the window class exists before Create names it.
    RegisterWindowClass();
}

CToolTipEx::~CToolTipEx() {
    // Destroying the window at this point still reaches the OnDestroy of this class; in the base
    // destructor the override would no longer be called.
    if (m_hWnd) DestroyWindow();
}

BOOL CToolTipEx::RegisterWindowClass() {
    WNDCLASS wc{};
    // A second tip object finds the class already there. Registering the same name again would
    // fail and return 0.
    if (::GetClassInfo(nullptr, kTipClass, &wc)) return TRUE;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    // Win32 expects a system colour used as a class brush to be its index plus one, which keeps
    // index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszClassName = kTipClass;
    return ::RegisterClass(&wc) != 0;
}

BOOL CToolTipEx::PreCreateWindow(CREATESTRUCT& cs) {
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    return CWnd::PreCreateWindow(cs);
}

BOOL CToolTipEx::Create(CWnd* parent) {
    // Kept for the comparison in RelayEvent and not owned, so the parent must stay alive while
    // messages are relayed.
    m_pParent = parent;
    // Starts with no size and without WS_VISIBLE; Show supplies both size and visibility.
    return CreateEx(0, kTipClass, nullptr, WS_POPUP, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr,
                    nullptr);
}

void CToolTipEx::SetDelayTime(UINT initialDelay, UINT displayTime) {
    m_nInitialDelay = initialDelay;
    m_nDisplayTime = displayTime;
}

void CToolTipEx::AddFunTip(const char* text, CPoint screenPoint) {
    m_text.assign(text ? text : "");
    // Resizes only longer text, because resize would pad a shorter one with zero bytes. A text of
    // 2000 bytes keeps its first 1023.
    if (m_text.size() > static_cast<size_t>(kMaxText)) m_text.resize(kMaxText);
    Show(screenPoint);
}

BOOL CToolTipEx::AddTool(CWnd* window, const char* text) {
    // One text per window handle: a second call for the same window replaces the first text, and a
    // null window uses the null key.
    m_tools[window ? window->GetSafeHwnd() : nullptr] = text ? text : "";
    return TRUE;
}

void CToolTipEx::DelTool(CWnd* window) {
    const HWND h = window ? window->GetSafeHwnd() : nullptr;
    if (m_tools.erase(h) && h == m_hCurrentTool) Hide();
}

void CToolTipEx::RelayEvent(MSG* message) {
    if (!message || !m_hWnd) return;
    switch (message->message) {
        case WM_MOUSEMOVE:
            // The test is on the window that receives the message, so a move over a child control
            // of the parent hides the tip as well. Without a parent, every move does.
            if (!m_pParent || message->hwnd != m_pParent->GetSafeHwnd()) Hide();
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            ShowWindow(SW_HIDE);
            break;
        default:
            break;
    }
}

void CToolTipEx::Show(CPoint point) {
    if (!m_hWnd) return;
    int width = 0, height = 0, breaks = 0;
    {
        // The inner scope releases the device context before the window is resized below.
        CClientDC dc(this);
        HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
        size_t start = 0;
        // Measures each line that ends in a break. "MA(X,N)\nmean" gives 7 bytes here and one
        // break; the 4 bytes after it are measured below. A text that ends in a break has no such
        // remainder.
        for (size_t nl = m_text.find('\n'); nl != std::string::npos; nl = m_text.find('\n', start)) {
            const CSize s = dc.GetTextExtent(m_text.c_str() + start, static_cast<int>(nl - start));
            width = std::max(width, static_cast<int>(s.cx));
            height += s.cy;
            ++breaks;
            start = nl + 1;
        }
        if (start < m_text.size()) {
            const CSize s = dc.GetTextExtent(m_text.c_str() + start, static_cast<int>(m_text.size() - start));
            width = std::max(width, static_cast<int>(s.cx));
            height += s.cy;
        }
        ::SelectObject(dc.GetSafeHdc(), old);
    }
    width += m_nLeft + m_nRight;
    // GetTextExtent leaves out external leading, while OnPaint draws with it; two pixels per break
    // make room. Two lines of 13 pixels give 26 + 10 + 13 + 2 = 51.
    height += m_nTop + m_nBottom + 2 * breaks;
    m_nStyle = 1;
    m_box = CRect(0, 0, width, height);
    // The system owns the region once it is set, so it must not be deleted or reused here.
    SetWindowRgn(::CreateRoundRectRgn(0, 0, width, height, 13, 13), TRUE);
    // A point of (100, 200) puts the corner at (96, 216). SWP_NOACTIVATE here and
    // SW_SHOWNOACTIVATE below keep the focus where the user is typing.
    SetWindowPos(nullptr, point.x - 4, point.y + 16, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNOACTIVATE);
    // Needed when the tip is already visible at the same size and only its text has changed.
    Invalidate();
}

void CToolTipEx::Hide() {
    if (m_hWnd && IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        m_bShown = FALSE;
    }
}

// Tries above right, above left, below right, below left and takes the first box fully on the
// primary screen. On 1920 x 1080, point (100, 50) with a 200 x 80 box fails above (top -30), so
// style 2 is returned and point becomes (82, 50). If none fits, style 1 and its corner are used
// anyway.
int CToolTipEx::GetShowStyle(CPoint& point, int width, int height) const {
    const CRect screen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const int x = point.x, y = point.y;
    struct Candidate {
        int style;
        CRect box;
    } const candidates[] = {
        {1, CRect(x - 18, y - height, x - 18 + width, y)},
        {3, CRect(x - (width - 18), y - height, x + 18, y)},
        {2, CRect(x - 18, y, x - 18 + width, y + height)},
        {4, CRect(x - (width - 18), y, x + 18, y + height)},
    };
    for (const Candidate& c : candidates) {
        if (c.box.left >= screen.left && c.box.top >= screen.top && c.box.right <= screen.right &&
            c.box.bottom <= screen.bottom) {
            point = c.box.TopLeft();
            return c.style;
        }
    }
    point = candidates[0].box.TopLeft();
    return 1;
}

void CToolTipEx::OnPaint() {
    CPaintDC dc(this);
    HGDIOBJ oldFont = ::SelectObject(dc.GetSafeHdc(), ::GetStockObject(DEFAULT_GUI_FONT));
    CBrush brush(m_crBackground);
    CBrush* oldBrush = dc.SelectObject(&brush);
    dc.RoundRect(m_box.left, m_box.top, m_box.right - 1, m_box.bottom - 1, 14, 14);
    // The local brush must be out of the device context before it is destroyed at the end of the
    // method.
    dc.SelectObject(oldBrush);
    // Text is drawn on the box's own colour, so no differently coloured patches appear behind it.
    dc.SetBkColor(m_crBackground);
    dc.SetTextColor(m_crText);
    CRect text(m_box.left + m_nLeft, m_box.top + m_nTop, m_box.right - m_nRight, m_box.bottom - m_nBottom);
    // Without a word-break flag lines split only at breaks in the text, as Show measured them.
    dc.DrawText(m_text.c_str(), static_cast<int>(m_text.size()), &text, DT_EXTERNALLEADING);
    ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CToolTipEx::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kDelayTimer) {
        // A Windows timer repeats until it is killed, so the delay ends here before the display
        // time starts.
        KillTimer(kDelayTimer);
        m_bTimer1 = FALSE;
        SetTimer(kDisplayTimer, m_nDisplayTime, nullptr);
        m_bShown = TRUE;
    } else if (nIDEvent == kDisplayTimer) {
        Hide();
    }
    CWnd::OnTimer(nIDEvent);
}

void CToolTipEx::OnDestroy() {
    if (m_bTimer1) KillTimer(kDelayTimer);
    if (m_bShown) KillTimer(kDisplayTimer);
    m_tools.clear();
    CWnd::OnDestroy();
}
