/*
 * Turns pushed quotes into notices for two radars, one watching the A shares for chosen kinds of
 * move, the other the stocks the user set conditions for, and lists them in a window per radar.
 * The session hooks pass a reply to the radar whose id it carries; the radar takes it into its
 * feed, runs its rules over the changed rows and hands the notices to its dialog. The dialog's
 * settings and switch buttons only post commands to the child view. InitDialog() has to come
 * first: it sets that view, through which the session is found, and reads the stored settings.
 */
#include "outside/sweepview/Radar.h"

#include "outside/sweepview/RadarDialogs.h"
#include "outside/sweepview/RadarStatusBar.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/ClientSocket.h"
#include "src/datalink/DataSocket.h"
#include "src/datalink/SessionLinks.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/WindowDc.h"
#include "platform/controls/Button.h"
#include "platform/core/ByteReader.h"
#include "platform/core/Sync.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <cstdio>

namespace {

using appstate::kCmdRadarSettings;
using appstate::kCmdRadarSwitch;
using appstate::kCmdUserRadarSettings;
using appstate::kCmdUserRadarSwitch;
using appstate::kMsgOpenStock;

// The stocks the market radar watches: the Shanghai and Shenzhen A shares.
constexpr DWORD kAShares = STOCK_SH_A | STOCK_SZ_A;
// The change from the previous close in per cent, which the user alert's 涨幅 and 跌幅 thresholds read.
constexpr short kChangeField = 63;

// The list window's size, and its distance from the child view's lower right corner.
constexpr int kListWidth = 500;
constexpr int kListHeight = 300;
constexpr int kListMargin = 12;
// The band of buttons under the list.
constexpr int kBandHeight = 34;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 24;
constexpr int kButtonGap = 8;
// A line under each row, the header shown and the current row painted.
constexpr UINT kGridStyle = 0x00001101;
constexpr int kColumnPadding = 14;
// Negative, so it asks for the height of the characters themselves, without the leading above
// them.
constexpr int kListFontHeight = -12;

// What the boxes of the market radar's settings watch, in box order.
constexpr datalink::MoveKind kRadarKinds[CRadar::kKindCount] = {
    datalink::MoveKind::BigBuy,    datalink::MoveKind::BigSell, datalink::MoveKind::RapidRise,
    datalink::MoveKind::RapidFall, datalink::MoveKind::LimitUp, datalink::MoveKind::LimitDown,
};
// Same order as kRadarKinds. The index also gives the bit 1 << i in the stored mask, so reordering
// the two tables would change what a saved setting means.
constexpr const char* kRadarKindTexts[CRadar::kKindCount] = {"大笔买入", "大笔卖出", "快速拉升",
                                                             "快速下跌", "封涨停板", "封跌停板"};

// A reply on the quote table's id carries quotes for the feed, one on the radar's own id is only
// counted; false when the id is neither.
bool RadarReply(CRadar* radar, DWORD dataId) {
    if (static_cast<int>(dataId) == radar->m_nQuoteTableID) {
        radar->ReceiveQuoteTableData();
        return true;
    }
    if (static_cast<int>(dataId) == radar->m_nRequestID) {
        radar->ReceiveData();
        return true;
    }
    return false;
}

bool UserRadarReply(CUserRadar* radar, DWORD dataId) {
    if (static_cast<int>(dataId) != radar->m_nRequestID) return false;
    // Exchanging 0 for 0 never changes the value, so this is an atomic read of the system time.
    radar->ReceiveData(InterlockedCompareExchange(&g_MySystemTime, 0, 0));
    return true;
}

void RadarTime(CRadar* radar, LONG time) {
    radar->SetCurTime(time);
}

// The child view the radars belong to, as the sessions know it.
datalink::ChildViewLink* ChildViewLink() {
    // The market radar's view comes first; the user radar's counts only while the other is null.
    // With both set, both radars work through the same view and session.
    CChildView* view = CRadar::m_pChildView ? CRadar::m_pChildView : CUserRadar::m_pChildView;
    return datalink::ChildViewOf(view);
}

// The quote session, when it is connected.
CClientSocket* ConnectedSession() {
    datalink::ChildViewLink* link = ChildViewLink();
    CDataSocket* session = link ? link->GetDataSocket() : nullptr;
    return session && session->m_bConnected ? session : nullptr;
}

// The session whether connected or not, for cancelling and for taking replies. New requests go
// through ConnectedSession().
CClientSocket* Session() {
    datalink::ChildViewLink* link = ChildViewLink();
    return link ? link->GetDataSocket() : nullptr;
}

// Null also when the view's window is already gone, so callers need to test for null only.
HWND ChildViewWindow() {
    datalink::ChildViewLink* link = ChildViewLink();
    const HWND view = link ? link->GetViewWindow() : nullptr;
    return view && ::IsWindow(view) ? view : nullptr;
}

// A radar's switch or settings changed: its list and the strips of the bottom bar show it.
void StateShown(CRadarDlg* dialog) {
    if (dialog) dialog->Refresh();
    CRadarStatusBar::RefreshAll();
}

// The user alert's fields: the move rules' and the change from the previous close.
std::vector<int16_t> AlertFields() {
    std::vector<int16_t> fields = datalink::MoveFields();
    // ReceiveData() finds this column again by its field number, so its place in the list does not
    // matter there.
    fields.push_back(kChangeField);
    return fields;
}

// Bit i stands for kRadarKindTexts[i]: 0x5 gives 大笔买入、快速拉升. A mask without known bits gives an
// empty text, by which EmptyNote() sees that nothing is watched.
CString KindList(DWORD watched) {
    CString text;
    for (int i = 0; i < CRadar::kKindCount; ++i) {
        if (!(watched & (1u << i))) continue;
        if (!text.IsEmpty()) text += "、";
        text += kRadarKindTexts[i];
    }
    return text;
}

}  // namespace

// ---- CRadarDlg -------------------------------------------------------------------------------

CRadarDlg::CRadarDlg(const char* title, UINT settingsCommand, UINT switchCommand)
    : CDialog(sweepview::kRadarDialog, nullptr),
      m_strTitle(title),
      m_nSettingsCommand(settingsCommand),
      m_nSwitchCommand(switchCommand) {
    sweepview::RegisterTemplates();
}

CRadarDlg::~CRadarDlg() {
    // The window goes while the grid and the font, members of this object, still exist.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

void CRadarDlg::NotifySwitch(int nOff) {
    m_nLastSwitch = nOff;
}

// Creates the window on first use. An existing one is left alone, so it keeps the place and size
// the user gave it.
bool CRadarDlg::Make() {
    if (::IsWindow(m_hWnd)) return true;
    const HWND view = ChildViewWindow();
    CWnd* owner = view ? CWnd::FromHandle(::GetAncestor(view, GA_ROOT)) : nullptr;
    {
        // The block keeps the resource library in force only while Create() looks up the template.
        platform::ui::ScopedResourceLibrary resources("sweepview.dll");
        if (!Create(sweepview::kRadarDialog, owner)) return false;
    }
    // At the lower right of the child view (the pages' area, below the menu and the tabs and
    // above the bottom bars), where it covers the least of what the pages show; without a child
    // view, in the middle of the screen.
    if (view) {
        CRect area;
        ::GetWindowRect(view, &area);
        // In a view reaching from 0 to 1920 the list starts at 1920 - 500 - 12 = 1408. In a view
        // narrower than 512 it would begin left of the view, so max() holds it at the left edge;
        // the height is treated alike.
        const int x = std::max<int>(area.left, area.right - kListWidth - kListMargin);
        const int y = std::max<int>(area.top, area.bottom - kListHeight - kListMargin);
        MoveWindow(x, y, kListWidth, kListHeight, FALSE);
    } else {
        MoveWindow(0, 0, kListWidth, kListHeight, FALSE);
        CenterWindow();
    }
    return true;
}

void CRadarDlg::ShowList() {
    if (!Make()) return;
    Refresh();
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

void CRadarDlg::ShowQuietly() {
    // A list already on screen was brought up to date by AddNotices(), so there is nothing left to
    // do.
    if (::IsWindow(m_hWnd) && IsWindowVisible()) return;
    if (!Make()) return;
    Refresh();
    ShowWindow(SW_SHOWNOACTIVATE);
}

// The whole batch costs one refill. Notices are kept even while there is no window, and Refill()
// shows them once it is made.
void CRadarDlg::AddNotices(const std::vector<sweepview::RadarNotice>& notices) {
    if (notices.empty()) return;
    for (const sweepview::RadarNotice& n : notices) m_notices.Add(n);
    Refill();
}

void CRadarDlg::ClearNotices() {
    m_notices.Clear();
    Refill();
}

void CRadarDlg::Refill() {
    if (!::IsWindow(m_hWnd)) return;
    const int count = static_cast<int>(m_notices.Size());
    // The newest row is on top: a new notice moves every row down, so a reader further down
    // keeps the rows they were reading in view.
    const int start = m_grid.m_nStartRow;
    // The grid still holds the old count here, so this has to come before SetItemCount(). With
    // start row 5 and 3 new notices the list then starts at row 8, which is the same notice; at
    // row 0 it stays on top and shows the new ones.
    const int added = count - m_grid.GetItemCount();
    m_grid.SetItemCount(count);
    if (start > 0 && added > 0) m_grid.m_GridModule.SetStartRow(start + added);
    const bool rows = count > 0;
    // Compares the grid's own style bit, as IsWindowVisible() would also be false while the dialog
    // is hidden. An empty grid is hidden because OnPaint() draws the note in its place.
    if (m_grid.GetSafeHwnd() && ((m_grid.GetStyle() & WS_VISIBLE) != 0) != rows)
        m_grid.ShowWindow(rows ? SW_SHOW : SW_HIDE);
    m_grid.Invalidate(FALSE);
    // The count stands in the band outside the grid's window, so the dialog has to repaint it; the
    // list area needs that only when the note shows.
    InvalidateRect(CRect(0, m_rcList.bottom, m_rcList.right, m_rcList.bottom + kBandHeight), FALSE);
    if (!rows) InvalidateRect(&m_rcList, FALSE);
}

void CRadarDlg::Refresh() {
    if (!::IsWindow(m_hWnd)) return;
    // The button names what a click will do: 关闭 while the radar is on, 打开 when it is off or m_fnOn
    // is not set yet.
    if (CWnd* button = GetDlgItem(sweepview::kIdSwitch))
        button->SetWindowText((m_fnOn && m_fnOn() ? "关闭" : "打开") + m_strSwitchName);
    Refill();
    Invalidate(FALSE);
}

void CRadarDlg::OpenRow(int row) {
    // Enter and the grid's activation both pass a row unchecked, so its range is tested here.
    if (row < 0 || row >= static_cast<int>(m_notices.Size())) return;
    PostToChildView(kMsgOpenStock, static_cast<WPARAM>(m_notices.At(static_cast<size_t>(row)).stockId));
}

void CRadarDlg::PostToChildView(UINT message, WPARAM wParam) const {
    // Posted rather than sent, so the view acts after the dialog's handler has returned. Without a
    // view window the message is dropped.
    if (const HWND view = ChildViewWindow()) ::PostMessage(view, message, wParam, 0);
}

BOOL CRadarDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_strTitle);
    // A command of 0 means that this radar has no such button. Layout() skips hidden buttons, so
    // no gap is left.
    if (!m_nSettingsCommand)
        if (CWnd* button = GetDlgItem(sweepview::kIdSettings)) button->ShowWindow(SW_HIDE);
    if (!m_nSwitchCommand)
        if (CWnd* button = GetDlgItem(sweepview::kIdSwitch)) button->ShowWindow(SW_HIDE);
    // The font belongs to the object, not the window, so one already made is used again if the
    // dialog is created a second time.
    if (!m_font.GetSafeHandle()) {
        LOGFONT lf{};
        lf.lfHeight = kListFontHeight;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "宋体");
        m_font.CreateFontIndirect(&lf);
    }
    CFont* font = m_font.GetSafeHandle() ? &m_font : nullptr;
    if (m_grid.Create(CRect(0, 0, 100, 100), this, sweepview::kIdNotices)) {
        m_grid.SetStyle(kGridStyle);
        m_grid.m_GridModule.SetTextFontHead(font);
        m_grid.m_GridModule.SetTextFontCell(font);
        m_grid.m_crBack = g_MyUiColor[0];
        m_grid.m_crText = g_MyUiColor[10];
        m_grid.m_crLine = g_MyUiColor[6];
        // Each column as wide as its widest text and title, and a little room.
        CClientDC dc(this);
        // Text is measured in the font the grid draws with; in another font the widths would not
        // fit.
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        for (int i = 0; i < sweepview::kNoticeColumnCount; ++i) {
            const auto column = static_cast<sweepview::NoticeColumn>(i);
            const int width = std::max(dc.GetTextExtent(sweepview::NoticeColumnSample(column)).cx,
                                       dc.GetTextExtent(sweepview::NoticeColumnTitle(column)).cx);
            // Figures right, the rest left.
            const CString title = column == sweepview::NoticeColumn::What
                                      ? m_strWhatTitle
                                      : CString(sweepview::NoticeColumnTitle(column));
            m_grid.InsertColumn(i, title, column == sweepview::NoticeColumn::Figure ? 2u : 1u,
                                width + kColumnPadding);
        }
        if (old) dc.SelectObject(old);
        // Hidden until Refill() finds rows to show.
        m_grid.ShowWindow(SW_HIDE);
    }
    CRect client;
    GetClientRect(&client);
    // The grid was just created with a placeholder size of 100 x 100, so it and the buttons are
    // placed now.
    Layout(client.Width(), client.Height());
    Refresh();
    return TRUE;
}

void CRadarDlg::Layout(int cx, int cy) {
    m_rcList = CRect(0, 0, cx, std::max(0, cy - kBandHeight));
    if (m_grid.GetSafeHwnd()) m_grid.MoveWindow(&m_rcList, TRUE);
    // The buttons from the right: 清空, 关闭/打开, 设置.
    int right = cx - kButtonGap;
    // In a client 500 wide, right starts at 492: the first button spans 408 to 492, the next 316
    // to 400, the third 224 to 308. Each lies (34 - 24) / 2 = 5 below the top of the band.
    const int top = m_rcList.bottom + (kBandHeight - kButtonHeight) / 2;
    for (UINT id : {sweepview::kIdClear, sweepview::kIdSwitch, sweepview::kIdSettings}) {
        CWnd* button = GetDlgItem(id);
        // Its own visible style: the window itself may not show yet.
        if (!button || !(button->GetStyle() & WS_VISIBLE)) continue;
        button->MoveWindow(right - kButtonWidth, top, kButtonWidth, kButtonHeight, TRUE);
        right -= kButtonWidth + kButtonGap;
    }
    Invalidate(FALSE);
}

void CRadarDlg::OnSize(UINT nType, int cx, int cy) {
    CDialog::OnSize(nType, cx, cy);
    // Minimising reports a size of 0 x 0; skipping it keeps the last layout.
    if (cx > 0 && cy > 0 && ::IsWindow(m_hWnd)) Layout(cx, cy);
}

// OnPaint() fills the band and the empty list's area, and the grid covers the rest, so erasing
// first would only add flicker.
BOOL CRadarDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CRadarDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const COLORREF back = g_MyUiColor[0];
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    if (m_notices.Empty()) {
        // The note in the list's place: what the radar watches and that nothing came yet.
        dc.FillSolidRect(&m_rcList, back);
        CRect note = m_rcList;
        note.DeflateRect(16, 16);
        dc.SetTextColor(g_MyUiColor[10]);
        CRect measured = note;
        const CString text = ShownNote();
        // DT_CALCRECT draws nothing and sets the rectangle to the size of the wrapped text. In an
        // area 200 high, 40 of text moves the top down by 80; text taller than the area starts at
        // its top.
        dc.DrawText(text, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
        note.top += std::max(0, (note.Height() - measured.Height()) / 2);
        dc.DrawText(text, &note, DT_CENTER | DT_WORDBREAK);
    }
    CRect band(0, m_rcList.bottom, client.right, client.bottom);
    dc.FillSolidRect(&band, back);
    dc.FillSolidRect(CRect(0, band.top, client.right, band.top + 1), g_MyUiColor[6]);
    char count[48];
    std::snprintf(count, sizeof count, "共%d条", static_cast<int>(m_notices.Size()));
    dc.SetTextColor(g_MyUiColor[10]);
    CRect text(kButtonGap, band.top, band.right / 2, band.bottom);
    dc.DrawText(count, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
}

// Only hides the window, so it comes back as it was left; the destructor is what destroys it.
void CRadarDlg::OnClose() {
    ShowWindow(SW_HIDE);
}

// Enter opens the current row. The base class is not called, since it would end the dialog.
void CRadarDlg::OnOK() {
    if (!m_notices.Empty()) OpenRow(m_grid.m_nCurRow);
}

void CRadarDlg::OnCancel() {
    ShowWindow(SW_HIDE);
}

BOOL CRadarDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case sweepview::kIdSettings:
                PostToChildView(WM_COMMAND, m_nSettingsCommand);
                return TRUE;
            case sweepview::kIdSwitch:
                PostToChildView(WM_COMMAND, m_nSwitchCommand);
                return TRUE;
            case sweepview::kIdClear:
                ClearNotices();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRadarDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || hdr->idFrom != sweepview::kIdNotices) return CDialog::OnNotify(wParam, lParam, pResult);
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
    // The fields change meaning with the code: in a text request C is the row and A the column, in
    // an activation A is the row. A cell outside the notices or columns is left as the grid sent
    // it.
    if (hdr->code == kGridCellText) {
        if (n->C >= 0 && n->C < static_cast<int>(m_notices.Size()) && n->A >= 0 &&
            n->A < sweepview::kNoticeColumnCount) {
            const sweepview::RadarNotices::Cell cell = sweepview::RadarNotices::CellOf(
                m_notices.At(static_cast<size_t>(n->C)), static_cast<sweepview::NoticeColumn>(n->A));
            platform::CopyGbkFieldText(n->text, sizeof n->text, cell.text.GetString(),
                                       static_cast<size_t>(cell.text.GetLength()));
            n->crText = cell.colour;
        }
    } else if (hdr->code == kGridRowActivate) {
        OpenRow(n->A);
    }
    if (pResult) *pResult = 0;
    return TRUE;
}

// ---- CRadar ----------------------------------------------------------------------------------

CChildView* CRadar::m_pChildView = nullptr;

const char* CRadar::KindText(int index) {
    return index >= 0 && index < kKindCount ? kRadarKindTexts[index] : "";
}

CRadar::CRadar() : m_nRequestID(g_MyGetControlID()), m_feed(datalink::MoveFields()) {
    // A copy of the feed's id, which RadarReply() compares with the id of a reply.
    m_nQuoteTableID = static_cast<int>(m_feed.DataId());
    sweepview::InstallSessionHooks();
}

CRadar::~CRadar() {
    delete m_pRadarDlg;
}

// Can be called again: the dialog is created and the settings are read once, while the view and
// the callbacks are set each time.
void CRadar::InitDialog(CChildView* pChildView) {
    m_pChildView = pChildView;
    if (!m_pRadarDlg) {
        m_pRadarDlg = new CRadarDlg("市场雷达", kCmdRadarSettings, kCmdRadarSwitch);
        m_pRadarDlg->m_strSwitchName = "雷达";
    }
    // The callbacks may hold this, because the radar owns the dialog and deletes it in its
    // destructor.
    m_pRadarDlg->m_fnOn = [this] { return m_bOn != 0; };
    m_pRadarDlg->m_fnNote = [this] { return EmptyNote(); };
    if (!m_bSettingsRead) {
        m_saved = sweepview::LoadMarketRadarSettings();
        m_bSettingsRead = true;
        m_bOn = m_saved.on;
        m_dwCondition = m_dwPendingCondition = m_saved.watched;
    }
    // A radar stored as on asks at once only when the session is connected. Otherwise m_bRequested
    // stays as it is and a later SendData() has to make the request.
    if (m_bOn && ConnectedSession()) SendData();
    StateShown(m_pRadarDlg);
}

// Does not set m_bOn but stores and shows it, so the switch has to be set before the call. The
// same holds for RemoveData().
void CRadar::SendData() {
    CClientSocket* session = ConnectedSession();
    m_bRequested = session && m_feed.Request(session, kAShares) ? 1 : 0;
    KeepSettings();
    StateShown(m_pRadarDlg);
}

void CRadar::RemoveData() {
    if (m_bRequested) m_feed.Cancel(Session());
    m_bRequested = 0;
    // Moves made while it was off are no moves it saw: the next push only sets each stock's state.
    m_rules.Reset();
    KeepSettings();
    StateShown(m_pRadarDlg);
}

// The pending choice takes effect here. No new request is needed, as the feed asks for the same A
// shares whichever kinds are chosen.
void CRadar::SetCondition() {
    m_dwCondition = m_dwPendingCondition;
    KeepSettings();
    StateShown(m_pRadarDlg);
}

void CRadar::ShowRadarDlg() {
    if (m_pRadarDlg) m_pRadarDlg->ShowList();
}

void CRadar::ReceiveQuoteTableData() {
    // Counted before the feed looks at it, so replies it does not take are in the number too.
    ++m_nQuoteTableReceived;
    if (!m_feed.TakeReply(Session())) return;
    const datalink::MoveColumns columns(m_feed);
    std::vector<sweepview::RadarNotice> notices;
    // The stocks whose quote moved since the last push, each compared with its push before.
    for (size_t row : m_feed.TakeChanged()) {
        const std::optional<datalink::StockQuote> quote = columns.QuoteOfRow(row);
        if (!quote) continue;
        m_events.clear();
        // The rules see each changed quote whatever kinds are chosen, which keeps their state per
        // stock current; the choice filters only the events that come out.
        m_rules.Observe(*quote, m_events);
        for (const datalink::MoveEvent& e : m_events) {
            for (int k = 0; k < kKindCount; ++k) {
                // LimitUp has index 4, for example, so its event becomes a notice only when
                // m_dwCondition contains 0x10.
                if (kRadarKinds[k] != e.kind || !(m_dwCondition & (1u << k))) continue;
                notices.push_back({e.time, e.stockId, kRadarKindTexts[k], datalink::MoveFigureText(e),
                                   datalink::IsUpMove(e.kind)});
            }
        }
    }
    if (m_pRadarDlg) m_pRadarDlg->AddNotices(notices);
}

void CRadar::ReceiveData() {
    // The radar asks nothing on this id; a reply on it is counted only.
    ++m_nReceived;
}

CString CRadar::EmptyNote() const {
    if (!m_bOn) return "市场雷达已关闭。\n点「打开」监视全部A股的异动，点「设置」选择监视的异动。";
    const CString kinds = KindList(m_dwCondition);
    if (kinds.IsEmpty()) return "市场雷达没有监视任何异动。\n点「设置」选择监视的异动。";
    CString note = "暂无异动。\n市场雷达正在监视全部A股的：" + kinds + "。";
    if (!m_bRequested) note += "\n连接行情服务器后开始监视。";
    return note;
}

// Until the stored settings are read the members hold mere defaults, and writing those would
// overwrite the user's. A failed save leaves m_saved as it was, so the next call tries again.
void CRadar::KeepSettings() {
    if (!m_bSettingsRead) return;
    const sweepview::MarketRadarSettings now{m_bOn ? 1 : 0, m_dwCondition};
    if (now == m_saved) return;
    if (sweepview::SaveMarketRadarSettings(now)) m_saved = now;
}

// ---- CUserRadar ------------------------------------------------------------------------------

CChildView* CUserRadar::m_pChildView = nullptr;

CUserRadar::CUserRadar() : m_feed(AlertFields()) {
    // Here the request id is the feed's own, unlike in CRadar, where that one is m_nQuoteTableID.
    m_nRequestID = static_cast<int>(m_feed.DataId());
    sweepview::InstallSessionHooks();
}

CUserRadar::~CUserRadar() {
    delete m_pRadarDlg;
}

void CUserRadar::InitDialog(CChildView* pChildView) {
    m_pChildView = pChildView;
    if (!m_pRadarDlg) {
        m_pRadarDlg = new CRadarDlg("条件预警", kCmdUserRadarSettings, kCmdUserRadarSwitch);
        m_pRadarDlg->m_strSwitchName = "预警";
        m_pRadarDlg->m_strWhatTitle = "预警";
    }
    m_pRadarDlg->m_fnOn = [this] { return m_bOn != 0; };
    m_pRadarDlg->m_fnNote = [this] { return EmptyNote(); };
    if (!m_bSettingsRead) {
        m_saved = sweepview::LoadUserAlertSettings();
        m_bSettingsRead = true;
        m_bOn = m_saved.on;
        m_arrCondition = m_saved.conditions;
        // m_arrCondition is the list that gets edited, m_active the copy the rules work with. They
        // start out equal, and UpdateCondition() brings them together again.
        m_active = m_arrCondition;
        m_nActiveConditions = m_active.size();
    }
    if (m_bOn && ConnectedSession()) SendData();
    StateShown(m_pRadarDlg);
}

// Quotes are requested by type of stock, not by stock: two stocks of one type add the same bits.
// Conditions without bits and stocks not found in the table add nothing, so the result can be 0
// although conditions exist.
DWORD CUserRadar::WatchedMask() const {
    DWORD mask = 0;
    for (const UserRadarCondition& c : m_active) {
        if (!c.nBits) continue;
        if (const CStock* stock = g_MyGetStock(c.lStockID)) mask |= stock->m_dwType;
    }
    return mask;
}

// The first match counts. The pointer goes into m_active and holds only until that list is
// replaced.
const UserRadarCondition* CUserRadar::ActiveCondition(LONG lStockID) const {
    for (const UserRadarCondition& c : m_active)
        if (c.lStockID == lStockID) return &c;
    return nullptr;
}

void CUserRadar::SendData() {
    CClientSocket* session = ConnectedSession();
    const DWORD mask = WatchedMask();
    if (mask == 0) {
        // No stock with a condition: nothing to ask for.
        if (m_bRequested) m_feed.Cancel(Session());
        m_bRequested = 0;
    } else {
        m_bRequested = session && m_feed.Request(session, mask) ? 1 : 0;
    }
    KeepSettings();
    StateShown(m_pRadarDlg);
}

void CUserRadar::RemoveData() {
    if (m_bRequested) m_feed.Cancel(Session());
    m_bRequested = 0;
    m_rules.Reset();
    KeepSettings();
    StateShown(m_pRadarDlg);
}

// Takes over the edited list but asks the server for nothing; a SendData() after it works out the
// mask from the new list.
void CUserRadar::UpdateCondition() {
    m_active = m_arrCondition;
    m_nActiveConditions = m_active.size();
    KeepSettings();
    StateShown(m_pRadarDlg);
}

void CUserRadar::ShowRadarDlg() {
    if (m_pRadarDlg) m_pRadarDlg->ShowList();
}

void CUserRadar::ReceiveData(LONG lTime) {
    ++m_nReceived;
    m_lLastTime = lTime;
    if (!m_feed.TakeReply(Session())) return;
    const datalink::MoveColumns columns(m_feed);
    // One lookup serves all rows of the push, as they share the same columns.
    const int change = m_feed.Column(kChangeField);
    std::vector<sweepview::RadarNotice> notices;
    for (size_t row : m_feed.TakeChanged()) {
        const UserRadarCondition* condition = ActiveCondition(m_feed.IdAt(row));
        // The request covers whole types, so rows of stocks without a condition arrive as well and
        // are passed over before a quote is built.
        if (!condition || !condition->nBits) continue;
        if (const std::optional<datalink::StockQuote> quote = columns.QuoteOfRow(row))
            m_rules.Observe(*condition, *quote, m_feed.Value(row, change), notices);
    }
    if (notices.empty() || !m_pRadarDlg) return;
    m_pRadarDlg->AddNotices(notices);
    // An alert is for the user to see: its list comes up, without taking the keyboard.
    m_pRadarDlg->ShowQuietly();
}

CString CUserRadar::EmptyNote() const {
    if (!m_bOn) return "条件预警已关闭。\n点「打开」开始按设置的条件预警。";
    size_t stocks = 0;
    for (const UserRadarCondition& c : m_active) stocks += c.nBits ? 1 : 0;
    if (stocks == 0) return "还没有预警条件。\n在分时图上点右键，选「设置条件预警」为该股设置条件。";
    CString note;
    note.Format("暂无预警。\n正在按条件监视%d只股票。", static_cast<int>(stocks));
    if (!m_bRequested) note += "\n连接行情服务器后开始监视。";
    return note;
}

void CUserRadar::KeepSettings() {
    if (!m_bSettingsRead) return;
    // Stores m_active, not m_arrCondition, so edits that UpdateCondition() has not taken over are
    // not written.
    const sweepview::UserAlertSettings now{m_bOn ? 1 : 0, m_active};
    if (now == m_saved) return;
    if (sweepview::SaveUserAlertSettings(now)) m_saved = now;
}

// Reads the edited list, so a change shows before UpdateCondition(). Bit 0x1 makes fValue[0] the
// upper limit and 0x10 makes fValue[1] the lower: with nBits 0x10 the result is 1, the upper 0 and
// the lower fValue[1]. Without a match both are 0 and so is the result; either pointer may be
// null.
int CUserRadar::GetUpDownPric(LONG lStockID, float* pUpper, float* pLower) const {
    float upper = 0;
    float lower = 0;
    int found = 0;
    for (const UserRadarCondition& c : m_arrCondition) {
        if (c.lStockID != lStockID) continue;
        if (c.nBits & 0x1) upper = c.fValue[0];
        if (c.nBits & 0x10) lower = c.fValue[1];
        found = (c.nBits & 0x11) ? 1 : 0;
        break;
    }
    if (pUpper) *pUpper = upper;
    if (pLower) *pLower = lower;
    return found;
}

namespace sweepview {

// Starts from the hooks now in force and replaces only the radars' entries, so the others stay.
// Both constructors call it, and a repeat sets the same functions again.
void InstallSessionHooks() {
    datalink::SessionHooks hooks = datalink::GetSessionHooks();
    hooks.radar = &RadarReply;
    hooks.userRadar = &UserRadarReply;
    hooks.radarTime = &RadarTime;
    datalink::SetSessionHooks(hooks);
}

}  // namespace sweepview
