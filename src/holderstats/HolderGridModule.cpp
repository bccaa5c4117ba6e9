/*
 * Runs what does not depend on the kind of rows: the grid control and its size, the file's
 * download, loading, sorting and the answers to the grid's notices. Load is the centre: it reads
 * and sorts through the derived class's virtual methods, gives the grid the row count and then
 * calls OnRowsLoaded. The grid gets only that count and asks for each cell's text by notice.
 * PlaceGrid turns the notice state and the row count into the grid's height.
 */
#include "src/holderstats/HolderGridModule.h"

#include "src/holderstats/ShareholderFiles.h"

#include "src/appstate/GlobalState.h"

#include "platform/afx/OffScreenPaint.h"
#include "platform/afx/MessageTable.h"
#include "platform/gdi/Dc.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace holderstats;

IMPLEMENT_DYNAMIC(CHolderGridModule, CModuleWnd)

CHolderGridModule::CHolderGridModule(const HolderGridSpec& spec, int& sortCol, int& sortDir)
    : m_spec(spec), m_rSortCol(sortCol), m_rSortDir(sortDir) {
    m_fontCaption.CreatePointFont(100, "宋体");
}

void CHolderGridModule::ClearData() {
    DropShareholderFiles(this);
    EmptyRows();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
}

void CHolderGridModule::RequestData() {
    RequestShareholderFile(this, ServerPath(), LocalPath(), m_spec.requestKey);
}

void CHolderGridModule::SetStockID(LONG lStockID) {
    // The test needs the previous stock's id, so it comes before the base call. Setting the same
    // stock again keeps its notice.
    if (lStockID != m_lStockID && m_notice.Shown()) {
        m_notice.Clear();
        PlaceGrid();
    }
    CModuleWnd::SetStockID(lStockID);
}

void CHolderGridModule::Retry() {
    if (m_notice.Retry(this, ServerPath(), LocalPath(), m_spec.requestKey)) PlaceGrid();
}

CRect CHolderGridModule::NoticeRect() const {
    if (!NoticeShown() || !m_grid.GetSafeHwnd()) return CRect();
    CRect client;
    GetClientRect(&client);
    // Uses the same width as PlaceGrid, so the notice starts exactly where the shrunken grid ends:
    // with a band of 45 and a header of 25 the top is 70. The limits below keep the rectangle from
    // turning inside out in a tiny window.
    const int top = m_spec.band + m_grid.HeaderOnlyHeight(client.Width() - 2);
    return CRect(1, top, std::max(client.right - 1, 1), std::max(client.bottom - 1, top));
}

void CHolderGridModule::PlaceGrid() {
    if (!m_grid.GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    const int height =
        NoticeShown() ? m_grid.HeaderOnlyHeight(client.Width() - 2) : client.Height() - m_spec.band;
    // A client area lower than the band would give a negative height, for example 30 - 45 = -15,
    // which becomes 0.
    m_grid.MoveWindow(1, m_spec.band, std::max(client.Width() - 2, 0), std::max(height, 0));
    // No erasing is needed, since OnPaint fills the whole client area itself.
    Invalidate(FALSE);
}

void CHolderGridModule::Load() {
    std::string key;
    if (!ShareholderDbKey(key)) return;
    if (ReadRows(LocalPath(), key.c_str()) != kRatioLoaded) return;
    // No order has been chosen for this kind yet. Writing through the references sets it for the
    // kind's other grids too.
    if (m_rSortCol == -1) {
        m_rSortCol = 0;
        m_rSortDir = 1;
    }
    // The indicator shows the order the rows are in.
    m_grid.m_nSortCol = m_rSortCol;
    m_grid.m_nSortDir = m_rSortDir;
    // Sorting comes before the row count is set and before OnRowsLoaded, which relies on row 0
    // being the top row shown.
    SortRows(m_rSortCol, m_rSortDir);
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetItemCount(RowCount());
        m_grid.Invalidate();
    }
    PlaceGrid();  // rows end a notice
    OnRowsLoaded();
}

int CHolderGridModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The size is provisional; PlaceGrid sets the real one.
    m_grid.Create(CRect(0, 0, 100, 100), this, kGridId);
    for (int i = 0; i < m_spec.columns; ++i) m_grid.InsertColumn(i, m_spec.titles[i], 2, m_spec.widths[i]);
    m_grid.SetStyle(0x40011111);
    m_grid.SetItemCount(0);
    m_grid.m_nSetting = m_spec.setting;
    m_grid.m_nSortCol = m_rSortCol;
    m_grid.m_nSortDir = m_rSortDir;
    m_grid.m_crBack = g_MyUiColor[0];
    m_grid.m_settingList.push_back(GridSettingEntry{1, 1, 0.0f});
    return 0;
}

void CHolderGridModule::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    if (!m_grid.GetSafeHwnd()) return;
    // Each resize puts the columns back to the widths of the spec.
    for (int i = 0; i < m_spec.columns; ++i) m_grid.m_GridModule.SetColumnWidth(i, m_spec.widths[i]);
    PlaceGrid();
}

void CHolderGridModule::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& rc) {
        dc->FillSolidRect(&rc, g_MyUiColor[6]);
        // Filling again one pixel further in leaves the first colour as a thin frame.
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        dc->FillSolidRect(&inner, g_MyUiColor[0]);
        CFont* old = dc->SelectObject(&m_fontCaption);
        dc->SetBkMode(TRANSPARENT);
        PaintCaption(*dc, rc);
        const CRect notice = NoticeRect();
        if (!notice.IsRectEmpty()) m_notice.Draw(*dc, notice);
        dc->SelectObject(old);
    });
}

void CHolderGridModule::OnLButtonDown(UINT nFlags, CPoint point) {
    // While the notice stands the grid covers only its header, so clicks on the link reach this
    // window.
    if (NoticeShown() && m_notice.HitsRetry(point)) {
        Retry();
        return;
    }
    CModuleWnd::OnLButtonDown(nFlags, point);
}

void CHolderGridModule::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    // Derived classes may index their rows unchecked in CellText, so a row out of range has to
    // stop here.
    if (n->C < 0 || n->C >= RowCount()) return;
    int entry = 10;
    const CString text = CellText(n->C, n->A, &entry);
    std::snprintf(n->text, sizeof n->text, "%s", text.GetString());
    n->crText = g_MyUiColor[entry];
    n->crBack = g_MyUiColor[0];
}

void CHolderGridModule::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT*) {
    const auto* n = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    m_rSortCol = n->A;
    // Only the low byte is the direction: 0x101 gives 1, ascending, and 0x100 gives 0, descending.
    m_rSortDir = n->C & 0xFF;
    SortRows(m_rSortCol, m_rSortDir);
}

const platform::ui::MessageTable* CHolderGridModule::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CHolderGridModule>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CHolderGridModule::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CHolderGridModule::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Message<&CHolderGridModule::OnDownloadFinished>(WM_DOWNLOAD_FINISHED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

LRESULT CHolderGridModule::OnDownloadFinished(WPARAM wParam, LPARAM lParam) {
    // The notice takes the result first, so that the PlaceGrid inside Load already sees its new
    // state. The call at the end covers results that load nothing, such as a failed download.
    const bool changed = m_notice.Take(LocalPath(), wParam, lParam);
    if (IsNewShareholderCopy(LocalPath(), wParam, lParam)) Load();
    if (changed) PlaceGrid();
    return 0;
}
