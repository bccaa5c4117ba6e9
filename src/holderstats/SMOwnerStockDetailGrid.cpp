#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "src/holderstats/BigStockOwnerRatioChart.h"
#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/SortRows.h"

#include "src/appstate/GlobalState.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/MemDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace holderstats {

namespace {

constexpr int kColumnWidths[6] = {100, 120, 120, 120, 150, 150};
constexpr const char* kColumnTitles[6] = {"序号",     "股票代码",       "股票名称",
                                          "所属行业", "持股市值(万元)", "公告日-投资回报(%)"};
constexpr int kCaptionBand = 26;

}  // namespace

LONG HoldingStockId(const char* text) {
    if (!text || !text[0]) return 0;
    const LONG code = std::atoi(text + 1);
    return text[0] == 'B' ? code : code + 1000000;
}

int LoadHoldings(const char* path, const char* key, int holderId, std::vector<BIGSTOCKOWNERDETAIL>& rows) {
    CRecordstoreDB db;
    try {
        if (!db.open(path, key)) return kRatioNotOpened;
    } catch (const CRecordstoreException& e) {
        TraceDbError(e.errorCode(), e.errorMessage());
        return kRatioNotOpened;
    }
    try {
        CRecordstoreStatement st = db.compileStatement("select * from peholdingstocks where bsa_peid = ?");
        st.bind(1, holderId);
        CRecordstoreQuery q = st.execQuery();
        rows.clear();
        int number = 0;
        while (!q.eof()) {
            BIGSTOCKOWNERDETAIL r{};
            const char* stock = q.getStringField("bsa_stock", "--");
            r.stockId = static_cast<int32_t>(HoldingStockId(stock));
            r.number = ++number;
            std::snprintf(r.code, sizeof r.code, "%s", stock[0] ? stock + 1 : "");
            if (CStock* s = g_MyGetStock(r.stockId)) {
                std::snprintf(r.name, sizeof r.name, "%s", s->GetName().GetString());
                if (CStock* industry = g_MyGetStock(s->m_lIndustryID))
                    std::snprintf(r.industry, sizeof r.industry, "%s", industry->GetName().GetString());
            }
            r.holderId = q.getIntField("bsa_peid", 0);
            r.value = q.getFloatField("bsa_stockvalue", 0.0);
            r.yield = q.getFloatField("bsa_yield", 0.0) * 100;
            rows.push_back(r);
            q.nextRow();
        }
        q.finalize();
        st.finalize();
    } catch (const CRecordstoreException& e) {
        TraceDbError(e.errorCode(), e.errorMessage());
        db.close();
        return kRatioReadError;
    }
    db.close();
    return kRatioLoaded;
}

void SortHoldings(std::vector<BIGSTOCKOWNERDETAIL>& rows, int column, int asc) {
    auto less = [column](const BIGSTOCKOWNERDETAIL& a, const BIGSTOCKOWNERDETAIL& b) {
        switch (column) {
            case 0:
                return a.number < b.number;
            case 1:
                return std::strcmp(a.code, b.code) < 0;
            case 2:
                return std::strcmp(a.name, b.name) < 0;
            case 3:
                return std::strcmp(a.industry, b.industry) < 0;
            case 4:
                return a.value < b.value;
            case 5:
                return a.yield < b.yield;
            default:
                return false;
        }
    };
    SortRowsBy(rows, less, asc);
}

CString HoldingCellText(const BIGSTOCKOWNERDETAIL& row, int column, int* colourEntry) {
    CString text;
    int entry = 10;
    switch (column) {
        case 0:
            text.Format("%d", static_cast<int>(row.number));
            entry = 5;
            break;
        case 1:
            text = row.code;
            entry = 8;
            break;
        case 2:
            text = row.name;
            entry = 8;
            break;
        case 3:
            text = row.industry;
            entry = 5;
            break;
        case 4:
            text.Format("%.2f", row.value);
            break;
        case 5:
            text.Format("%.2f", row.yield);
            entry = row.yield == 0 ? 5 : (row.yield > 0 ? 3 : 4);
            break;
        default:
            break;
    }
    if (colourEntry) *colourEntry = entry;
    return text;
}

}  // namespace holderstats

using namespace holderstats;

IMPLEMENT_DYNAMIC(CSMOwnerStockDetailGrid, CModuleWnd)

CSMOwnerStockDetailGrid::CSMOwnerStockDetailGrid() {
    SetModuleID(60030);
    m_fontCaption.CreatePointFont(100, "宋体");
}

CSMOwnerStockDetailGrid::~CSMOwnerStockDetailGrid() {
    ClearData();
}

CString CSMOwnerStockDetailGrid::LocalPath() const {
    CString path;
    path.Format("%sdata\\info\\perd\\peholdingstocks.db", g_MyExePath);
    return path;
}

void CSMOwnerStockDetailGrid::ClearData() {
    if (g_MyIsConnectedInfoSvr && GetSafeHwnd() && g_MyThreadDownFileHQ)
        g_MyThreadDownFileHQ->RemoveDownLoadFileToList_GetFileByPath(GetSafeHwnd());
    m_rows.clear();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
}

void CSMOwnerStockDetailGrid::RequestData() {
    if (!g_MyIsConnectedInfoSvr) return;
    LONG size = 0, mtime = 0;
    GetLocalFileInfo(LocalPath(), size, mtime);
    if (g_MyThreadDownFileHQ && GetSafeHwnd())
        g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(
            GetSafeHwnd(), "\\data\\perd\\peholdingstocks.db", LocalPath(), size, mtime, kHoldingsRequestKey,
            false, true, 0);
}

void CSMOwnerStockDetailGrid::SetOwnerID(int holderId) {
    m_nOwnerID = holderId;
    m_rows.clear();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
    LONG size = 0, mtime = 0;
    if (GetLocalFileInfo(LocalPath(), size, mtime) && size > 0) Load();
}

void CSMOwnerStockDetailGrid::Load() {
    std::string key;
    if (!ShareholderDbKey(key)) return;
    if (LoadHoldings(LocalPath(), key.c_str(), m_nOwnerID, m_rows) != kRatioLoaded) return;
    if (s_nSortCol == -1) {
        s_nSortCol = 0;
        s_nSortDir = 1;
    }
    // The indicator shows the order the rows are in.
    m_grid.m_nSortCol = s_nSortCol;
    m_grid.m_nSortDir = s_nSortDir;
    SortHoldings(m_rows, s_nSortCol, s_nSortDir);
    if (m_grid.GetSafeHwnd()) {
        m_grid.SetItemCount(static_cast<int>(m_rows.size()));
        m_grid.Invalidate();
    }
}

int CSMOwnerStockDetailGrid::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CreateHolderGrid(m_grid, this, kColumnTitles, kColumnWidths, 6, 4, s_nSortCol, s_nSortDir);
    return 0;
}

void CSMOwnerStockDetailGrid::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    PlaceHolderGrid(m_grid, kColumnWidths, 6, kCaptionBand, cx, cy);
}

void CSMOwnerStockDetailGrid::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    CMemDC mem(&dc, rc);
    PaintHolderFrame(mem, rc);
    if (!m_szCaption[0]) return;
    CFont* old = mem.SelectObject(&m_fontCaption);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(g_MyUiColor[8]);
    CRect r(5, 5, rc.right, 22);
    mem.DrawText(m_szCaption, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    mem.SelectObject(old);
}

BOOL CSMOwnerStockDetailGrid::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* n = reinterpret_cast<DATAGRIDNOTIFY*>(lParam);
    if (!n || n->hdr.idFrom != 1) return CModuleWnd::OnNotify(wParam, lParam, pResult);
    if (pResult) *pResult = 0;
    switch (n->hdr.code) {
        case kGridCellText: {
            if (n->C < 0 || n->C >= static_cast<int>(m_rows.size())) return TRUE;
            int entry = 10;
            const CString text = HoldingCellText(m_rows[static_cast<size_t>(n->C)], n->A, &entry);
            std::snprintf(n->text, sizeof n->text, "%s", text.GetString());
            n->crText = g_MyUiColor[entry];
            n->crBack = g_MyUiColor[0];
            return TRUE;
        }
        case kGridHeaderClick:
            s_nSortCol = n->A;
            s_nSortDir = n->C & 0xFF;
            SortHoldings(m_rows, s_nSortCol, s_nSortDir);
            return TRUE;
        default:
            return CModuleWnd::OnNotify(wParam, lParam, pResult);
    }
}

LRESULT CSMOwnerStockDetailGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOLDER_SELECTED) {
        const char* name = reinterpret_cast<const char*>(lParam);
        std::snprintf(m_szCaption, sizeof m_szCaption, "%s 最新投资明细", name ? name : "");
        if (GetSafeHwnd()) {
            CRect client;
            GetClientRect(&client);
            CRect band(0, 0, client.right, 23);
            InvalidateRect(&band);
        }
        const int holder = static_cast<int>(wParam);
        if (holder != m_nOwnerID) SetOwnerID(holder);
        return 0;
    }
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
