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

void CHolderGridModule::Load() {
    std::string key;
    if (!ShareholderDbKey(key)) return;
    if (ReadRows(LocalPath(), key.c_str()) != kRatioLoaded) return;
    if (m_rSortCol == -1) {
        m_rSortCol = 0;
        m_rSortDir = 1;
    }
    // The indicator shows the order the rows are in.
    m_grid.m_nSortCol = m_rSortCol;
    m_grid.m_nSortDir = m_rSortDir;
    SortRows(m_rSortCol, m_rSortDir);
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetItemCount(RowCount());
        m_grid.Invalidate();
    }
    OnRowsLoaded();
}

int CHolderGridModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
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
    for (int i = 0; i < m_spec.columns; ++i) m_grid.m_GridModule.SetColumnWidth(i, m_spec.widths[i]);
    m_grid.MoveWindow(1, m_spec.band, std::max(cx - 2, 0), std::max(cy - m_spec.band, 0));
}

void CHolderGridModule::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* dc, const CRect& rc) {
        dc->FillSolidRect(&rc, g_MyUiColor[6]);
        CRect inner = rc;
        inner.DeflateRect(1, 1);
        dc->FillSolidRect(&inner, g_MyUiColor[0]);
        CFont* old = dc->SelectObject(&m_fontCaption);
        dc->SetBkMode(TRANSPARENT);
        PaintCaption(*dc, rc);
        dc->SelectObject(old);
    });
}

void CHolderGridModule::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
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
    if (IsNewShareholderCopy(LocalPath(), wParam, lParam)) Load();
    return 0;
}
