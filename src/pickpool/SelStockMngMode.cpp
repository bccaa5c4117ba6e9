#include "src/pickpool/SelStockMngMode.h"
#include "src/pickpool/PoolGrid.h"

#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/Group.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/datalink/ValuesByFields.h"
#include "src/fetchpack/ThreadDownLoadFile.h"
#include "src/panelbase/Module.h"
#include "src/shellhost/ChildView.h"
#include "src/shellhost/MyStockStatusBar.h"
#include "src/shellhost/WaitPrompt.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"
#include "platform/core/Time.h"
#include "platform/gdi/GdiClasses.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace pickpool;

namespace {

constexpr int kGridFurtherSetting = 10;
constexpr int kTopBand = 26;
constexpr UINT kMsgGjsOpened = 1386;
constexpr const char* kWaiting = "正在根据模型为你刷选数据，请稍候...";
constexpr const char* kWaitPrompt = "正在请求数据,请等待";

struct Column {
    const char* title;
    int width;
};
// Columns 0 to 6 of kinds 0 to 3, then 7 to 9 per kind.
constexpr Column kHeadColumns[7] = {{"序号", 60},      {"股票代码", 80},  {"股票名称", 100},
                                    {"所属行业", 100}, {"入选日期", 100}, {"入选时间", 100},
                                    {"涨幅", 100}};
constexpr Column kKindColumns[4][3] = {
    {{"换手率", 150}, {"振幅", 120}, {"热点渗透度", 80}},
    {{"资金净流入(百万)", 130}, {"资金净流入比", 120}, {"动力能量", 120}},
    {{"共振类型", 150}, {"支撑位", 120}, {"压力位", 80}},
    {{"评级", 150}, {"关注度", 120}, {"EPS预测", 80}},
};
constexpr Column kCompositeColumns[8] = {{"序号", 60},      {"股票代码", 80},      {"股票名称", 100},
                                         {"所属行业", 100}, {"最早入选日期", 100}, {"涨幅", 100},
                                         {"入选次数", 100}, {"现价", 100}};
constexpr const char* kCountMessages[kPoolKinds] = {"热点股票池为你选出%d只股票", "资金异动为你选出%d只股票",
                                                    "多头共振为你选出%d只股票", "机构评测为你选出%d只股票",
                                                    "综合选股为你选出%d只股票"};

int Compare(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
int Compare(const char* a, const char* b) {
    const int c = std::strcmp(a, b);  // byte order, as unsigned values
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Columns 1 to 4, which every kind shares (code, name, industry then code, date); 0 for others.
template <class R>
int CompareShared(const R& a, const R& b, int column) {
    switch (column) {
        case 1:
            return Compare(a.code, b.code);
        case 2:
            return Compare(a.name, b.name);
        case 3: {
            const int c = Compare(a.industry, b.industry);
            return c ? c : Compare(a.code, b.code);
        }
        case 4:
            return Compare(a.date, b.date);
        default:
            return 0;
    }
}

// Columns 1 to 6 of kinds 0 to 3 (column 5 the time, 6 the change).
int CompareHead(const POOLSTOCKHEAD& a, const POOLSTOCKHEAD& b, int column) {
    switch (column) {
        case 5:
            return Compare(a.time, b.time);
        case 6:
            return Compare(a.zf, b.zf);
        default:
            return CompareShared(a, b, column);
    }
}
// The last three numbers of the three-number kinds.
template <class R>
int CompareTail(const R& a, const R& b, int column, double R::*x, double R::*y, double R::*z) {
    switch (column) {
        case 7:
            return Compare(a.*x, b.*x);
        case 8:
            return Compare(a.*y, b.*y);
        case 9:
            return Compare(a.*z, b.*z);
        default:
            return CompareHead(a, b, column);
    }
}
int CompareRows(const HOTSTOCKPOOLDATA& a, const HOTSTOCKPOOLDATA& b, int column) {
    return CompareTail(a, b, column, &HOTSTOCKPOOLDATA::hsl, &HOTSTOCKPOOLDATA::zhenf,
                       &HOTSTOCKPOOLDATA::std);
}
int CompareRows(const FINSTOCKPOOLDATA& a, const FINSTOCKPOOLDATA& b, int column) {
    return CompareTail(a, b, column, &FINSTOCKPOOLDATA::jlr, &FINSTOCKPOOLDATA::jlrb,
                       &FINSTOCKPOOLDATA::dlnl);
}
int CompareRows(const OrgSTOCKPOOLDATA& a, const OrgSTOCKPOOLDATA& b, int column) {
    return CompareTail(a, b, column, &OrgSTOCKPOOLDATA::zhpj, &OrgSTOCKPOOLDATA::gzd, &OrgSTOCKPOOLDATA::eps);
}
int CompareRows(const KLineSTOCKPOOLDATA& a, const KLineSTOCKPOOLDATA& b, int column) {
    switch (column) {
        case 7:
            return Compare(a.type, b.type);
        case 8:
            return Compare(a.zcw, b.zcw);
        case 9:
            return Compare(a.ylw, b.ylw);
        default:
            return CompareHead(a, b, column);
    }
}
int CompareRows(const SynSTOCKPOOLDATA& a, const SynSTOCKPOOLDATA& b, int column) {
    switch (column) {
        case 5:
            return Compare(a.zf, b.zf);
        case 6: {
            const int c = Compare(static_cast<double>(a.count), static_cast<double>(b.count));
            return c ? c : Compare(a.code, b.code);
        }
        case 7:
            return Compare(a.price, b.price);
        default:
            return CompareShared(a, b, column);
    }
}

template <class R>
void SortRows(std::vector<R>& list, int column, int ascending) {
    std::sort(list.begin(), list.end(), [column, ascending](const R& a, const R& b) {
        const int c = CompareRows(a, b, column);
        return ascending ? c < 0 : c > 0;
    });
}

// Calls visit with the row list of one of the four database-backed pools; false for another
// kind.
template <class Mode, class Visit>
bool VisitPoolRows(Mode& mode, int kind, Visit&& visit) {
    switch (kind) {
        case kHotPool:
            visit(mode.m_arrHot);
            return true;
        case kFundPool:
            visit(mode.m_arrFund);
            return true;
        case kKLinePool:
            visit(mode.m_arrKLine);
            return true;
        case kOrgPool:
            visit(mode.m_arrOrg);
            return true;
        default:
            return false;
    }
}

// The same for every pool, the composite one included.
template <class Mode, class Visit>
bool VisitRows(Mode& mode, int kind, Visit&& visit) {
    if (kind != kCompositePool) return VisitPoolRows(mode, kind, visit);
    visit(mode.m_arrComposite);
    return true;
}

// Empties the lists of the database-backed pools.
void ClearPoolRows(CSelStockMngMode& mode) {
    for (int kind = kHotPool; kind <= kOrgPool; ++kind)
        VisitPoolRows(mode, kind, [](auto& rows) { rows.clear(); });
}

CString SelStockMngModeNumber(const char* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

COLORREF SelStockMngModeSignColour(double value) {
    return g_MyUiColor[value > 0 ? 3 : (value < 0 ? 4 : 5)];
}

bool IsFavourite(int id) {
    return g_MyZXGGroup.ID2Pos(id) >= 0;
}

// Columns 0 to 4 of every kind and the colours of the code and name.
template <class R>
bool HeadCell(const R& r, int row, int column, CString& text, COLORREF& colour) {
    switch (column) {
        case 0:
            text.Format("%d", row + 1);
            return true;
        case 1:
            text = r.code;
            colour = g_MyUiColor[8];
            return true;
        case 2:
            text = r.name;
            colour = g_MyUiColor[IsFavourite(r.id) ? 2 : 8];
            return true;
        case 3:
            text = r.industry;
            return true;
        case 4:
            text = r.date;
            return true;
        default:
            return false;
    }
}

bool PoolCell(const POOLSTOCKHEAD& r, int row, int column, CString& text, COLORREF& colour) {
    if (HeadCell(r, row, column, text, colour)) return true;
    if (column == 5) {
        text = r.time;
        return true;
    }
    if (column == 6) {
        text = SelStockMngModeNumber("%.2f", r.zf);
        colour = SelStockMngModeSignColour(r.zf);
        return true;
    }
    return false;
}

}  // namespace

// ---- Composite merging --------------------------------------------------------------------------

namespace pickpool {

void MergeCompositeRecord(CSynPoolArray& list, const SynSTOCKPOOLDATA& record) {
    for (SynSTOCKPOOLDATA& held : list) {
        if (held.id != record.id) continue;
        if (std::strcmp(held.date, record.date) != 0) {
            auto digits = [](const char* date) {
                char only[32] = {};
                size_t n = 0;
                for (const char* p = date; *p && n + 1 < sizeof only; ++p)
                    if (*p != '-') only[n++] = *p;
                return std::atoi(only);
            };
            const int newer = digits(record.date), older = digits(held.date);
            if (newer > 0 && newer < older) std::memcpy(held.date, record.date, sizeof held.date);
        }
        ++held.count;
        return;
    }
    SynSTOCKPOOLDATA added = record;
    added.count = 1;
    list.push_back(added);
}

namespace {
template <class R>
void MergeList(CSynPoolArray& list, const std::vector<R>& picks) {
    for (const R& r : picks) {
        SynSTOCKPOOLDATA s;
        std::memset(static_cast<void*>(&s), 0, sizeof s);
        s.id = r.id;
        std::memcpy(s.code, r.code, sizeof s.code);
        std::memcpy(s.market, r.market, sizeof s.market);
        std::memcpy(s.name, r.name, sizeof s.name);
        std::memcpy(s.industry, r.industry, sizeof s.industry);
        std::memcpy(s.date, r.date, sizeof s.date);
        MergeCompositeRecord(list, s);
    }
}
}  // namespace

void MergePoolsIntoComposite(CSynPoolArray& list, const CHotPoolArray& hot, const CFinPoolArray& fund,
                             const CKLinePoolArray& kline) {
    MergeList(list, hot);
    MergeList(list, fund);
    MergeList(list, kline);
}

}  // namespace pickpool

// ---- CSelStockMngMode -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSelStockMngMode, CModuleWnd)

int CSelStockMngMode::s_nSortColumn[kPoolKinds] = {-1, -1, -1, -1, -1};
int CSelStockMngMode::s_nSortAscending[kPoolKinds] = {};
bool CSelStockMngMode::s_bCompositeDaysAsked = false;

CSelStockMngMode::CSelStockMngMode() {
    m_dwDataID = static_cast<DWORD>(g_MyGetControlID());
}

CSelStockMngMode::~CSelStockMngMode() {
    RemoveData(1);
}

int CSelStockMngMode::Input(CString) {
    return 0;
}

int CSelStockMngMode::CurrentKind() const {
    return m_nCurTab >= 0 && m_nCurTab < m_nTabCount ? m_nCurTab : -1;
}

int CSelStockMngMode::SelectedDateValue() const {
    return DateOfTime(static_cast<time_t>(m_tSelected));
}

int CSelStockMngMode::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pChildView = g_MyChildView;
    m_DatePicker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), this, kDateId);
    if (m_Grid.Create(CRect(0, 0, 100, 100), this, kGridId)) {
        InsertColumns(kHotPool);
        pickpool::DressPoolGrid(m_Grid, kGridFurtherSetting, 2);
        SetSortMark(kHotPool);
        m_Grid.m_settingList.push_back({1, 1, 0.0f});
    }
    // The tab strip.
    if (m_TabWnd.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 24), this, kTabId)) {
        m_TabWnd.ModifyStyle(0, 0x20);
        m_TabWnd.SetDirection(1);
        m_TabWnd.SetTabColor(g_MyUiColor[0], g_MyUiColor[19]);
        m_TabWnd.SetTabBtnTextColor(g_MyUiColor[21], g_MyUiColor[21]);
        m_nTabCount = kPoolKinds;
        m_TabWnd.DeleteAllItems();
        for (int kind = 0; kind < kPoolKinds; ++kind) {
            if (kind == 0)
                m_TabWnd.InsertItem(kind, TabTextOf(kind), 0);
            else
                m_TabWnd.InsertItem(kind, TabTextOf(kind));
        }
    }
    m_tSelected = g_MyCurTradeDate < 1 ? CTime::GetCurrentTime().GetTime() : MidnightOfDate(g_MyCurTradeDate);
    m_DatePicker.SetCurTime(m_tSelected);
    m_DatePicker.SetTimeRange(CTime(2012, 8, 20, 22, 15, 0).GetTime(), m_tSelected);
    LoadCurrentModel("", 1);
    m_pWaitPrompt = std::make_unique<CShowWaitPromtDlg>(this);
    return 0;
}

void CSelStockMngMode::InsertColumns(int kind) {
    if (!m_Grid.GetSafeHwnd()) return;
    if (kind == kCompositePool) {
        for (int i = 0; i < 8; ++i)
            m_Grid.InsertColumn(i, kCompositeColumns[i].title, i == 0 ? 1 : 2, kCompositeColumns[i].width);
        return;
    }
    for (int i = 0; i < 7; ++i)
        m_Grid.InsertColumn(i, kHeadColumns[i].title, i == 0 ? 1 : 2, kHeadColumns[i].width);
    for (int i = 0; i < 3; ++i)
        m_Grid.InsertColumn(7 + i, kKindColumns[kind][i].title, 2, kKindColumns[kind][i].width);
}

void CSelStockMngMode::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    CRect client;
    GetClientRect(&client);
    if (m_Grid.GetSafeHwnd()) m_Grid.MoveWindow(0, kTopBand, cx, std::max(0, cy - kTopBand));
    if (m_TabWnd.GetSafeHwnd()) m_TabWnd.MoveWindow(0, 2, 390, 24);
    const int x = std::max(390, static_cast<int>(client.left + client.Width() / 2 - 86));
    m_rcDate.SetRect(x, 1, x + 172, 25);
    if (m_DatePicker.GetSafeHwnd()) m_DatePicker.MoveWindow(x, 1, 172, 24);
    m_rcMessage.SetRect(x + 182, 1, x + 432, 25);
}

void CSelStockMngMode::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.FillSolidRect(&client, g_MyUiColor[0]);
    if (m_szMessage[0]) {
        CFont* old = m_pChildView ? mem.SelectObject(&m_pChildView->m_fontSys1) : nullptr;
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(g_MyUiColor[9]);
        CRect rc = m_rcMessage;
        mem.DrawText(m_szMessage, -1, &rc, DT_SINGLELINE | DT_VCENTER);
        if (old) mem.SelectObject(old);
    }
}

// ---- Messages and sorting -------------------------------------------------------------------------

void CSelStockMngMode::SetMessage(const char* text) {
    std::snprintf(m_szMessage, sizeof m_szMessage, "%s", text ? text : "");
}

void CSelStockMngMode::SetCountMessage(int kind, int count) {
    if (kind < 0 || kind >= kPoolKinds) return;
    std::snprintf(m_szMessage, sizeof m_szMessage, kCountMessages[kind], count);
}

void CSelStockMngMode::SetSortMark(int kind) {
    m_Grid.m_nSortCol = s_nSortColumn[kind];
    m_Grid.m_nSortDir = s_nSortAscending[kind];
}

void CSelStockMngMode::ApplyFirstSort(int kind, int column) {
    if (s_nSortColumn[kind] == -1) {
        s_nSortColumn[kind] = column;
        s_nSortAscending[kind] = 0;
        SetSortMark(kind);
    } else {
        m_Grid.m_nSortCol = s_nSortColumn[kind];
    }
}

void CSelStockMngMode::SortList(int kind) {
    const int column = s_nSortColumn[kind], ascending = s_nSortAscending[kind];
    VisitRows(*this, kind, [column, ascending](auto& rows) { SortRows(rows, column, ascending); });
}

void CSelStockMngMode::SortBy(int column, int ascending) {
    const int kind = CurrentKind();
    if (kind < 0) return;
    if (column <= 0) {
        SetSortMark(kind);
        Invalidate();
        return;
    }
    s_nSortColumn[kind] = column;
    s_nSortAscending[kind] = ascending;
    SortList(kind);
    if (m_Grid.GetSafeHwnd()) m_Grid.Invalidate();
}

int CSelStockMngMode::RowCount() const {
    int count = 0;
    VisitRows(*this, CurrentKind(), [&count](const auto& rows) { count = static_cast<int>(rows.size()); });
    return count;
}

bool CSelStockMngMode::CellText(int row, int column, CString& text, COLORREF& colour) const {
    if (row < 0 || row >= RowCount()) return false;
    colour = g_MyUiColor[10];
    text.Empty();
    switch (CurrentKind()) {
        case kHotPool: {
            const HOTSTOCKPOOLDATA& r = m_arrHot[row];
            if (PoolCell(r, row, column, text, colour)) return true;
            if (column == 7) text = SelStockMngModeNumber("%.2f", r.hsl);
            if (column == 8) text = SelStockMngModeNumber("%.2f", r.zhenf);
            if (column == 9) text.Format("%d", platform::ClampedTruncate<int>(r.std));
            return true;
        }
        case kFundPool: {
            const FINSTOCKPOOLDATA& r = m_arrFund[row];
            if (PoolCell(r, row, column, text, colour)) return true;
            if (column == 7) text = SelStockMngModeNumber("%.3f", r.jlr);
            if (column == 8) text = SelStockMngModeNumber("%.3f", r.jlrb);
            if (column == 9) text = SelStockMngModeNumber("%.3f", r.dlnl);
            return true;
        }
        case kKLinePool: {
            const KLineSTOCKPOOLDATA& r = m_arrKLine[row];
            if (PoolCell(r, row, column, text, colour)) return true;
            if (column == 7) text = r.type;
            if (column == 8) text = SelStockMngModeNumber("%.2f", r.zcw);
            if (column == 9) text = SelStockMngModeNumber("%.2f", r.ylw);
            return true;
        }
        case kOrgPool: {
            const OrgSTOCKPOOLDATA& r = m_arrOrg[row];
            if (PoolCell(r, row, column, text, colour)) return true;
            if (column == 7) text = r.zhpj == 4.0 ? "增持" : "买入";
            if (column == 8) text = SelStockMngModeNumber("%.3f", r.gzd);
            if (column == 9) text = SelStockMngModeNumber("%.3f", r.eps);
            return true;
        }
        case kCompositePool: {
            const SynSTOCKPOOLDATA& r = m_arrComposite[row];
            if (HeadCell(r, row, column, text, colour)) return true;
            if (column == 5) {
                text = SelStockMngModeNumber("%.2f", r.zf);
                colour = SelStockMngModeSignColour(r.zf);
            } else if (column == 6) {
                text.Format("%d", r.count);
            } else if (column == 7) {
                text = SelStockMngModeNumber("%.2f", r.price);
                colour = SelStockMngModeSignColour(r.zf);
            }
            return true;
        }
        default:
            return false;
    }
}

void CSelStockMngMode::OnGridCell(DATAGRIDNOTIFY* n) {
    CString text;
    COLORREF colour = 0;
    if (!CellText(n->C, n->A, text, colour)) return;
    n->crBack = g_MyUiColor[0];
    n->crText = colour;
    std::snprintf(n->text, sizeof n->text, "%s", text.GetString());
}

void CSelStockMngMode::OnGridCellText(NMHDR* pNMHDR, LRESULT*) {
    OnGridCell(reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR));
}

void CSelStockMngMode::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT*) {
    const auto* n = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    SortBy(n->A, n->C & 0xFF);
}

void CSelStockMngMode::OnGridRowActivate(NMHDR* pNMHDR, LRESULT*) {
    ActivateRow(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
}

void CSelStockMngMode::OnTabSelChange(NMHDR*, LRESULT*) {
    ChooseTab(m_TabWnd.GetCurSel());
}

const platform::ui::MessageTable* CSelStockMngMode::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSelStockMngMode>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CSelStockMngMode::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CSelStockMngMode::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Notify<&CSelStockMngMode::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Notify<&CSelStockMngMode::OnTabSelChange>(kTabId, TCN_SELCHANGE),
        Map::Message<&CSelStockMngMode::OnDateChangedMessage>(CCustomDateTimeCtrl::kMsgDateChanged),
        Map::Message<&CSelStockMngMode::OnDownloadMessage>(kMsgDownLoadFileComplete),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

LRESULT CSelStockMngMode::OnDateChangedMessage(WPARAM wParam, LPARAM) {
    return wParam ? ChooseDate(*reinterpret_cast<const int64_t*>(wParam)) : 1;
}

LRESULT CSelStockMngMode::OnDownloadMessage(WPARAM wParam, LPARAM lParam) {
    return OnDownloadComplete(reinterpret_cast<const char*>(wParam), static_cast<int>(lParam));
}

// ---- Loading ---------------------------------------------------------------------------------------

void CSelStockMngMode::RememberRow(int kind) {
    if (m_Grid.GetSafeHwnd() && kind >= 0 && kind < kPoolKinds) m_nRememberedRow[kind] = m_Grid.m_nCurRow;
}

void CSelStockMngMode::LoadCurrentModel(const char* file, int loaded) {
    const int kind = CurrentKind();
    if (kind < 0) return;
    const int date = SelectedDateValue();
    const CString local = PoolLocalPath(kind, date);
    const bool fromCode = !file || !file[0];
    if (fromCode) {
        ClearPoolRows(*this);
        if (m_Grid.GetSafeHwnd()) {
            if (kind < kCompositePool) RememberRow(kind);
            m_Grid.SetItemCount(0);
        }
    }
    const bool ownNewFile = !fromCode && local == file && loaded == 1;
    if (!ownNewFile && !fromCode && !m_bFirstLoad) return;
    LONG size = 0, time = 0;
    CModule::GetLocalFileInfo(local, size, time);
    if (size == 0) {
        if (fromCode) return;
        SetMessage("");
        SetCountMessage(kind, 0);
    } else {
        SetMessage("");
        bool read = false;
        int count = 0;
        VisitPoolRows(*this, kind, [&](auto& rows) {
            read = ReadPoolDb(local, rows);
            count = static_cast<int>(rows.size());
        });
        if (kind != kCompositePool) {
            if (read) {
                ApplyFirstSort(kind, 6);
                SortList(kind);
                if (m_Grid.GetSafeHwnd()) m_Grid.SetItemCount(count);
            }
            SetCountMessage(kind, count);
        }
    }
    if (GetSafeHwnd()) InvalidateRect(&m_rcMessage);
}

void CSelStockMngMode::RequestFile(int kind, int date, bool replaceSameKey) {
    if (!g_MyIsConnectedInfoSvr || !g_MyThreadDownFileHQ || !GetSafeHwnd()) return;
    const CString local = PoolLocalPath(kind, date), server = PoolServerPath(kind, date);
    LONG size = 0, time = 0;
    CModule::GetLocalFileInfo(local, size, time);
    g_MyThreadDownFileHQ->AddDownLoadFileToList_GetFileByPath(
        GetSafeHwnd(), server, local, size, time, ModelOf(kind).downloadKey, false, replaceSameKey, 0);
}

void CSelStockMngMode::RequestPoolFile() {
    const int kind = CurrentKind();
    if (kind < 0) return;
    RequestFile(kind == kCompositePool ? kHotPool : kind, SelectedDateValue(), true);
}

void CSelStockMngMode::RequestCompositeFiles() {
    if (g_MyIsConnectedInfoSvr && g_MyThreadDownFileHQ) {
        const bool threeDays = !s_bCompositeDaysAsked;
        s_bCompositeDaysAsked = true;
        for (int n = threeDays ? 2 : 0; n >= 0; --n) {
            const int date = ShiftDateSkipWeekend(g_MyCurTradeDate, n);
            if (!date) continue;
            for (int kind : {kHotPool, kFundPool, kKLinePool}) RequestFile(kind, date, false);
        }
    }
    SendFieldValueRequest();
}

void CSelStockMngMode::RequestData() {
    const int kind = CurrentKind();
    if (g_MyIsConnectedInfoSvr && kind >= 0) {
        if (kind == kCompositePool) return;
        const CString local = PoolLocalPath(kind, SelectedDateValue());
        LONG size = 0, time = 0;
        CModule::GetLocalFileInfo(local, size, time);
        SetMessage("");
        if (size != 0) {
            LoadCurrentModel("", 1);
        } else if (m_bFirstLoad) {
            if (m_pWaitPrompt) m_pWaitPrompt->show_window(kWaitPrompt, 10);
            SetMessage(kWaiting);
            if (GetSafeHwnd()) InvalidateRect(&m_rcMessage);
            RequestFile(kind, SelectedDateValue(), false);
        }
    }
    SendFieldValueRequest();
}

void CSelStockMngMode::SendFieldValueRequest() {
    if (!m_pChildView) return;
    datalink::SendRequest(&m_pChildView->m_DataSocket, m_dwDataID, datalink::kValuesByFieldsType,
                          datalink::ValuesByFieldsBody(kFields, kFieldCount));
}

void CSelStockMngMode::ProcData(int) {
    if (m_nTabCount <= 0 || !m_pChildView) return;
    CCommData* slot = datalink::TakeReply(&m_pChildView->m_DataSocket, m_dwDataID);
    if (!slot) return;
    const auto page = datalink::ReadValuesByFieldsReply(
        slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize), kFields,
        kFieldCount);
    if (!page || !page->last()) return;
    RefreshPoolValues();
}

void CSelStockMngMode::RefreshPoolValues() {
    const int kind = CurrentKind();
    if (kind < 0) return;
    auto live = [](auto& list) {
        for (auto& r : list)
            if (const CStock* stock = g_MyGetStock(r.id)) r.zf = stock->GetValue(63);
    };
    switch (kind) {
        case kHotPool:
            for (auto& r : m_arrHot) {
                if (const CStock* stock = g_MyGetStock(r.id)) {
                    r.zf = stock->GetValue(63);
                    r.hsl = stock->GetValue(71);
                    r.zhenf = stock->GetValue(67);
                }
            }
            break;
        case kCompositePool: {
            const size_t before = m_arrComposite.size();
            CSynPoolArray kept;
            kept.reserve(before);
            for (SynSTOCKPOOLDATA& r : m_arrComposite) {
                if (const CStock* stock = g_MyGetStock(r.id)) {
                    if (stock->GetValue(0) > kCompositeMaxClose) continue;
                    r.zf = stock->GetValue(63);
                    r.price = stock->GetValue(2);
                }
                kept.push_back(r);
            }
            m_arrComposite.swap(kept);
            if (m_arrComposite.size() != before) {
                SetCountMessage(kCompositePool, static_cast<int>(m_arrComposite.size()));
                if (GetSafeHwnd()) InvalidateRect(&m_rcMessage);
            }
            break;
        }
        default:
            VisitPoolRows(*this, kind, live);
            break;
    }
    SortList(kind);
    if (!m_Grid.GetSafeHwnd()) return;
    const int rows = RowCount();
    m_Grid.SetItemCount(rows);
    if (m_nRememberedRow[kind] < rows) m_Grid.m_nCurRow = m_nRememberedRow[kind];
}

void CSelStockMngMode::BuildComposite(const char* file, int) {
    if (CurrentKind() != kCompositePool) return;
    if (file && file[0]) {
        CString today;
        today.Format("%d_kline.db", static_cast<int>(g_MyCurTradeDate));
        if (!std::strstr(file, today.GetString())) return;
        if (!(m_bTodayHot || m_bTodayFund || m_bTodayKLine || m_bCompositePending)) return;
        m_arrComposite.clear();
        m_bTodayHot = m_bTodayFund = m_bTodayKLine = m_bCompositePending = 0;
        CSynPoolArray merged;
        merged.reserve(100);
        for (int n = 2; n >= 0; --n) {
            const int date = ShiftDateSkipWeekend(g_MyCurTradeDate, n);
            if (!date) continue;
            CHotPoolArray hot;
            CFinPoolArray fund;
            CKLinePoolArray kline;
            ReadPoolDb(PoolLocalPath(kHotPool, date), hot);
            ReadPoolDb(PoolLocalPath(kFundPool, date), fund);
            ReadPoolDb(PoolLocalPath(kKLinePool, date), kline);
            MergePoolsIntoComposite(merged, hot, fund, kline);
        }
        for (const SynSTOCKPOOLDATA& r : merged)
            if (r.count > 1) m_arrComposite.push_back(r);
        if (m_arrComposite.empty()) {
            SetCountMessage(kCompositePool, 0);
            if (GetSafeHwnd()) InvalidateRect(&m_rcMessage);
        } else {
            ApplyFirstSort(kCompositePool, 5);
            SendFieldValueRequest();
        }
        return;
    }
    if (!m_Grid.GetSafeHwnd()) return;
    SetSortMark(kCompositePool);
    m_Grid.SetItemCount(static_cast<int>(m_arrComposite.size()));
    if (!m_bCompositePending) SetCountMessage(kCompositePool, static_cast<int>(m_arrComposite.size()));
    InvalidateRect(&m_rcMessage);
}

LRESULT CSelStockMngMode::OnDownloadComplete(const char* file, int result) {
    if (!file || !file[0]) return 0;
    if (m_pWaitPrompt) m_pWaitPrompt->hide_window();
    const bool composite = CurrentKind() == kCompositePool;
    if (result != 0 && result != 1 && !composite) return 0;
    const int loaded = result == 0 ? 0 : 1;
    if (result == 1) {
        CString name;
        const int today = static_cast<int>(g_MyCurTradeDate);
        unsigned char* flags[3] = {&m_bTodayHot, &m_bTodayFund, &m_bTodayKLine};
        const char* suffixes[3] = {"_hot.db", "_fin.db", "_kline.db"};
        for (int i = 0; i < 3; ++i) {
            name.Format("%d%s", today, suffixes[i]);
            if (std::strstr(file, name.GetString())) {
                *flags[i] = 1;
                break;
            }
        }
    }
    if (composite)
        BuildComposite(file, loaded);
    else
        LoadCurrentModel(file, loaded);
    m_bFirstLoad = 0;
    return 0;
}

// ---- Tabs, dates, keys, timers ----------------------------------------------------------------------

void CSelStockMngMode::ChooseTab(int i) {
    if (i == m_nCurTab || i < 0 || i >= m_nTabCount) return;
    m_bFirstLoad = 1;
    m_nCurTab = i;
    if (m_TabWnd.GetSafeHwnd() && m_TabWnd.GetCurSel() != i) m_TabWnd.SetCurSel(i);
    if (m_Grid.GetSafeHwnd()) {
        m_Grid.DeleteAllColumns();
        InsertColumns(i);
    }
    if (m_DatePicker.GetSafeHwnd()) m_DatePicker.ShowWindow(i == kCompositePool ? SW_HIDE : SW_SHOW);
    m_Grid.m_crBack = g_MyUiColor[0];
    if (m_Grid.GetSafeHwnd()) m_Grid.SetFixedColumn(2);
    if (i != kCompositePool) {
        RequestData();
        LoadCurrentModel("", 1);
    } else {
        RequestCompositeFiles();
        BuildComposite("", 1);
    }
}

LRESULT CSelStockMngMode::ChooseDate(int64_t time) {
    if (DateOfTime(static_cast<time_t>(time)) == SelectedDateValue()) {
        TRACE("相同时间不做处理\n");
        return 1;
    }
    m_bFirstLoad = 1;
    m_tSelected = time;
    RequestData();
    LoadCurrentModel("", 1);
    if (GetSafeHwnd()) InvalidateRect(&m_rcDate);
    return 1;
}

void CSelStockMngMode::ActivateRow(int row) {
    if (row < 0 || row >= RowCount() || !m_pChildView || !m_pChildView->GetSafeHwnd()) return;
    int id = 0;
    if (!VisitRows(*this, CurrentKind(), [&](const auto& rows) { id = rows[static_cast<size_t>(row)].id; }))
        return;
    m_pChildView->PostMessage(CMyStockStatusBar::kOpenStockMessage, static_cast<WPARAM>(id), 0);
    if (g_UseGJSHQ == 1) m_pChildView->PostMessage(kMsgGjsOpened, 0, 0);
}

void CSelStockMngMode::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == VK_RETURN && m_Grid.GetSafeHwnd()) ActivateRow(m_Grid.m_nCurRow);
    if ((nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_UP || nChar == VK_DOWN) && m_Grid.GetSafeHwnd())
        m_Grid.PostMessage(WM_KEYDOWN, nChar, 0);
    CModuleWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSelStockMngMode::OnShowWindow(BOOL bShow, UINT nStatus) {
    CModuleWnd::OnShowWindow(bShow, nStatus);
    if (bShow) {
        SetTimer(kStartTimer, 500, nullptr);
    } else {
        KillTimer(kReloadTimer);
        KillTimer(kStartTimer);
        KillTimer(kDownloadTimer);
        if (m_pWaitPrompt) m_pWaitPrompt->hide_window();
    }
}

void CSelStockMngMode::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kStartTimer) {
        KillTimer(kStartTimer);
        SetTimer(kReloadTimer, 5000, nullptr);
        SetTimer(kDownloadTimer, 30000, nullptr);
    } else if (nIDEvent == kDownloadTimer) {
        RequestPoolFile();
        return;
    } else if (nIDEvent != kReloadTimer) {
        CModuleWnd::OnTimer(nIDEvent);
        return;
    }
    if (m_nTabCount <= 0) return;
    if (CurrentKind() == kCompositePool) {
        RememberRow(kCompositePool);
        SendFieldValueRequest();
    } else if (nIDEvent == kReloadTimer) {
        RequestData();
    }
}

void CSelStockMngMode::RemoveData(int nStop) {
    if (g_MyIsConnectedInfoSvr && g_MyThreadDownFileHQ && GetSafeHwnd())
        g_MyThreadDownFileHQ->RemoveDownLoadFileToList_GetFileByPath(GetSafeHwnd());
    // The file the prompt waits for is no longer fetched, and the manager's window is going
    // away (closing it only hides it, which leaves its owned pop-ups on screen): the prompt goes
    // now rather than stand over whatever the user turns to until its time runs out.
    if (m_pWaitPrompt) m_pWaitPrompt->hide_window();
    ClearPoolRows(*this);
    if (nStop && m_pChildView && m_pChildView->m_DataSocket.GetCommDataByID(m_dwDataID))
        datalink::CancelRequest(&m_pChildView->m_DataSocket, m_dwDataID);
}
