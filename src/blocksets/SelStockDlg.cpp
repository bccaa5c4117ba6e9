/*
 * Lets the user pick stocks through linked lists: a tab fills the category list, selecting a
 * category fills the stock list, and OnOK appends the selected rows to m_arrChooseStock.
 * m_arrShowStock runs parallel to the stock list, so a row number doubles as an index into it and
 * the two must be refilled together. Typing a digit or letter bypasses the lists: the input bar
 * opens with that character, and a stock found there is appended and closes the dialog.
 */
#include "src/blocksets/SelStockDlg.h"

#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/InputBarDlg.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/controls/ListCtrl.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/SysMetrics.h"
#include "platform/user/Input.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CSelStockDlg, CMyDialog)

namespace {

struct MarketCategory {
    const char* name;
    DWORD mask;
};
// The name is both the row text and the lookup key. A mask may join several type bits, and one
// shared bit is enough to match: 0x2002 is 0x2 | 0x2000, so that row lists the stocks of both
// single A-share rows.
const MarketCategory kCategoryMasks[CSelStockDlg::kMarketCategories] = {
    {"上证Ａ股", 0x2},    {"上证Ｂ股", 0x4},    {"深证Ａ股", 0x2000},
    {"深证Ｂ股", 0x4000}, {"所有指数", 0x1001}, {"沪深A股", 0x2002},
    {"沪深B股", 0x4004},  {"沪深基金", 0x8008}, {"中小企业", 0x400000},
};

struct TabInfo {
    const char* title;
    const char* cls;  // the class whose groups are listed; null for the market categories
};
// ShowTab picks its source by position: the first entry must stay the market categories and the
// last the user's groups.
const TabInfo kTabInfo[CSelStockDlg::kTabs] = {
    {"分类", nullptr},  {"行业", "行业"}, {"地区", "地区"}, {"概念", "概念"}, {"Talmere行业", "Talmere指数"},
    {"用户", "自定义"},
};

// The character a key stands for: keypad digits as digits, letters lower-case; 0 for others.
char TypedChar(UINT vk) {
    // Keypad codes lie outside the digit range, so they are rebased: VK_NUMPAD7 gives '0' + 7 =
    // '7'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
    return 0;
}

// A key of exactly seven digits.
bool IsStockKey(const CString& key) {
    if (key.GetLength() != 7) return false;
    for (int i = 0; i < 7; ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

}  // namespace

CSelStockDlg::CSelStockDlg(CWnd* pParent) : CMyDialog(blocksets::IDD_SELSTOCK, pParent) {
    blocksets::ModuleHandle();
}

CSelStockDlg::CSelStockDlg(int nMode, CWnd* pParent) : CSelStockDlg(pParent) {
    m_nMode = nMode;
}

CSelStockDlg::~CSelStockDlg() {
    m_arrChooseStock.RemoveAll();
    m_arrShowStock.RemoveAll();
}

// Returns 0 for a name outside the table, which ShowCategory takes as "not a market category"; a
// table entry therefore needs a non-zero mask.
DWORD CSelStockDlg::MarketCategoryMask(const CString& name) {
    for (const MarketCategory& c : kCategoryMasks)
        if (name == c.name) return c.mask;
    return 0;
}

INT_PTR CSelStockDlg::DoModal() {
    // Must stay in scope until the modal loop has returned, because the dialog and its image list
    // are loaded during it.
    blocksets::CModuleResources resources;
    return CMyDialog::DoModal();
}

BOOL CSelStockDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    m_wndTab.SubclassDlgItem(blocksets::IDC_SELSTOCK_TAB, this);
    m_wndCategory.SubclassDlgItem(blocksets::IDC_SELSTOCK_CATEGORY, this);
    m_wndStocks.SubclassDlgItem(blocksets::IDC_SELSTOCK_STOCKS, this);
    m_btnAll.SubclassDlgItem(blocksets::IDC_SELSTOCK_ALL, this);
    m_btnOK.SubclassDlgItem(IDOK, this);
    m_btnCancel.SubclassDlgItem(IDCANCEL, this);

    m_font.CreateFont(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "宋体");
    for (CWnd* w : {static_cast<CWnd*>(&m_wndTab), static_cast<CWnd*>(&m_wndCategory),
                    static_cast<CWnd*>(&m_wndStocks)})
        w->SetFont(&m_font);
    m_ImageList.Create(blocksets::IDB_GROUP_IMAGES, 16, 1, RGB(255, 0, 255));
    m_ImageList.SetBkColor(::GetSysColor(COLOR_WINDOW));
    m_wndCategory.SetImageList(&m_ImageList, LVSIL_SMALL);
    m_wndStocks.SetImageList(&m_ImageList, LVSIL_SMALL);

    for (int i = 0; i < kTabs; ++i) m_wndTab.InsertItem(i, kTabInfo[i].title);
    m_wndTab.SetCurSel(0);
    // Setting the current tab from code sends no TCN_SELCHANGE, so the first tab is filled by
    // hand.
    ShowTab(0);
    CenterWindow();
    SetFocus();
    return TRUE;
}

void CSelStockDlg::ShowTab(int nTab) {
    if (nTab < 0 || nTab >= kTabs) return;
    CStringArray names;
    if (nTab == 0) {
        for (const MarketCategory& c : kCategoryMasks) names.Add(c.name);
    } else if (nTab == kTabs - 1) {
        CGroup::GetUserClass(names);
        m_strCurClass = kTabInfo[nTab].cls;
    } else {
        CGroup::GetGroup(kTabInfo[nTab].cls, names);
        m_strCurClass = kTabInfo[nTab].cls;
    }
    // The old stocks belong to a category that is about to vanish, so list and array are emptied
    // together and stay empty until a category is selected.
    m_wndStocks.DeleteAllItems();
    m_arrShowStock.RemoveAll();
    m_wndCategory.DeleteAllItems();
    int row = 0;
    // The row advances only for inserted names, so skipping one leaves no gap in the numbering.
    for (const CString& name : names)
        if (name != CGroup::kUserClass) m_wndCategory.InsertItem(row++, name, blocksets::kCategoryImage);
}

// Resolves the name in a fixed order: favourites, then market categories, then a group of
// m_strCurClass. The first tab leaves m_strCurClass as it was, which does no harm because its
// names all have a mask and never reach the last branch.
void CSelStockDlg::ShowCategory(const CString& name) {
    m_arrShowStock.RemoveAll();
    if (name == CGroup::kFavouritesClass) {
        CGroup::GetStock(CGroup::kFavouritesClass, CGroup::kFavouritesClass, m_arrShowStock);
    } else if (const DWORD mask = MarketCategoryMask(name)) {
        for (void* p : g_MyStocksArray)
            if (static_cast<CStock*>(p)->m_dwType & mask) m_arrShowStock.Add(p);
    } else {
        CGroup::GetStock(m_strCurClass, name, m_arrShowStock);
    }
    m_wndStocks.DeleteAllItems();
    for (int i = 0; i < m_arrShowStock.GetSize(); ++i)
        m_wndStocks.InsertItem(i, static_cast<CStock*>(m_arrShowStock[i])->GetName(), blocksets::kStockImage);
}

void CSelStockDlg::OnSelectAll() {
    for (int i = 0; i < m_wndStocks.GetItemCount(); ++i)
        m_wndStocks.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    m_wndStocks.SetFocus();
}

void CSelStockDlg::OnOK() {
    // The second bound keeps the row number a valid index into m_arrShowStock. With no row
    // selected nothing is added, yet the dialog still ends with IDOK.
    for (int i = 0; i < m_wndStocks.GetItemCount() && i < m_arrShowStock.GetSize(); ++i)
        if (m_wndStocks.GetItemState(i, LVIS_SELECTED)) m_arrChooseStock.Add(m_arrShowStock[i]);
    EndDialog(IDOK);
}

void CSelStockDlg::SearchTyped(char ch) {
    CInputBarDlg bar(this);
    bar.m_nFirstChar = static_cast<UINT>(static_cast<unsigned char>(ch));
    if (bar.DoModal() != IDOK || !bar.m_pCurResult) return;
    const CString key = bar.m_pCurResult->m_strKey;
    // Other keys are dropped and the dialog stays open. Seven digits also keep the number within a
    // LONG; leading zeros vanish, so "0000012" looks up 12.
    if (!IsStockKey(key)) return;
    CStock* stock = g_MyGetStock(static_cast<LONG>(std::atol(key)));
    if (!stock) return;
    m_arrChooseStock.Add(stock);
    EndDialog(IDOK);
}

BOOL CSelStockDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN) {
        // Runs before the focused list sees the key, which would otherwise use it for its own
        // type-ahead search. Keys that yield 0, such as Enter, Tab and the arrows, go on to the
        // base class.
        if (const char ch = TypedChar(static_cast<UINT>(pMsg->wParam))) {
            SearchTyped(ch);
            return TRUE;
        }
    }
    return CMyDialog::PreTranslateMessage(pMsg);
}

void CSelStockDlg::OnTabChanged(NMHDR*, LRESULT*) {
    ShowTab(m_wndTab.GetCurSel());
}

void CSelStockDlg::OnCategoryChanged(NMHDR* pNMHDR, LRESULT*) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // The list reports focus changes and deselection with the same notification, so only a row
    // turning from unselected to selected reloads the stocks; otherwise one click could fill the
    // list repeatedly.
    if (change->iItem >= 0 && (change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
        ShowCategory(m_wndCategory.GetItemText(change->iItem, 0));
}

void CSelStockDlg::OnStockDblclk(NMHDR*, LRESULT*) {
    // The first click of the pair has already selected the row, so OnOK finds it.
    OnOK();
}

const platform::ui::MessageTable* CSelStockDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CSelStockDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CSelStockDlg::OnTabChanged>(blocksets::IDC_SELSTOCK_TAB, TCN_SELCHANGE),
        Map::Notify<&CSelStockDlg::OnCategoryChanged>(blocksets::IDC_SELSTOCK_CATEGORY, LVN_ITEMCHANGED),
        Map::Notify<&CSelStockDlg::OnStockDblclk>(blocksets::IDC_SELSTOCK_STOCKS, NM_DBLCLK),
        Map::Control<&CSelStockDlg::OnSelectAll>(blocksets::IDC_SELSTOCK_ALL, BN_CLICKED),
    };
    // Chained to the base table, so messages without an entry here still reach the base dialog's
    // handlers.
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}
