/*
 * Runs the pages on which the user picks stocks and dates for a history download. CDownPageBase
 * holds the behaviour; the derived classes only pass it a template, a stock set, a date rule and
 * an ini section. MakeDownloadPages builds the pages when the factory is called, CreatePage makes
 * a page's window and OnInitDialog fills it. From then on m_bItem, m_bAll and the list rows are
 * the state that clicks change and the download dialog reads. Rows come from InitList or from a
 * chooser that the pages share behind a mutex.
 */
#include "src/sysdialogs/DownPages.h"

#include "src/sysdialogs/SysDialogsModule.h"

#include "src/blocksets/Group.h"
#include "src/blocksets/SelStockDlg.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/Button.h"
#include "platform/controls/ListCtrl.h"
#include "platform/core/Profile.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace sysdialogs {

namespace {

// Guards g_chooser, which stays empty until SetStockChooser puts one in; an empty one stands for
// the default dialog.
std::mutex g_chooserLock;
StockChooser g_chooser;

// The pointers are copied out before the local dialog goes away. On anything but OK the caller's
// array is left as it was.
bool RunSelStockDlg(CPtrArray& chosen) {
    CSelStockDlg dialog(1, nullptr);
    if (dialog.DoModal() != IDOK) return false;
    chosen.Copy(dialog.m_arrChooseStock);
    return true;
}

// Hands out a copy, so the lock is already released while the chooser runs. A modal dialog can
// stay open for long, and SetStockChooser would otherwise wait for it.
StockChooser CurrentChooser() {
    std::lock_guard guard(g_chooserLock);
    return g_chooser ? g_chooser : StockChooser(&RunSelStockDlg);
}

// The five indexes the wide set lists beside the shares.
constexpr LONG kWideIndexes[] = {1, 1399001, 1399300, 1399101, 1399006};
// A stock belongs to the wide set when its type shares at least one bit with this mask; it need
// not have them all.
constexpr DWORD kWideBits =
    STOCK_SH_A | STOCK_SH_B | STOCK_SZ_A | STOCK_SZ_B | 0x10000000 | 0x20000000 | 0x40000000;
constexpr DWORD kABits = STOCK_SH_A | STOCK_SZ_A;

// Splits the number by division: 20240315 gives 2024, then 202403 % 100 = 3, then 15.
CTime Midnight(int yyyymmdd) {
    return CTime(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100, 0, 0, 0);
}

// yyyymmdd in characters 1-8; false when it does not form a date.
bool ParseDate(const char* text, CTime& out) {
    // Guarantees that the three fields lie inside the text; characters after the eighth are
    // ignored.
    if (std::strlen(text) < 8) return false;
    auto field = [&](int from, int len) { return std::atoi(std::string(text + from, len).c_str()); };
    const int y = field(0, 4), m = field(4, 2), d = field(6, 2);
    if (y < 1971 || y > 2037 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    out = CTime(y, m, d, 0, 0, 0);
    // A day the month lacks rolls over into the next month: 20230231 becomes 3 March, and 3
    // differs from 31, so the text is refused. By then out has been written, so callers may use it
    // only on true.
    return out.GetDay() == d;
}

}  // namespace

// Returns the chooser that was set before, empty if the default was in force. Passing that value
// back restores the earlier state.
StockChooser SetStockChooser(StockChooser chooser) {
    std::lock_guard guard(g_chooserLock);
    return std::exchange(g_chooser, std::move(chooser));
}

namespace {

// The caller owns the pages. They are plain objects without windows until CreatePage is called on
// each.
stockdb::DownloadPages MakeDownloadPages() {
    stockdb::DownloadPages pages;
    pages.push_back(std::make_unique<CDownDayPage>());
    pages.push_back(std::make_unique<CDownMin5Page>());
    pages.push_back(std::make_unique<CDownMinutePage>());
    pages.push_back(std::make_unique<CStockFunDownLoadDataDlg>());
    pages.push_back(std::make_unique<CFunDownLoadDataDlg>());
    pages.push_back(std::make_unique<CDrawToolFunDownLoadDataDlg>());
    pages.push_back(std::make_unique<COptInfoDownLoadDataDlg>());
    return pages;
}

}  // namespace

void InstallDownloadPages() {
    stockdb::SetDownloadPagesFactory(&MakeDownloadPages);
}

}  // namespace sysdialogs

// Calling ModuleHandle here registers the templates before CreatePage needs them. Only the pointer
// endTimeSection is kept, so the text must outlive the page; the classes below pass literals.
CDownPageBase::CDownPageBase(UINT nIDTemplate, MarketSet set, Dates dates, const char* endTimeSection)
    : CDialog(nIDTemplate), m_set(set), m_dates(dates), m_endTimeSection(endTimeSection) {
    sysdialogs::ModuleHandle();
    if (set == MarketSet::None) m_bAll = 0;
}

CDownPageBase::~CDownPageBase() = default;

// Controls are bound before they are used, and both columns exist before InitList writes names
// into column 1. Boxes and pickers that the page's template lacks are not bound, so their
// GetSafeHwnd stays null and the other methods test for that.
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
    // Without a trading date the current moment stands in, time of day included; StartTime and
    // EndTime cut that off later.
    const CTime trade = g_MyCurTradeDate ? sysdialogs::Midnight(g_MyCurTradeDate) : now;
    if (m_dates == Dates::FromEndTime) {
        CTime start(1990, 1, 1, 0, 0, 0);
        char text[32] = {};
        ::GetPrivateProfileString(m_endTimeSection, "EndTime", "", text, sizeof text,
                                  CString(g_MyExePath) + "config_custom.ini");
        CTime saved;
        if (text[0] && sysdialogs::ParseDate(text, saved)) start = saved;
        // Keeps the range from running backwards: a saved 20240115 with trading date 20240112
        // starts at 20240112.
        if (start > trade) start = trade;
        m_dtStart.SetTime(&start);
        m_dtEnd.SetTime(&trade);
    } else if (m_dates == Dates::FiveDays) {
        // Trading date 20240110 gives a start of 20240105; these are calendar days, weekends
        // included.
        const CTime start = trade - CTimeSpan(5, 0, 0, 0);
        m_dtStart.SetTime(&start);
        m_dtEnd.SetTime(&trade);
    }
    return TRUE;
}

const platform::ui::MessageTable* CDownPageBase::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDownPageBase>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CDownPageBase::OnCheck1>(sysdialogs::IDC_DOWN_ITEM, BN_CLICKED),
        Map::Control<&CDownPageBase::OnAllStocksClicked>(sysdialogs::IDC_DOWN_ALL, BN_CLICKED),
        Map::Control<&CDownPageBase::OnAddStock>(sysdialogs::IDC_DOWN_ADD, BN_CLICKED),
        Map::Control<&CDownPageBase::OnRemoveStock>(sysdialogs::IDC_DOWN_REMOVE, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

// Keeps OnCheck2 away from pages without the box, where m_chkAll has no window and InitList would
// find no stocks to take.
void CDownPageBase::OnAllStocksClicked() {
    if (HasAllStocksBox()) OnCheck2();
}

BOOL CDownPageBase::CreatePage(CWnd* parent) {
    // The templates' ids are used by other libraries too: look in this one first.
    sysdialogs::CModuleResources resources;
    return Create(m_lpszTemplateName, parent);
}

// Time zero means that there is no picker, either because the page offers no dates or because its
// window is not made yet. Otherwise the picked day is rebuilt without its time of day, so 14:35
// becomes 00:00.
CTime CDownPageBase::StartTime() const {
    CTime t(0);
    if (!m_dtStart.GetSafeHwnd()) return t;
    m_dtStart.GetTime(t);
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

CTime CDownPageBase::EndTime() const {
    CTime t(0);
    if (!m_dtEnd.GetSafeHwnd()) return t;
    m_dtEnd.GetTime(t);
    return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0);
}

void CDownPageBase::EnableForItem() {
    if (m_set == MarketSet::None) return;
    if (m_chkAll.GetSafeHwnd()) m_chkAll.EnableWindow(m_bItem);
    if (m_dtStart.GetSafeHwnd()) m_dtStart.EnableWindow(m_bItem);
    if (m_dtEnd.GetSafeHwnd()) m_dtEnd.EnableWindow(m_bItem);
}

// The flag leads and the box follows: m_bItem is flipped first and the tick is then set from it.
// ItemChecked reports the flag, so the two must change together.
void CDownPageBase::OnCheck1() {
    m_bItem = !m_bItem;
    m_chkItem.SetCheck(m_bItem ? BST_CHECKED : BST_UNCHECKED);
    EnableForItem();
}

// Either direction discards the present rows, so stocks added by hand are lost when the box is
// ticked again.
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

// The code is padded to six digits, so 1 shows as 000001. The row stores the bare CStock pointer,
// which Listed compares later; the list does not own the stock. Texts go to the row InsertItem
// returns, not to an assumed index.
void CDownPageBase::AppendRow(CStock* stock) {
    CString code;
    code.Format("%06ld", static_cast<long>(stock->m_lCode));
    const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), code);
    m_wndList.SetItemText(row, 1, stock->GetName());
    m_wndList.SetItemData(row, reinterpret_cast<DWORD_PTR>(stock));
}

// Walks the stocks of group 0 and keeps those that fit m_set. Redraw is off during the loop, so a
// long list does not repaint for each row.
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
            // Indexes are matched by id, so they are taken even if their type has none of the wide
            // bits.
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
        // Each row is appended before the next stock is tested, so a stock chosen twice in one go
        // is also added once.
        if (stock && !Listed(stock)) AppendRow(stock);
    }
    m_wndList.SetRedraw(TRUE);
}

void CDownPageBase::OnRemoveStock() {
    // The list allows several selected rows, but one click removes one of them; with no selection
    // the position is null and nothing happens.
    POSITION pos = m_wndList.GetFirstSelectedItemPosition();
    if (!pos) return;
    const int row = m_wndList.GetNextSelectedItem(pos);
    m_wndList.SetRedraw(FALSE);
    m_wndList.DeleteItem(row);
    m_wndList.SetRedraw(TRUE);
}

// The ini section is read only under Dates::FromEndTime, so pages with another date rule can pass
// null for it.
CDownDayPage::CDownDayPage()
    : CDownPageBase(sysdialogs::IDD_DOWNDAY, MarketSet::Wide, Dates::FromEndTime, "DayItem") {}
CDownMin5Page::CDownMin5Page()
    : CDownPageBase(sysdialogs::IDD_DOWNMIN5, MarketSet::Wide, Dates::FiveDays, nullptr) {}
// With no set and no dates, OnInitDialog never calls InitList: the list starts empty, and add and
// remove are usable at once.
CDownMinutePage::CDownMinutePage()
    : CDownPageBase(sysdialogs::IDD_DOWNMINUTE, MarketSet::None, Dates::None, nullptr) {}
// Has its own ini section, so its start date is independent of the day page's.
CStockFunDownLoadDataDlg::CStockFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNFUND, MarketSet::AShares, Dates::FromEndTime, "DayDunItem") {}
CFunDownLoadDataDlg::CFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNFINANCE, MarketSet::AShares, Dates::None, nullptr) {}
CDrawToolFunDownLoadDataDlg::CDrawToolFunDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNDRAWTOOL, MarketSet::AShares, Dates::None, nullptr) {}
COptInfoDownLoadDataDlg::COptInfoDownLoadDataDlg()
    : CDownPageBase(sysdialogs::IDD_DOWNOPTINFO, MarketSet::AShares, Dates::None, nullptr) {}
