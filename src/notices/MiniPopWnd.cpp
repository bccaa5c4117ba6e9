/*
 * Shows a short message in a small topmost window at the lower right of the work area, without
 * taking the focus. show_message stores the texts, places the window and has it repainted; Paint
 * wraps the summary into the area that OnLButtonDown also tests for clicks. A click on the
 * summary, the title or the view button ends in open_message, which hides the window and hands the
 * stored address to m_pService. Closing also just hides the window, so one object can show many
 * messages in turn.
 */
#include "src/notices/MiniPopWnd.h"

#include "src/notices/NoticesResources.h"
#include "src/notices/PopMsgDlg.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Resources.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Window.h"

#include <algorithm>

namespace notices {

namespace {

constexpr COLORREF kCaptionColor = RGB(241, 241, 241);
constexpr COLORREF kSummaryColor = RGB(20, 71, 100);
constexpr COLORREF kTitleColor = RGB(190, 0, 0);
// A line of this many bytes or more ends the wrapping and is not added.
constexpr size_t kMaxLineBytes = 499;

}  // namespace

// Cuts the text by two fixed widths, one for single-byte and one for two-byte characters, and
// stops when the height is used up. Text that doesn't fit is marked by dots at the end of the last
// line.
std::vector<std::string> WrapSummary(const std::string& text, int width, int height,
                                     const WrapMetrics& metrics, int gap) {
    std::vector<std::string> lines;
    const size_t n = text.size();
    auto charAt = [&](size_t i, int& cw) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A byte from 129 up starts a two-byte character if another byte follows; alone at the end
        // of the text it counts as a narrow one.
        const bool wide = byte >= 129 && i + 1 < n;
        cw = wide ? metrics.wide : metrics.narrow;
        return wide ? size_t{2} : size_t{1};
    };
    int top = 0;
    size_t pos = 0;
    // Each line needs its height plus the gap: with 14 and 5, a height of 60 holds three lines,
    // which end at 19, 38 and 57.
    while (pos < n && top + metrics.height + gap <= height) {
        int cw = 0;
        charAt(pos, cw);
        if (cw > width || width <= 0) break;  // too narrow for one character
        int sum = 0;
        size_t i = pos;
        while (i < n) {
            int w = 0;
            i += charAt(i, w);
            sum += w;
            // The character that reaches the width still belongs to the line: at width 100 and 7
            // per character a line takes 15, which is 105 wide. So each line takes at least one
            // character and the outer loop moves on.
            if (sum >= width) break;
        }
        std::string line = text.substr(pos, i - pos);
        if (line.size() >= kMaxLineBytes) break;
        const int next = top + metrics.height + gap;
        // True when text is left over but the height has no room for another line.
        if (i < n && next + metrics.height + gap > height && line.size() >= 2) {
            // The last line that fits: it ends in "..", and a lead byte left before them goes too.
            const auto secondLast = static_cast<unsigned char>(line[line.size() - 2]);
            const auto last = static_cast<unsigned char>(line[line.size() - 1]);
            line[line.size() - 2] = '.';
            line[line.size() - 1] = '.';
            // When a two-byte character and then "a" end the line, the dots cover its second byte
            // and the "a"; its first byte becomes a third dot instead of pairing with one.
            if (secondLast > 0x80 && last < 0x80 && line.size() >= 3) line[line.size() - 3] = '.';
            lines.push_back(line);
            break;
        }
        lines.push_back(line);
        top = next;
        pos = i;
    }
    return lines;
}

POINT ToastPlace(const RECT& workArea, SIZE size) {
    // Leaves 5 pixels to the right and bottom edges: a 300 by 200 window in a work area ending at
    // 1920, 1040 goes to 1615, 835.
    return POINT{workArea.right - size.cx - 5, workArea.bottom - size.cy - 5};
}

// Used for both painting and click testing, so the clickable area follows the text area when these
// margins change.
RECT SummaryRect(SIZE client) {
    return RECT{10, 60, client.cx - 12, client.cy - 35};
}

}  // namespace notices

CMiniPopWnd::CMiniPopWnd(CWnd* pParent) : CDialog(IDD, pParent) {
    notices::RegisterTemplates();
    {
        platform::ui::ScopedResourceLibrary resources(notices::kModuleName);
        notices::ResourceModule();
        m_bmpBack.LoadBitmap(notices::IDB_TOAST_BACK);
    }
    const char* face = "HelveticaNeueLT Pro 55 Roman";
    m_fontSmall.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
    m_fontBold.CreateFont(14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, face);
}

CMiniPopWnd::~CMiniPopWnd() {
    // Destroyed here, while the bitmap, fonts and controls still exist; the base destructor runs
    // after those members are gone.
    if (m_hWnd) DestroyWindow();
}

void CMiniPopWnd::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kTitleId, m_title);
    DDX_Control(pDX, kCloseId, m_btnClose);
    DDX_Control(pDX, kViewId, m_btnView);
}

int CMiniPopWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return CDialog::OnCreate(lpCreateStruct);
}

BOOL CMiniPopWnd::OnInitDialog() {
    // The base call runs DoDataExchange, which binds m_btnClose to its control, so it has to come
    // before the button is set up.
    CDialog::OnInitDialog();
    platform::ui::ScopedResourceLibrary resources(notices::kModuleName);
    notices::ResourceModule();
    m_btnClose.SetBitmaps(notices::IDB_TOAST_CLOSE, notices::IDB_TOAST_CLOSE, notices::IDB_TOAST_CLOSE,
                          notices::IDB_TOAST_CLOSE);
    m_btnClose.SetButtonSize(22, 19);
    return TRUE;
}

CString CMiniPopWnd::TitleText() const {
    CString text;
    if (m_title.GetSafeHwnd()) m_title.GetWindowText(text);
    return text;
}

BOOL CMiniPopWnd::PreTranslateMessage(MSG* pMsg) {
    // TRUE marks the key as handled, so key presses reach neither the controls nor the dialog's
    // keyboard handling.
    if (pMsg->message == WM_KEYDOWN) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CMiniPopWnd::show_message(const CString& title, const CString& summary, const CString& url) {
    // The title lives in its control, while the summary and address are kept in members for Paint
    // and open_message. A new message replaces the one on show.
    if (m_title.GetSafeHwnd()) m_title.SetWindowText(title);
    m_strSummary = summary;
    m_strUrl = url;
    Place();
    Invalidate();
    ShowWindow(SW_SHOWNOACTIVATE);
}

void CMiniPopWnd::Place() {
    if (!GetSafeHwnd()) return;
    // Used when the background bitmap didn't load; otherwise the window takes the bitmap's size.
    SIZE size{100, 100};
    if (m_bmpBack.GetSafeHandle()) {
        BITMAP info{};
        m_bmpBack.GetBitmap(&info);
        size = SIZE{info.bmWidth, info.bmHeight};
    }
    RECT work{};
    if (!::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0)) return;
    const POINT at = notices::ToastPlace(work, size);
    SetWindowPos(&CWnd::wndTopMost, at.x, at.y, size.cx, size.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CMiniPopWnd::open_message() {
    // Hidden before the service is called, and hidden even when there is no service window to take
    // the address.
    ShowWindow(SW_HIDE);
    if (m_pService && m_pService->GetSafeHwnd()) m_pService->show_msg_windows(m_strUrl);
}

BOOL CMiniPopWnd::OnEraseBkgnd(CDC*) {
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

void CMiniPopWnd::OnPaint() {
    AfxPaintClient(this, [this](CDC& mem, const CRect&) { Paint(mem); });
}

void CMiniPopWnd::Paint(CDC& mem) {
    CRect client;
    GetClientRect(&client);
    mem.FillSolidRect(&client, RGB(30, 30, 30));
    if (m_bmpBack.GetSafeHandle()) {
        CDC back;
        if (back.CreateCompatibleDC(&mem)) {
            BITMAP info{};
            m_bmpBack.GetBitmap(&info);
            CBitmap* old = back.SelectObject(&m_bmpBack);
            mem.BitBlt(0, 0, info.bmWidth, info.bmHeight, &back, 0, 0, SRCCOPY);
            // The bitmap is taken out again because GDI lets a bitmap be selected into one device
            // context at a time.
            back.SelectObject(old);
        }
    }
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(notices::kCaptionColor);
    mem.TextOut(40, 5, notices::kCaption);
    // The small font has to be selected before the widths are measured below, or the lines would
    // be wrapped for another font.
    CFont* oldFont = mem.SelectObject(&m_fontSmall);
    mem.SetTextColor(notices::kSummaryColor);
    const RECT text = notices::SummaryRect(SIZE{client.Width(), client.Height()});
    const notices::WrapMetrics metrics{mem.GetTextExtent("w").cx, mem.GetTextExtent("文").cx,
                                       mem.GetTextExtent("文").cy};
    int y = text.top;
    for (const std::string& line : notices::WrapSummary(m_strSummary.GetString(), text.right - text.left,
                                                        text.bottom - text.top, metrics)) {
        mem.TextOut(text.left, y, line.c_str(), static_cast<int>(line.size()));
        // This step must equal the gap WrapSummary reckons with, here its default argument, or the
        // lines would not fill the height it counted.
        y += metrics.height + 5;
    }
    mem.SelectObject(oldFont);
}

void CMiniPopWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    CDialog::OnLButtonDown(nFlags, point);
    CRect client;
    GetClientRect(&client);
    const RECT text = notices::SummaryRect(SIZE{client.Width(), client.Height()});
    if (::PtInRect(&text, point)) open_message();
}

LRESULT CMiniPopWnd::OnNcHitTest(CPoint point) {
    CPoint client = point;
    ScreenToClient(&client);
    // Windows treats this band as a title bar, so the window can be dragged by it; clicks there
    // don't arrive at OnLButtonDown.
    if (client.y >= 0 && client.y < kDragBand) return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

HBRUSH CMiniPopWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    const int id = pWnd ? pWnd->GetDlgCtrlID() : 0;
    if (id == static_cast<int>(kTitleId) || id == 5304) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(notices::kTitleColor);
        pDC->SelectObject(&m_fontBold);
        // The hollow brush lets the painted background show behind the text. It is a stock object
        // and needs no deleting.
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Buttons and clickable statics both report with code 0 (BN_CLICKED, STN_CLICKED). Enter and
// Escape do nothing: the window stays until it is closed or opened.
const platform::ui::MessageTable* CMiniPopWnd::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMiniPopWnd>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CMiniPopWnd::OnCloseClicked>(kCloseId),
        Map::Command<&CMiniPopWnd::open_message>(kViewId),
        Map::Command<&CMiniPopWnd::open_message>(kTitleId),
        Map::Command<&CMiniPopWnd::OnNothing>(IDOK),
        Map::Command<&CMiniPopWnd::OnNothing>(IDCANCEL),
    };
    // Messages not listed above go on to CDialog's table. The IDOK and IDCANCEL entries have to
    // stay, since the base handlers would end the dialog.
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

void CMiniPopWnd::OnCloseClicked() {
    ShowWindow(SW_HIDE);
}
