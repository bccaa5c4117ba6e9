#include "src/sysdialogs/DownPages.h"

#include "src/sysdialogs/SysDialogsModule.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/SelStockDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"

#include "platform/controls/Button.h"
#include "platform/controls/DateTime.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/Static.h"
#include "platform/core/Profile.h"
#include "platform/user/Resources.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace sysdialogs {

namespace {

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::DlgRect;

void Add(DialogTemplate& t, const char* cls, UINT id, const char* text, RECT r, DWORD style) {
    t.items.push_back(DialogItemTemplate{cls, id, text, r, style | WS_CHILD, 0});
}

// Where a template puts its controls; a negative x leaves the control out.
struct PageLayout {
    const char* item;
    const char* all;  // null: no all-stocks box
    POINT itemAt, allAt;
    RECT start, end;  // left < 0: no pickers
    RECT list;
    POINT addAt, removeAt;
};

DialogTemplate PageTemplate(const PageLayout& l) {
    DialogTemplate t;
    t.rect = DlgRect(0, 0, 277, 185);
    t.style = WS_CHILD;
    t.fontName = "宋体";
    t.fontSize = 9;
    constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX;
    Add(t, "Button", IDC_DOWN_ITEM, l.item, DlgRect(l.itemAt.x, l.itemAt.y, 130, 10), kCheck);
    if (l.all) Add(t, "Button", IDC_DOWN_ALL, l.all, DlgRect(l.allAt.x, l.allAt.y, 140, 10), kCheck);
    if (l.start.left >= 0) {
        constexpr DWORD kPicker = WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN;
        Add(t, "SysDateTimePick32", IDC_DOWN_START, "", l.start, kPicker);
        Add(t, "SysDateTimePick32", IDC_DOWN_END, "", l.end, kPicker);
    }
    Add(t, "SysListView32", IDC_DOWN_LIST, "", l.list,
        WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS);
    constexpr DWORD kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    Add(t, "Button", IDC_DOWN_ADD, "添加股票", DlgRect(l.addAt.x, l.addAt.y, 48, 14), kPush);
    Add(t, "Button", IDC_DOWN_REMOVE, "移出股票", DlgRect(l.removeAt.x, l.removeAt.y, 43, 14), kPush);
    return t;
}

std::mutex g_chooserLock;
StockChooser g_chooser;

bool RunSelStockDlg(CPtrArray& chosen) {
    CSelStockDlg dialog(1, nullptr);
    if (dialog.DoModal() != IDOK) return false;
    chosen.Copy(dialog.m_arrChooseStock);
    return true;
}

StockChooser CurrentChooser() {
    std::lock_guard guard(g_chooserLock);
    return g_chooser ? g_chooser : StockChooser(&RunSelStockDlg);
}

// The five indexes the wide set lists beside the shares.
constexpr LONG kWideIndexes[] = {1, 1399001, 1399300, 1399101, 1399006};
constexpr DWORD kWideBits = STOCK_SH_A | STOCK_SH_B | STOCK_SZ_A | STOCK_SZ_B | 0x10000000 | 0x20000000 | 0x40000000;
constexpr DWORD kABits = STOCK_SH_A | STOCK_SZ_A;

CTime Midnight(int yyyymmdd) {
    return CTime(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, 0, 0, 0);
}

// yyyymmdd in characters 1-8; false when it does not form a date.
bool ParseDate(const char* text, CTime& out) {
    if (std::strlen(text) < 8) return false;
    auto field = [&](int from, int len) { return std::atoi(std::string(text + from, len).c_str()); };
    const int y = field(0, 4), m = field(4, 2), d = field(6, 2);
    if (y < 1971 || y > 2037 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    out = CTime(y, m, d, 0, 0, 0);
    return out.GetDay() == d;
}

}  // namespace

void RegisterDownPageTemplates(HINSTANCE library) {
    const RECT noPicker{-1, 0, 0, 0};
    const PageLayout day{"日线分析数据",        "下载所有股票的数据", {7, 11},  {7, 27},
                         DlgRect(6, 50, 61, 15), DlgRect(74, 48, 61, 15), DlgRect(153, 7, 117, 131),
                         {169, 143},             {226, 143}};
    const PageLayout min5{"5分钟分析数据",        "下载所有股票的数据", {9, 11},  {9, 29},
                          DlgRect(3, 60, 61, 15), DlgRect(83, 59, 61, 15), DlgRect(163, 7, 107, 131),
                          {169, 143},             {227, 144}};
    const PageLayout minute{"当日分时图数据", nullptr,  {15, 15},   {0, 0}, noPicker, noPicker,
                            DlgRect(162, 7, 107, 131), {169, 143}, {227, 144}};
    const PageLayout fund{"资金数据",             "下载所有A股的资金数据", {7, 11},  {7, 27},
                          DlgRect(3, 60, 57, 13), DlgRect(83, 59, 61, 15),    DlgRect(153, 7, 117, 131),
                          {169, 143},             {226, 143}};
    auto filePage = [&](const char* item, const char* all) {
        return PageLayout{item,     all,      {7, 11}, {7, 27}, noPicker, noPicker, DlgRect(153, 7, 117, 131),
                          {169, 143}, {226, 143}};
    };
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNDAY), PageTemplate(day));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNMIN5), PageTemplate(min5));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNMINUTE), PageTemplate(minute));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNFUND), PageTemplate(fund));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNFINANCE),
                                    PageTemplate(filePage("财务扩展分析数据", "下载所有A股财务数据")));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNDRAWTOOL),
                                    PageTemplate(filePage("专家画线A股数据", "下载所有A股专家画线数据")));
    platform::ui::SetDialogTemplate(library, MAKEINTRESOURCE(IDD_DOWNOPTINFO),
                                    PageTemplate(filePage("优化信息数据", "下载所有A股优化信息数据")));
}

StockChooser SetStockChooser(StockChooser chooser) {
    std::lock_guard guard(g_chooserLock);
    return std::exchange(g_chooser, std::move(chooser));
}

}  // namespace sysdialogs

CDownPageBase::CDownPageBase(UINT nIDTemplate, MarketSet set, Dates dates, const char* endTimeSection)
    : CDialog(nIDTemplate), m_set(set), m_dates(dates), m_endTimeSection(endTimeSection) {
    sysdialogs::ModuleHandle();
    if (set == MarketSet::None) m_bAll = 0;
}

CDownPageBase::~CDownPageBase() = default;

BOOL CDownPageBase::OnInitDialog() {
    CDialog::OnInitDialog();
    m_wndList.SubclassDlgItem(sysdialogs::IDC_DOWN_LIST, this);
    m_chkItem.SubclassDlgItem(sysdialogs::IDC_DOWN_ITEM, this);
    m_btnAdd.SubclassDlgItem(sysdialogs::IDC_DOWN_ADD, this);
    m_btnRemove.SubclassDlgItem(sysdialogs::IDC_DOWN_REMOVE, this);
    if (HasAllStocksBox()) m_chkAll.SubclassDlgItem(sysdialogs::IDC_DOWN_ALL, this);
    if (m_dates != Dates::None) {
        m_dtStart.SubclassDlgItem(sysdialogs::IDC_DOWN_START, this);
        m_dtEnd.SubclassDlgItem(sysdialogs::IDC_DOWN_END, this);
    }
    m_wndList.InsertColumn(0, "股票代码", LVCFMT_LEFT, 60);
    m_wndList.InsertColumn(1, "股票名称", LVCFMT_LEFT, 70);
    m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    m_chkItem.SetCheck(m_bItem ? BST_CHECKED : BST_UNCHECKED);
    if (HasAllStocksBox()) {
        m_chkAll.SetCheck(m_bAll ? BST_CHECKED : BST_UNCHECKED);
        InitList();
    }
    EnableForItem();

    const CTime now = CTime::GetCurrentTime();
    const CTime trade = g_MyCurTradeDate ? sysdialogs::Midnight(g_MyCurTradeDate) : now;
    if (m_dates == Dates::FromEndTime) {
        CTime start(1990, 1, 1, 0, 0, 0);
        char text[32] = {};
        ::GetPrivateProfileString(m_endTimeSection, "EndTime", "", text, sizeof text,
                                  CString(g_MyExePath) + "config_custom.ini");
        CTime saved;
        if (text[0] && sysdialogs::ParseDate(text, saved)) start = saved;
        if (start > trade) start = trade;
        m_dtStart.SetTime(&start);
        m_dtEnd.SetTime(&trade);
    } else if (m_dates == Dates::FiveDays) {
        const CTime start = trade - CTimeSpan(5, 0, 0, 0);
        m_dtStart.SetTime(&start);
        m_dtEnd.SetTime(&trade);
    }
    return TRUE;
}

BOOL CDownPageBase::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case sysdialogs::IDC_DOWN_ITEM: OnCheck1(); return TRUE;
        case sysdialogs::IDC_DOWN_ALL:
            if (HasAllStocksBox()) OnCheck2();
            return TRUE;
        case sysdialogs::IDC_DOWN_ADD: OnAddStock(); return TRUE;
        case sysdialogs::IDC_DOWN_REMOVE: OnRemoveStock(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

CTime CDownPageBase::StartTime() const {
    CTime t(0);
    if (m_dtStart.GetSafeHwnd()) m_dtStart.GetTime(t);
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

CTime CDownPageBase::EndTime() const {
    CTime t(0);
    if (m_dtEnd.GetSafeHwnd()) m_dtEnd.GetTime(t);
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

void CDownPageBase::EnableForItem() {
    if (m_set == MarketSet::None) return;
    if (m_chkAll.GetSafeHwnd()) m_chkAll.EnableWindow(m_bItem);
    if (m_dtStart.GetSafeHwnd()) m_dtStart.EnableWindow(m_bItem);
    if (m_dtEnd.GetSafeHwnd()) m_dtEnd.EnableWindow(m_bItem);
}

void CDownPageBase::OnCheck1() {
    m_bItem = !m_bItem;
    m_chkItem.SetCheck(m_bItem ? BST_CHECKED : BST_UNCHECKED);
    EnableForItem();
}

void CDownPageBase::OnCheck2() {
    m_bAll = !m_bAll;
    m_chkAll.SetCheck(m_bAll ? BST_CHECKED : BST_UNCHECKED);
    if (m_bAll) {
        InitList();
    } else {
        m_wndList.DeleteAllItems();
        m_btnAdd.EnableWindow(TRUE);
        m_btnRemove.EnableWindow(TRUE);
    }
}

void CDownPageBase::AppendRow(CStock* stock) {
    CString code;
    code.Format("%06ld", static_cast<long>(stock->m_lCode));
    const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), code);
    m_wndList.SetItemText(row, 1, stock->GetName());
    m_wndList.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
}

void CDownPageBase::InitList() {
    m_wndList.SetRedraw(FALSE);
    m_wndList.DeleteAllItems();
    CGroup group;
    group.MakeGroup(0);
    group.init();
    for (int i = 0; i < group.m_arrStock.GetSize(); ++i) {
        CStock* stock = group.m_arrStock[i];
        if (!stock) continue;
        bool take = false;
        if (m_set == MarketSet::Wide) {
            take = (stock->m_dwType & sysdialogs::kWideBits) != 0;
            for (LONG id : sysdialogs::kWideIndexes) take = take || stock->GetID() == id;
        } else if (m_set == MarketSet::AShares) {
            take = (stock->m_dwType & sysdialogs::kABits) != 0;
        }
        if (take) AppendRow(stock);
    }
    m_wndList.SetRedraw(TRUE);
    m_btnAdd.EnableWindow(FALSE);
    m_btnRemove.EnableWindow(FALSE);
}

bool CDownPageBase::Listed(const CStock* stock) const {
    for (int i = 0; i < m_wndList.GetItemCount(); ++i)
        if (reinterpret_cast<const CStock*>(m_wndList.GetItemData(i)) == stock) return true;
    return false;
}

void CDownPageBase::OnAddStock() {
    CPtrArray chosen;
    if (!sysdialogs::CurrentChooser()(chosen)) return;
    m_wndList.SetRedraw(FALSE);
    for (int i = 0; i < chosen.GetSize(); ++i) {
        auto* stock = static_cast<CStock*>(chosen[i]);
        if (stock && !Listed(stock)) AppendRow(stock);
    }
    m_wndList.SetRedraw(TRUE);
}

void CDownPageBase::OnRemoveStock() {
    POSITION pos = m_wndList.GetFirstSelectedItemPosition();
    if (!pos) return;
    const int row = m_wndList.GetNextSelectedItem(pos);
    m_wndList.SetRedraw(FALSE);
    m_wndList.DeleteItem(row);
    m_wndList.SetRedraw(TRUE);
}

CDownDayPage::CDownDayPage()
    : CDownPageBase(sysdialogs::IDD_DOWNDAY, MarketSet::Wide, Dates::FromEndTime, "DayItem") {}
CDownMin5Page::CDownMin5Page() : CDownPageBase(sysdialogs::IDD_DOWNMIN5, MarketSet::Wide, Dates::FiveDays, nullptr) {}
CDownMinutePage::CDownMinutePage()
    : CDownPageBase(sysdialogs::IDD_DOWNMINUTE, MarketSet::None, Dates::None, nullptr) {}
CStockFunDownLoadDataDlg::CStockFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNFUND, MarketSet::AShares, Dates::FromEndTime, "DayDunItem") {}
CFunDownLoadDataDlg::CFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNFINANCE, MarketSet::AShares, Dates::None, nullptr) {}
CDrawToolFunDownLoadDataDlg::CDrawToolFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNDRAWTOOL, MarketSet::AShares, Dates::None, nullptr) {}
COptInfoDownLoadDataDlg::COptInfoDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNOPTINFO, MarketSet::AShares, Dates::None, nullptr) {}
