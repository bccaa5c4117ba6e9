#include "src/blocksets/InputBarDlg.h"

#include "src/blocksets/BlocksetsModule.h"
#include "src/blocksets/Group.h"
#include "src/blocksets/IndicatorSearch.h"
#include "src/blocksets/SortedInsert.h"

#include "src/appstate/GlobalData.h"
#include "src/appstate/WordLists.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/afx/MessageTable.h"
#include "platform/afx/MessageBox.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Icon.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Input.h"
#include "platform/user/SysMetrics.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct Shortcut {
    const char* key;
    const char* label;
};

// Quote pages 1 to 8: seven blanks between the shortcut and its label.
constexpr Shortcut kQuotePages[] = {
    {"1", "上Ａ报价"}, {"2", "上Ｂ报价"}, {"3", "深Ａ报价"}, {"4", "深Ｂ报价"},
    {"5", "上债报价"}, {"6", "深债报价"}, {"7", "沪深A股"},  {"8", "中小企业"},
};
// Every other shortcut has six blanks before its label.
constexpr Shortcut kViews[] = {
    {"01", "成交明细"},   {"02", "分价表"},   {"03", "上证领先"}, {"04", "深证领先"}, {"05", "分时/日线"},
    {"06", "自选股报价"}, {"07", "资讯中心"}, {"08", "分析周期"}, {"09", "画图工具"}, {"10", "个股资料"},
};
// Offered only when typed whole.
constexpr Shortcut kWholeOnly[] = {{"16", "信息地雷"}, {"17", "投资日志"}, {"812", "创业板综合排名"}};
constexpr Shortcut kGainRankings[] = {
    {"61", "上Ａ涨幅排名"}, {"62", "上Ｂ涨幅排名"}, {"63", "深Ａ涨幅排名"}, {"64", "深Ｂ涨幅排名"},
    {"65", "上债涨幅排名"}, {"66", "深债涨幅排名"}, {"67", "沪深涨幅排名"}, {"68", "中小板涨幅排名"},
};
constexpr Shortcut kRankings[] = {
    {"81", "上Ａ综合排名"}, {"82", "上Ｂ综合排名"}, {"83", "深Ａ综合排名"},  {"84", "深Ｂ综合排名"},
    {"85", "上债综合排名"}, {"86", "深债综合排名"}, {"87", "沪深A综合排名"}, {"88", "中小板综合排名"},
};
constexpr Shortcut kPeriods[] = {
    {"91", "1分钟线"}, {"92", "5分钟线"}, {"93", "15分钟线"}, {"94", "30分钟线"}, {"95", "60分钟线"},
    {"96", "日线"},    {"97", "周线"},    {"98", "月线"},     {"99", "季线"},
};
constexpr Shortcut kYearPeriod = {"910", "年线"};
constexpr Shortcut kSortOrders[] = {
    {".201", "分类行情"},   {".202", "振幅排名"},   {".203", ""},           {".204", ""},
    {".205", "成交量排名"}, {".206", "总金额排名"}, {".207", "量比排名"},   {".208", "委比排名"},
    {".209", "现价排名"},   {".210", "现量排名"},   {".211", "市盈率排名"}, {".212", "换手率排名"},
};
constexpr Shortcut kDotCodes[] = {{".400", ""}, {".401", ""}, {".402", ""}, {".403", ""}, {".404", ""}};
constexpr Shortcut kChartLetters[] = {{"K", "K线"}, {"P", "价格线"}, {"B", "美国线"}};

constexpr const char* kSixBlanks = "      ";
constexpr const char* kSevenBlanks = "       ";

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// Byte-wise order of two results: kind, then text, then key.
int CompareResults(const CInputResult& a, const CInputResult& b) {
    if (a.m_nKind != b.m_nKind) return a.m_nKind < b.m_nKind ? -1 : 1;
    if (int c = a.m_strText.View().compare(b.m_strText.View())) return c < 0 ? -1 : 1;
    if (int c = a.m_strKey.View().compare(b.m_strKey.View())) return c < 0 ? -1 : 1;
    return 0;
}

// "code" or "pinyin" padded with blanks to 8 characters, then the name.
CString PaddedLine(std::string_view head, const CString& name) {
    CString line(head.data(), static_cast<int>(head.size()));
    for (size_t i = head.size(); i < 8; ++i) line += ' ';
    line += name;
    return line;
}

}  // namespace

IMPLEMENT_DYNAMIC(CInputBarDlg, CDialog)

CInputBarDlg::CInputBarDlg(CWnd* pParent) : CDialog(blocksets::IDD_INPUTBAR, pParent) {
    blocksets::ModuleHandle();
}

CInputBarDlg::~CInputBarDlg() {
    DeleteResult();
}

void CInputBarDlg::SetOffsetXY(const CPoint& point) {
    m_ptOffset = point;
}

CPoint CInputBarDlg::Placement(const CRect& parentWindow, CSize bar, CPoint popup, int bottomMargin) {
    if (popup.x == -1 && popup.y == -1)
        return CPoint(parentWindow.right - bar.cx - 5, parentWindow.bottom - bar.cy - bottomMargin - 1);
    return CPoint(popup.x - 2, popup.y - bar.cy + 4);
}

// ---- typed text -------------------------------------------------------------------------

void CInputBarDlg::AddChar(unsigned ch) {
    if (ch == 0 || ch > 0xFF) return;
    if (m_strInput.GetLength() >= kMaxInput) return;
    char c = static_cast<char>(ch);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    m_strInput += c;
    if (m_wndEdit.GetSafeHwnd()) m_wndEdit.SetWindowText(m_strInput);
    CharChange();
}

void CInputBarDlg::DeleteChar() {
    if (m_strInput.IsEmpty()) {
        Close(IDCANCEL);
        return;
    }
    m_strInput.Delete(m_strInput.GetLength() - 1, 1);
    if (m_wndEdit.GetSafeHwnd()) m_wndEdit.SetWindowText(m_strInput);
    CharChange();
}

// ---- results ----------------------------------------------------------------------------

void CInputBarDlg::DeleteResult() {
    for (CInputResult* result : m_arrResult) blocksets::GiveBackInputResult(result);
    m_arrResult.clear();
    m_pCurResult = nullptr;
}

int CInputBarDlg::AddResult(CInputResult* result) {
    if (!result) return -1;
    const auto place = blocksets::SortedInsertPlace(
        static_cast<ptrdiff_t>(m_arrResult.size()),
        [&](ptrdiff_t i) { return CompareResults(*result, *m_arrResult[static_cast<size_t>(i)]); });
    if (!place) return -1;
    m_arrResult.insert(m_arrResult.begin() + *place, result);
    return static_cast<int>(*place);
}

void CInputBarDlg::Add(int kind, const CString& key, const CString& text) {
    CInputResult* result = blocksets::TakeInputResult();
    result->m_nKind = kind;
    result->m_strKey = key;
    result->m_strText = text;
    if (AddResult(result) < 0) blocksets::GiveBackInputResult(result);
}

void CInputBarDlg::CharChange() {
    DeleteResult();
    if (!m_strInput.IsEmpty()) Collect(m_strInput.GetString(), m_strInput.GetLength());
    RefillList();
}

void CInputBarDlg::Collect(const char* text, int length) {
    const std::string_view t(text, static_cast<size_t>(length));
    auto shortcut = [&](const Shortcut& s, const char* blanks, bool whole) {
        const std::string_view key(s.key);
        if (whole ? key != t : !StartsWith(key, t)) return;
        CString line(s.key);
        line += blanks;
        line += s.label;
        Add(CInputResult::kCommand, CString(s.key), line);
    };

    if (m_nOnlyStock == 0) {
        for (const Shortcut& s : kQuotePages) shortcut(s, kSevenBlanks, false);
        for (const Shortcut& s : kViews) shortcut(s, kSixBlanks, false);
        for (const Shortcut& s : kWholeOnly) shortcut(s, kSixBlanks, true);
        // The keyboard groups: one line per pinyin spelling that starts with the text.
        for (INT_PTR i = 0; i < g_MyElfGroupArray.GetSize(); ++i) {
            const auto* group = static_cast<const CElfGroupInfo*>(g_MyElfGroupArray.GetAt(i));
            if (!group) continue;
            for (const CString& py : group->m_arrPY) {
                if (!StartsWith(py.View(), t)) continue;
                Add(CInputResult::kGroup, group->m_strClassName,
                    "[" + group->m_strClassName + "]" + group->m_strGroupName);
            }
        }
        for (const Shortcut& s : kGainRankings) shortcut(s, kSixBlanks, false);
        for (const Shortcut& s : kRankings) shortcut(s, kSixBlanks, false);
        for (const Shortcut& s : kPeriods) shortcut(s, kSixBlanks, false);
        // The year line comes after everything collected so far, out of order.
        if (StartsWith(kYearPeriod.key, t)) {
            CInputResult* year = blocksets::TakeInputResult();
            year->m_nKind = CInputResult::kCommand;
            year->m_strKey = kYearPeriod.key;
            year->m_strText = CString(kYearPeriod.key) + kSixBlanks + kYearPeriod.label;
            m_arrResult.push_back(year);
        }
        for (const Shortcut& s : kSortOrders) shortcut(s, kSixBlanks, false);
        for (const Shortcut& s : kDotCodes) shortcut(s, kSixBlanks, false);
        // The saved custom layouts by the shortcut their save dialog gave them (".001"): the
        // terminal opens the layout whose shortcut the chosen line carries.
        for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
            const LAYOUTITEM& layout = g_MyLayoutItemArray[i];
            if (layout.m_strShortCut.IsEmpty() || !StartsWith(layout.m_strShortCut.View(), t)) continue;
            Add(CInputResult::kCommand, layout.m_strShortCut,
                layout.m_strShortCut + kSixBlanks + layout.m_strName);
        }
    }

    // Stocks and indices by code (anywhere in it) and by pinyin initials (from the start).
    // Their kinds (3 and 4) order them after every line collected before or after them, so
    // they are gathered apart, sorted once and appended: the same list the ordered insert
    // gives, without moving the array for each of thousands of lines.
    std::vector<CInputResult*> stocks;
    auto addStock = [&](int kind, const CString& key, CString text) {
        CInputResult* result = blocksets::TakeInputResult();
        result->m_nKind = kind;
        result->m_strKey = key;
        result->m_strText = std::move(text);
        stocks.push_back(result);
    };
    char key[16];
    for (INT_PTR i = 0; i < g_MyStocksArray.GetSize(); ++i) {
        CStock* stock = g_MyStocksArray.GetAt(i);
        if (!stock) continue;
        const CString code = (stock->m_dwType & STOCK_GJS) ? stock->GetGJSViewCode() : stock->GetCode();
        const bool byCode = code.View().find(t) != std::string_view::npos;
        bool byPinyin = false;
        for (const CString& py : stock->m_arrPY) byPinyin = byPinyin || StartsWith(py.View(), t);
        if (!byCode && !byPinyin) continue;
        const int kind = stock->IsIndex() ? CInputResult::kIndex : CInputResult::kStock;
        std::snprintf(key, sizeof key, "%07ld", static_cast<long>(stock->GetID()));
        const CString keyText(key);
        const CString name = stock->GetName();
        if (byCode) addStock(kind, keyText, PaddedLine(code.View(), name));
        if (byPinyin)
            for (const CString& py : stock->m_arrPY)
                if (StartsWith(py.View(), t)) addStock(kind, keyText, PaddedLine(py.View(), name));
    }

    // Indicators by name (anywhere) or, for technical ones, by pinyin initials.
    if (const blocksets::IndicatorSource* indicators = blocksets::GetIndicatorSource())
        indicators->ForEach([&](const blocksets::SearchableIndicator& indicator) {
            if (indicator.name == "POS") return;
            bool match = indicator.name.View().find(t) != std::string_view::npos;
            if (!match && indicator.pinyin)
                for (const CString& py : *indicator.pinyin) match = match || StartsWith(py.View(), t);
            if (!match) return;
            Add(CInputResult::kCommand, indicator.name, "[指标]" + indicator.name + " " + indicator.desc);
        });

    // The chart-type letters, offered to a stocks-only bar as well.
    for (const Shortcut& s : kChartLetters) shortcut(s, kSixBlanks, true);

    // Table order is nearly text order already; equal lines (a stock found twice the same
    // way) are given back.
    const auto less = [](const CInputResult* a, const CInputResult* b) { return CompareResults(*a, *b) < 0; };
    if (!std::is_sorted(stocks.begin(), stocks.end(), less))
        std::stable_sort(stocks.begin(), stocks.end(), less);
    m_arrResult.reserve(m_arrResult.size() + stocks.size());
    for (CInputResult* result : stocks) {
        if (!m_arrResult.empty() && CompareResults(*m_arrResult.back(), *result) == 0)
            blocksets::GiveBackInputResult(result);
        else
            m_arrResult.push_back(result);
    }
}

void CInputBarDlg::RefillList() {
    m_pCurResult = m_arrResult.empty() ? nullptr : m_arrResult.front();
    if (!m_wndList.GetSafeHwnd()) return;
    m_wndList.SetRedraw(FALSE);
    m_wndList.ResetContent();
    for (CInputResult* result : m_arrResult) m_wndList.AddString(result->m_strText);
    if (!m_arrResult.empty()) m_wndList.SetCurSel(0);
    m_wndList.SetRedraw(TRUE);
    m_wndList.Invalidate();
}

// ---- images -----------------------------------------------------------------------------

void CInputBarDlg::GetImage(CBitmap& bitmap, CString path) {
    bitmap.DeleteObject();
    auto loaded =
        static_cast<HBITMAP>(::LoadImage(nullptr, path.GetString(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!loaded) {
        AfxMessageBox("load file failed!", MB_OK);
        return;
    }
    bitmap.Attach(loaded);
}

void CInputBarDlg::GetImageSize(CBitmap* bitmap, CSize& size) {
    BITMAP info{};
    if (bitmap && bitmap->GetSafeHandle()) bitmap->GetBitmap(&info);
    size = CSize(info.bmWidth, info.bmHeight);
}

// ---- the window ---------------------------------------------------------------------------

INT_PTR CInputBarDlg::DoModal() {
    blocksets::CModuleResources resources;
    m_bInited = false;
    m_bClosing = false;
    return CDialog::DoModal();
}

BOOL CInputBarDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_wndList.SubclassDlgItem(blocksets::IDC_INPUT_LIST, this);
    m_wndEdit.SubclassDlgItem(blocksets::IDC_INPUT_EDIT, this);
    // The items were measured before the list was ours.
    m_wndList.SetItemHeight(0, static_cast<UINT>(::GetSystemMetrics(SM_CYMENUCHECK)));

    CRect text;
    m_wndEdit.GetRect(text);
    text.left += 3;
    text.top += 3;
    text.right -= 3;
    m_wndEdit.SetRect(text);
    if (!m_font.GetSafeHandle()) m_font.CreatePointFont(100, "System");
    m_wndEdit.SetFont(&m_font);

    CRect window;
    GetWindowRect(window);
    m_nWidth = window.Width();
    m_nHeight = window.Height();
    CRect parent;
    if (CWnd* owner = m_pParentWnd ? m_pParentWnd : GetParent())
        owner->GetWindowRect(parent);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &parent, 0);
    const CPoint at = Placement(parent, CSize(m_nWidth, m_nHeight), m_ptOffset, m_nBottomMargin);
    SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    m_wndEdit.SetWindowText(m_strInput);
    RefillList();
    if (m_nFirstChar) AddChar(m_nFirstChar);
    m_wndList.SetFocus();
    m_bInited = true;
    return FALSE;
}

BOOL CInputBarDlg::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_CHAR && pMsg->wParam != VK_ESCAPE && pMsg->wParam != VK_RETURN) {
        const WPARAM ch = pMsg->wParam;
        const bool letterOrDigit =
            (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
        if (letterOrDigit)
            AddChar(static_cast<unsigned>(ch));
        else if (ch == VK_BACK)
            DeleteChar();
        else if (ch == kCtrlV)
            Paste();
        return TRUE;
    }
    // Shift+Insert pastes as in every text field.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_INSERT && ::GetKeyState(VK_SHIFT) < 0 &&
        ::GetKeyState(VK_CONTROL) >= 0) {
        Paste();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CInputBarDlg::Paste() {
    std::string text;
    if (!platform::ui::ClipboardTextForPaste(m_hWnd, &text)) return;
    // What typing gives the bar: letters (upper-cased) and digits, and a full stop only as the
    // first character; blanks and line ends around a copied code, and everything else, are
    // passed over.
    CString taken = m_strInput;
    for (const char c : text) {
        if (taken.GetLength() >= kMaxInput) break;
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            taken += c;
        else if (c >= 'a' && c <= 'z')
            taken += static_cast<char>(c - 'a' + 'A');
        else if (c == '.' && taken.IsEmpty())
            taken += c;
    }
    if (taken == m_strInput) return;
    m_strInput = taken;
    if (m_wndEdit.GetSafeHwnd()) m_wndEdit.SetWindowText(m_strInput);
    CharChange();
}

const platform::ui::MessageTable* CInputBarDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CInputBarDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Control<&CInputBarDlg::OnEditFocus>(blocksets::IDC_INPUT_EDIT, EN_SETFOCUS),
        Map::Control<&CInputBarDlg::OnListSelChange>(blocksets::IDC_INPUT_LIST, LBN_SELCHANGE),
        Map::Control<&CInputBarDlg::OnListDblClk>(blocksets::IDC_INPUT_LIST, LBN_DBLCLK),
    };
    static const platform::ui::MessageTable kTable(kEntries, CDialog::GetMessageTable());
    return &kTable;
}

void CInputBarDlg::OnEditFocus() {
    if (m_wndList.GetSafeHwnd()) m_wndList.SetFocus();
}

void CInputBarDlg::OnListSelChange() {
    const int sel = m_wndList.GetCurSel();
    m_pCurResult = sel >= 0 && sel < static_cast<int>(m_arrResult.size())
                       ? m_arrResult[static_cast<size_t>(sel)]
                       : nullptr;
}

void CInputBarDlg::OnListDblClk() {
    Close(IDOK);
}

void CInputBarDlg::OnOK() {
    Close(IDOK);
}

void CInputBarDlg::OnCancel() {
    Close(IDCANCEL);
}

void CInputBarDlg::Close(int result) {
    if (!GetSafeHwnd() || m_bClosing) return;
    m_bClosing = true;
    EndDialog(result);
}

void CInputBarDlg::OnPaint() {
    AfxPaintClient(this, [this](CDC& dc, const CRect&) {
        CRect client;
        GetClientRect(client);
        dc.FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    });
}

LRESULT CInputBarDlg::OnNcHitTest(CPoint point) {
    const LRESULT hit = CDialog::OnNcHitTest(point);
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void CInputBarDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState == WA_INACTIVE && m_bInited) Close(IDCANCEL);
}

BOOL CInputBarDlg::OnNcActivate(BOOL bActive) {
    if (!bActive && m_bInited) Close(IDCANCEL);
    return CDialog::OnNcActivate(bActive);
}
