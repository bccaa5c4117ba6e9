#include "src/holderstats/SMOwnerStockDetailGrid.h"

#include "src/holderstats/BigStockOwnerRatioGrid.h"
#include "src/holderstats/ShareholderFiles.h"
#include "src/holderstats/SortRows.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/MessageTable.h"
#include "platform/gdi/Dc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace holderstats {

namespace {

constexpr int kSMOwnerStockDetailGridColumnWidths[6] = {100, 120, 120, 120, 150, 150};
constexpr const char* kSMOwnerStockDetailGridColumnTitles[6] = {
    "序号", "股票代码", "股票名称", "所属行业", "持股市值(万元)", "公告日-投资回报(%)"};
constexpr int kSMOwnerStockDetailGridCaptionBand = 26;
constexpr HolderGridSpec kHoldingsGrid{kSMOwnerStockDetailGridColumnTitles,
                                       kSMOwnerStockDetailGridColumnWidths,
                                       6,
                                       4,
                                       kSMOwnerStockDetailGridCaptionBand,
                                       kHoldingsRequestKey};

}  // namespace

LONG HoldingStockId(const char* text) {
    if (!text || !text[0]) return 0;
    // The text comes from a downloaded database: a code is a number of at most six digits;
    // anything else names no stock.
    char* end = nullptr;
    const long code = std::strtol(text + 1, &end, 10);
    if (end == text + 1 || code < 0 || code > 999999) return 0;
    return static_cast<LONG>(text[0] == 'B' ? code : code + 1000000);
}

int LoadHoldings(const char* path, const char* key, int holderId, std::vector<BIGSTOCKOWNERDETAIL>& rows) {
    return ReadShareholderDb(path, key, [&](CRecordstoreDB& db) {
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
    });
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

IMPLEMENT_DYNAMIC(CSMOwnerStockDetailGrid, CHolderGridModule)

CSMOwnerStockDetailGrid::CSMOwnerStockDetailGrid()
    : CHolderGridModule(kHoldingsGrid, s_nSortCol, s_nSortDir) {
    SetModuleID(60030);
}

CSMOwnerStockDetailGrid::~CSMOwnerStockDetailGrid() {
    ClearData();
}

CString CSMOwnerStockDetailGrid::LocalPath() const {
    return ShareholderLocalPath("peholdingstocks.db");
}

CString CSMOwnerStockDetailGrid::ServerPath() const {
    return ShareholderServerPath("peholdingstocks.db");
}

void CSMOwnerStockDetailGrid::SetOwnerID(int holderId) {
    m_nOwnerID = holderId;
    m_rows.clear();
    if (m_grid.GetSafeHwnd()) m_grid.SetItemCount(0);
    LONG size = 0, mtime = 0;
    if (GetLocalFileInfo(LocalPath(), size, mtime) && size > 0) Load();
}

int CSMOwnerStockDetailGrid::ReadRows(const char* path, const char* key) {
    return LoadHoldings(path, key, m_nOwnerID, m_rows);
}

void CSMOwnerStockDetailGrid::SortRows(int column, int asc) {
    SortHoldings(m_rows, column, asc);
}

CString CSMOwnerStockDetailGrid::CellText(int row, int column, int* colourEntry) const {
    return HoldingCellText(m_rows[static_cast<size_t>(row)], column, colourEntry);
}

void CSMOwnerStockDetailGrid::PaintCaption(CDC& dc, const CRect& client) {
    if (!m_szCaption[0]) return;
    dc.SetTextColor(g_MyUiColor[8]);
    CRect r(5, 5, client.right, 22);
    dc.DrawText(m_szCaption, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

const platform::ui::MessageTable* CSMOwnerStockDetailGrid::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSMOwnerStockDetailGrid>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Message<&CSMOwnerStockDetailGrid::OnHolderSelected>(WM_HOLDER_SELECTED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CHolderGridModule::GetMessageTable());
    return &kTable;
}

LRESULT CSMOwnerStockDetailGrid::OnHolderSelected(WPARAM wParam, LPARAM lParam) {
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
