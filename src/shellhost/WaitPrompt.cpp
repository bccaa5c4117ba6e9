#include "src/shellhost/WaitPrompt.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ShellhostResources.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/core/Path.h"
#include "platform/gdi/Bitmap.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <ctime>
#include <mutex>

namespace {

constexpr COLORREF kTextColor = RGB(200, 200, 200);
constexpr COLORREF kBorderColor = RGB(220, 0, 0);
constexpr const char* kDefaultText = "请稍后，正在初始化数据...";

void RegisterWaitTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::ui::DialogTemplate t = platform::ui::DialogFrame("", 199, 44, WS_POPUP, "MS Shell Dlg", 8);
        platform::ui::AddDialogItem(t, "Static", CDlgWaitPromt::kAnimationID, "静态", RECT{4, 2, 48, 40}, 0);
        platform::ui::AddDialogItem(t, "Button", CDlgWaitPromt::kCloseID, "Button1", RECT{183, 2, 194, 13},
                                    WS_VISIBLE | BS_OWNERDRAW);
        platform::ui::SetDialogTemplate(shellhost::ResourceModule(), MAKEINTRESOURCE(CDlgWaitPromt::IDD),
                                        std::move(t));
    });
}

}  // namespace

// ---- CGIFControl ------------------------------------------------------------------------------

CGIFControl::CGIFControl() {
    const HINSTANCE module = shellhost::ResourceModule();
    for (int i = 0; i < kFrames; ++i) {
        HBITMAP bitmap = ::LoadBitmap(module, MAKEINTRESOURCE(kFirstFrame + i));
        if (!bitmap) continue;
        m_frames[i] = new CBitmap;
        m_frames[i]->Attach(bitmap);
    }
}

CGIFControl::~CGIFControl() {
    for (CBitmap*& frame : m_frames) {
        delete frame;
        frame = nullptr;
    }
}

BOOL CGIFControl::Create(CRect& rc, CWnd* parent, UINT id) {
    const BOOL made = CStatic::Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_OWNERDRAW, rc, parent, id);
    if (made) ShowWindow(SW_HIDE);
    return made;
}

void CGIFControl::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    ModifyStyle(0, SS_OWNERDRAW | SS_NOTIFY);
}

void CGIFControl::Play() {
    if (m_bPlaying) return;
    m_bPlaying = 1;
    m_nFrame = 0;
    if (!m_hWnd) return;
    Invalidate();
    SetTimer(kFrameTimer, kFrameMs, nullptr);
    ShowWindow(SW_SHOW);
}

void CGIFControl::Stop() {
    if (m_hWnd) {
        KillTimer(kFrameTimer);
        ShowWindow(SW_HIDE);
    }
    m_bPlaying = 0;
}

void CGIFControl::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kFrameTimer) {
        m_nFrame = (m_nFrame + 1) % kFrames;
        InvalidateRect(nullptr, FALSE);
    }
    CStatic::OnTimer(nIDEvent);
}

void CGIFControl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CBitmap* frame = m_frames[m_nFrame];
    if (!frame || !frame->GetSafeHandle()) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    BITMAP info{};
    frame->GetBitmap(&info);
    CBitmap* old = mem.SelectObject(frame);
    const RECT& rc = lpDrawItemStruct->rcItem;
    dc->StretchBlt(0, 0, rc.right, rc.bottom, &mem, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    mem.SelectObject(old);
}

// ---- CDlgWaitPromt ----------------------------------------------------------------------------

std::function<int64_t()>& CDlgWaitPromt::Clock() {
    static std::function<int64_t()> clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    return clock;
}

CDlgWaitPromt::CDlgWaitPromt(CWnd* pParent) : CDialog(IDD, pParent) {
    RegisterWaitTemplate();
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, 0,
                      "HelveticaNeueLT Pro 55 Roman");
}

CDlgWaitPromt::~CDlgWaitPromt() = default;

void CDlgWaitPromt::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kAnimationID, m_gif);
    DDX_Control(pDX, kCloseID, m_btnClose);
}

BOOL CDlgWaitPromt::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        platform::ui::ScopedResourceLibrary resources("shellhost.dll");
        shellhost::ResourceModule();
        m_bmpClose.LoadBitmap(kCloseBitmap);
    }
    m_btnClose.m_bTransparent = 1;
    m_btnClose.m_clrTransparent = RGB(0, 0, 0);
    m_btnClose.m_pBitmap = &m_bmpClose;
    m_btnClose.SizeToBitmap();
    const CString gif = CString(g_MyExePath) + "definesys\\images\\dlg_wait_promt.gif";
    if (::PathFileExists(gif)) {
        m_gif.Load(gif);
        m_gif.Play();
    }
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowWindow(SW_SHOW);
    SetTimer(kTimer, 1000, nullptr);
    return TRUE;
}

void CDlgWaitPromt::OnOK() {}

const platform::ui::MessageTable* CDlgWaitPromt::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgWaitPromt>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Command<&CDlgWaitPromt::OnCloseButton>(kCloseID),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

void CDlgWaitPromt::OnCloseButton() {
    CDialog::OnOK();
}

void CDlgWaitPromt::SetText(const CString& text) {
    m_strText = text;
    if (m_hWnd) Invalidate(TRUE);
}

void CDlgWaitPromt::Restart(int seconds) {
    m_nStart = Clock()();
    m_bTimed = 1;
    if (m_hWnd) {
        KillTimer(kTimer);
        SetTimer(kTimer, 1000, nullptr);
    }
    m_nSeconds = seconds;
}

void CDlgWaitPromt::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimer) {
        const int64_t elapsed = Clock()() - m_nStart;
        if (elapsed > 2) {
            if (!m_bTimed) {
                KillTimer(kTimer);
                ShowWindow(SW_HIDE);
            } else if (elapsed >= m_nSeconds) {
                m_bTimed = 0;
                KillTimer(kTimer);
                ShowWindow(SW_HIDE);
            }
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void CDlgWaitPromt::OnPaint() {
    AfxPaintClient(this, [this](CDC& mem, const CRect&) {
        CRect client;
        GetClientRect(&client);
        mem.FillSolidRect(&client, RGB(0, 0, 0));
        CFont* oldFont = mem.SelectObject(&m_font);
        mem.SetTextColor(kTextColor);
        mem.SetBkMode(TRANSPARENT);
        CRect text(client.left + 90, client.Height() / 2 - 7, client.right - 30, client.bottom);
        CString shown = m_strText;
        mem.DrawText(shown, &text, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        CPen pen(PS_SOLID, 1, kBorderColor);
        CPen* oldPen = mem.SelectObject(&pen);
        mem.SelectStockObject(NULL_BRUSH);
        mem.Rectangle(client.left, client.top, client.right, client.bottom);
        mem.SelectObject(oldPen);
        mem.SelectObject(oldFont);
    });
}

BOOL CDlgWaitPromt::OnEraseBkgnd(CDC*) {
    return TRUE;
}

LRESULT CDlgWaitPromt::OnNcHitTest(CPoint) {
    return HTCAPTION;
}

// ---- CShowWaitPromtDlg ------------------------------------------------------------------------

CShowWaitPromtDlg::CShowWaitPromtDlg(CWnd* parent)
    : m_pPrompt(new CDlgWaitPromt(parent)), m_pParent(parent) {}

CShowWaitPromtDlg::~CShowWaitPromtDlg() {
    if (::IsWindow(m_pPrompt->GetSafeHwnd())) m_pPrompt->DestroyWindow();
    delete m_pPrompt;
}

void CShowWaitPromtDlg::show_window(const char* text, int seconds) {
    if (!::IsWindow(m_pPrompt->GetSafeHwnd())) {
        platform::ui::ScopedResourceLibrary resources("shellhost.dll");
        m_pPrompt->Create(CDlgWaitPromt::IDD, m_pParent);
    }
    if (!::IsWindow(m_pPrompt->GetSafeHwnd())) return;
    m_pPrompt->SetText(text ? CString(text) : CString(kDefaultText));
    m_pPrompt->Restart(seconds);
    if (m_pParent && ::IsWindow(m_pParent->GetSafeHwnd())) {
        CRect parentClient;
        CRect own;
        m_pParent->GetClientRect(&parentClient);
        m_pPrompt->GetClientRect(&own);
        const int x = (parentClient.Width() - own.Width()) / 2;
        const int y = (parentClient.Height() - own.Height()) / 2 - 15;
        CRect rc(x, y, x + kWidth, y + kHeight);
        m_pParent->ClientToScreen(&rc);
        m_pPrompt->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                SWP_NOZORDER | SWP_NOREDRAW);
        if (parentClient.IsRectEmpty() || !m_pParent->IsWindowVisible() || m_pParent->IsIconic() ||
            rc.left < 1 || rc.top < 1) {
            m_pPrompt->ShowWindow(SW_HIDE);
            return;
        }
    }
    m_pPrompt->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    m_pPrompt->ShowWindow(SW_SHOW);
}

void CShowWaitPromtDlg::hide_window() {
    if (::IsWindow(m_pPrompt->GetSafeHwnd())) m_pPrompt->ShowWindow(SW_HIDE);
}
