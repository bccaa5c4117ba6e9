/*
 * Shows the news records or the trade diary of a stock as a list, and in its place the content of
 * a chosen record: text files in a rich edit, diary pages in a browser. The bar and its floating
 * window each own a set of these controls; m_pView names the set in use. m_mainType and m_dataType
 * select the record vector, and the list asks for its row texts while drawing. Rows run against
 * the vector's order, so row and index are converted wherever they meet. A text file not yet on
 * disk is queued for download and opened when its completion message arrives.
 */
#include "src/newsmarks/MainInfoBar.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/newsmarks/DlgTradelog.h"
#include "src/newsmarks/MineFloatDlg.h"
#include "src/newsmarks/NewsmarksModule.h"
#include "src/newsmarks/SkinScroll.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/webhost/MyWebBrowser2.h"
#include "platform/afx/Frame.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/MessageBox.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Process.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

IMPLEMENT_DYNAMIC(CMainInfoBar, CWnd)

namespace {

constexpr UINT kMsgDownloadDone = 7024;

void MakeButtonFont(CFont& font) {
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "HelveticaNeueLT Pro 55 Roman");
}

// The stock a caption names: the stock of the id, or for a Shanghai index (or an unknown id) the
// stock one market higher.
CStock* DisplayStock(LONG id) {
    CStock* stock = g_MyGetStock(id);
    if (!stock || (stock->m_cMarket == 0 && stock->IsIndex())) {
        // Id 1 tries 1000001. If that stock does not exist either, the first result is returned,
        // which may be null.
        if (CStock* other = g_MyGetStock(id + 1000000)) return other;
    }
    return stock;
}

CWnd* MainFrame() {
    // The pointer alone is not enough, as the frame's window may not exist; callers skip their
    // work on null.
    return g_Skinshell && ::IsWindow(g_Skinshell->GetSafeHwnd()) ? g_Skinshell : nullptr;
}

void InvalidateMainFrame() {
    if (CWnd* frame = MainFrame()) frame->InvalidateRect(nullptr, TRUE);
}

// The trade-log list's count after a change of the diary.
void UpdateLogCount(CMainInfoBar* bar) {
    if (bar->m_mainType != 1 || !bar->m_pMineData || !bar->m_pView || !bar->m_pView->pList) return;
    // The virtual list knows only a count, so it must be told whenever the diary grows or shrinks.
    // Unlike SyncListCount, this does not move the selection to the top row.
    bar->m_pView->pList->SetItemCount(static_cast<int>(bar->m_pMineData->m_logRecords.size()));
    bar->m_pView->pList->Invalidate();
}

int SelectedItem(CListCtrl* list) {
    // -1 stands for no list, no window and no selection alike, so callers need a single test.
    if (!list || !list->GetSafeHwnd()) return -1;
    POSITION pos = list->GetFirstSelectedItemPosition();
    return pos ? list->GetNextSelectedItem(pos) : -1;
}

// The item becomes the only selected and focused one.
void ChooseItem(CListCtrl* list, int item) {
    // Item -1 addresses all rows: the old selection and focus are cleared before the new row gets
    // them.
    list->SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    list->SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void SelectItem(CListCtrl* list, int item) {
    ChooseItem(list, item);
    list->EnsureVisible(item, FALSE);
}

CWnd* FrameOrSelf(CWnd* wnd) {
    // Moving, showing and hiding are done on the scroll frame of a control where it has one,
    // otherwise on the control itself.
    CWnd* frame = g_GetSkinScrollFrame(wnd);
    return frame ? frame : wnd;
}

}  // namespace

// ---- MINE_BAR_BUTTON ----

COLORREF MINE_BAR_BUTTON::CurrentColor() const {
    // Dimming changes the colour only. ReleaseButtons still calls the handler, so each dimmed
    // command has to cope with an empty list itself.
    if (pfnIsDim && pBar && pfnIsDim(pBar) && pDimColor) return *pDimColor;
    return textColor;
}

void MINE_BAR_BUTTON::Draw(CDC* dc) {
    // RestoreDC at the end takes the font and the local pen out of the context before the pen is
    // destroyed.
    const int saved = dc->SaveDC();
    CRect rc(rect);
    dc->FillSolidRect(&rc, backColor);
    dc->SelectObject(&font);
    const COLORREF color = CurrentColor();
    CPen pen(PS_SOLID, 1, color);
    dc->SelectObject(&pen);
    dc->MoveTo(rc.left, rc.top);
    // The right and bottom edges of a RECT lie outside it, so the frame is drawn one pixel further
    // in. Four lines back to the start close it.
    dc->LineTo(rc.right - 1, rc.top);
    dc->LineTo(rc.right - 1, rc.bottom - 1);
    dc->LineTo(rc.left, rc.bottom - 1);
    dc->LineTo(rc.left, rc.top);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(color);
    CRect text = rc;
    if (pressed) text.OffsetRect(1, 1);
    dc->DrawText(caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc->RestoreDC(saved);
}

void MINE_BAR_BUTTON::Redraw() {
    // pHost is null until LayoutButtons has placed the button, so a redraw before that does
    // nothing.
    if (!pHost || !pHost->GetSafeHwnd()) return;
    CWnd* parent = pHost->GetParent();
    if (parent && !parent->IsWindowVisible()) return;
    CClientDC dc(pHost);
    CMemDC mem(&dc, CRect(rect));
    Draw(&mem);
}

// ---- CInfoMineListCtrl ----

BOOL CInfoMineListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
    // The one column gets the whole width less 2 pixels here; OnSize corrects it with each new
    // size.
    InsertColumn(0, "日期", LVCFMT_LEFT, rect.right - rect.left - 2);
    return TRUE;
}

CString CInfoMineListCtrl::ItemText(int item) const {
    if (!m_pBar) return CString();
    const std::vector<MINE_INDEX_RECORD>* list = m_pBar->get_CurRecord();
    if (!list) return CString();
    const int n = static_cast<int>(list->size());
    MINE_INDEX_RECORD r{};
    // Row 0 shows the last record: with 5 records, row 0 reads index 4 and row 4 reads index 0. A
    // row outside the vector keeps the zeroed record and is shown with zeros for its date.
    if (item >= 0 && item < n) r = (*list)[static_cast<size_t>(n - 1 - item)];
    // A title may fill its field without a closing zero. The zeroed buffer supplies one as long as
    // the field stays below 129 bytes.
    char title[129] = {};
    std::memcpy(title, r.title, sizeof r.title);
    char text[149];
    // With a data type set, pub_date 20240315 becomes 2024-03-15. The other form adds the time
    // without seconds: pub_time 93005 becomes 09:30.
    if (m_pBar->get_data_type() != 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d     %s", r.pub_date / 10000, r.pub_date / 100 % 100,
                      r.pub_date % 100, title);
    else
        std::snprintf(text, sizeof text, "%02d-%02d-%02d %02d:%02d     %s", r.pub_date / 10000,
                      r.pub_date / 100 % 100, r.pub_date % 100, r.pub_time / 10000, r.pub_time / 100 % 100,
                      title);
    return text;
}

LRESULT CInfoMineListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Only dragging the thumb is handled here; arrows, page clicks and the wheel keep the list's
    // own behaviour.
    const UINT code = LOWORD(wParam);
    if ((message != WM_VSCROLL && message != WM_HSCROLL) ||
        (code != SB_THUMBTRACK && code != SB_THUMBPOSITION))
        return CListCtrl::WindowProc(message, wParam, lParam);
    const bool vertical = message == WM_VSCROLL;
    const int bar = vertical ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, &si);
    const int thumb = platform::ui::ThumbPosition(m_hWnd, bar, wParam);
    CRect client;
    GetClientRect(&client);
    // The content's extent in pixels, over max + 1 scroll units. A report list scrolls rows: its
    // extent is its rows' height (the client extent over the page would count the part row at
    // the bottom in every row, and a long drag would land rows past the thumb).
    const long long units = static_cast<long long>(si.nMax) + 1;
    const int clientExtent = vertical ? client.Height() : client.Width();
    // First estimate, used for horizontal scrolling and for lists without a measurable row: 100
    // units, a page of 10 and 200 pixels of client give 2000 pixels. A page of 0 falls back to the
    // client extent.
    long long extent = si.nPage ? units * clientExtent / si.nPage : clientExtent;
    CRect row;
    if (vertical && (GetStyle() & LVS_TYPEMASK) == LVS_REPORT && GetItemCount() > 0 &&
        GetItemRect(GetTopIndex(), &row, LVIR_BOUNDS) && row.Height() > 0)
        extent = units * row.Height();
    // The distance moved in units becomes pixels: from position 10 to 15, with 100 units over 1800
    // pixels (rows of 18), is 5 * 1800 / 100 = 90 pixels, exactly 5 rows.
    const long long pixels = units > 0 ? (static_cast<long long>(thumb) - si.nPos) * extent / units : 0;
    // The product is computed in 64 bits and clamped, because CSize holds int.
    const int by = static_cast<int>(std::clamp<long long>(pixels, INT_MIN, INT_MAX));
    Scroll(vertical ? CSize(0, by) : CSize(by, 0));
    // The message ends here; passed on, the list would scroll a second time.
    return 1;
}

BOOL CInfoMineListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The list answers its own notifications before the parent sees them, so it behaves the same
    // in the bar and in the floating window.
    if (message == WM_NOTIFY && lParam) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            if ((info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0) {
                const CString text = ItemText(info->item.iItem);
                // The text goes into the buffer the control supplied; a longer one is cut to
                // cchTextMax, closing zero included.
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s",
                              text.GetString());
            }
            if (pResult) *pResult = 0;
            return TRUE;
        }
        if (hdr->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            LRESULT r = CDRF_DODEFAULT;
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
                // Without this answer the control sends no per-item stage, and the colours below
                // would not be applied.
                r = CDRF_NOTIFYITEMDRAW;
            } else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // The colours are read from the table at every draw, so a changed colour scheme
                // needs only a repaint for the rows.
                cd->clrText = g_MyUiColor[18];
                cd->clrTextBk = g_MyUiColor[17];
                r = CDRF_NOTIFYITEMDRAW;
            }
            if (pResult) *pResult = r;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CInfoMineListCtrl::OnLButtonDblClk(UINT, CPoint) {
    OpenSelected();
}

void CInfoMineListCtrl::OnSize(UINT nType, int cx, int cy) {
    CListCtrl::OnSize(nType, cx, cy);
    if (!GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    // With a client width of 300 the column becomes 296 when the rows overflow the page and 281
    // when they fit.
    const int width = GetItemCount() > GetCountPerPage() ? rc.Width() - 4 : rc.Width() - 19;
    SetColumnWidth(0, static_cast<short>(width));
    // Comes after the width change, which can bring the horizontal bar back.
    ShowScrollBar(SB_HORZ, FALSE);
    Invalidate(TRUE);
}

void CInfoMineListCtrl::OpenSelected() {
    const int item = SelectedItem(this);
    if (item < 0 || !m_pBar) return;
    const std::vector<MINE_INDEX_RECORD>* list = m_pBar->get_CurRecord();
    if (!list) return;
    MINE_INDEX_RECORD copy{};
    {
        // The record is copied under the lock and the lock is released before OnShowContext, which
        // may read a file or start the browser.
        std::lock_guard<std::mutex> guard(m_pBar->m_lock);
        const int n = static_cast<int>(list->size());
        if (item >= n) return;
        copy = (*list)[static_cast<size_t>(n - 1 - item)];
    }
    m_pBar->OnShowContext(copy);
}

BOOL CInfoMineListCtrl::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_RETURN || !m_pBar || !m_pBar->GetCurrentMineData())
        return CListCtrl::PreTranslateMessage(pMsg);
    const int item = SelectedItem(this);
    // TRUE swallows the key: Return without a selected row does nothing.
    if (item < 0) return TRUE;
    if (m_pBar->get_main_type() != 0) return TRUE;  // the diary opens by the view button
    const std::vector<MINE_INDEX_RECORD>* list = m_pBar->get_CurRecord();
    const int n = list ? static_cast<int>(list->size()) : 0;
    // The row may lie past the end if the vector has become shorter than the list's count; the key
    // then takes its normal way.
    if (item >= n) return FALSE;
    m_pBar->OnShowContext((*list)[static_cast<size_t>(n - 1 - item)]);
    return TRUE;
}

// ---- CMainInfoBar ----

CMainInfoBar::CMainInfoBar() {
    // Charset 134 is GB2312. The lists receive only the font's handle, so this member must live as
    // long as they do.
    m_listFont.CreateFont(-14, 0, 0, 0, 400, FALSE, FALSE, FALSE, 134, 3, 2, 1, 2, "宋体");
    m_captionFont.CreateFont(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH,
                             "HelveticaNeueLT Pro 55 Roman");
    create_embededBtn();
}

CMainInfoBar::~CMainInfoBar() {
    // The global link is cleared before anything is taken apart, so nobody reaches a
    // half-destroyed bar through it. The floating window goes next, while the bar it points to
    // still exists, and the buttons last, as the views refer to them.
    if (g_pMineBarLink == this) g_pMineBarLink = nullptr;
    if (m_pFloatDlg) {
        if (m_pFloatDlg->GetSafeHwnd()) m_pFloatDlg->DestroyWindow();
        delete m_pFloatDlg;
    }
    if (GetSafeHwnd()) DestroyWindow();
    DestroyViewSet(m_view);
    clear_embededbtn();
}

void CMainInfoBar::create_embededBtn() {
    struct Row {
        std::vector<MINE_BAR_BUTTON*>* into;
        const char* caption;
        void (*click)(CMainInfoBar*);
        bool (*dim)(CMainInfoBar*);
    };
    // LayoutButtons places each group from the right edge leftwards, so the first row of a group
    // is its rightmost button. The last field, where set, decides when a button is drawn dim.
    const Row rows[] = {
        {&m_mineButtons, "关闭", OnCloseButton, nullptr},
        {&m_mineButtons, "查看", OnViewButton, IsRecordListEmpty},
        {&m_mineButtons, "浮动", OnFloatButton, nullptr},
        {&m_logButtons, "关闭", OnCloseButton, nullptr},
        {&m_logButtons, "浮动", OnFloatButton, nullptr},
        {&m_logButtons, "清空", OnClearLogButton, IsRecordListEmpty},
        {&m_logButtons, "删除", OnDeleteLogButton, IsRecordListEmpty},
        {&m_logButtons, "修改", OnModifyLogButton, IsRecordListEmpty},
        {&m_logButtons, "撰写", OnWriteLogButton, nullptr},
        {&m_logButtons, "查看", OnViewButton, IsRecordListEmpty},
    };
    for (const Row& row : rows) {
        auto* b = new MINE_BAR_BUTTON;
        b->pBar = this;
        MakeButtonFont(b->font);
        // The address is stored rather than the colour, so a change of the scheme reaches the
        // buttons without rebuilding them.
        b->pDimColor = &g_MyUiColor[12];
        std::snprintf(b->caption, sizeof b->caption, "%s", row.caption);
        b->pfnClick = row.click;
        b->pfnIsDim = row.dim;
        row.into->push_back(b);
    }
}

void CMainInfoBar::clear_embededbtn() {
    for (auto* v : {&m_mineButtons, &m_logButtons}) {
        for (MINE_BAR_BUTTON* b : *v) delete b;
        // The view sets point to the vectors, not to the buttons; an emptied vector leaves a later
        // walk nothing to touch.
        v->clear();
    }
}

bool CMainInfoBar::IsBarShown() {
    // The flag alone does not count as shown: the window must exist, be visible and have a client
    // area that is not empty.
    if (!m_bShown || !GetSafeHwnd() || !IsWindowVisible()) return false;
    CRect rc;
    GetClientRect(&rc);
    return !rc.IsRectEmpty();
}

const std::vector<MINE_INDEX_RECORD>* CMainInfoBar::get_CurRecord() const {
    if (!m_pMineData) return nullptr;
    // The diary takes precedence: m_dataType matters only while m_mainType is 0. The pointer leads
    // into m_pMineData and is valid only as long as that object.
    if (m_mainType != 0) return &m_pMineData->m_logRecords;
    return m_dataType != 0 ? &m_pMineData->m_hisRecords : &m_pMineData->m_realRecords;
}

int CMainInfoBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Images 1 pixel wide and 20 high give the report list its row height. The image list has to
    // exist before CreateViewSet attaches it.
    m_imageList.Create(1, 20, ILC_COLOR32 | ILC_MASK, 2, 0);
    CreateViewSet(m_view, this);
    m_pView = &m_view;
    g_pMineBarLink = this;
    // The floating window: made once, hidden, 700 x 500 in the middle of the screen.
    {
        newsmarks::CModuleResources resources;
        m_pFloatDlg = new CmyMineFloatDlg(nullptr);
        m_pFloatDlg->m_pBar = this;
        // If creation fails the object stays without a window; ActiveHost and ToggleFloating test
        // for that and keep to the bar.
        if (m_pFloatDlg->Create(newsmarks::IDD_MINEFLOAT, nullptr)) {
            m_pFloatDlg->MoveWindow(0, 0, 700, 500);
            m_pFloatDlg->CenterWindow();
        }
    }
    return 0;
}

void CMainInfoBar::CreateViewSet(MINE_VIEW_SET& set, CWnd* host) {
    set.pList = new CInfoMineListCtrl;
    // LVS_OWNERDATA makes the list store no rows: it holds a count and asks for texts.
    // LVS_SHOWSELALWAYS keeps the chosen row visible when the focus is elsewhere.
    set.pList->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                          LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOCOLUMNHEADER,
                      CRect(0, 0, 0, 0), host, kListId);
    set.pList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_listFont.GetSafeHandle()), 0);
    set.pList->SetExtendedStyle(LVS_EX_FULLROWSELECT);
    set.pList->SetBkColor(g_MyUiColor[17]);
    g_AttachSkinScroll(set.pList);
    set.pList->SetImageList(&m_imageList, LVSIL_SMALL);
    set.pList->SetTextColor(RGB(200, 200, 200));
    // Until this is set ItemText returns an empty text, so the list can already be asked to draw.
    set.pList->m_pBar = this;

    // The browser is made when a trade-log page is first shown (BrowserOf): until then it would
    // be a blank page of no size, and a web page costs its web process work at start-up.

    set.pText = new CRichEditCtrlEx;
    set.pText->Create(
        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
        CRect(0, 0, 0, 0), host, kTextId);
    set.pText->SetWindowText("");
    g_AttachSkinScroll(set.pText);
    // The text stands 140 twips in from both sides, at one and a half lines; the rest of the
    // paragraph format stays as the control has it.
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    set.pText->GetParaFormat(pf);
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_LINESPACING;
    pf.dxStartIndent = 140;
    pf.dxRightIndent = 140;
    pf.bLineSpacingRule = 1;
    set.pText->SetParaFormat(pf);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_CHARSET;
    // 15 twips are a pixel at 96 DPI, so this is 14 pixels or 10.5 points.
    cf.yHeight = 14 * 15;
    cf.bCharSet = 134;
    std::snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", "宋体");
    set.pText->SetDefaultCharFormat(cf);
    set.pText->SetColors(RGB(0, 0, 0), RGB(242, 242, 84));
}

CmyWebBrowser2* CMainInfoBar::BrowserOf(MINE_VIEW_SET& set, CWnd* host) {
    // Each set gets its own browser, made once as a child of the host passed first; the host must
    // therefore be the window the set belongs to. It starts with no size, and the caller moves it
    // into place.
    if (!set.pBrowser) {
        set.pBrowser = new CmyWebBrowser2;
        set.pBrowser->Create(nullptr, WS_CHILD, CRect(0, 0, 0, 0), host, kBrowserId);
        set.pBrowser->Navigate("about:blank");
        set.pBrowser->ShowWindow(SW_SHOW);
    }
    return set.pBrowser;
}

void CMainInfoBar::DestroyViewSet(MINE_VIEW_SET& set) {
    // The browser may never have been made; deleting null is allowed. Resetting the set leaves a
    // second call nothing to delete.
    delete set.pList;
    delete set.pText;
    delete set.pBrowser;
    set = MINE_VIEW_SET{};
}

CWnd* CMainInfoBar::ActiveHost() {
    if (m_bFloating && m_pFloatDlg && m_pFloatDlg->GetSafeHwnd()) return m_pFloatDlg;
    return this;
}

CRect CMainInfoBar::ContentRect(CWnd* host) {
    CRect rc;
    host->GetClientRect(&rc);
    rc.top += kCaptionHeight;
    // A host lower than the caption gets an empty content area rather than a negative height.
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CMainInfoBar::LayoutViewSet(MINE_VIEW_SET& set, CWnd* host) {
    // A size message that arrives before CreateViewSet finds no list and is ignored.
    if (!set.pList || !set.pList->GetSafeHwnd() || !host->GetSafeHwnd()) return;
    CRect client;
    host->GetClientRect(&client);
    // At height zero the last layout is kept.
    if (client.Height() == 0) return;
    const CRect content = ContentRect(host);
    FrameOrSelf(set.pList)->MoveWindow(&content);
    if (set.pText && set.pText->GetSafeHwnd()) FrameOrSelf(set.pText)->MoveWindow(&content);
    // The browser keeps the size it was given unless a trade-log page is shown.
    if (m_mainType != 0 && !FrameOrSelf(set.pList)->IsWindowVisible() && set.pBrowser &&
        set.pBrowser->GetSafeHwnd())
        set.pBrowser->MoveWindow(&content);
    // Both windows share the same button objects, so only the set in use may place them.
    if (&set == m_pView) LayoutButtons();
}

void CMainInfoBar::LayoutButtons() {
    if (!m_pView || !m_pView->pList || !m_pView->pList->GetSafeHwnd() || !m_pView->pButtons) return;
    CWnd* host = ActiveHost();
    CRect client;
    host->GetClientRect(&client);
    if (client.Height() == 0) return;
    int x = client.right - 8;
    for (MINE_BAR_BUTTON* b : *m_pView->pButtons) {
        // With a client width of 400 the first button spans 360 to 392 and the next 326 to 358, a
        // gap of 2 pixels between them.
        b->rect = RECT{x - 32, client.top + 3, x, client.top + 20};
        b->pHost = host;
        b->Redraw();
        x -= 32 + 2;
    }
}

void CMainInfoBar::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    LayoutViewSet(m_view, this);
    // Kept for update_data_from_MineData, which needs the width of the caption strip.
    GetClientRect(&m_rcClient);
}

CString CMainInfoBar::CaptionText() const {
    // The id is read through a pointer each time, so the caption names the stock that is current
    // when it is drawn.
    const LONG id = m_pMineData ? *m_pMineData->m_pStockId : -1;
    CStock* stock = DisplayStock(id);
    if (!stock) return "[] 没有相关品种";
    const CString name = stock->GetName();
    CString s;
    if (m_mainType != 0)
        s.Format("[%s]投资日记", name.GetString());
    else if (m_dataType != 0)
        s.Format("[%s]历史信息地雷", name.GetString());
    else
        s.Format("[%s]实时信息地雷", name.GetString());
    return s;
}

void CMainInfoBar::PaintCaption(CDC* dc, CWnd* host, MINE_VIEW_SET& set) {
    CRect client;
    host->GetClientRect(&client);
    CRect strip(0, 0, client.Width(), kCaptionHeight);
    CMemDC mem(dc, strip);
    mem.FillSolidRect(&strip, g_MyUiColor[19]);
    CFont* old = mem.SelectObject(&m_captionFont);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(g_MyUiColor[21]);
    const CString text = CaptionText();
    const CSize size = mem.GetTextExtent(text);
    mem.TextOut(5, (kCaptionHeight - size.cy) / 2, text);
    // The member font leaves the memory context before that context is destroyed.
    mem.SelectObject(old);
    if (set.pButtons) {
        // Drawn into the same off-screen strip as the text, so caption and buttons appear
        // together.
        for (MINE_BAR_BUTTON* b : *set.pButtons) b->Draw(&mem);
    }
}

void CMainInfoBar::OnPaint() {
    CPaintDC dc(this);
    PaintCaption(&dc, this, m_view);
}

BOOL CMainInfoBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CMainInfoBar::PressButtons(CPoint point) {
    if (!m_pView || !m_pView->pButtons) return;
    for (MINE_BAR_BUTTON* b : *m_pView->pButtons) {
        // Buttons not under the point are released in the same walk, so at most the one under it
        // looks pressed. Only a changed button is redrawn.
        const bool inside = CRect(b->rect).PtInRect(point) != FALSE;
        if (inside && !b->pressed) {
            b->pressed = 1;
            b->Redraw();
        } else if (!inside && b->pressed) {
            b->pressed = 0;
            b->Redraw();
        }
    }
}

void CMainInfoBar::ReleaseButtons(CPoint point) {
    if (!m_pView || !m_pView->pButtons) return;
    // A click may switch the mode (and the vector): walk a copy.
    const std::vector<MINE_BAR_BUTTON*> buttons = *m_pView->pButtons;
    for (MINE_BAR_BUTTON* b : buttons) {
        // The handler runs to its end, including any dialog it opens, before the pressed look is
        // cleared. The redraw then goes to the host LayoutButtons last assigned, which a click on
        // the float button changes.
        if (CRect(b->rect).PtInRect(point) && b->pfnClick) b->pfnClick(this);
        if (b->pressed) {
            b->pressed = 0;
            b->Redraw();
        }
    }
}

void CMainInfoBar::OnLButtonDown(UINT nFlags, CPoint point) {
    PressButtons(point);
    CWnd::OnLButtonDown(nFlags, point);
}

void CMainInfoBar::OnLButtonUp(UINT nFlags, CPoint point) {
    ReleaseButtons(point);
    CWnd::OnLButtonUp(nFlags, point);
}

void CMainInfoBar::ShowListOrContent(bool list) {
    // While the bar is switched off nothing is shown; show_mine_wnd therefore sets m_bShown before
    // it shows a window.
    if (!m_bShown || !m_pView || !m_pView->pList) return;
    MINE_VIEW_SET& set = *m_pView;
    CWnd* listFrame = FrameOrSelf(set.pList);
    CWnd* textFrame = FrameOrSelf(set.pText);
    if (list) {
        if (listFrame->IsWindowVisible() && set.pList->IsWindowVisible()) return;
        listFrame->ShowWindow(SW_SHOW);
        set.pList->ShowWindow(SW_SHOW);
        textFrame->ShowWindow(SW_HIDE);
        set.pText->ShowWindow(SW_HIDE);
        return;
    }
    listFrame->ShowWindow(SW_HIDE);
    if (m_mainType != 0) {
        textFrame->ShowWindow(SW_HIDE);
        set.pText->ShowWindow(SW_HIDE);
        CWnd* host = ActiveHost();
        const CRect content = ContentRect(host);
        CmyWebBrowser2* browser = BrowserOf(set, host);
        browser->MoveWindow(&content);
        // List, text and browser share one rectangle, so the browser has to be raised above the
        // others.
        browser->BringWindowToTop();
    } else {
        textFrame->ShowWindow(SW_SHOW);
        set.pText->ShowWindow(SW_SHOW);
        // Size zero takes the browser off the screen but keeps it for the next diary page.
        if (set.pBrowser) set.pBrowser->MoveWindow(0, 0, 0, 0);
    }
}

void CMainInfoBar::SyncListCount() {
    if (!m_pView || !m_pView->pList || !m_pView->pList->GetSafeHwnd() || !m_pMineData) return;
    CInfoMineListCtrl* list = m_pView->pList;
    const std::vector<MINE_INDEX_RECORD>* records = get_CurRecord();
    const int n = records ? static_cast<int>(records->size()) : 0;
    // Equal counts end the call and keep the selection. A caller that has exchanged the records
    // must therefore empty the list first, or a new set of the same size would go unnoticed.
    if (n == list->GetItemCount()) return;
    // The top item is chosen once the list holds it (an owner-data list keeps no state for items
    // beyond its count).
    list->SetItemCount(n);
    if (n > 0) ChooseItem(list, 0);
    if (m_bShown) list->EnsureVisible(0, FALSE);
}

void CMainInfoBar::HiLightItem(int mainType, int dataType, int index) {
    if (!m_pMineData) return;
    // The mode is set before anything else, because get_CurRecord, the caption and
    // ShowListOrContent all depend on it.
    m_mainType = static_cast<short>(mainType);
    m_dataType = static_cast<short>(dataType);
    m_pButtons = mainType != 0 ? &m_logButtons : &m_mineButtons;
    if (m_pView) m_pView->pButtons = m_pButtons;
    LayoutButtons();
    CWnd* host = ActiveHost();
    // Only a visible host is frozen: WM_SETREDRAW with TRUE would make a hidden window visible
    // again.
    const bool redrawOff = host->GetSafeHwnd() && host->IsWindowVisible();
    if (redrawOff) host->SendMessage(WM_SETREDRAW, FALSE, 0);
    SyncListCount();
    const std::vector<MINE_INDEX_RECORD>* records = get_CurRecord();
    if (index != -1 && records && m_pView && m_pView->pList) {
        const int n = static_cast<int>(records->size());
        // index counts in the vector: of 5 records, index 1 is row 3. An index past the end is
        // treated as 0, which is row 4. An empty vector gives -1 and selects nothing; index -1
        // asks for no selection.
        const int item = n - 1 - (index >= n ? 0 : index);
        if (item >= 0) {
            SelectItem(m_pView->pList, item);
            m_pView->pList->SetFocus();
        }
    }
    ShowListOrContent(true);
    if (redrawOff) {
        host->SendMessage(WM_SETREDRAW, TRUE, 0);
        // Nothing was painted while redrawing was off, so the host and its children are repainted
        // in full.
        host->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
    if (m_pView && m_pView->pList && m_pView->pList->GetSafeHwnd()) m_pView->pList->Invalidate();
}

void CMainInfoBar::update_data_from_MineData() {
    if (!m_pMineData || !m_pView || !m_pView->pList) return;
    CInfoMineListCtrl* list = m_pView->pList;
    if (list->GetItemCount() > 0) ChooseItem(list, 0);
    // Brings the count to zero, so SyncListCount sees a difference and chooses the top row even if
    // the new data has as many records as the old.
    list->DeleteAllItems();
    if (m_bShown) ShowListOrContent(true);
    SyncListCount();
    list->Invalidate();
    // The caption names the stock and must be repainted too; the strip is enough, as the list
    // repaints itself.
    if (GetSafeHwnd()) InvalidateRect(CRect(0, 0, m_rcClient.right, kCaptionHeight), FALSE);
}

void CMainInfoBar::ApplyColor() {
    if (!m_pView || !m_pView->pList || !m_pView->pList->GetSafeHwnd()) return;
    // The list keeps its own copy of the background colour, so it has to be set again after a
    // change of scheme.
    m_pView->pList->SetBkColor(g_MyUiColor[17]);
    m_pView->pList->Invalidate();
    SyncListCount();
    DeleteTradeLogCss();
    MINE_INDEX_RECORD r{};
    // Only an open content page is built again; when the list is showing, its repaint is enough.
    if (!FrameOrSelf(m_pView->pList)->IsWindowVisible() && get_select_title(r)) OnShowContext(r);
}

bool CMainInfoBar::get_select_title(MINE_INDEX_RECORD& out) {
    const std::vector<MINE_INDEX_RECORD>* records = get_CurRecord();
    if (!records || !m_pView) return false;
    const int item = SelectedItem(m_pView->pList);
    const int n = static_cast<int>(records->size());
    // The list may still hold more rows than the vector. On false, out is left untouched.
    if (item < 0 || item >= n) return false;
    out = (*records)[static_cast<size_t>(n - 1 - item)];
    return true;
}

void CMainInfoBar::OnShowContext(const MINE_INDEX_RECORD& record) {
    // Forgets an earlier wait first, so a late download of another record cannot replace the one
    // chosen now.
    m_waitPath[0] = 0;
    // Switching comes before loading: OnDownLoadFileMessage accepts a finished file only while the
    // text window is visible.
    ShowListOrContent(false);
    if (!m_pView) return;
    if (m_mainType != 0) {
        const LONG id = m_pMineData ? *m_pMineData->m_pStockId : -1;
        const CString page = g_MineInfoDownload().MakeTradeLogPage(id, record);
        BrowserOf(*m_pView, ActiveHost())->Navigate(page);
        return;
    }
    char local[261] = {};
    std::memcpy(local, record.local_path, sizeof record.local_path);
    if (_access(local, 0) != 0) {
        // Stored before the file is queued, because the completion message is matched against this
        // path.
        std::snprintf(m_waitPath, sizeof m_waitPath - 1, "%s", local);
        m_pView->pText->SetWindowText(kWaitingText);
        // Without the server connection or the download thread the waiting text stays and nothing
        // is queued.
        if (g_MyIsConnectedInfoSvr && g_MyThreadDownFileHQ) {
            char server[137] = {};
            std::memcpy(server, record.server_path, sizeof record.server_path);
            // The completion goes to the bar's window even while the floating window is in use,
            // since only the bar's message table handles it.
            g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(GetSafeHwnd(), server, local, 0, 0, 1,
                                                                      false, false, 0);
        }
        return;
    }
    // The content folder's parent may be missing on a first download; the text is shown as it
    // stands (plain text only).
    FILE* f = platform::OpenCFile(local, "rb");
    if (f) {
        std::string text;
        char buf[4096];
        size_t got = 0;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
        std::fclose(f);
        m_pView->pText->SetWindowText(text.c_str());
    }
    m_pView->pText->PostMessage(WM_NCPAINT, 0, 0);
}

LRESULT CMainInfoBar::OnDownLoadFileMessage(WPARAM wParam, LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(wParam);
    // Only a message with lParam 1 for the awaited path counts; downloads for other files are
    // ignored.
    if (!path || lParam != 1 || !m_waitPath[0] || std::strcmp(path, m_waitPath) != 0) return 0;
    // If the reader has gone back to the list meanwhile, the finished file does not pull the
    // content forward.
    if (!m_pView || !m_pView->pText->IsWindowVisible()) return 0;
    MINE_INDEX_RECORD r{};
    // The path is copied because OnShowContext clears m_waitPath at its start. The local path is
    // enough for it to read a file that is now on disk.
    std::snprintf(r.local_path, sizeof r.local_path, "%s", m_waitPath);
    OnShowContext(r);
    return 0;
}

void CMainInfoBar::show_mine_wnd(int show) {
    m_bShown = show;
    const bool floating = m_bFloating && m_pFloatDlg && m_pFloatDlg->GetSafeHwnd();
    if (show) {
        if (floating)
            m_pFloatDlg->ShowWindow(SW_SHOW);
        else if (GetSafeHwnd())
            ShowWindow(SW_SHOW);
    } else {
        // Hiding covers both windows, whichever is in use; showing brings up only the active one.
        if (m_pFloatDlg && m_pFloatDlg->GetSafeHwnd()) m_pFloatDlg->ShowWindow(SW_HIDE);
        if (GetSafeHwnd()) ShowWindow(SW_HIDE);
    }
    // The size message gives the frame the occasion to lay out its children with the bar present
    // or gone.
    if (CWnd* frame = MainFrame()) frame->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

void CMainInfoBar::ToggleFloating() {
    if (!m_pFloatDlg || !m_pFloatDlg->GetSafeHwnd() || !m_pFloatDlg->m_view.pList) return;
    // Source and target are chosen by the old value of m_bFloating, so this has to stand before
    // the flag is turned.
    MINE_VIEW_SET& from = m_bFloating ? m_pFloatDlg->m_view : m_view;
    MINE_VIEW_SET& to = m_bFloating ? m_view : m_pFloatDlg->m_view;
    // Set early, because SyncListCount and ShowListOrContent work on m_pView.
    m_pView = &to;
    to.pButtons = m_pButtons;
    // The other set takes the selection, the text and the list-or-content state; a diary page is
    // not carried over.
    to.pList->SetItemCount(0);
    // The count was just set to zero, so this fills the list afresh and chooses the top row; the
    // old set's selection then replaces that choice.
    SyncListCount();
    const int item = SelectedItem(from.pList);
    if (item >= 0) SelectItem(to.pList, item);
    CString text;
    from.pText->GetWindowText(text);
    to.pText->SetWindowText(text);
    // Read before a window is hidden: a child of a hidden window no longer counts as visible.
    const bool listShown = FrameOrSelf(from.pList)->IsWindowVisible() != FALSE;
    // Turned before the layout, since ActiveHost reads the flag to tell the buttons which window
    // they belong to.
    m_bFloating = !m_bFloating;
    if (m_bFloating) {
        LayoutViewSet(to, m_pFloatDlg);
        ShowWindow(SW_HIDE);
        m_pFloatDlg->ShowWindow(SW_SHOW);
    } else {
        m_pFloatDlg->ShowWindow(SW_HIDE);
        ShowWindow(SW_SHOW);
        LayoutViewSet(to, this);
    }
    // Both ways the set is shown as the other was.
    FrameOrSelf(to.pList)->ShowWindow(SW_HIDE);
    // With the list's frame hidden just before, ShowListOrContent(true) does not return early and
    // also hides the text.
    ShowListOrContent(listShown);
    LayoutButtons();
    ActiveHost()->Invalidate(TRUE);
    if (CWnd* frame = MainFrame()) frame->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

const platform::ui::MessageTable* CMainInfoBar::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CMainInfoBar>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CMainInfoBar::OnDownLoadFileMessage>(kMsgDownloadDone),
        Map::Message<&CMainInfoBar::OnShowListMessage>(kMsgShowList),
    };
    // Messages without an entry here go on to the table of CWnd.
    static const platform::ui::MessageTable kTable(kEntries, CWnd::GetMessageTable());
    return &kTable;
}

LRESULT CMainInfoBar::OnShowListMessage(WPARAM, LPARAM) {
    ShowListOrContent(true);
    if (m_pView && m_pView->pList) m_pView->pList->SetFocus();
    return 0;
}

BOOL CMainInfoBar::PreTranslateMessage(MSG* pMsg) {
    // A double click in the bar or its children, except on the list itself, returns to the list.
    // The list handles its own double clicks by opening the record.
    if (pMsg->message == WM_LBUTTONDBLCLK && GetSafeHwnd() &&
        (pMsg->hwnd == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), pMsg->hwnd)) && m_pView &&
        (!m_pView->pList || pMsg->hwnd != m_pView->pList->GetSafeHwnd()))
        ShowListOrContent(true);
    return CWnd::PreTranslateMessage(pMsg);
}

// ---- buttons ----

void OnCloseButton(CMainInfoBar*) {
    // Posted rather than sent, so ReleaseButtons finishes with the button before the bar is
    // hidden.
    if (CWnd* frame = MainFrame()) frame->PostMessage(CMainInfoBar::kMsgHideBar, 0, 0);
}

void OnFloatButton(CMainInfoBar* bar) {
    bar->ToggleFloating();
}

void OnViewButton(CMainInfoBar* bar) {
    if (!bar->m_pView || !bar->m_pView->pList) return;
    // The button works both ways: with content showing it returns to the list, otherwise it opens
    // the selected record.
    if (!FrameOrSelf(bar->m_pView->pList)->IsWindowVisible()) {
        bar->ShowListOrContent(true);
        return;
    }
    MINE_INDEX_RECORD r{};
    if (bar->get_select_title(r)) bar->OnShowContext(r);
}

void OnDeleteLogButton(CMainInfoBar* bar) {
    MINE_INDEX_RECORD r{};
    // The record is copied before the question is asked, so a selection that changes meanwhile
    // does not alter which entry is deleted.
    if (bar->m_mainType != 1 || !bar->m_pMineData || !bar->get_select_title(r)) return;
    if (::MessageBox(bar->GetSafeHwnd(), "你确定删掉这条投资日志吗", "提示", MB_YESNO) != IDYES) return;
    g_MineInfoDownload().DeleteTradeLog(*bar->m_pMineData->m_pStockId, r);
    UpdateLogCount(bar);
    InvalidateMainFrame();
}

void OnClearLogButton(CMainInfoBar* bar) {
    const std::vector<MINE_INDEX_RECORD>* records = bar->get_CurRecord();
    // A vector that is not null also proves that m_pMineData exists, which the deletion below
    // relies on.
    if (!records || bar->m_mainType != 1 || records->empty()) return;
    if (::MessageBox(bar->GetSafeHwnd(), "你确定删掉这只股票的所有投资日志吗", "提示", MB_YESNO) != IDYES)
        return;
    g_MineInfoDownload().DeleteAllTradeLog(*bar->m_pMineData->m_pStockId);
    UpdateLogCount(bar);
    InvalidateMainFrame();
}

void OnWriteLogButton(CMainInfoBar* bar) {
    if (!bar->m_pMineData) return;
    // The resources object is made before the dialog and outlives DoModal, so it spans the whole
    // run of the window.
    newsmarks::CModuleResources resources;
    CDlgTradelog dialog(nullptr);
    if (dialog.DoModal() != IDOK) return;
    g_MineInfoDownload().AddTradeLog(*bar->m_pMineData->m_pStockId, dialog.m_strTitle, dialog.m_strText,
                                     dialog.m_time);
    UpdateLogCount(bar);
    InvalidateMainFrame();
}

void OnModifyLogButton(CMainInfoBar* bar) {
    MINE_INDEX_RECORD r{};
    if (bar->m_mainType != 1 || !bar->m_pMineData || !bar->get_select_title(r)) return;
    // The id is copied once, so reading the entry and writing it back after the dialog address the
    // same stock.
    const LONG stock = *bar->m_pMineData->m_pStockId;
    CDlgTradelog dialog(nullptr);
    // Title, text and time are filled in before DoModal, whose initial data exchange puts them
    // into the controls.
    g_MineInfoDownload().GetTradeLogTitleAndText(stock, dialog.m_strTitle, dialog.m_strText, r);
    dialog.m_time = DateToTime(r.pub_date);
    newsmarks::CModuleResources resources;
    if (dialog.DoModal() != IDOK) return;
    // r still describes the entry as it was selected, while the other arguments carry the edited
    // values.
    g_MineInfoDownload().ModifyTradeLog(
        stock, dialog.m_strTitle, dialog.m_strText,
        dialog.m_pDatePicker ? dialog.m_pDatePicker->GetCurTime() : dialog.m_time, r);
    UpdateLogCount(bar);
    InvalidateMainFrame();
}

bool IsRecordListEmpty(CMainInfoBar* bar) {
    const std::vector<MINE_INDEX_RECORD>* records = bar ? bar->get_CurRecord() : nullptr;
    // Without data the answer is false, so the buttons are drawn in their normal colour.
    return records && records->empty();
}

int64_t DateToTime(int yyyymmdd) {
    int year = yyyymmdd / 10000, month = yyyymmdd % 10000 / 100, day = yyyymmdd % 100;
    // 20240315 splits into 2024, 3 and 15. Each part outside its range is replaced by itself, so 0
    // becomes 1 January 2013.
    if (year < 1900 || year > 3000) year = 2013;
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // -1 lets mktime decide on daylight saving; the result is local midnight. A day the month
    // lacks is carried over: 20230231 becomes 3 March 2023.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tm));
}
