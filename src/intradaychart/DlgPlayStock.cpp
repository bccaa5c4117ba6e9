#include "src/intradaychart/DlgPlayStock.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/ScrollBar.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/Edit.h"
#include "platform/controls/MessageBox.h"
#include "platform/controls/Slider.h"
#include "platform/controls/Static.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <cstdlib>
#include <iterator>
#include <mutex>

namespace {

constexpr const char* kLibrary = "intradaychart.dll";
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 600;
constexpr int kMorningMinutes = 120;  // slider positions 0-119 are 09:30-11:29
constexpr int kButtonWidth = 44;
constexpr int kButtonHeight = 22;
constexpr POINT kPlace{700, 10};  // the dialog's screen position

// The six buttons: id, x, face file, face resource id.
struct ButtonSpec {
    UINT id;
    int x;
    const char* face;
    UINT bitmap;
};
constexpr ButtonSpec kButtons[6] = {
    {CDlgPlayStock::kPlay, 5, "replay_play.bmp", 2641},
    {CDlgPlayStock::kPause, 5, "replay_pause.bmp", 2642},
    {CDlgPlayStock::kRestart, 54, "replay_restart.bmp", 2643},
    {CDlgPlayStock::kBack, 103, "replay_back.bmp", 2644},
    {CDlgPlayStock::kForward, 152, "replay_forward.bmp", 2645},
    {CDlgPlayStock::kToEnd, 201, "replay_end.bmp", 2646},
};

void RegisterResources() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::ui::DialogItemTemplate;
        const HINSTANCE library = platform::ui::ResourceLibrary(kLibrary);
        platform::ui::DialogTemplate t =
            platform::ui::DialogFrame("分时回放", 143, 45, platform::ui::kModalDialogStyle, "宋体", 10);
        const DialogItemTemplate items[] = {
            {"msctls_trackbar32", CDlgPlayStock::kSlider, "", RECT{0, 17, 140, 28},
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | TBS_BOTH, 0},
            {"Static", 0xFFFF, "速度:", RECT{79, 31, 99, 41}, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
            {"Edit", CDlgPlayStock::kSpeedEdit, "", RECT{99, 28, 136, 40},
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL, 0},
            {"msctls_updown32", CDlgPlayStock::kSpin, "", RECT{57, 2, 67, 14}, WS_CHILD, 0},
            {"Static", 0xFFFF, "时间:", RECT{4, 31, 24, 41}, WS_CHILD | WS_VISIBLE | SS_LEFT, 0},
            {"SysDateTimePick32", CDlgPlayStock::kTimePicker, "", RECT{25, 28, 72, 40},
             WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_TIMEFORMAT, 0},
        };
        t.items.assign(std::begin(items), std::end(items));
        platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(CDlgPlayStock::IDD), std::move(t));
        const std::string folder = platform::ProgramFolder() + "\\definesys\\intradaychart\\";
        for (const ButtonSpec& b : kButtons)
            platform::ui::SetImageResourceFile(library, RT_BITMAP, MAKEINTRESOURCE(b.bitmap),
                                               folder + b.face);
    });
}

LONG Hhmmss(int hour, int minute, int second) {
    return hour * 10000 + minute * 100 + second;
}

}  // namespace

CDlgPlayStock::CDlgPlayStock(CWnd* owner) : CBeautifulDialog(IDD, owner), m_pOwnerWnd(owner) {
    m_PlayTime.SetDateTime(1899, 12, 30, 9, 30, 0);
    RegisterResources();
}

CDlgPlayStock::~CDlgPlayStock() = default;

BOOL CDlgPlayStock::Create() {
    platform::ui::ScopedResourceLibrary resources(kLibrary);
    return CBeautifulDialog::Create(IDD, m_pOwnerWnd);
}

INT_PTR CDlgPlayStock::DoModal() {
    platform::ui::ScopedResourceLibrary resources(kLibrary);
    return CBeautifulDialog::DoModal();
}

int CDlgPlayStock::TimeToSliderPos(LONG hhmmss) {
    const int hour = hhmmss / 10000;
    const int minute = hhmmss / 100 % 100;
    if (hour >= 9 && hour <= 11) return hour * 60 + minute - 570;
    if (hour >= 13 && hour <= 15) return hour * 60 + minute - 660;
    return 0;
}

LONG CDlgPlayStock::SliderPosToTime(int pos) {
    const int minutes = pos < kMorningMinutes ? 9 * 60 + 30 + pos : 13 * 60 + (pos - kMorningMinutes);
    return Hhmmss(minutes / 60, minutes % 60, 0);
}

void CDlgPlayStock::DoDataExchange(CDataExchange* pDX) {
    CBeautifulDialog::DoDataExchange(pDX);
    DDX_Slider(pDX, kSlider, m_nSliderPos);
    DDX_DateTimeCtrl(pDX, kTimePicker, m_PlayTime);
    DDX_Text(pDX, kSpeedEdit, m_nSpeed);
}

BOOL CDlgPlayStock::OnInitDialog() {
    CBeautifulDialog::OnInitDialog();
    m_staticFont.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    if (HWND slider = ::GetDlgItem(m_hWnd, kSlider)) {
        ::SendMessage(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, 240));
        ::SendMessage(slider, TBM_SETPOS, TRUE, 0);
        ::SendMessage(slider, TBM_SETTICFREQ, 10, 0);
    }
    {
        platform::ui::ScopedResourceLibrary resources(kLibrary);
        for (int i = 0; i < 6; ++i) {
            const ButtonSpec& b = kButtons[i];
            m_Buttons[i].Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP,
                                CRect(b.x, 5, b.x + kButtonWidth, 5 + kButtonHeight), this, b.id);
            if (m_Faces[i].LoadBitmap(b.bitmap)) {
                m_Buttons[i].SetBitmap(static_cast<HBITMAP>(m_Faces[i].GetSafeHandle()));
            }
        }
    }
    // The play button lies over the pause button until the first press shows only one of them.
    m_Buttons[0].SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(nullptr, kPlace.x, kPlace.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_nSpeed == 0) SetDlgItemText(kSpeedEdit, "1");
    return TRUE;
}

void CDlgPlayStock::OnOK() {
    // Enter does not close the dialog.
}

BOOL CDlgPlayStock::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE && ::GetKeyState(VK_SHIFT) >= 0) {
        SendMessage(WM_CLOSE);
        return TRUE;
    }
    return CBeautifulDialog::PreTranslateMessage(pMsg);
}

void CDlgPlayStock::Send(UINT message, LPARAM lParam) {
    if (m_pOwnerWnd && ::IsWindow(m_pOwnerWnd->m_hWnd))
        ::SendMessage(m_pOwnerWnd->m_hWnd, message, 0, lParam);
}

// ---- buttons --------------------------------------------------------------------------------

const platform::ui::MessageTable* CDlgPlayStock::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgPlayStock>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CDlgPlayStock::OnChangeTimerTime>(kSpeedEdit, EN_CHANGE),
        Map::Control<&CDlgPlayStock::OnButtonPlay>(kPlay, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnButtonPlay>(kPause, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnStart>(kRestart, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnBackButton>(kBack, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnForwardButton>(kForward, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnToEndButton>(kToEnd, BN_CLICKED),
        Map::Control<&CDlgPlayStock::OnExitButton>(kExit, BN_CLICKED),
        Map::Message<&CDlgPlayStock::OnSetPlayPos>(kSetPlayPos),
        Map::Message<&CDlgPlayStock::OnSetPlayTime>(kSetPlayTime),
    };
    static const platform::ui::MessageTable kTable(kEntries, CBeautifulDialog::GetMessageTable());
    return &kTable;
}

void CDlgPlayStock::OnBackButton() {
    RestoreState();
    Send(kQuickBack);
}

void CDlgPlayStock::OnForwardButton() {
    RestoreState();
    Send(kQuickForward);
}

void CDlgPlayStock::OnToEndButton() {
    RestoreState();
    Send(kEnd);
}

void CDlgPlayStock::OnExitButton() {
    SendMessage(WM_CLOSE);
}

int CDlgPlayStock::ReadSpeed() {
    return static_cast<int>(GetDlgItemInt(kSpeedEdit, nullptr, FALSE));
}

void CDlgPlayStock::ShowPlaying(bool playing) {
    if (CWnd* edit = GetDlgItem(kSpeedEdit)) edit->EnableWindow(!playing);
    if (CWnd* picker = GetDlgItem(kTimePicker)) picker->EnableWindow(!playing);
    m_Buttons[0].ShowWindow(playing ? SW_HIDE : SW_SHOW);
    m_Buttons[1].ShowWindow(playing ? SW_SHOW : SW_HIDE);
}

void CDlgPlayStock::RestoreState() {
    ShowPlaying(false);
}

void CDlgPlayStock::OnButtonPlay() {
    OnButtonGotoCurrentTime();
    OnButtonApply();
    m_nSpeed = ReadSpeed();
    Send(kSetStep, m_nSpeed);
    if (m_Buttons[0].GetStyle() & WS_VISIBLE) {  // its own flag: the dialog may not show yet
        ShowPlaying(true);
        Send(kStartPlay);
    } else {
        ShowPlaying(false);
        Send(kStop);
    }
}

void CDlgPlayStock::OnStart() {
    RestoreState();
    Send(kHome);
    Send(kStop);
    OnButtonGotoCurrentTime();
    OnButtonApply();
    m_nSpeed = ReadSpeed();
    Send(kSetStep, m_nSpeed);
}

void CDlgPlayStock::OnButtonGotoCurrentTime() {
    UpdateData(TRUE);
    Send(kGotoTime, Hhmmss(m_PlayTime.GetHour(), m_PlayTime.GetMinute(), m_PlayTime.GetSecond()));
}

void CDlgPlayStock::OnButtonApply() {
    const int speed = ReadSpeed();
    if (speed > 0 && speed <= kMaxSpeed) {
        m_nSpeed = speed;
        Send(kSetStep, speed);
    } else if (speed == 0) {
        SetDlgItemText(kSpeedEdit, "10");
        MessageBox("时间间隔不能为0，设置失败！", nullptr, MB_ICONINFORMATION);
    } else {
        SetDlgItemText(kSpeedEdit, "600");
        MessageBox("时间间隔不能超过10分钟，设置失败！", nullptr, MB_ICONINFORMATION);
    }
}

void CDlgPlayStock::OnChangeTimerTime() {
    // Setting the text below changes it again; that change is already in range.
    if (m_bChanging) return;
    CString text;
    GetDlgItemText(kSpeedEdit, text);
    const int speed = std::atoi(text.GetString());
    m_bChanging = true;
    if (speed > kMaxSpeed) {
        SetDlgItemText(kSpeedEdit, "600");
        MessageBox("速度值不能超过600(10分钟)！", nullptr, MB_OK);
    } else if (text.IsEmpty() || speed < kMinSpeed) {
        SetDlgItemText(kSpeedEdit, "1");
    }
    m_bChanging = false;
}

// ---- slider, owner reports, closing -----------------------------------------------------------

void CDlgPlayStock::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    const bool fromSlider = pScrollBar && pScrollBar->m_hWnd == ::GetDlgItem(m_hWnd, kSlider);
    // Page-up, bottom and end-of-tracking are ignored.
    if (fromSlider && nSBCode <= TB_TOP && nSBCode != TB_PAGEUP) {
        const int pos = static_cast<int>(::SendMessage(pScrollBar->m_hWnd, TBM_GETPOS, 0, 0));
        Send(kGotoTime, SliderPosToTime(pos));
        RestoreState();
    }
    CBeautifulDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

LRESULT CDlgPlayStock::OnSetPlayPos(WPARAM, LPARAM lParam) {
    m_nSliderPos = TimeToSliderPos(static_cast<LONG>(lParam));
    if (HWND slider = ::GetDlgItem(m_hWnd, kSlider)) ::SendMessage(slider, TBM_SETPOS, TRUE, m_nSliderPos);
    return 0;
}

LRESULT CDlgPlayStock::OnSetPlayTime(WPARAM, LPARAM lParam) {
    const LONG t = static_cast<LONG>(lParam);
    if (t / 10000 > 14) Send(kStop);
    m_PlayTime.SetDateTime(1899, 12, 30, t / 10000, t / 100 % 100, t % 100);
    UpdateData(FALSE);
    return 0;
}

HBRUSH CDlgPlayStock::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CBeautifulDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX) {
        pDC->SetBkMode(TRANSPARENT);
        if (m_staticFont.GetSafeHandle()) pDC->SelectObject(&m_staticFont);
    }
    return brush;
}

void CDlgPlayStock::OnClose() {
    Send(kEnd);
    Send(kStop);
    Send(kKillTimer);
    CBeautifulDialog::OnClose();
}
