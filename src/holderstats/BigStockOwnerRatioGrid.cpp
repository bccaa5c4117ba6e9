#include "src/holderstats/BigStockOwnerRatioGrid.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/SortRows.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/WindowDc.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"
#include "platform/core/Process.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace holderstats {

namespace {

constexpr const char* kHolderQuery = "select * from tenstockholderInfo order by ts_holdcount DESC";
constexpr int kColumnWidths[5] = {120, 400, 120, 100, 100};
constexpr const char* kColumnTitles[5] = {"排名", "股东名称", "标识", "变化", "持股量(万股)"};
constexpr int kCaptionBand = 45;

void TraceDbError(const CRecordstoreException& e) {
    holderstats::TraceDbError(e.errorCode(), e.errorMessage());
}

}  // namespace

void TraceDbError(int code, const char* message) {
    char text[600];
    std::snprintf(text, sizeof text, "errorCode: %d, errorMessage:%s", code, message);
    OutputDebugString(text);
}

void CreateHolderGrid(CDataGrid& grid, CWnd* parent, const char* const* titles, const int* widths,
                      int columns, int setting, int sortCol, int sortDir) {
    grid.Create(CRect(0, 0, 100, 100), parent, 1);
    for (int i = 0; i < columns; ++i) grid.InsertColumn(i, titles[i], 2, widths[i]);
    grid.SetStyle(0x40011111);
    grid.SetItemCount(0);
    grid.m_nSetting = setting;
    grid.m_nSortCol = sortCol;
    grid.m_nSortDir = sortDir;
    grid.m_crBack = g_MyUiColor[0];
    grid.m_settingList.push_back(GridSettingEntry{1, 1, 0.0f});
}

void PlaceHolderGrid(CDataGrid& grid, const int* widths, int columns, int band, int cx, int cy) {
    if (!grid.GetSafeHwnd()) return;
    for (int i = 0; i < columns; ++i) grid.m_GridModule.SetColumnWidth(i, widths[i]);
    grid.MoveWindow(1, band, std::max(cx - 2, 0), std::max(cy - band, 0));
}

void PaintHolderFrame(CDC& dc, const CRect& client) {
    dc.FillSolidRect(&client, g_MyUiColor[6]);
    CRect inner = client;
    inner.DeflateRect(1, 1);
    dc.FillSolidRect(&inner, g_MyUiColor[0]);
}

int LoadHolders(const char* path, const char* key, std::vector<BIGSTOCKOWNERRATIO>& holders) {
    CRecordstoreDB db;
    try {
        if (!db.open(path, key)) return kRatioNotOpened;
    } catch (const CRecordstoreException& e) {
        TraceDbError(e);
        return kRatioNotOpened;
    }
    try {
        CRecordstoreQuery q = db.execQuery(kHolderQuery);
        holders.clear();
        while (!q.eof()) {
            BIGSTOCKOWNERRATIO h{};
            h.rank = q.getIntField("ts_orders", 0);
            std::snprintf(h.name, sizeof h.name, "%s", q.getStringField("ts_name", "--"));
            h.holderId = q.getIntField("ts_peid", 0);
            h.holding = q.getFloatField("ts_holdcount", 0.0);
            h.change = q.getFloatField("ts_changecount", 0.0);
            h.date = q.getIntField("ts_date", 0);
            holders.push_back(h);
            q.nextRow();
        }
        q.finalize();
    } catch (const CRecordstoreException& e) {
        TraceDbError(e);
        db.close();
        return kRatioReadError;
    }
    db.close();
    return kRatioLoaded;
}

void SortHolders(std::vector<BIGSTOCKOWNERRATIO>& holders, int column, int asc) {
    auto less = [column](const BIGSTOCKOWNERRATIO& a, const BIGSTOCKOWNERRATIO& b) {
        switch (column) {
            case 0:
                return a.rank < b.rank;
            case 1:
                return std::strcmp(a.name, b.name) < 0;
            case 2:
                return a.holderId < b.holderId;
            case 3:
                return a.change < b.change;
            case 4:
                return a.holding < b.holding;
            default:
                return false;
        }
    };
    SortRowsBy(holders, less, asc);
}

CString HolderCellText(const BIGSTOCKOWNERRATIO& h, int column, int* colourEntry) {
    CString text;
    int entry = 10;
    switch (column) {
        case 0:
            text.Format("%d", static_cast<int>(h.rank));
            entry = 8;
            break;
        case 1:
            text = h.name;
            entry = 8;
            break;
        case 2:
            text = h.holderId != 0 ? "私募" : "--";
            entry = h.holderId != 0 ? 1 : 5;
            break;
        case 3:
            text = h.change == 0 ? "不变" : (h.change > 0 ? "加仓" : "减仓");
            entry = h.change == 0 ? 5 : (h.change > 0 ? 3 : 4);
            break;
        case 4:
            text.Format("%.2f", h.holding);
            entry = 5;
            break;
        default:
            break;
    }
    if (colourEntry) *colourEntry = entry;
    return text;
}

CString HolderChangeCaption(const BIGSTOCKOWNERRATIO& h) {
    CString text;
    if (h.change == 0) {
        text = "F10股东总持股占比:较上期没有变化";
    } else if (h.holding == 0) {
        // No holding to compare with: the direction alone.
        text = h.change > 0 ? "F10股东总持股占比:较上期增加" : "F10股东总持股占比:较上期减少";
    } else if (h.change > 0) {
        text.Format("F10股东总持股占比:较上期增加%.2f%%", h.change / h.holding * 100);
    } else {
        text.Format("F10股东总持股占比:较上期减少%.2f%%", -h.change / h.holding * 100);
    }
    return text;
}

}  // namespace holderstats

using namespace holderstats;

IMPLEMENT_DYNAMIC(CBigStockOwnerRatioGrid, CModuleWnd)

CBigStockOwnerRatioGrid::CBigStockOwnerRatioGrid() {
    SetModuleID(60010);
    m_fontCaption.CreatePointFont(100, "宋体");
}

CBigStockOwnerRatioGrid::~CBigStockOwnerRatioGrid() {
    ClearData();
}

CString CBigStockOwnerRatioGrid::LocalPath() const {
    CString path;
    path.Format("%sdata\\info\\perd\\tenstockholder\\%s.db", g_MyExePath, m_szStem);
    return path;
}

CString CBigStockOwnerRatioGrid::ServerPath() const {
    CString path;
    path.Format("\\data\\perd\\tenstockholder\\%s.db", m_szStem);
    return path;
}

void CBigStockOwnerRatioGrid::ClearData() {
    if (g_MyIsConnectedInfoSvr && GetSafeHwnd() && g_MyThreadDownFileHQ)
        g_MyThreadDownFileHQ->RemoveDownLoadFileToList_GetFileByPath(GetSafeHwnd());
    m_holders.clear();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
}

void CBigStockOwnerRatioGrid::SetStockID(LONG lStockID) {
    CModuleWnd::SetStockID(lStockID);
    const LONG market = lStockID / 1000000, code = lStockID % 1000000;
    if (market == 0)
        std::snprintf(m_szStem, sizeof m_szStem, "B%06ld", static_cast<long>(code));
    else if (market == 1)
        std::snprintf(m_szStem, sizeof m_szStem, "A%06ld", static_cast<long>(code));
    LONG size = 0, mtime = 0;
    if (!GetLocalFileInfo(LocalPath(), size, mtime) || size <= 0)
        RequestData();
    else
        Load();
}

void CBigStockOwnerRatioGrid::RequestData() {
    if (!g_MyIsConnectedInfoSvr) return;
    LONG size = 0, mtime = 0;
    GetLocalFileInfo(LocalPath(), size, mtime);
    if (g_MyThreadDownFileHQ && GetSafeHwnd())
        g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(
            GetSafeHwnd(), ServerPath(), LocalPath(), size, mtime, kHolderRequestKey, false, true, 0);
}

void CBigStockOwnerRatioGrid::Load() {
    std::string key;
    if (!ShareholderDbKey(key)) return;
    const int result = LoadHolders(LocalPath(), key.c_str(), m_holders);
    if (result != kRatioLoaded) return;
    if (s_nSortCol == -1) {
        s_nSortCol = 0;
        s_nSortDir = 1;
    }
    // The indicator shows the order the rows are in.
    m_grid.m_nSortCol = s_nSortCol;
    m_grid.m_nSortDir = s_nSortDir;
    SortHolders(m_holders, s_nSortCol, s_nSortDir);
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetItemCount(static_cast<int>(m_holders.size()));
        if (!m_holders.empty()) m_grid.m_nCurRow = 0;
        m_grid.Invalidate();
    }
    if (!m_holders.empty()) TellInvestWindow(m_holders[0]);
}

void CBigStockOwnerRatioGrid::TellInvestWindow(const BIGSTOCKOWNERRATIO& h) {
    if (m_hInvestWnd && ::IsWindow(m_hInvestWnd))
        ::SendMessage(m_hInvestWnd, WM_HOLDER_SELECTED, static_cast<WPARAM>(h.holderId),
                      reinterpret_cast<LPARAM>(h.name));
}

void CBigStockOwnerRatioGrid::SelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_holders.size())) return;
    const BIGSTOCKOWNERRATIO& h = m_holders[static_cast<size_t>(row)];
    const int year = h.date / 10000;
    std::snprintf(m_szDate, sizeof m_szDate, "数据日期：%d-%02d-%02d", year, h.date / 100 - year * 100,
                  h.date % 100);
    std::snprintf(m_szChange, sizeof m_szChange, "%s", HolderChangeCaption(h).GetString());
    TellInvestWindow(h);
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        CRect band(0, 0, client.right, kCaptionBand);
        InvalidateRect(&band);
    }
}

int CBigStockOwnerRatioGrid::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CreateHolderGrid(m_grid, this, kColumnTitles, kColumnWidths, 5, 7, s_nSortCol, s_nSortDir);
    return 0;
}

void CBigStockOwnerRatioGrid::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    PlaceHolderGrid(m_grid, kColumnWidths, 5, kCaptionBand, cx, cy);
}

void CBigStockOwnerRatioGrid::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    CMemDC mem(&dc, rc);
    PaintHolderFrame(mem, rc);
    CFont* old = mem.SelectObject(&m_fontCaption);
    mem.SetBkMode(TRANSPARENT);
    if (m_szDate[0]) {
        mem.SetTextColor(g_MyUiColor[7]);
        CRect r(5, 5, 160, 22);
        mem.DrawText(m_szDate, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (m_szChange[0]) {
        mem.SetTextColor(g_MyUiColor[3]);
        CRect r(5, 26, rc.right, 43);
        mem.DrawText(m_szChange, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    mem.SelectObject(old);
}

BOOL CBigStockOwnerRatioGrid::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
    if (!n || n->hdr.idFrom != 1) return CModuleWnd::OnNotify(wParam, lParam, pResult);
    if (pResult) *pResult = 0;
    switch (n->hdr.code) {
        case kGridCellText: {
            if (n->C < 0 || n->C >= static_cast<int>(m_holders.size())) return TRUE;
            int entry = 10;
            const CString text = HolderCellText(m_holders[static_cast<size_t>(n->C)], n->A, &entry);
            std::snprintf(n->text, sizeof n->text, "%s", text.GetString());
            n->crText = g_MyUiColor[entry];
            n->crBack = g_MyUiColor[0];
            return TRUE;
        }
        case kGridHeaderClick:
            s_nSortCol = n->A;
            s_nSortDir = n->C & 0xFF;
            SortHolders(m_holders, s_nSortCol, s_nSortDir);
            return TRUE;
        case kGridRowChanged:
            SelectRow(n->A);
            return TRUE;
        default:
            return CModuleWnd::OnNotify(wParam, lParam, pResult);
    }
}

LRESULT CBigStockOwnerRatioGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DOWNLOAD_FINISHED) {
        const char* path = reinterpret_cast<const char*>(wParam);
        if (path && lParam == 1 && LocalPath().CompareNoCase(path) == 0) {
            LONG size = 0, mtime = 0;
            if (GetLocalFileInfo(path, size, mtime) && size > 0) Load();
        }
        return 0;
    }
    return CModuleWnd::WindowProc(message, wParam, lParam);
}
