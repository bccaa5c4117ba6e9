/*
 * Draws two lamps with labels and turns mouse clicks into posted commands. The strip keeps no copy
 * of a radar's state: the paint and the right-click menu both read the global radar objects, and a
 * missing object counts as off. Because nothing tells a strip of a change by itself, RefreshAll
 * has to be called after a switch; it walks the list that the constructor and destructor maintain.
 */
#include "outside/sweepview/RadarStatusBar.h"

#include "outside/sweepview/Radar.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/Menu.h"
#include "platform/user/Input.h"

#include <vector>

namespace {

using appstate::kCmdRadarSettings;
using appstate::kCmdRadarShow;
using appstate::kCmdRadarSwitch;
using appstate::kCmdUserRadarSettings;
using appstate::kCmdUserRadarShow;
using appstate::kCmdUserRadarSwitch;

constexpr COLORREF kFace = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(192, 192, 192);
constexpr COLORREF kOn = RGB(255, 60, 60);
constexpr COLORREF kOff = RGB(90, 90, 90);

// One state: a lamp (red while on) and its label.
void DrawState(CDC& dc, int x, int height, const char* label, bool on) {
    const int lamp = 8;
    // Centres the lamp: in a strip 20 pixels high it starts at 6. The label's box ends 90 pixels
    // from x whatever the strip's width.
    const int top = (height - lamp) / 2;
    dc.FillSolidRect(x, top, lamp, lamp, on ? kOn : kOff);
    dc.SetTextColor(on ? kOn : kText);
    CRect text(x + lamp + 4, 0, x + 90, height);
    dc.DrawText(label, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

// The strips made, for RefreshAll (user-interface thread only).
std::vector<CRadarStatusBar*>& Strips() {
    // A static inside the function exists from its first use on, so a strip constructed before
    // main also finds a list.
    static std::vector<CRadarStatusBar*> strips;
    return strips;
}

}  // namespace

CRadarStatusBar::CRadarStatusBar() {
    Strips().push_back(this);
}

CRadarStatusBar::~CRadarStatusBar() {
    // Without this, RefreshAll would go through a pointer to a destroyed strip.
    std::erase(Strips(), this);
}

void CRadarStatusBar::RefreshAll() {
    // A strip is listed from its construction, before it has a window, hence the handle test.
    for (CRadarStatusBar* strip : Strips())
        if (strip->GetSafeHwnd()) strip->Invalidate(FALSE);
}

BOOL CRadarStatusBar::Create(CRect rc, CWnd* pParent, UINT nID, int n) {
    m_nStyle = n;
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE, rc, pParent, nID);
}

BOOL CRadarStatusBar::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area, so erasing first would only flicker.
    return TRUE;
}

void CRadarStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, kFace);
    dc.SetBkMode(TRANSPARENT);
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    DrawState(dc, 4, rc.Height(), "市场雷达", g_MypRadar && g_MypRadar->m_bOn);
    DrawState(dc, 4 + rc.Width() / 2, rc.Height(), "条件预警", g_MypUserRadar && g_MypUserRadar->m_bOn);
    // The stock font is put out of the context before the context goes; it belongs to the system
    // and is not deleted.
    dc.SelectObject(old);
}

void CRadarStatusBar::Post(UINT command) {
    // The strip lives in the main window's bottom bar; the main window routes the command.
    if (CWnd* top = GetTopLevelParent(); top && top->GetSafeHwnd()) top->PostMessage(WM_COMMAND, command, 0);
}

void CRadarStatusBar::OnLButtonUp(UINT, CPoint point) {
    CRect rc;
    GetClientRect(&rc);
    // In a strip 201 pixels wide the halves meet at 100, and that pixel belongs to the right one.
    Post(point.x < rc.Width() / 2 ? kCmdRadarShow : kCmdUserRadarShow);
}

void CRadarStatusBar::OnRButtonUp(UINT, CPoint point) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    const bool radarOn = g_MypRadar && g_MypRadar->m_bOn;
    const bool userOn = g_MypUserRadar && g_MypUserRadar->m_bOn;
    menu.AppendMenu(MF_STRING | (radarOn ? MF_CHECKED : 0u), kCmdRadarSwitch, "打开市场雷达");
    menu.AppendMenu(MF_STRING, kCmdRadarSettings, "市场雷达设置...");
    menu.AppendMenu(MF_STRING, kCmdRadarShow, "市场雷达列表");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (userOn ? MF_CHECKED : 0u), kCmdUserRadarSwitch, "打开条件预警");
    menu.AppendMenu(MF_STRING, kCmdUserRadarSettings, "条件预警设置...");
    menu.AppendMenu(MF_STRING, kCmdUserRadarShow, "条件预警列表");
    // TrackPopupMenu wants screen coordinates, while the mouse message gives client ones.
    ClientToScreen(&point);
    // With TPM_RETURNCMD the choice comes back as the result instead of a WM_COMMAND to the strip;
    // 0 means the menu was dismissed.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(
        TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, point.x, point.y, this));
    if (chosen) Post(chosen);
}

BOOL CRadarStatusBar::OnSetCursor(CWnd*, UINT nHitTest, UINT) {
    if (nHitTest != HTCLIENT) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    return TRUE;
}
