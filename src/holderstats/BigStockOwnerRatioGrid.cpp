/*
 * Reads one stock's holder records from its database file, formats them as cells, and supplies
 * them to the grid logic in CHolderGridModule, which decides when to load, sort and paint.
 * SetStockID builds the file stem that both paths use, so it has to run before a load or a
 * request. After a load, OnRowsLoaded reports the top row to the investments window. A row change
 * in the grid goes through SelectRow, which reports that holder and rewrites the two strings
 * PaintCaption draws.
 */
#include "src/holderstats/BigStockOwnerRatioGrid.h"

#include "src/holderstats/SortRows.h"

#include "src/appstate/GlobalState.h"

#include "outside/recordstore/Recordstore.h"

#include "platform/afx/MessageTable.h"
#include "platform/gdi/Dc.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstdio>
#include <cstring>

namespace holderstats {

namespace {

constexpr const char* kHolderQuery = "select * from tenstockholderInfo order by ts_holdcount DESC";
constexpr int kColumnWidths[5] = {120, 400, 120, 100, 100};
constexpr const char* kColumnTitles[5] = {"排名", "股东名称", "标识", "变化", "持股量(万股)"};
constexpr int kCaptionBand = 45;
// The base reads both arrays up to the column count, so the 5 must match their length. The column
// order is also the numbering used by SortHolders and HolderCellText; a moved column has to move
// in all of them.
constexpr HolderGridSpec kHolderGrid{kColumnTitles, kColumnWidths, 5, 7, kCaptionBand, kHolderRequestKey};

}  // namespace

int LoadHolders(const char* path, const char* key, std::vector<BIGSTOCKOWNERRATIO>& holders) {
    return ReadShareholderDb(path, key, [&](CRecordstoreDB& db) {
        CRecordstoreQuery q = db.execQuery(kHolderQuery);
        // Emptied only once the query has been started, so a file that cannot be opened leaves the
        // previous holders in place.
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
    });
}

void SortHolders(std::vector<BIGSTOCKOWNERRATIO>& holders, int column, int asc) {
    // Names compare byte by byte. An unknown column makes all rows equal instead of failing.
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
        // This cell and the next show less than they sort by: the mark stands for any id other
        // than 0, and the change cell gives only the direction, while SortHolders compares the id
        // and the amount themselves.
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
        // The wording already says the holding fell, so the sign is turned: change -25 with
        // holding 500 prints 5.00%, not -5.00%.
        text.Format("F10股东总持股占比:较上期减少%.2f%%", -h.change / h.holding * 100);
    }
    return text;
}

}  // namespace holderstats

using namespace holderstats;

IMPLEMENT_DYNAMIC(CBigStockOwnerRatioGrid, CHolderGridModule)

CBigStockOwnerRatioGrid::CBigStockOwnerRatioGrid() : CHolderGridModule(kHolderGrid, s_nSortCol, s_nSortDir) {
    SetModuleID(60010);
}

CBigStockOwnerRatioGrid::~CBigStockOwnerRatioGrid() {
    // Has to happen in this destructor: ClearData calls the virtual EmptyRows, which is pure in
    // the base, and m_holders no longer exists when the base destructor runs.
    ClearData();
}

CString CBigStockOwnerRatioGrid::LocalPath() const {
    return ShareholderLocalPath(CString("tenstockholder\\") + m_szStem + ".db");
}

CString CBigStockOwnerRatioGrid::ServerPath() const {
    return ShareholderServerPath(CString("tenstockholder\\") + m_szStem + ".db");
}

void CBigStockOwnerRatioGrid::SetStockID(LONG lStockID) {
    CHolderGridModule::SetStockID(lStockID);
    // The id is market * 1000000 + code: 600000 gives market 0 and the stem B600000, 1000001 gives
    // market 1 and code 1, padded to A000001.
    const LONG market = lStockID / 1000000, code = lStockID % 1000000;
    if (market == 0)
        std::snprintf(m_szStem, sizeof m_szStem, "B%06ld", static_cast<long>(code));
    else if (market == 1)
        std::snprintf(m_szStem, sizeof m_szStem, "A%06ld", static_cast<long>(code));
    // An empty file counts as missing and is requested; the rows then come from Load when the
    // download finishes.
    LONG size = 0, mtime = 0;
    if (!GetLocalFileInfo(LocalPath(), size, mtime) || size <= 0)
        RequestData();
    else
        Load();
}

int CBigStockOwnerRatioGrid::ReadRows(const char* path, const char* key) {
    return LoadHolders(path, key, m_holders);
}

void CBigStockOwnerRatioGrid::SortRows(int column, int asc) {
    SortHolders(m_holders, column, asc);
}

CString CBigStockOwnerRatioGrid::CellText(int row, int column, int* colourEntry) const {
    // The index is not checked here; the base's OnGridCellText compares the row with RowCount
    // before it calls this.
    return HolderCellText(m_holders[static_cast<size_t>(row)], column, colourEntry);
}

void CBigStockOwnerRatioGrid::OnRowsLoaded() {
    if (m_holders.empty()) return;
    if (m_grid.GetSafeHwnd()) m_grid.m_nCurRow = 0;
    // The rows are already sorted, so this is the top row in the current order, not necessarily
    // the largest holder.
    TellInvestWindow(m_holders[0]);
}

void CBigStockOwnerRatioGrid::TellInvestWindow(const BIGSTOCKOWNERRATIO& h) {
    // The stored handle can outlive its window, hence the IsWindow test. The name pointer leads
    // into m_holders, so the receiver must copy the text if it needs it after the call.
    if (m_hInvestWnd && ::IsWindow(m_hInvestWnd))
        ::SendMessage(m_hInvestWnd, WM_HOLDER_SELECTED, static_cast<WPARAM>(h.holderId),
                      reinterpret_cast<LPARAM>(h.name));
}

void CBigStockOwnerRatioGrid::SelectRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_holders.size())) return;
    const BIGSTOCKOWNERRATIO& h = m_holders[static_cast<size_t>(row)];
    const int year = h.date / 10000;
    // For 20230930 the year is 2023, the month 202309 - 202300 = 9, printed as 09, and the day 30.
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

void CBigStockOwnerRatioGrid::PaintCaption(CDC& dc, const CRect& client) {
    // Both strings stay empty until a row is selected, and an empty one is skipped. The two text
    // lines end at 22 and 43, inside the 45-pixel band.
    if (m_szDate[0]) {
        dc.SetTextColor(g_MyUiColor[7]);
        CRect r(5, 5, 160, 22);
        dc.DrawText(m_szDate, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    if (m_szChange[0]) {
        dc.SetTextColor(g_MyUiColor[3]);
        CRect r(5, 26, client.right, 43);
        dc.DrawText(m_szChange, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
}

void CBigStockOwnerRatioGrid::OnGridRowChanged(NMHDR* pNMHDR, LRESULT*) {
    SelectRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}

const platform::ui::MessageTable* CBigStockOwnerRatioGrid::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CBigStockOwnerRatioGrid>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CBigStockOwnerRatioGrid::OnGridRowChanged>(kGridId, kGridRowChanged),
    };
    // Static, because the caller keeps using the returned pointer after this function ends.
    static const platform::ui::MessageTable kTable(kEntries, CHolderGridModule::GetMessageTable());
    return &kTable;
}
