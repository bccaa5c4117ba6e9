/*
 * Works out the statistics of a stretch of the trading day and shows them in a modal dialog.
 * ShowModal copies a request into the dialog's fields and runs it; once the window exists, Refresh
 * packs those fields into a StatInput, StatTexts turns them into fourteen strings, and Refresh
 * writes these into the controls by id. The arrow buttons change only the start or end index and
 * call Refresh again, so nothing carries over between calculations. The minute records hold
 * running totals of volume and amount, so an interval's figure is the difference of two records.
 */
#include "src/intradaychart/DlgStat.h"

#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/VolumeUnits.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/afx/MessageTable.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/WindowDc.h"
#include "platform/gdi/Dc.h"
#include "platform/user/Resources.h"
#include "platform/user/Window.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr const char* kDlgStatLibrary = "intradaychart.dll";
// The four arrow ids have to stay consecutive, because the message table routes the whole range
// from kStartBack to kEndOn to one handler.
constexpr UINT kStartBack = 1147;
constexpr UINT kStartOn = 1148;
constexpr UINT kEndBack = 1149;
constexpr UINT kEndOn = 1150;
constexpr short kTradableShares = 94;  // finance value: tradable shares in 10,000

// Every static bound by id: the fourteen values and three spare lines at the bottom.
constexpr int kBoundIds[17] = {1144, 1145, 1146, 1151, 1152, 1153, 1154, 1155, 1156,
                               1157, 1158, 1159, 1160, 1161, 1162, 1163, 1164};

// Builds the dialog's template in code and registers it under the library name and IDD. The
// constructor calls this, so the template exists before DoModal needs it; the once_flag lets later
// dialogs skip the work.
void RegisterTemplate() {
    static std::once_flag once;
    std::call_once(once, [] {
        using platform::ui::DialogItemTemplate;
        platform::ui::DialogTemplate t =
            platform::ui::DialogFrame("分时统计", 319, 123, platform::ui::kModalDialogStyle, "宋体", 10);
        const DWORD text = WS_CHILD | WS_VISIBLE | SS_LEFT;
        auto label = [&](const char* caption, int x, int y) {
            t.items.push_back(
                DialogItemTemplate{"Static", 0xFFFF, caption, RECT{x, y, x + 42, y + 10}, text, 0});
        };
        auto value = [&](int id, int x, int y, int width) {
            t.items.push_back(DialogItemTemplate{"Static", static_cast<UINT>(id), "",
                                                 RECT{x, y, x + width, y + 10}, text, 0});
        };
        auto arrow = [&](int id, const char* caption, int x, int y) {
            t.items.push_back(DialogItemTemplate{"Button", static_cast<UINT>(id), caption,
                                                 RECT{x, y - 1, x + 12, y + 10},
                                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0});
        };
        // Left column: the interval and its prices; right column: averages and totals.
        const char* leftLabels[] = {
            "起始时间:", "终止时间:", "统计个数:", "开盘价:", "最高价:", "最低价:", "收盘价:"};
        const int leftIds[] = {1144, 1145, 1146, 1151, 1152, 1153, 1154};
        const char* rightLabels[] = {
            "均  价:", "涨跌幅:", "成交量:", "流通股:", "换手率:", "成交金额:", "振  幅:"};
        const int rightIds[] = {1155, 1156, 1157, 1158, 1159, 1160, 1161};
        for (int row = 0; row < 7; ++row) {
            const int y = 6 + row * 11;
            label(leftLabels[row], 10, y);
            // The two time values are only 50 wide and end at x = 104, which leaves room for the
            // arrows at 108 and 122.
            value(leftIds[row], 54, y, row < 2 ? 50 : 90);
            label(rightLabels[row], 168, y);
            value(rightIds[row], 212, y, 100);
        }
        arrow(static_cast<int>(kStartBack), "<", 108, 6);
        arrow(static_cast<int>(kStartOn), ">", 122, 6);
        arrow(static_cast<int>(kEndBack), "<", 108, 17);
        arrow(static_cast<int>(kEndOn), ">", 122, 17);
        for (int id : {1162, 1163, 1164}) value(id, 10, 90 + (id - 1162) * 10, 300);
        // Without WS_VISIBLE the button is there for DDX_Control to bind but is not shown.
        t.items.push_back(DialogItemTemplate{"Button", IDOK, "返回", RECT{262, 106, 312, 120},
                                             WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
        platform::ui::SetDialogTemplate(platform::ui::ResourceLibrary(kDlgStatLibrary),
                                        MAKEINTRESOURCE(CDlgStat::IDD), std::move(t));
    });
}

// Adds a little before formatting, so that a price which float storage puts just under a rounding
// step still rounds up: 1.005f is held as 1.00499999..., which would print as 1.00, but with
// 0.0005 added it prints as 1.01.
CString PriceText(float price, int threeDecimals) {
    CString s;
    if (threeDecimals)
        s.Format("%.03f", price + 0.00005);
    else
        s.Format("%.02f", price + 0.0005);
    return s;
}

// The chart's statistics dialog: a CDlgStat filled from the request.
class StatDialogShower : public IOLQuotesStatDialog {
public:
    void ShowModal(const Request& request) override {
        CDlgStat dialog(CModule::m_pChildView);
        dialog.m_pStock = g_MyGetStock(request.stockId);
        dialog.m_bPrice3Decimal = request.price3Decimal;
        dialog.m_bHandUnit = request.handUnit;
        dialog.m_bBond = request.bond;
        dialog.m_Minutes = request.minutes;
        // The count and index fields are shorts, so the size is capped at 32767 before the cast.
        dialog.m_nCount = static_cast<short>(std::min<size_t>(request.minutes.size(), 32767));
        dialog.m_nStart = static_cast<short>(request.first);
        dialog.m_nEnd = static_cast<short>(request.last);
        dialog.m_nMode = 0;
        // Names the library the template was registered under, and must stay in scope until
        // DoModal returns.
        platform::ui::ScopedResourceLibrary resources(kDlgStatLibrary);
        dialog.DoModal();
    }
};

}  // namespace

namespace intraday {

std::array<CString, 14> StatTexts(const StatInput& in) {
    std::array<CString, 14> out;
    // A count of zero must leave here, because std::clamp below needs an upper limit that is not
    // under the lower one.
    if (!in.minutes || in.count <= 0) return out;
    const int start = std::clamp(in.start, 0, in.count - 1);
    // Clamped against the already clamped start, so start <= end holds for everything below.
    const int end = std::clamp(in.end, start, in.count - 1);
    auto price = [&](int i) { return in.minutes[i].fPrice; };
    // Finds the output slot by control id. The id must be one of kStatValueIds; another one would
    // index past the array.
    auto text = [&](int id) -> CString& {
        return out[static_cast<size_t>(std::find(kStatValueIds.begin(), kStatValueIds.end(), id) -
                                       kStatValueIds.begin())];
    };
    auto clock = [](int pos) {
        // The time comes as hhmm: 935 splits into 9 and 35 and shows as 09:35.
        const int hhmm = CStock::Pos2Time(static_cast<short>(pos), 0);
        CString s;
        s.Format("%02d:%02d", hhmm / 100, hhmm % 100);
        return s;
    };
    text(1144) = clock(start);
    text(1145) = clock(end);
    // Counts steps, not records: from index 5 to 10 it shows 5, while the volume below covers six
    // minutes.
    text(1146).Format("%d", end - start);
    text(1151) = PriceText(price(start), in.price3Decimal);
    text(1154) = PriceText(price(end), in.price3Decimal);
    // A move from 10.00 to 10.50 gives (1.05 - 1) * 100 = 5.00; with either price zero the text
    // stays empty.
    if (price(start) != 0 && price(end) != 0)
        text(1156).Format("%.02f％", (static_cast<double>(price(end)) / price(start) - 1) * 100);
    const double shares = in.stock ? in.stock->GetFinanceValue(kTradableShares) : 0.0;
    if (in.stock && shares != 0) {
        // The value is in units of 10,000 shares, so 25000 becomes 2.50亿股, while exactly 10000
        // still shows as 万股.
        if (shares > 10000)
            text(1158).Format("%.02f亿股", shares / 10000);
        else
            text(1158).Format("%.02f万股", shares);
    }
    float high = price(start);
    float low = price(start);
    for (int i = start; i <= end; ++i) {
        high = std::max(high, price(i));
        low = std::min(low, price(i));
    }
    text(1152) = PriceText(high, in.price3Decimal);
    text(1153) = PriceText(low, in.price3Decimal);
    if (low != 0) text(1161).Format("%.02f％", (static_cast<double>(high) / low - 1) * 100);
    // Subtracting the record before the start keeps the start minute's own trades in the sum: for
    // 5 to 10 it is record 10 less record 4. At start 0 there is nothing to subtract.
    const double volume =
        static_cast<double>(in.minutes[end].fVolume) - (start > 0 ? in.minutes[start - 1].fVolume : 0);
    const double amount =
        static_cast<double>(in.minutes[end].fAmount) - (start > 0 ? in.minutes[start - 1].fAmount : 0);
    // Brings the volume to hands. With handUnit it already is in hands; otherwise a hand is 10
    // units for a bond and 100 for the rest, so 12345 shows as 123.45手.
    if (in.handUnit)
        text(1157).Format("%.02f手", volume);
    else if (in.bond)
        text(1157).Format("%.01f手", volume / 10);
    else
        text(1157).Format("%.02f手", volume / 100);
    text(1160).Format("%.02f万元", amount / 10000);
    if (volume != 0 && amount != 0) {
        double average = amount / volume;
        // Volume in hands is turned back into units first: an amount of 1,000,000 over 1000 hands
        // of 100 gives an average of 10.00.
        if (in.handUnit) average = amount / (volume * (in.bond ? 10 : 100));
        // A precious-metals contract's amounts are lots x price, its volumes in the chart's unit.
        if (in.stock && (in.stock->m_cMarket == 3 || in.stock->m_cMarket == 4))
            average = amount / volume * LotsToBarVolume(in.stock->GetID());
        text(1155) = PriceText(static_cast<float>(average), in.price3Decimal);
    }
    if (in.stock && shares != 0) text(1159).Format("%.2f%%", volume / (shares * 10000) * 100);
    return out;
}

// The static object has no state of its own and lives until the program ends, so callers share it
// and must not delete it.
IOLQuotesStatDialog* DefaultStatDialog() {
    static StatDialogShower shower;
    return &shower;
}

}  // namespace intraday

// Refresh does nothing at this point, since the minutes are filled in only after construction.
CDlgStat::CDlgStat(CWnd* pParent) : CMyDialog(IDD, pParent) {
    RegisterTemplate();
    Refresh();
}

CDlgStat::~CDlgStat() = default;

void CDlgStat::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    // Each id must exist in the template, the spare lines included. The first fourteen entries of
    // m_Texts follow the order of kStatValueIds.
    for (int i = 0; i < 17; ++i) DDX_Control(pDX, kBoundIds[i], m_Texts[i]);
}

BOOL CDlgStat::OnInitDialog() {
    CMyDialog::OnInitDialog();
    // Three quarters of the height: the spare lines and the button at the bottom are cut off.
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() * 3 / 4,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowText("盘口统计");
    Refresh();
    CClientDC dc(this);
    // Copies the DC's current brush, because the DC goes away with this function while OnCtlColor
    // needs the brush for as long as the dialog paints. If none can be read, m_brush stays empty
    // and OnCtlColor leaves the colours to the base class.
    LOGBRUSH current{};
    if (CBrush* brush = dc.GetCurrentBrush(); brush && brush->GetLogBrush(&current))
        m_brush.CreateBrushIndirect(&current);
    return TRUE;
}

void CDlgStat::Refresh() {
    if (m_Minutes.empty() || m_nCount <= 0) return;
    intraday::StatInput in;
    in.minutes = m_Minutes.data();
    // Takes the smaller of the two counts, so StatTexts cannot read past the copied records.
    in.count = std::min<int>(m_nCount, static_cast<int>(m_Minutes.size()));
    in.start = m_nStart;
    in.end = m_nEnd;
    in.stock = m_pStock;
    in.price3Decimal = m_bPrice3Decimal;
    in.handUnit = m_bHandUnit;
    in.bond = m_bBond;
    const std::array<CString, 14> texts = intraday::StatTexts(in);
    if (!m_hWnd) return;
    for (size_t i = 0; i < texts.size(); ++i) SetDlgItemText(intraday::kStatValueIds[i], texts[i]);
}

const platform::ui::MessageTable* CDlgStat::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CDlgStat>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::ControlRange<&CDlgStat::OnMoveBound>(kStartBack, kEndOn, BN_CLICKED),
    };
    static const platform::ui::MessageTable kTable(kEntries, CMyDialog::GetMessageTable());
    return &kTable;
}

// Moves one bound by one record and keeps 0 <= start <= end <= count - 1 if that held before. When
// the bounds meet, moving the start on or the end back does nothing, and a click without effect
// skips the refresh.
void CDlgStat::OnMoveBound(UINT nID) {
    bool moved = false;
    if (nID == kStartBack && m_nStart > 0) {
        --m_nStart;
        moved = true;
    } else if (nID == kStartOn && m_nStart < m_nEnd) {
        ++m_nStart;
        moved = true;
    } else if (nID == kEndBack && m_nStart < m_nEnd) {
        --m_nEnd;
        moved = true;
    } else if (nID == kEndOn && m_nEnd < m_nCount - 1) {
        ++m_nEnd;
        moved = true;
    }
    if (moved) Refresh();
}

HBRUSH CDlgStat::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // The difference of the two messages, 0x0138 - 0x0132 = 6, is the code nCtlColor carries for a
    // static control.
    if (nCtlColor == WM_CTLCOLORSTATIC - WM_CTLCOLORMSGBOX && m_brush.GetSafeHandle()) {
        pDC->SetBkMode(TRANSPARENT);
        // m_brush keeps ownership of the handle, so it has to outlive the painting.
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    }
    return CMyDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
