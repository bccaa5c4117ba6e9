#include "src/quotepanels/StockLinkerMode.h"

#include "src/quotepanels/QuoteWire.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/ControlId.h"
#include "src/appstate/GlobalState.h"
#include "src/blocksets/BlockFile.h"
#include "src/datalink/CommData.h"
#include "src/datalink/RequestSlots.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/widgets/TabWnd.h"

#include "outside/tablectl/DataGrid.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/TabCtrl.h"
#include "platform/core/NumberCast.h"
#include "platform/core/Process.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CStockLinkerMode, CModuleWnd)

namespace quotepanels {
namespace {

constexpr UINT kGridId = 1;
constexpr UINT kTabId = 2;
constexpr UINT kOpenOnMainPage = 1376;
constexpr const char* kAllIndexes = "所有指数";

MainPageSetGroupHook g_mainPageSetGroup = nullptr;

void CopyName(char (&to)[64], const char* from) {
    std::snprintf(to, sizeof to, "%s", from ? from : "");
}

int SignColour(float v) {
    return v > 0 ? kColRise : (v < 0 ? kColFall : kColFlat);
}

CString StockLinkerModeFmt(const char* format, double v) {
    CString s;
    s.Format(format, v);
    return s;
}

// A change in two decimals. A value that rounds to zero is written "0.00" in the flat colour:
// no "-0.00" appears for a tiny fall.
float RoundedToHundredths(float v) {
    return std::round(v * 100.0f) == 0.0f ? 0.0f : v;
}

// The system groups a command fixes the panel on.
struct SystemGroupCommand {
    unsigned command;
    short kind;
    const char* name;
};
constexpr SystemGroupCommand kSystemGroupCommands[] = {
    {appstate::kCmdMarketShanghaiA, 1, "上证A股"},   {appstate::kCmdMarketShanghaiB, 2, "上证B股"},
    {appstate::kCmdMarketShenzhenA, 3, "深证A股"},   {appstate::kCmdMarketShenzhenB, 4, "深证B股"},
    {appstate::kCmdMarketA, 8, "沪深A股"},           {appstate::kCmdMarketB, 9, "沪深B股"},
    {appstate::kCmdMarketFunds, 11, "沪深基金"},     {appstate::kCmdMarketAllStocks, 0, "全部股票"},
    {appstate::kCmdMarketAllIndexes, 7, "所有指数"}, {appstate::kCmdMarketSme, 12, "中小企业"},
    {appstate::kCmdMarketHShares, 14, "Ｈ股板块"},   {appstate::kCmdMarketChiNext, 15, "创业板"},
};

// Sort fields whose grid row count is the group's own member count.
bool IsLocalCountSort(int field) {
    return pricegrid::IsFinanceField(field) || (field >= -15 && field <= -11);
}

}  // namespace

void SetMainPageSetGroupHook(MainPageSetGroupHook hook) {
    g_mainPageSetGroup = hook;
}

CString LinkerLargeNumber(double x, bool twoDecimals) {
    CString text = StockLinkerModeFmt(twoDecimals ? "%.02f" : "%.0f", x);
    if (x > 10000) {
        x /= 10000;
        text = StockLinkerModeFmt("%.02f万", x);
        if (x > 10000) {
            x /= 10000;
            text = StockLinkerModeFmt("%.02f亿", x);
        }
    }
    if (x == 0) text = "－";
    return text;
}

double LinkerHands(const CStock* stock, double volume) {
    if (stock && stock->IsHandUnit()) return volume;
    return stock && stock->IsZQ() ? volume / 10.0 : volume / 100.0;
}

bool LinkerIsBigTrade(const CStock* stock, float lastVolume) {
    if (!stock || stock->IsIndex() || stock->IsHKStock()) return false;
    double hands;
    if (stock->IsHandUnit())
        hands = lastVolume + 0.05;
    else if (stock->IsZQ())
        hands = lastVolume / 10.0 + 0.5;
    else
        hands = lastVolume / 100.0 + 0.05;
    return platform::ClampedTruncate<long long>(hands) >= 500;
}

LinkerCell LinkerCellText(const tagGrid_StockLinkerItems& row, int column, const CStock* stock, bool current,
                          bool favourite) {
    LinkerCell cell;
    const float* v = row.value;
    switch (column) {
        case 0: {
            char name[sizeof row.name + 1] = {};
            std::memcpy(name, row.name, sizeof row.name);
            cell.text = name;
            cell.colour = current ? kColTableTitle : (favourite ? kColFalling : kColFrameTitle);
            break;
        }
        case 1:
            cell.text = StockLinkerModeFmt("%.02f", RoundedToHundredths(v[0]));
            cell.colour = SignColour(RoundedToHundredths(v[0]));
            break;
        case 2:
            cell.text = v[1] > 0 ? StockLinkerModeFmt("%.02f", v[1]) : CString("-");
            cell.colour = SignColour(RoundedToHundredths(v[0]));
            break;
        case 3:
            cell.text = StockLinkerModeFmt("%.02f", RoundedToHundredths(v[2]));
            cell.colour = SignColour(RoundedToHundredths(v[2]));
            break;
        case 4:
            cell.text = LinkerLargeNumber(LinkerHands(stock, v[3]), false);
            cell.colour = kColVolume;
            break;
        case 5:
            cell.text = v[4] == 0 ? CString("－") : StockLinkerModeFmt("%.02f", v[4]);
            cell.colour = kColTableTitle;
            break;
        case 6:
            cell.text = v[5] == 0 ? CString("－") : StockLinkerModeFmt("%.0f", LinkerHands(stock, v[5]));
            cell.colour = LinkerIsBigTrade(stock, v[5]) ? kColBigTrade : kColVolume;
            break;
        case 7:
            cell.text = LinkerLargeNumber(v[6], true);
            cell.colour = kColVolume;
            break;
        case 8: {
            const double capital = stock ? stock->GetFinanceValue(90) : 0.0;
            if (capital == 0)
                cell.text = "－";
            else if (capital > 10000)
                cell.text = StockLinkerModeFmt("%.02f亿", capital / 10000);
            else
                cell.text = StockLinkerModeFmt("%.02f万", capital);
            cell.colour = kColVolume;
            break;
        }
        default:
            break;
    }
    return cell;
}

}  // namespace quotepanels

using namespace quotepanels;

CStockLinkerMode::CStockLinkerMode() {
    m_dwSnapshotID = static_cast<DWORD>(g_MyGetControlID());
    m_dwIndexFieldsID = static_cast<DWORD>(g_MyGetControlID());
}

CStockLinkerMode::~CStockLinkerMode() = default;

// ---- window ------------------------------------------------------------------------------------

int CStockLinkerMode::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CModuleWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pGrid = std::make_unique<CDataGrid>();
    m_pGrid->Create(CRect(0, 0, 100, 100), this, kGridId);
    CFont* font = m_pChildView ? &m_pChildView->m_fontSong12 : nullptr;
    m_pGrid->m_GridModule.SetTextFontCell(font);
    m_pGrid->m_GridModule.SetTextFontHead(font);
    static const char* const kTitles[kLinkerColumns] = {"名称",  "涨幅", "现价",   "涨速%", "总量",
                                                        "换手%", "现量", "总金额", "总股本"};
    for (int c = 0; c < kLinkerColumns; ++c) m_pGrid->InsertColumn(c, kTitles[c], c == 0 ? 2 : 3, 100);
    m_pGrid->SetStyle(0x40011111);
    m_pGrid->SetBorderLineEnable(0, 1, 0, 1);
    m_pGrid->SetItemCount(0);
    m_pGrid->m_crBack = g_MyUiColor[kColQuoteBack];
    m_pGrid->m_crText = g_MyUiColor[kColTableTitle];
    m_pGrid->SetScrollWidth(14);
    m_pGrid->m_nSetting = 4;
    m_pGrid->m_settingList.push_back(GridSettingEntry{1, 1, 0.0f});
    return 0;
}

void CStockLinkerMode::CreateTabStrip() {
    m_pTab = std::make_unique<CTabWnd>();
    m_pTab->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, kLinkerStripHeight), this, kTabId);
    m_pTab->ModifyStyle(0, 0x20);
    m_pTab->SetDirection(0);
    if (m_pChildView) m_pTab->SetFont(&m_pChildView->m_fontSong12);
    m_pTab->SetTabColor(g_MyUiColor[kColQuoteBack], g_MyUiColor[kColTabBack]);
    m_pTab->SetTabBtnTextColor(g_MyUiColor[kColTabText], g_MyUiColor[kColTabText]);
    FillTabs();
}

void CStockLinkerMode::Layout(int cx, int cy) {
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        m_pGrid->MoveWindow(0, 0, cx, std::max(0, cy - kLinkerStripHeight));
    const int perPage = (cx - kLinkerArrowWidth) / kLinkerTabWidth;
    m_bPaging = (perPage >= 1 && perPage < static_cast<int>(m_Blocks.size())) ? 1 : 0;
    int x = 0;
    if (m_bPaging) {
        m_rcLeftArrow = CRect(0, cy - kLinkerStripHeight, 20, cy);
        m_rcRightArrow = CRect(20, cy - kLinkerStripHeight, 40, cy);
        x = kLinkerArrowWidth;
    } else {
        m_rcLeftArrow.SetRectEmpty();
        m_rcRightArrow.SetRectEmpty();
    }
    if (m_pTab && m_pTab->GetSafeHwnd())
        m_pTab->MoveWindow(x, cy - kLinkerStripHeight, cx, kLinkerStripHeight);
}

void CStockLinkerMode::FillTabs() {
    const int blocks = static_cast<int>(m_Blocks.size());
    if (GetSafeHwnd()) {
        CRect rc;
        GetClientRect(&rc);
        const int before = m_bPaging;
        m_bPaging = 0;
        const int perPage = (rc.Width() - kLinkerArrowWidth) / kLinkerTabWidth;
        if (perPage >= 4 && perPage < blocks) {
            m_bPaging = 1;
            m_nFirstTab = 0;
            m_nEndTab = perPage;
        }
        if (m_bPaging != before) Layout(rc.Width(), rc.Height());
        // The layout pages from one tab per page on, the filling from four: a strip paged by
        // the layout alone starts on its first page rather than on a stale range.
        if (m_bPaging && (m_nEndTab <= m_nFirstTab || m_nEndTab > blocks)) {
            m_nFirstTab = 0;
            m_nEndTab = std::min(std::max(perPage, 1), blocks);
        }
    }
    if (!m_bPaging) {
        m_nFirstTab = 0;
        m_nEndTab = blocks;
    }
    InsertVisibleTabs();
}

void CStockLinkerMode::InsertVisibleTabs() {
    if (!m_pTab) return;
    m_pTab->DeleteAllItems();
    if (m_nEndTab > static_cast<int>(m_Blocks.size())) return;
    for (int i = m_nFirstTab; i < m_nEndTab; ++i)
        m_pTab->InsertItem(m_pTab->GetItemCount(), m_Blocks[i].name);
}

void CStockLinkerMode::OnSize(UINT nType, int cx, int cy) {
    CModuleWnd::OnSize(nType, cx, cy);
    const int before = m_bPaging;
    Layout(cx, cy);
    const int blocks = static_cast<int>(m_Blocks.size());
    if (before != m_bPaging && m_pTab) {
        if (m_bPaging) {
            const int n = std::max(1, (cx - kLinkerArrowWidth) / kLinkerTabWidth);
            const int page = m_nCurTab / n;
            m_nCurTab %= n;
            m_nFirstTab = n * page;
            m_nEndTab = std::min(n * (page + 1), blocks);
            const int shown = m_nEndTab - m_nFirstTab;
            if (shown < n && page > 0) {
                m_nCurTab += n - shown;
                m_nFirstTab = m_nEndTab - n;
            }
        } else {
            m_nCurTab += m_nFirstTab;
            m_nFirstTab = 0;
            m_nEndTab = blocks;
        }
        InsertVisibleTabs();
        m_pTab->SetCurSel(m_nCurTab);
    }
    if (m_pGrid && m_pGrid->GetSafeHwnd()) {
        const int rows = m_pGrid->m_nVisibleRows;
        if (rows > 0 && rows != m_nVisibleRows) {
            m_nVisibleRows = rows;
            FillMemberRows();
            RequestData();
        }
    }
}

BOOL CStockLinkerMode::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CStockLinkerMode::OnShowWindow(BOOL bShow, UINT nStatus) {
    CModuleWnd::OnShowWindow(bShow, nStatus);
    if (bShow)
        SetTimer(1, kLinkerTimerMs, nullptr);
    else
        KillTimer(1);
}

void CStockLinkerMode::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != 1) {
        CModuleWnd::OnTimer(nIDEvent);
        return;
    }
    if (IsWindowVisible() && m_pChildView && m_pChildView->m_DataSocket.m_bConnected) RequestData();
    if (!m_bStrategyLoaded) {
        m_Group.m_StrategyData.Load();
        m_bStrategyLoaded = m_Group.m_StrategyData.HaveData() ? 1 : 0;
    }
}

void CStockLinkerMode::OnLButtonDown(UINT nFlags, CPoint point) {
    ArrowClick(point);
    CModuleWnd::OnLButtonDown(nFlags, point);
}

BOOL CStockLinkerMode::OnMouseWheel(UINT, short, CPoint) {
    return TRUE;
}

bool CStockLinkerMode::ArrowClick(CPoint pt) {
    if (!m_pTab) return false;
    const int blocks = static_cast<int>(m_Blocks.size());
    const int shown = m_nEndTab - m_nFirstTab;
    auto inside = [&](const CRect& zone) {
        const CRect hot(zone.left + 3, zone.top + 5, zone.right - 6, zone.bottom - 5);
        return !zone.IsRectEmpty() && hot.PtInRect(pt);
    };
    bool moved = false;
    if (inside(m_rcLeftArrow)) {
        if (m_nCurTab > 0) {
            --m_nCurTab;
            moved = true;
        } else if (shown < blocks && m_nFirstTab > 0) {
            --m_nFirstTab;
            --m_nEndTab;
            InsertVisibleTabs();
            m_nCurTab = 0;
            moved = true;
        }
    } else if (inside(m_rcRightArrow)) {
        if (m_nCurTab < shown - 1) {
            ++m_nCurTab;
            moved = true;
        } else if (shown < blocks && m_nEndTab < blocks) {
            ++m_nFirstTab;
            ++m_nEndTab;
            InsertVisibleTabs();
            m_nCurTab = shown - 1;
            moved = true;
        }
    } else {
        return false;
    }
    if (moved) {
        m_pTab->SetCurSel(m_nCurTab);
        ShowTab(m_nCurTab);
    }
    return true;
}

const platform::ui::MessageTable* CStockLinkerMode::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CStockLinkerMode>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CStockLinkerMode::OnTabChange>(kTabId, TCN_SELCHANGE),
        Map::Notify<&CStockLinkerMode::OnGridCellText>(kGridId, kGridCellText),
        Map::Notify<&CStockLinkerMode::OnGridHeaderClick>(kGridId, kGridHeaderClick),
        Map::Notify<&CStockLinkerMode::OnGridRowActivate>(kGridId, kGridRowActivate),
        Map::Notify<&CStockLinkerMode::OnGridRowChange>(kGridId, kGridRowChanged),
    };
    static const platform::ui::MessageTable kTable(kEntries, CModuleWnd::GetMessageTable());
    return &kTable;
}

void CStockLinkerMode::OnTabChange(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    if (!m_pTab) return;
    const int sel = m_pTab->GetCurSel();
    const int index = sel + (m_bPaging ? m_nFirstTab : 0);
    if (sel >= 0 && index < static_cast<int>(m_Blocks.size())) ShowTab(sel);
}

void CStockLinkerMode::OnGridCellText(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* record = reinterpret_cast<DATAGRIDNOTIFY*>(pNMHDR);
    *pResult = 0;
    LinkerCell cell;
    if (!CellText(record->C, record->A, cell)) return;
    std::snprintf(record->text, sizeof record->text, "%s", cell.text.GetString());
    record->crText = g_MyUiColor[cell.colour];
    record->crBack = g_MyUiColor[kColQuoteBack];
    // A scrolled grid asks again from its new first row once the last reply came.
    if (GridStartRow() != m_nReceivedFirst && m_bReplied == 1) {
        RequestData();
        m_bReplied = 0;
    }
}

void CStockLinkerMode::OnGridHeaderClick(NMHDR* pNMHDR, LRESULT* pResult) {
    const auto* record = reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR);
    OnGridHeader(record->A, record->C);
    *pResult = 0;
}

void CStockLinkerMode::OnGridRowActivate(NMHDR* pNMHDR, LRESULT* pResult) {
    OnGridOpen(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
    *pResult = 0;
}

void CStockLinkerMode::OnGridRowChange(NMHDR* pNMHDR, LRESULT* pResult) {
    OnGridRowChanged(reinterpret_cast<const DATAGRIDNOTIFY*>(pNMHDR)->A);
    *pResult = 0;
}

int CStockLinkerMode::GridStartRow() const {
    return m_pGrid ? m_pGrid->m_nStartRow : 0;
}

void CStockLinkerMode::SetGridRowCount(int count) {
    if (m_pGrid) m_pGrid->SetItemCount(count);
}

// ---- blocks ------------------------------------------------------------------------------------

void CStockLinkerMode::FindBlocks() {
    const CStock* stock = g_MyGetStock(m_lStockID);
    if (!stock) return;
    m_Blocks.clear();
    auto add = [this](const char* name, const char* cls) {
        tagStockLinkerBlockInfos block{};
        quotepanels::CopyName(block.name, name);
        quotepanels::CopyName(block.cls, cls);
        m_Blocks.push_back(block);
    };
    const CString name = stock->GetName();
    if (stock->m_dwType & (STOCK_INDUSTRY_INDEX | STOCK_REGION_INDEX)) {
        add(name, "行业");
        return;
    }
    if (stock->m_dwType & STOCK_CONCEPT_INDEX) {
        add(name, "概念");
        return;
    }
    static const char* const kSkipped[] = {"风格", "指数板块", "Talmere指数", "自定义", "自选"};
    CStringArray classes;
    CGroup::GetClass(classes);
    for (int c = static_cast<int>(classes.GetSize()) - 1; c >= 1; --c) {
        const CString cls = classes[c];
        if (std::any_of(std::begin(kSkipped), std::end(kSkipped), [&](const char* s) { return cls == s; }))
            continue;
        CStringArray groups;
        CGroup::GetGroup(cls, groups);
        for (int g = 0; g < groups.GetSize(); ++g) {
            const CString group = groups[g];
            if (group == CGroup::kFavouritesClass || group == CGroup::kUserClass) continue;
            const CString path = blocksets::BlockFilePath(cls, group);
            if (path.IsEmpty() || !blocksets::BlockFileListsId(path, static_cast<DWORD>(m_lStockID)))
                continue;
            add(group, cls);
        }
    }
    if (m_Blocks.empty()) add(quotepanels::kAllIndexes, CGroup::kSystemClass);
}

void CStockLinkerMode::ShowBlocks() {
    const int blocks = static_cast<int>(m_Blocks.size());
    if (blocks == 0) {
        m_Rows.clear();
        if (m_pTab) m_pTab->DeleteAllItems();
        SetGridRowCount(0);
        return;
    }
    if (m_pTab)
        FillTabs();
    else
        CreateTabStrip();
    int tab = m_nCurTab;
    if (m_nKindMemory == 0) {
        tab = 0;
    } else if (m_nKindMemory == 1) {
        tab = 1;
    } else {
        int found = -1;
        for (int i = 0; i < blocks && found < 0; ++i)
            if (std::strcmp(m_Blocks[i].name, m_szBlockName) == 0) found = i;
        if (found >= 0)
            tab = found;
        else if (m_nCurTab >= blocks)
            tab = blocks == 2 ? 0 : 2;
    }
    if (tab >= blocks) tab = 0;
    m_nCurTab = tab;
    m_pTab->SetCurSel(tab);
    ShowTab(tab);
}

void CStockLinkerMode::ShowTab(int tab) {
    const int index = tab + (m_bPaging ? m_nFirstTab : 0);
    if (tab < 0 || index >= static_cast<int>(m_Blocks.size())) return;
    const tagStockLinkerBlockInfos& block = m_Blocks[index];
    const CString cls = block.cls;
    m_nKindMemory = cls == "地区" ? 0 : (cls == "行业" ? 1 : 2);
    m_nCurTab = tab;
    m_nReceivedFirst = -1;
    if (m_pGrid) m_pGrid->m_GridModule.SetStartRow(0);
    // The block may be replaced while it is chosen (a new block list): copy its names.
    const tagStockLinkerBlockInfos chosen = block;
    ChooseBlock(chosen.cls, chosen.name);
}

void CStockLinkerMode::ChooseBlock(const char* className, const char* name) {
    if (std::strcmp(name, m_szBlockName) == 0 && std::strcmp(className, m_szBlockClass) == 0) {
        m_nMemberCount = static_cast<short>(std::min<INT_PTR>(m_Group.m_arrStock.GetSize(), 0x7FFF));
        if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->Invalidate(FALSE);
        return;
    }
    quotepanels::CopyName(m_szBlockName, name);
    quotepanels::CopyName(m_szBlockClass, className);
    const CString cls = className, group = name;
    if (cls == CGroup::kSystemClass)
        m_Group.MakeGroup(7);
    else if (group == "Talmere行业指数")
        m_Group.MakeGroup(16);
    else if (group == "概念指数")
        m_Group.MakeGroup(17);
    else
        m_Group.m_dwType = 0;
    m_Group.m_nSortID = static_cast<short>(m_nSortField == -1 ? m_nFieldIds[0] : m_nSortField);
    const unsigned char dir = static_cast<unsigned char>(m_nSortDir & 0xFF);
    m_Group.m_cSortDir = static_cast<char>(dir == 0 ? 255 : dir);
    if (m_pGrid && m_pGrid->GetSafeHwnd() && !m_pGrid->Columns().empty()) {
        m_pGrid->m_nSortCol = m_nSortColumn;
        m_pGrid->m_nSortDir = m_nSortDir;
    }
    m_Group.m_strClassName = cls;
    m_Group.m_strGroupName = group;
    m_Group.init();
    FillMemberRows();
    RequestData();
}

void CStockLinkerMode::SetBlockNonSystemGroup(const char* className, const char* groupName) {
    CString cls = className ? className : "", group = groupName ? groupName : "";
    if (blocksets::CheckGroupName(cls) != blocksets::kNameOk ||
        blocksets::CheckGroupName(group) != blocksets::kNameOk) {
        TRACE("quotepanels: related blocks ignore a group with an unusable name\n");
        return;
    }
    m_Blocks.clear();
    m_bPaging = 0;
    m_bFixedGroup = 1;
    m_bFixedSystemGroup = 0;
    quotepanels::CopyName(m_szBlockName, group);
    if (!m_pTab && GetSafeHwnd()) CreateTabStrip();
    m_nFirstTab = m_nEndTab = 0;
    if (m_pTab) {
        m_pTab->DeleteAllItems();
        m_pTab->InsertItem(0, group);
    }
    if (m_nKindMemory == 0) m_nCurTab = 0;
    m_Group.m_nSortID = 0;
    m_Group.m_cSortDir = 0;
    m_Group.m_dwType = 0;
    m_Group.m_strClassName = cls;
    m_Group.m_strGroupName = group;
    m_Group.init();
    FillMemberRows();
    RequestData();
}

void CStockLinkerMode::SetBlockSystemGroup(unsigned command) {
    m_Blocks.clear();
    m_bFixedSystemGroup = 1;
    m_bPaging = 0;
    m_bFixedGroup = 1;
    m_szBlockName[0] = 0;
    for (const auto& entry : quotepanels::kSystemGroupCommands) {
        if (entry.command != command) continue;
        quotepanels::CopyName(m_szBlockName, entry.name);
        m_Group.MakeGroup(entry.kind);
    }
    m_szBlockClass[0] = 0;
    if (!m_pTab && GetSafeHwnd()) CreateTabStrip();
    m_nFirstTab = m_nEndTab = 0;
    if (m_pTab) {
        m_pTab->DeleteAllItems();
        m_pTab->InsertItem(0, m_szBlockName);
    }
    m_Group.m_nSortID = 0;
    m_Group.m_cSortDir = 0;
    m_Group.init();
    FillMemberRows();
    RequestData();
}

// ---- stock change ------------------------------------------------------------------------------

void CStockLinkerMode::UpdateLinkedIndex(const CStock* stock, bool touchCount) {
    m_lLinkedIndex = stock->IsIndex() ? stock->GetID() : stock->m_lIndustryID;
    if (touchCount && m_lLinkedIndex != m_lLastLinkedIndex) m_nMemberCount = 0;
    m_lLastLinkedIndex = m_lLinkedIndex;
}

void CStockLinkerMode::SetStockID(LONG lStockID) {
    const CStock* stock = g_MyGetStock(lStockID);
    if (lStockID != m_lStockID && lStockID >= 0) {
        if (stock) UpdateLinkedIndex(stock, true);
        const LONG previous = m_lStockID;
        CModule::SetStockID(lStockID);
        if (GetSafeHwnd() && !m_bFixedGroup) {
            FindBlocks();
            ShowBlocks();
        }
        if (previous < 0 && GetSafeHwnd()) {
            CRect rc;
            GetClientRect(&rc);
            OnSize(0, rc.Width(), rc.Height());
        }
        return;
    }
    if (GetSafeHwnd() && m_pGrid && m_pGrid->GetSafeHwnd() && m_nMemberCount > 0 && !m_Rows.empty()) {
        if (stock) UpdateLinkedIndex(stock, false);
        RequestData();
    }
}

void CStockLinkerMode::ApplyConfig() {
    if (m_pGrid) {
        m_pGrid->m_crBack = g_MyUiColor[kColQuoteBack];
        m_pGrid->m_crText = g_MyUiColor[kColTableTitle];
        m_pGrid->m_crLine = g_MyUiColor[kColAxis];
        m_pGrid->SetItemCount(m_pGrid->GetItemCount());
    }
    if (m_pTab) {
        m_pTab->SetTabColor(g_MyUiColor[kColQuoteBack], g_MyUiColor[kColTabBack]);
        m_pTab->SetTabBtnTextColor(g_MyUiColor[kColTabText], g_MyUiColor[kColTabText]);
    }
}

// ---- member rows -------------------------------------------------------------------------------

bool CStockLinkerMode::IsFavourite(LONG id) const {
    return std::binary_search(m_Favourites.begin(), m_Favourites.end(), id);
}

void CStockLinkerMode::FillMemberRows() {
    m_Rows.clear();
    const int stocks = static_cast<int>(m_Group.m_arrStock.GetSize());
    const int n = std::min(m_nVisibleRows, stocks);
    for (int i = 0; i < n; ++i) {
        CStock* stock = m_Group.m_arrStock[i];
        if (!stock) continue;
        tagGrid_StockLinkerItems row;
        row.id = stock->GetID();
        std::snprintf(row.name, sizeof row.name, "%s", stock->GetName().GetString());
        for (int k = 0; k < kLinkerValues - 1; ++k) row.value[k] = stock->GetValue(m_nFieldIds[k]);
        row.value[kLinkerValues - 1] = stock->GetFinanceValue(90);
        m_Rows.push_back(row);
    }
    // The favourites colour the names; read once per fill, not per painted cell.
    m_Favourites.clear();
    const CString path = blocksets::BlockFilePath(CGroup::kFavouritesClass, CGroup::kFavouritesClass);
    if (!path.IsEmpty())
        if (auto file = blocksets::ReadBlockFile(path)) {
            const size_t count = blocksets::WholeIdCount(file->bytes.size());
            for (size_t i = 0; i < count; ++i)
                m_Favourites.push_back(static_cast<LONG>(blocksets::BlockIdAt(file->bytes, i)));
            std::sort(m_Favourites.begin(), m_Favourites.end());
        }
    SetGridRowCount(stocks);
    m_nMemberCount = static_cast<short>(std::min(stocks, 0x7FFF));
    if (m_pGrid) {
        m_pGrid->m_GridModule.SetStartRow(0);
        m_pGrid->m_VScroll.SetScrollPos(0);
    }
    m_nReceivedFirst = 0;
}

bool CStockLinkerMode::CellText(int row, int column, LinkerCell& out) {
    const int at = row - GridStartRow();
    if (m_Rows.empty() || row < 0 || at < 0 || at > m_nVisibleRows || at >= static_cast<int>(m_Rows.size()))
        return false;
    const tagGrid_StockLinkerItems& r = m_Rows[at];
    out = LinkerCellText(r, column, g_MyGetStock(r.id), r.id == m_lStockID, IsFavourite(r.id));
    return true;
}

void CStockLinkerMode::OnGridHeader(int column, int direction) {
    m_nSortColumn = column;
    m_Group.m_nSortID = column <= 0 ? -1 : m_nFieldIds[std::min(column, kLinkerValues) - 1];
    m_nSortField = m_Group.m_nSortID;
    unsigned char dir = static_cast<unsigned char>(direction & 0xFF);
    if (dir == 0) dir = 255;
    m_Group.m_cSortDir = static_cast<char>(dir);
    m_nSortDir = dir;
    if (pricegrid::IsFinanceField(m_nSortField)) m_Group.init();
    RequestData();
}

void CStockLinkerMode::OnGridOpen(int row) {
    const int start = GridStartRow();
    const int at = row - start;
    if (m_bFixedGroup || m_Rows.empty() || row < 0 || start != m_nReceivedFirst || at < 0 ||
        at > m_nVisibleRows || at >= static_cast<int>(m_Rows.size()))
        return;
    const LONG id = m_Rows[at].id;
    auto* owner = dynamic_cast<CPanelView*>(m_pOwner);
    CChildView* child = m_pChildView;
    if (!child) return;
    if (owner && owner->get_layout_view_type() != 0) {
        ST_PANEVIEW_ROW payload{id, 1, nullptr, nullptr, 1};
        ST_PANEVIEW_MSG msg{owner, 1, &payload};
        if (child->m_pCurView) child->m_pCurView->DoPaneViewMsg(&msg);
        return;
    }
    if (g_mainPageSetGroup) g_mainPageSetGroup(child->m_pCurView, m_Group);
    if (child->GetSafeHwnd()) child->PostMessage(kOpenOnMainPage, static_cast<WPARAM>(id), 0);
}

void CStockLinkerMode::OnGridRowChanged(int row) {
    auto* owner = dynamic_cast<CPanelView*>(m_pOwner);
    const int at = row - GridStartRow();
    if (!owner || owner->get_layout_view_type() != 1 || row < 0 || at < 0 ||
        at >= static_cast<int>(m_Rows.size()))
        return;
    if (!m_pChildView || !m_pChildView->m_pCurView) return;
    ST_PANEVIEW_ROW payload{m_Rows[at].id, 1, nullptr, nullptr, 1};
    ST_PANEVIEW_MSG msg{owner, 0, &payload};
    m_pChildView->m_pCurView->DoPaneViewMsg(&msg);
}

// ---- requests ----------------------------------------------------------------------------------

pricegrid::QuoteSnapshotRequest CStockLinkerMode::MakeSnapshotRequest() {
    pricegrid::QuoteSnapshotRequest q;
    const int sort = m_Group.m_nSortID;
    const bool finance = pricegrid::IsFinanceField(sort);
    if (finance)
        q.kind = pricegrid::kExplicitListKind;
    else if (m_Group.m_strClassName == CGroup::kSystemClass || m_Group.m_strClassName == "Talmere指数")
        q.kind = pricegrid::kSystemGroupKind;
    else
        q.kind = m_bFixedSystemGroup ? pricegrid::kSystemGroupKind : pricegrid::kNamedBlockKind;
    if (q.kind == pricegrid::kSystemGroupKind)
        q.groupId = static_cast<LONG>(m_Group.m_dwType);
    else
        std::memcpy(q.groupName.data(), m_Group.m_header.szGroupName, pricegrid::kGroupNameBytes);
    if (m_pGrid && m_pGrid->GetSafeHwnd()) m_nRequestedFirst = GridStartRow();
    if (q.kind == pricegrid::kExplicitListKind) {
        const int ids = static_cast<int>(m_Group.m_arrID.GetSize());
        const int first = std::max(0, m_nRequestedFirst);
        const int n = std::max(0, std::min(m_nVisibleRows, ids - first));
        for (int i = 0; i < n; ++i) q.ids.push_back(static_cast<LONG>(m_Group.m_arrID[first + i]));
    }
    const bool localSort = sort < -199 || finance;
    q.sortField = static_cast<short>(localSort ? pricegrid::kFormulaSort : sort);
    q.direction = (localSort || sort == -100) ? 0 : static_cast<signed char>(m_Group.m_cSortDir);
    q.rows = static_cast<short>(m_nVisibleRows);
    q.firstRow = static_cast<short>(m_nRequestedFirst);
    q.fieldIds.assign(m_nFieldIds, m_nFieldIds + kLinkerValues - 1);
    return q;
}

void CStockLinkerMode::RequestData() {
    if (m_nMemberCount <= 0) return;
    const int stocks = static_cast<int>(m_Group.m_arrStock.GetSize());
    if (m_pGrid && stocks < GridStartRow()) {
        m_pGrid->m_GridModule.SetStartRow(0);
        m_pGrid->SetItemCount(stocks);
    }
    // The request is made (and its first row taken from the grid) also when it cannot be sent.
    const std::string body = MakeSnapshotRequest().Bytes();
    if (m_pChildView) {
        CClientSocket& session = m_pChildView->m_DataSocket;
        if (CCommData* slot = FindOrAddSlot(session, m_dwSnapshotID, pricegrid::kSnapshotType, false)) {
            SendBody(session, slot, m_dwSnapshotID, body);
            ++m_nSnapshotsSent;
        }
    }
    RequestIndexFields();
}

void CStockLinkerMode::RequestIndexFields() {
    // Without a linked index there is nothing to ask for.
    if (!m_pChildView || m_lLinkedIndex < 0) return;
    CClientSocket& session = m_pChildView->m_DataSocket;
    CCommData* slot = FindOrAddSlot(session, m_dwIndexFieldsID, kFieldValueType, false);
    if (!slot) return;
    char body[16];
    const int length = WriteFieldValueRequest(body, m_lLinkedIndex, m_nIndexFieldIds, 3);
    SendBody(session, slot, m_dwIndexFieldsID, std::string(body, static_cast<size_t>(length)));
}

void CStockLinkerMode::RemoveData(int nFlag) {
    if (nFlag && m_pChildView) CancelSlot(m_pChildView->m_DataSocket, m_dwSnapshotID);
}

void CStockLinkerMode::ProcData(int) {
    if (m_nMemberCount <= 0 || !m_pChildView) return;
    CClientSocket& session = m_pChildView->m_DataSocket;
    if (CCommData* slot = datalink::TakeReply(&session, m_dwIndexFieldsID)) {
        ReadIndexFieldsReply(slot->m_pRecvBuf,
                             std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
    }
    CCommData* slot = datalink::TakeReply(&session, m_dwSnapshotID);
    if (!slot) return;
    m_bReplied = 1;
    ReadSnapshotReply(slot->m_pRecvBuf, std::min<size_t>(slot->m_nRecvLen, datalink::kPacketBufferSize));
}

void CStockLinkerMode::ReadIndexFieldsReply(const char* body, size_t length) {
    const auto reply = ReadFieldValueReply(body, length);
    if (!reply || reply->stockId != m_lLinkedIndex || reply->values.size() != 3) return;
    CStock* stock = g_MyGetStock(m_lLinkedIndex);
    if (!stock) return;
    for (int k = 0; k < 3; ++k)
        if (m_nIndexFieldIds[k] >= 0 && m_nIndexFieldIds[k] < 200)
            stock->m_fValue[m_nIndexFieldIds[k]] = reply->values[static_cast<size_t>(k)];
}

bool CStockLinkerMode::ReadSnapshotReply(const char* body, size_t length) {
    pricegrid::QuoteSnapshotReply reply;
    if (!pricegrid::QuoteSnapshotReply::Read(body, length, reply)) {
        TRACE("quotepanels: related-blocks snapshot reply dropped (%zu bytes)\n", length);
        return false;
    }
    if (!reply.lines.empty() && reply.columnCount != kLinkerValues - 1) {
        TRACE("quotepanels: related-blocks snapshot reply with %d columns dropped\n", reply.columnCount);
        return false;
    }
    if (reply.kind == pricegrid::kSystemGroupKind) {
        if (reply.groupId != static_cast<LONG>(m_Group.m_dwType)) return false;
    } else if (std::memcmp(reply.groupName.data(), m_Group.m_header.szGroupName,
                           pricegrid::kGroupNameBytes) != 0) {
        return false;
    }
    if (reply.firstRow != m_nRequestedFirst) {
        m_bReplied = 0;
        return false;
    }
    m_nReceivedFirst = reply.firstRow;
    m_nMemberCount = reply.total;
    int gridRows = reply.total;
    if (IsLocalCountSort(m_Group.m_nSortID)) gridRows = static_cast<int>(m_Group.m_arrID.GetSize());
    if (reply.update != 0) return false;
    if (reply.lines.size() == m_Rows.size()) {
        for (size_t i = 0; i < reply.lines.size(); ++i) {
            const pricegrid::QuoteSnapshotRow& line = reply.lines[i];
            CStock* stock = g_MyGetStock(line.stockId);
            if (!stock) continue;
            tagGrid_StockLinkerItems& row = m_Rows[i];
            row.id = line.stockId;
            std::snprintf(row.name, sizeof row.name, "%s", stock->GetName().GetString());
            for (int k = 0; k < kLinkerValues - 1; ++k) {
                const float v = line.values[static_cast<size_t>(k)];
                row.value[k] = v;
                const short field = m_nFieldIds[k];
                if (v >= 0 && field >= 0 && field < 200) stock->m_fValue[field] = v;
            }
        }
    }
    SetGridRowCount(gridRows);
    return true;
}
