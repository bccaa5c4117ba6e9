// The child view's keyboard input: function keys become two-digit codes, typed characters open
// the keyboard search bar, and every text (the bar's choice, a code, a text another library
// passes on) goes through Input, which turns shortcut codes into commands, page switches,
// rankings and sort orders, seven-digit stock ids into the main quote page and indicator-name
// prefixes into the main quote page's period chart.

#include "src/mktdesk/MyChildView.h"

#include "src/appstate/CommandIds.h"
#include "src/appstate/GlobalState.h"
#include "src/appstate/WordLists.h"
#include "src/formulakit/IndicatorRegistry.h"
#include "src/mktdesk/ChildViewCommands.h"
#include "src/mktdesk/ChildViewDialogs.h"
#include "src/mktdesk/ViewTypes.h"
#include "src/panelbase/PageInterfaces.h"
#include "src/panelbase/PanelView.h"
#include "src/shellhost/MyScrollInfoBar.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Mbcs.h"
#include "platform/user/Input.h"
#include "platform/user/Window.h"

#include <string_view>

namespace {

using namespace mktdesk::viewtype;

constexpr int kIntradayChart = 0;
constexpr int kPeriodChart = 1;
constexpr int kNoChart = -1;

using namespace appstate;
constexpr UINT kCmdIntradayChart = kCmdIntraday;
constexpr UINT kFirstLayoutCommand = kCmdSavedLayoutFirst;
constexpr short kGroupAgain = 13;  // "11": the quote table's current group again
constexpr const char* kSwitchChart = "05";

// Codes that only raise a command of the child view.
struct CodeCommand {
    const char* text;
    UINT command;
};
constexpr CodeCommand kCodeCommands[] = {
    {"02", kCmdVolumeByPrice},      {"00", kCmdIndexChartTyped00}, {"03", kCmdIndexChartShanghai},
    {"04", kCmdIndexChartShenzhen}, {"06", kCmdFavourites},        {"10", kCmdCompanyInfo},
};

// The chart-style letters of the main quote page.
constexpr CodeCommand kChartLetters[] = {
    {"K", kCmdChartStyleCandles},
    {"P", kCmdChartStyleClose},
    {"B", kCmdChartStyleBars},
    {"H", kCmdChartStyleH},
};

// Codes that bring a column of the quote table's special column set into view.
struct ColumnCode {
    const char* text;
    short column;
};
constexpr ColumnCode kColumnCodes[] = {{".829", 32}, {".830", 33}};

// Codes that sort the quote table (direction 1 ascending, -1 descending, 0 unsorted).
struct SortCode {
    const char* text;
    short column;
    short direction;
};
constexpr SortCode kSortCodes[] = {
    {".201", 0, 0},  {".202", 21, -1}, {".203", 2, -1}, {".204", 2, 1},  {".205", 7, -1}, {".206", 16, -1},
    {".207", 9, -1}, {".208", 20, -1}, {".209", 3, -1}, {".210", 8, -1}, {".211", 10, 1}, {".212", 11, -1},
};

template <typename Row, size_t N>
const Row* FindCode(const Row (&rows)[N], const CString& text) {
    for (const Row& row : rows) {
        if (text == row.text) return &row;
    }
    return nullptr;
}

// The ranking codes of one family: lead + "1" to "9", lead + "11", lead + "12".
bool IsRankingCode(const CString& text, char lead) {
    const std::string_view s(text.GetString(), static_cast<size_t>(text.GetLength()));
    if (s.size() < 2 || s[0] != lead) return false;
    const std::string_view rest = s.substr(1);
    return (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') || rest == "11" || rest == "12";
}

// "1" to "9": the quote table's typed board shortcuts.
int BoardDigit(const CString& text) {
    if (text.GetLength() != 1) return 0;
    const char c = text[0];
    return (c >= '1' && c <= '9') ? c - '0' : 0;
}

// Whether `name` begins with all of `text`, byte for byte, and the match ends between two
// characters of the name: half of a double-byte character is no prefix of it.
bool BeginsWithWholeCharacters(std::string_view name, std::string_view text) {
    if (text.empty() || text.size() > name.size() || name.compare(0, text.size(), text) != 0) return false;
    size_t i = 0;
    while (i < text.size()) i += platform::GbkCharLen(name, i);
    return i == text.size();
}

bool NamesIndicator(const CString& text) {
    const std::string_view typed(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (INT_PTR i = 0; i < g_MyIndicatorArray.GetSize(); ++i) {
        const CString& name = g_MyIndicatorArray[i]->m_strName;
        if (BeginsWithWholeCharacters(
                std::string_view(name.GetString(), static_cast<size_t>(name.GetLength())), typed))
            return true;
    }
    return false;
}

// The current page as the quote table of type 0; null while another page is current (the factory
// may have failed to switch).
CQuoteTablePage* QuoteTableOf(int viewType, CPanelView* page) {
    return viewType == kQuoteTable ? dynamic_cast<CQuoteTablePage*>(page) : nullptr;
}

// The text the current page is being offered. A page may pass a text it does not take back to
// the child view's Input while it is asked (a custom layout does); that echo is ignored, so the
// two never call each other without end, and the page's answer decides what follows.
const CString* s_pOffered = nullptr;

int OfferToPage(CPanelView* page, const CString& text) {
    const CString* outer = s_pOffered;
    s_pOffered = &text;
    const int taken = page->Input(text);
    s_pOffered = outer;
    return taken;
}

bool IsAsciiLetterOrDigit(UINT ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

}  // namespace

// ---- Keys ---------------------------------------------------------------------------------------

void CMyChildView::KeyDown(UINT nChar) {
    if (nChar < VK_F1 || nChar > VK_F11) return;
    int code = static_cast<int>(nChar - VK_F1) + 1;
    if (GetKeyState(VK_SHIFT) < 0) code += 10;
    CString text;
    text.Format("%02d", code);
    Input(text);
}

void CMyChildView::Char(UINT nChar) {
    if (IsAsciiLetterOrDigit(nChar) || nChar == '.') {
        OnKeyboardChar(static_cast<int>(nChar));
        return;
    }
    // The company-information text scrolls and searches with keys of its own.
    if (m_nViewType == kCompanyInfo && m_pCurView && m_pCurView->GetSafeHwnd())
        m_pCurView->SendMessage(WM_KEYDOWN, nChar, 0);
}

void CMyChildView::OnKeyboardChar(int ch) {
    if (ch != 0 && ch != '.' && !(ch > 0 && IsAsciiLetterOrDigit(static_cast<UINT>(ch)))) return;
    if (!m_pDialogs) return;
    mktdesk::SearchBarRequest request;
    request.firstChar = static_cast<UINT>(ch);
    request.bottomMargin = 2 * m_nCharHeight;
    request.popupPoint =
        g_MyScrollInfoStatus ? g_MyScrollInfoStatus->GetEditLeftBottomPoint() : CPoint(-1, -1);
    const HWND typedIn = ::GetActiveWindow();
    mktdesk::SearchBarChoice chosen;
    if (!m_pDialogs->RunSearchBar(this, request, chosen)) return;
    TakeSearchBarChoice(chosen);
    // Typed over the ranking pane: a choice that acted in the main window (a stock, a page, a
    // sort; the main window is active after it) leaves the pane in its way, so it gives way as
    // when the page is opened there by mouse. A choice it shows itself (another ranking) made it
    // active again, and it stays.
    if (::GetActiveWindow() != typedIn) RankingPaneGivesWay(typedIn);
}

void CMyChildView::TakeSearchBarChoice(const mktdesk::SearchBarChoice& chosen) {
    if (chosen.kind != 2) {
        if (m_pCurView && m_pCurView->GetSafeHwnd()) m_pCurView->SetFocus();
        Input(chosen.key);
        return;
    }
    // A group: its line reads "[class]group".
    ActivePanelView(kQuoteTable, 0);
    auto* table = QuoteTableOf(m_nViewType, m_pCurView);
    if (!table) return;
    const CString& className = chosen.key;
    // A class that no board tab names still shows its group; only the tab stays as it was.
    table->SelectClassTab(className);
    const int skip = className.GetLength() + 2;
    table->OnSelNonSystemGroup(className, chosen.text.GetLength() > skip ? chosen.text.Mid(skip) : CString());
}

// ---- Typed codes --------------------------------------------------------------------------------

void CMyChildView::SendOwnCommand(UINT command) {
    if (GetSafeHwnd()) SendMessage(WM_COMMAND, command, 0);
}

void CMyChildView::Input(CString text) {
    if (s_pOffered && *s_pOffered == text) return;
    if (text == "01") {
        SendOwnCommand(m_nViewType == kMainQuote && MainChartType() == kPeriodChart ? kCmdDayDetails
                                                                                    : kCmdTicks);
        return;
    }
    if (const CodeCommand* code = FindCode(kCodeCommands, text)) {
        SendOwnCommand(code->command);
        return;
    }
    if (text == "11") {
        ActivePanelView(kQuoteTable, 1);
        if (m_pCurView) m_pCurView->SetGroup(kGroupAgain);
        return;
    }
    if (text == "16" || text == "17") {
        // The information mine, on the main quote page's chart or on the trade log.
        if (!m_pHost) return;
        m_pHost->ShowInfoMine();
        const int mainType = text == "16" ? 0 : 1;
        const int dataType = text == "16" ? MainChartType() : 0;
        if (dataType != kNoChart) m_pHost->HighlightInfoBar(mainType, dataType);
        return;
    }
    if (const int digit = BoardDigit(text)) {
        ActivePanelView(kQuoteTable, 1);
        if (m_pCurView) m_pCurView->SetGroup(static_cast<short>(digit));
        return;
    }
    if (IsRankingCode(text, '6')) {
        ActivePanelView(kQuoteTable, 1);
        if (auto* table = QuoteTableOf(m_nViewType, m_pCurView)) table->MakeGroupByInputStr(text);
        return;
    }
    if (IsRankingCode(text, '8')) {
        if (auto* grid = dynamic_cast<CRankingGridPage*>(ShowSortGridPane())) grid->MakeGroupByInputStr(text);
        return;
    }
    if (const CodeCommand* letter = FindCode(kChartLetters, text)) {
        InputChartLetter(text, letter->command);
        return;
    }
    if (const ColumnCode* code = FindCode(kColumnCodes, text)) {
        ActivePanelView(kQuoteTable, 1);
        if (auto* table = QuoteTableOf(m_nViewType, m_pCurView))
            table->OnGotoTeSeTechsColumn(code->column, code->column);
        return;
    }
    if (const SortCode* code = FindCode(kSortCodes, text)) {
        ActivePanelView(kQuoteTable, 1);
        if (auto* table = QuoteTableOf(m_nViewType, m_pCurView))
            table->OnSortField(code->column, code->direction);
        return;
    }
    if (text.GetLength() >= 2 && text[0] == '.' && text[1] == '0') {
        // A custom layout's shortcut; the main frame opens the layout.
        for (INT_PTR i = 0; i < g_MyLayoutItemArray.GetSize(); ++i) {
            if (g_MyLayoutItemArray[i].m_strShortCut != text) continue;
            if (CWnd* frame = GetParent(); frame && frame->GetSafeHwnd())
                frame->SendMessage(WM_COMMAND, kFirstLayoutCommand + static_cast<WPARAM>(i), 0);
            return;
        }
        return;
    }
    InputGeneral(text);
}

void CMyChildView::InputChartLetter(const CString& text, UINT command) {
    // A custom layout may show a chart of its own that takes the letter.
    if (m_nViewType == kLayout && m_pCurView && OfferToPage(m_pCurView, text) != 0) return;
    const LONG stock = GetStockID();
    ActivePanelView(kMainQuote, 0);
    if (m_pCurView && m_nViewType == kMainQuote) {
        if (m_pCurView->GetStockID() != stock) {
            m_pCurView->SetStockID(stock);
            m_pCurView->RequestData();
        }
        if (MainChartType() == kIntradayChart) m_pCurView->Input(kSwitchChart);
    }
    SendOwnCommand(command);
}

void CMyChildView::InputGeneral(const CString& text) {
    if (!m_pCurView) return;
    if (text == "07") {
        ActivePanelView(kNewsPage, 0);
    } else if (text == "09") {
        const LONG stock = GetStockID();
        ActivePanelView(kMainQuote, 0);
        if (m_pCurView && m_nViewType == kMainQuote) {
            m_pCurView->SetStockID(stock);
            m_pCurView->RequestData();
            if (m_pCurView->GetSafeHwnd()) m_pCurView->SendMessage(WM_COMMAND, kCmdDrawingTools, 0);
        }
    } else if (text == kSwitchChart) {
        if (m_nViewType == kTicks || m_nViewType == kVolumeByPrice)
            SendOwnCommand(kCmdPeriodChart);
        else if (m_nViewType == kIntradayTrend)
            SendOwnCommand(kCmdIntradayChart);
    }
    if (!m_pCurView) return;
    // A web page takes its page key from its maker, never a typed text: a code or a stock typed
    // over it is the terminal's (offered, the page would take it as its key and keep it).
    if (!mktdesk::IsWebPageType(m_nViewType) && OfferToPage(m_pCurView, text) != 0) return;

    const LONG id = String2StockID(text);
    if (id > 0 && g_MyGetStock(id)) {
        ShowStockOnMainQuotePage(id, false);
        return;
    }
    if (NamesIndicator(text)) {
        ShowStockOnMainQuotePage(GetStockID(), true);
        // The period chart now shown puts the indicator into its pane, as it does with a name
        // typed over it.
        if (m_pCurView && m_nViewType == kMainQuote) OfferToPage(m_pCurView, text);
    }
}

void CMyChildView::ShowStockOnMainQuotePage(LONG stock, bool periodChart) {
    ActivePanelView(kMainQuote, 0);
    if (!m_pCurView || m_nViewType != kMainQuote) return;
    if (periodChart && MainChartType() == kIntradayChart) m_pCurView->Input(kSwitchChart);
    m_pCurView->SetStockID(stock);
    m_pCurView->RequestData();
}
