/*
 * Shows a two-column table of financial figures for the current stock, or of totals and averages
 * over an index's members. SetStockID picks the kind of table, clears the done flag and shows the
 * matching grid; the next RequestData, often from the timer, fills the rows once through ProcData.
 * The grids hold no text themselves: they ask for each cell by notification, and OnGridCellText
 * answers from m_StockRows or m_IndexRows. Rows therefore have to be filled before a grid's item
 * count is raised.
 */
#include "src/quotepanels/StockFinanceModule.h"

#include "src/appstate/GlobalState.h"
#include "src/blocksets/BlockFile.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/OffScreenPaint.h"
#include "platform/core/NumberCast.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CStockFinanceModule, CModuleWnd)

namespace quotepanels {
namespace {

// These constants are indexes into g_MyUiColor, not colours; the table is read at each use.
constexpr int kStockFinanceModuleBack = 0;
constexpr int kStockFinanceModuleAxis = 6;
constexpr int kStockFinanceModuleRise = 3;
constexpr int kStockFinanceModuleFall = 4;
constexpr int kTitle = 10;
constexpr const char* kNotice = "提示:以下数据仅供参考";

struct RowSpec {
    const char* label;
    int32_t id;
};
// Ids from 90 up are field numbers handed to GetFinanceValue; -1 to -4 select the specially built
// rows in FillStockRows. The -10 row matches neither and stays blank. The order here is the order
// on screen.
constexpr RowSpec kStockRowSpecs[kFinanceStockRows] = {
    {"", -10},          {"更新时间", -1}, {"所属地区", -3},    {"所属行业", -4},  {"每股收益", 101},
    {"每股净资产", 96}, {"报告类别", -2}, {"总股本", 90},      {"流通A股", 91},   {"B股", 92},
    {"H股", 93},        {"总资产", 95},   {"资本公积金", 105}, {"股东权益", 107}, {"主营利润", 98},
    {"利润总额", 97},   {"净利润", 99},   {"未分利润", 100},
};
// These ids are the second argument of Aggregate and run one ahead of the row index: row 0 has id
// 1, row 6 has id 7.
constexpr RowSpec kIndexRowSpecs[kFinanceIndexRows] = {
    {"总股本", 1},        {"总流通盘", 2},      {"AB股总市值", 3},    {"流通市值", 4},
    {"A股平均市盈率", 5}, {"A股平均市净率", 6}, {"A股平均净益率", 7},
};

void SetText(tagStockFinanceRow& row, const CString& text) {
    // Text longer than the row's buffer is cut and still terminated.
    std::snprintf(row.value, sizeof row.value, "%s", text.GetString());
}

CString Fmt(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

}  // namespace

int FinanceKindOf(const CStock* stock) {
    if (!stock) return kFinanceNone;
    const DWORD type = stock->m_dwType;
    // Indexes are settled first and never reach the share test below. Among them, industry and
    // concept indexes and the two ids 1 and 1399001 get the index table; the others get none.
    if (stock->IsIndex()) {
        if (type & (STOCK_INDUSTRY_INDEX | STOCK_CONCEPT_INDEX)) return kFinanceIndex;
        const LONG id = stock->GetID();
        if (id == 1 || id == 1399001) return kFinanceIndex;
        return kFinanceNone;
    }
    return (type & (STOCK_SH_A | STOCK_SZ_A)) ? kFinanceStock : kFinanceNone;
}

CString FinanceValueText(int fieldId, float v) {
    // The two per-share fields come before the zero test, so a zero there reads 0.000元 instead of
    // a dash.
    if (fieldId == 96 || fieldId == 101) return Fmt("%.03f元", v);
    if (v == 0) return "－";
    // Values count in 万, and 10000 万 make one 亿: 12345 gives 1.23亿, while exactly 10000 still
    // gives 10000.00万.
    if (v > 10000) return Fmt("%.02f亿", v / 10000.0);
    return Fmt("%.02f万", v);
}

// Takes the row index, not the row's id. Row 6 is the percentage row, so 8.5 reads 8.50% there and
// 8.50 elsewhere; 26000 becomes 3亿, rounded to whole units. Zero, which Aggregate also returns
// when it has nothing to divide by, shows as a dash.
CString FinanceAggregateText(int row, double v) {
    if (v == 0) return "－";
    if (v > 10000) return Fmt("%.0f亿", v / 10000.0);
    return Fmt(row == 6 ? "%.02f%%" : "%.02f", v);
}

}  // namespace quotepanels

using namespace quotepanels;

CStockFinanceModule::CStockFinanceModule() {
    for (int i = 0; i < kFinanceStockRows; ++i) {
        m_StockRows[i] = tagStockFinanceRow{};
        std::snprintf(m_StockRows[i].label, sizeof m_StockRows[i].label, "%s", kStockRowSpecs[i].label);
        m_StockRows[i].id = kStockRowSpecs[i].id;
    }
    for (int i = 0; i < kFinanceIndexRows; ++i) {
        m_IndexRows[i] = tagStockFinanceRow{};
        std::snprintf(m_IndexRows[i].label, sizeof m_IndexRows[i].label, "%s", kIndexRowSpecs[i].label);
        m_IndexRows[i].id = kIndexRowSpecs[i].id;
    }
}

CStockFinanceModule::~CStockFinanceModule() = default;

int CStockFinanceModule::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    // When the base fails, both grid pointers stay null, which is why the other methods test them
    // before use.
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pGrid1 = std::make_unique<CDataGrid>();
    m_pGrid2 = std::make_unique<CDataGrid>();
    CDataGrid* grids[2] = {m_pGrid1.get(), m_pGrid2.get()};
    for (int g = 0; g < 2; ++g) {
        CDataGrid* grid = grids[g];
        // The second grid's id follows directly on the first, and the notification range in
        // GetMessageTable relies on the two ids.
        grid->Create(CRect(0, 0, 100, 100), this, kStockGridId + static_cast<UINT>(g));
        grid->InsertColumn(0, "类型", 3, 120);
        grid->InsertColumn(1, "值", g == 0 ? 1 : 3, 120);
        grid->SetStyle(0x40011100);
        // A grid starts without rows; the fill methods raise the count once there is text to show.
        grid->SetItemCount(0);
        grid->m_crBack = g_MyUiColor[kStockFinanceModuleBack];
        grid->m_nSetting = 4;
    }
    m_pGrid1->SetBorderLineEnable(1, 0, 0, 1);
    m_pGrid2->SetBorderLineEnable(0, 0, 0, 0);
    m_pGrid2->m_settingList.push_back(GridSettingEntry{1, 1, 0.0f});
    if (m_pChildView) {
        m_pGrid1->m_GridModule.SetTextFontCell(&m_pChildView->m_fontSong12);
        m_pGrid2->m_GridModule.SetTextFontCell(&m_pChildView->m_fontSys1);
    }
    // A selected row looks like any other.
    m_pGrid1->m_GridModule.SetSelBackCloor(g_MyUiColor[kStockFinanceModuleBack],
                                           g_MyUiColor[kStockFinanceModuleBack]);
    // Aggregate walks this group's m_arrStock for indexes that are not concept indexes, so the
    // group has to be set up before the first fill.
    m_Group.MakeGroup(8);
    m_Group.m_nSortID = 0;
    m_Group.init();
    // The stock may have been set before the window existed, when ShowGrids had no grid to show,
    // so the choice is applied again here.
    ShowGrids();
    return 0;
}

void CStockFinanceModule::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    // Each column gets half the width less 12: 300 pixels give two columns of 138 and leave 24
    // free.
    const int width = static_cast<int>(cx * 0.5 - 12);
    for (CDataGrid* grid : {m_pGrid1.get(), m_pGrid2.get()}) {
        if (!grid || !grid->GetSafeHwnd()) continue;
        grid->SetColumnWidth(0, width);
        grid->SetColumnWidth(1, width);
    }
    if (m_pGrid1 && m_pGrid1->GetSafeHwnd()) m_pGrid1->MoveWindow(0, 0, cx, cy - 2);
    // The index grid starts below the 30-pixel notice strip and ends one pixel short of the
    // bottom, where OnPaint draws its line: with a height of 200 it covers 30 to 199.
    if (m_pGrid2 && m_pGrid2->GetSafeHwnd()) m_pGrid2->MoveWindow(0, 30, cx, cy - 31);
}

BOOL CStockFinanceModule::OnEraseBkgnd(CDC*) {
    // OnPaint fills the whole client area itself, so erasing first would only add flicker.
    return TRUE;
}

void CStockFinanceModule::OnPaint() {
    platform::ui::PaintOffScreen(this, [this](CDC* pDC, const CRect& rc) {
        pDC->FillSolidRect(&rc, g_MyUiColor[kStockFinanceModuleBack]);
        CPen pen(PS_SOLID, 1, g_MyUiColor[kStockFinanceModuleAxis]);
        CPen* oldPen = pDC->SelectObject(&pen);
        pDC->MoveTo(0, rc.bottom - 1);
        pDC->LineTo(rc.right, rc.bottom - 1);
        // The pen must be out of the context before it is destroyed at the end of the lambda.
        pDC->SelectObject(oldPen);
        const bool gridShown = (m_pGrid1 && m_pGrid1->GetSafeHwnd() && m_pGrid1->IsWindowVisible()) ||
                               (m_pGrid2 && m_pGrid2->GetSafeHwnd() && m_pGrid2->IsWindowVisible());
        // With no grid visible the notice is centred in the whole panel, otherwise in the top 30
        // pixels. The taller rectangle stops above the bottom line, so the fill below does not
        // wipe it out.
        CRect notice = gridShown ? CRect(0, 0, rc.right, 30) : CRect(0, 0, rc.right, rc.bottom - 1);
        pDC->FillSolidRect(&notice, g_MyUiColor[kStockFinanceModuleBack]);
        CFont* oldFont = m_pChildView ? pDC->SelectObject(&m_pChildView->m_fontSys1) : nullptr;
        pDC->SetTextColor(g_MyUiColor[kTitle]);
        pDC->SetBkColor(g_MyUiColor[kStockFinanceModuleBack]);
        notice.left = 2;
        pDC->DrawText(kNotice, &notice, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (oldFont) pDC->SelectObject(oldFont);
    });
}

void CStockFinanceModule::OnTimer(UINT_PTR) {
    // Any timer will do, and repeated ticks cost little: once the rows are filled, ProcData
    // returns at once until the stock changes.
    RequestData();
}

// At most one grid is visible, and kFinanceNone hides both. Grids not yet created are skipped, so
// this may be called before OnCreate. The repaint is needed because the notice's place depends on
// which grid is visible.
void CStockFinanceModule::ShowGrids() {
    if (m_pGrid1 && m_pGrid1->GetSafeHwnd())
        m_pGrid1->ShowWindow(m_nKind == kFinanceStock ? SW_SHOW : SW_HIDE);
    if (m_pGrid2 && m_pGrid2->GetSafeHwnd())
        m_pGrid2->ShowWindow(m_nKind == kFinanceIndex ? SW_SHOW : SW_HIDE);
    if (GetSafeHwnd()) Invalidate(FALSE);
}

const platform::ui::MessageTable* CStockFinanceModule::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CStockFinanceModule>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::NotifyRange<&CStockFinanceModule::OnGridCellText>(kStockGridId, kIndexGridId, kGridCellText),
        Map::Notify<&CStockFinanceModule::OnStockGridHeader>(kStockGridId, kGridHeaderClick),
    };
    // Built once and chained to the base's table, so messages not listed here still reach the
    // CModuleWnd handlers. The entries are static because the table is used long after this call.
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void CStockFinanceModule::OnStockGridHeader(NMHDR*, LRESULT* pResult) {
    *pResult = 0;  // the stock table is not sorted
}

void CStockFinanceModule::OnGridCellText(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* record = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    const bool stockTable = id == kStockGridId;
    // The row limit follows the current kind, not the grid that asks; with kFinanceNone it is 0
    // and each request is turned away.
    const int rows =
        m_nKind == kFinanceStock ? kFinanceStockRows : (m_nKind == kFinanceIndex ? kFinanceIndexRows : 0);
    const int r = record->C;
    *pResult = 0;
    // The check guards the array access below; a refused request leaves the record's text and
    // colours as they came.
    if (r < 0 || r >= rows) return;
    const tagStockFinanceRow& row = m_nKind == kFinanceStock ? m_StockRows[r] : m_IndexRows[r];
    record->crBack = g_MyUiColor[kStockFinanceModuleBack];
    if (record->A == 0) {
        std::snprintf(record->text, sizeof record->text, "%s", row.label);
        record->crText = g_MyUiColor[kTitle];
    } else {
        // The three leading spaces set the stock table's values off from the column edge.
        std::snprintf(record->text, sizeof record->text, stockTable ? "   %s" : "%s", row.value);
        record->crText = row.colour;
    }
}

void CStockFinanceModule::RequestData() {
    // Nothing is sent anywhere; the rows come from data already held. Waiting for the grid's
    // window matters because ProcData sets m_bDone: done earlier, the item count would not be
    // raised and later requests would be skipped.
    if (m_pGrid1 && m_pGrid1->GetSafeHwnd()) ProcData(1);
}

void CStockFinanceModule::ProcData(int) {
    if (m_bDone) return;
    if (m_nKind == kFinanceStock) FillStockRows();
    if (m_nKind == kFinanceIndex) FillIndexRows();
    ++m_nComputed;
    m_bDone = 1;
}

void CStockFinanceModule::SetStockID(LONG lStockID) {
    // Setting the same stock again keeps the filled rows and does not cause a new calculation.
    if (lStockID == m_lStockID) return;
    CModule::SetStockID(lStockID);
    m_bDone = 0;
    // The kind has to be known before ShowGrids, which chooses the visible grid by it. The rows
    // themselves wait for the next request.
    m_nKind = FinanceKindOf(g_MyGetStock(lStockID));
    ShowGrids();
}

void CStockFinanceModule::FillStockRows() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    CStringArray classes;
    CGroup::GetClass(classes);
    // The class list is read once per fill; the region and industry rows look up their class in it
    // before using it.
    auto hasClass = [&](const char* name) {
        for (int i = 0; i < classes.GetSize(); ++i)
            if (classes[i] == name) return true;
        return false;
    };
    for (tagStockFinanceRow& row : m_StockRows) {
        // Plain fields need no special treatment: the id is the field number, and the sign of the
        // value picks the rise, fall or title colour.
        if (row.id >= 90 && row.id <= 113) {
            const float v = stock->GetFinanceValue(static_cast<short>(row.id));
            SetText(row, FinanceValueText(row.id, v));
            row.colour =
                g_MyUiColor[v > 0 ? kStockFinanceModuleRise : (v < 0 ? kStockFinanceModuleFall : kTitle)];
            continue;
        }
        switch (row.id) {
            case -1: {
                // The date is packed in decimal digits: 240315 splits into 24, 3 and 15 and reads
                // 24-03-15. The clamped conversion is there because casting a float beyond int's
                // range is undefined.
                const int d = platform::ClampedTruncate<int>(stock->GetFinanceValue(112));
                CString text;
                text.Format("%02d-%02d-%02d", d / 10000, (d % 10000) / 100, d % 100);
                SetText(row, text);
                row.colour = g_MyUiColor[kTitle];
                break;
            }
            case -2: {
                const float q = stock->GetFinanceValue(113);
                // The tests run upwards, so the first limit not exceeded decides: 6 gives 第二季度报, 9
                // gives 第三季度报 and 12 gives 年报.
                SetText(row,
                        q <= 3 ? "第一季度报" : (q <= 6 ? "第二季度报" : (q <= 9 ? "第三季度报" : "年报")));
                row.colour = g_MyUiColor[kTitle];
                break;
            }
            case -3: {
                // Cleared first, so a stock found in no region does not keep the previous stock's
                // text.
                row.value[0] = 0;
                if (hasClass("地区")) {
                    CStringArray groups;
                    CGroup::GetGroup("地区", groups);
                    // Looks for the stock's id in the block file of each region group. The loop
                    // does not stop at a match, so the last listed group wins.
                    for (int g = 0; g < groups.GetSize(); ++g) {
                        const CString path = blocksets::BlockFilePath("地区", groups[g]);
                        if (!path.IsEmpty() &&
                            blocksets::BlockFileListsId(path, static_cast<DWORD>(stock->GetID())))
                            SetText(row, groups[g]);
                    }
                }
                row.colour = g_MyUiColor[kTitle];
                break;
            }
            case -4: {
                row.value[0] = 0;
                if (hasClass("行业")) {
                    // The industry is itself an entry in the stock table, and its name is the
                    // text; an unknown id leaves the row blank.
                    if (const CStock* industry = g_MyGetStock(stock->m_lIndustryID))
                        SetText(row, industry->GetName());
                    row.colour = g_MyUiColor[kTitle];
                }
                break;
            }
            default:
                break;
        }
    }
    // Raised last, when all the rows the grid will ask for are ready.
    if (m_pGrid1 && m_pGrid1->GetSafeHwnd()) m_pGrid1->SetItemCount(kFinanceStockRows);
}

// Adds up one figure over the index's members, with `a` being the row's id from 1 to 7. A concept
// index finds its members by its own name in the 概念 class; other indexes filter m_Group's stocks
// one by one.
double CStockFinanceModule::Aggregate(const CStock& index, int a) {
    CPtrArray members;
    const bool isConcept = (index.m_dwType & STOCK_CONCEPT_INDEX) != 0;
    if (isConcept) CGroup::GetStock("概念", index.GetName(), members);
    const INT_PTR n = isConcept ? members.GetSize() : m_Group.m_arrStock.GetSize();
    const LONG id = index.GetID();
    double sum = 0, divisor = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        const CStock* m = isConcept ? static_cast<const CStock*>(members[i]) : m_Group.m_arrStock[i];
        if (!m) continue;
        bool counted;
        // Index 1 leaves out Shenzhen A shares and 1399001 leaves out Shanghai A shares, so stocks
        // of neither type count in both. An industry index takes the stocks that carry its id; a
        // concept index's list is already its own.
        if (id == 1)
            counted = (m->m_dwType & STOCK_SZ_A) == 0;
        else if (id == 1399001)
            counted = (m->m_dwType & STOCK_SH_A) == 0;
        else
            counted = isConcept || m->m_lIndustryID == id;
        if (!counted) continue;
        auto F = [m](short field) { return static_cast<double>(m->GetFinanceValue(field)); };
        const double p = m->GetValue(0);
        switch (a) {
            case 1:
                sum += F(90);
                break;
            case 2:
                sum += F(91) + F(92);
                break;
            case 3:
                sum += F(90) * p;
                break;
            case 4:
                sum += (F(91) + F(92)) * p;
                break;
            case 5:
                sum += F(90) * p;
                // Only positive profits enter the divisor, while the market value of each counted
                // stock enters the sum. Values of 1000 and 1000 with profits of 50 and -20 give
                // 2000 / 50 = 40.
                if (F(99) > 0) divisor += F(99);
                break;
            case 6:
                // A ratio of sums, not a mean of ratios: prices 10 and 20 over net assets of 4 and
                // 6 per share give 30 / 10 = 3.
                sum += p;
                if (F(96) > 0) divisor += F(96);
                break;
            case 7:
                if (F(101) > 0) sum += F(101);
                if (F(96) > 0) divisor += F(96);
                break;
            default:
                break;
        }
    }
    switch (a) {
        case 5:
            return divisor > 0 ? sum / divisor : 0;
        case 6:
            return divisor != 0 ? sum / divisor : 0;
        case 7:
            // Scaled to a percentage here, so the formatter only adds the sign: earnings of 0.5
            // and 0.3 over net assets of 4 and 6 give 8, shown as 8.00%.
            return divisor != 0 ? sum / divisor * 100 : 0;
        default:
            return sum;
    }
}

void CStockFinanceModule::FillIndexRows() {
    const CStock* index = g_MyGetStock(m_lStockID);
    if (!index) return;
    for (int r = 0; r < kFinanceIndexRows; ++r) {
        // The formatter takes the row index and Aggregate the id, and the two must not be swapped.
        // Each row walks the members afresh, so one fill makes seven passes, and m_bDone keeps
        // that from recurring on each timer tick.
        SetText(m_IndexRows[r], FinanceAggregateText(r, Aggregate(*index, m_IndexRows[r].id)));
        m_IndexRows[r].colour = g_MyUiColor[kTitle];
    }
    if (m_pGrid2 && m_pGrid2->GetSafeHwnd()) m_pGrid2->SetItemCount(kFinanceIndexRows);
}
