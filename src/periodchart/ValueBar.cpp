// The value bar: its template, creation, the values it keeps, the texts of a bar's rows and
// the two paint forms.
#include "src/periodchart/ValueBar.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/appstate/GlobalState.h"
#include "src/shellhost/ChildView.h"
#include "src/stockdb/Stock.h"

#include "outside/tablectl/Field.h"

#include "platform/afx/Frame.h"
#include "platform/afx/WindowDc.h"
#include "platform/core/NumberCast.h"
#include "platform/gdi/MemDC.h"
#include "platform/user/Resources.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace periodchart {

namespace {

COLORREF Palette(int i) {
    return g_MyUiColor[i];
}

// Sunday comes first because c_encoding() counts it as 0.
constexpr const char* kWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};

// Modes 101 to 105 read date as yyyymmdd, so 20240105 gives "2024/01/05/五". Every other mode reads
// it as packed month, day, hour and minute, with whatever stands above the month cut off by % 100.
CString DateText(int mode, LONG date) {
    CString text;
    if (mode >= 101 && mode <= 105) {
        const long y = date / 10000;
        const long m = date / 100 % 100;
        const long d = date % 100;
        text.Format("%04ld/%02ld/%02ld", y, m, d);
        // The weekday is added only for a year from 1900 on and a month and day in range, so the 0
        // of an empty record gets none. A day past its month's end still yields one, as sys_days
        // counts on into the next month.
        if (y > 1899 && m >= 1 && m <= 12 && d >= 1 && d <= 31) {
            const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(y)),
                                                  std::chrono::month(static_cast<unsigned>(m)),
                                                  std::chrono::day(static_cast<unsigned>(d))};
            const std::chrono::weekday w{std::chrono::sys_days(ymd)};
            text += "/";
            text += kWeekdays[w.c_encoding()];
        }
        return text;
    }
    // Unsigned, since the digits above the month can carry the stamp past the largest signed
    // 32-bit value: 2412311459 prints as "12/31/14:59".
    const uint32_t stamp = static_cast<uint32_t>(date);
    text.Format("%02ld/%02ld/%02ld:%02ld", static_cast<long>(stamp / 1000000 % 100),
                static_cast<long>(stamp / 10000 % 100), static_cast<long>(stamp % 10000 / 100),
                static_cast<long>(stamp % 100));
    return text;
}

// Value and its change against r: "%.03f(%.02f%%)" or "%.02f(%.02f%%)"; without a reference
// price "0.00(0.00%)".
CString WithPercent(float value, float change, float r, int threeDecimals) {
    CString text;
    // The guard also keeps the division away from zero. With value 10.5, change 0.5 and r 10 the
    // two-decimal text is "10.50(5.00%)".
    if (r > 0.0001f)
        text.Format(threeDecimals ? "%.03f(%.02f%%)" : "%.02f(%.02f%%)", value, change / r * 100);
    else
        text = "0.00(0.00%)";
    return text;
}

// A count of the unit, in hundred millions or ten thousands of it once above one of them.
CString CountText(float count, const char* unit) {
    CString text;
    // The limits are exclusive: 10000 stays a plain count, 25000 becomes 2.50万, and 100000000 is
    // still 10000.00万 rather than 1.00亿.
    const float u = count / 10000;
    if (u > 10000)
        text.Format("%.02f亿%s", u / 10000, unit);
    else if (u > 1)
        text.Format("%.02f万%s", u, unit);
    else
        text.Format("%ld%s", platform::ClampedTruncate<long>(count), unit);
    return text;
}

// handUnit wins over bond and shows the count undivided, as 股. A bond is divided by 10 and rounded
// by adding 0.5, so 1236 gives 124. The rest is divided by 100, where the added 0.05 keeps a float
// just under a whole number from losing one in the truncation: 12345 gives 123手.
CString VolumeText(float v, int handUnit, int bond) {
    if (handUnit) return CountText(v, "股");
    if (bond) {
        CString text;
        text.Format("%ld", platform::ClampedTruncate<long>(v / 10 + 0.5f));
        return text;
    }
    return CountText(v / 100 + 0.05f, "手");
}

}  // namespace

std::array<ValueRow, 11> BarValueRows(int mode, float reference, int threeDecimals, int handUnit, int bond,
                                      const CHisDay& bar) {
    std::array<ValueRow, 11> rows;
    // The base for changes and colours is the bar's previous close, then the passed reference,
    // then the bar's own open. In the last case the open row shows no change and takes palette
    // entry 5.
    const float r = bar.m_fPreClose > 0.0001f ? bar.m_fPreClose
                    : reference > 0.0001f     ? reference
                                              : bar.m_fOpen;
    auto colourOf = [r](float p) { return Palette(p > r ? 3 : p < r ? 4 : 5); };
    rows[0] = {DateText(mode, bar.m_lDate), Palette(10)};
    rows[1] = {WithPercent(bar.m_fOpen, bar.m_fOpen - r, r, threeDecimals), colourOf(bar.m_fOpen)};
    rows[2] = {"", colourOf(bar.m_fHigh), bar.m_fHigh};
    rows[3] = {"", colourOf(bar.m_fLow), bar.m_fLow};
    rows[4] = {"", colourOf(bar.m_fClose), bar.m_fClose};
    // The change serves as both value and dividend: close 10.5 on r 10 gives "0.50(5.00%)". Its
    // colour tolerates 0.0001 either way, while colourOf compares exactly.
    const float d = bar.m_fClose - r;
    rows[5] = {WithPercent(d, d, r, threeDecimals), Palette(d > 0.0001f ? 3 : d < -0.0001f ? 4 : 5)};
    CString amplitude = "0.00%";
    if (r > 0.0001f) amplitude.Format("%.02f%%", (bar.m_fHigh - bar.m_fLow) / r * 100);
    rows[6] = {amplitude, Palette(5)};
    const float v = bar.m_fVolume;
    rows[7] = {VolumeText(v, handUnit, bond), Palette(8)};
    // Amounts have no plain form: they are shown in 万 even below one of it, so 5000 reads 0.50万,
    // and in 亿 above 10000万.
    const float ua = bar.m_fAmount / 10000;
    CString amount;
    if (ua > 10000)
        amount.Format("%.02f亿", ua / 10000);
    else
        amount.Format("%.02f万", ua);
    rows[8] = {amount, Palette(5)};
    float f = 0;
    // The field's bits are a float; memcpy reads them as one without converting the number or
    // breaking the aliasing rules.
    std::memcpy(&f, &bar.m_dwReserved, sizeof f);
    CString turnover = "－";
    CString shares = "－";
    // f counts units of 10 000 shares, so v / 100 / f is already a percentage: volume 500000 with
    // f 1000, ten million shares, gives 5.00%. With f at or below 0.05 both rows keep their dash
    // and nothing is divided by zero.
    if (f > 0.05f) {
        turnover.Format("%.02f%%", handUnit && bond ? v / 100 / (f * 10) : v / 100 / f);
        if (f >= 10000)
            shares.Format("%.2f亿", f / 10000);
        else
            shares.Format("%0.02f万", f);
    }
    rows[9] = {turnover, Palette(5)};
    rows[10] = {shares, Palette(5)};
    return rows;
}

namespace {

// The bar's template: a small tool window of 90 x 130 dialog units.
void RegisterTemplate() {
    static const bool done = [] {
        platform::ui::DialogTemplate bar;
        bar.rect = RECT{0, 0, 90, 130};
        bar.style = WS_CHILD;
        platform::ui::SetDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(IDD_VALUE_BAR), bar);
        return true;
    }();
    (void)done;
}

}  // namespace

}  // namespace periodchart

CValueBar::CValueBar() = default;
CValueBar::~CValueBar() = default;

BOOL CValueBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID, BOOL) {
    // The template has to be registered before CDialogBar::Create looks it up, and resources must
    // live until that call returns, since it makes the chart library the place where the template
    // is sought.
    periodchart::RegisterTemplate();
    const periodchart::CModuleResources resources;
    if (!CDialogBar::Create(pParentWnd, nIDTemplate, nStyle, nID)) return FALSE;
    m_nFixedWidth = m_sizeDefault.cx;
    m_nFixedHeight = m_sizeDefault.cy;
    return TRUE;
}

// Both layout queries ignore their arguments and give the stored size, so a frame cannot stretch
// the bar; Create and Relayout are what set that size.
CSize CValueBar::CalcDynamicLayout(int, DWORD) {
    return CSize(m_nFixedWidth, m_nFixedHeight);
}

CSize CValueBar::CalcFixedLayout(BOOL, BOOL) {
    return CSize(m_nFixedWidth, m_nFixedHeight);
}

namespace {

// Stores value in member when they differ; true when it did.
template <class T>
bool Keep(T& member, T value) {
    // A NaN never equals itself, so it counts as a change on every call.
    if (member == value) return false;
    member = value;
    return true;
}

// The same for a whole record, byte for byte.
template <class T>
bool KeepBytes(T& member, const T* value) {
    // A null record leaves the stored one as it is and reports no change. Because bytes are
    // compared, padding or the sign of a zero also counts as a difference.
    if (!value || std::memcmp(&member, value, sizeof member) == 0) return false;
    std::memcpy(&member, value, sizeof member);
    return true;
}

}  // namespace

void CValueBar::CheckValue(int mode, float reference, float finance, int threeDecimals, int handUnit,
                           int bond, const CHisDay* bar) {
    // Every value is stored: no short cut.
    const bool changed = Keep(m_nMode, mode) | Keep(m_fReference, reference) | Keep(m_fFinance, finance) |
                         Keep(m_bPrice3Decimal, threeDecimals) | Keep(m_bHandUnit, handUnit) |
                         Keep(m_bZQ, bond) | KeepBytes(m_Day, bar);
    if (changed) RepaintNow();
}

// The minute form leaves m_Day and m_fFinance alone, just as the bar form leaves m_bIndex,
// m_nMinute and m_Minute. The shared m_nMode decides which set is painted, so the last call
// settles the form.
void CValueBar::CheckValue(int mode, float reference, int threeDecimals, int index, int handUnit, int bond,
                           short minute, const Minute* record) {
    const bool changed = Keep(m_nMode, mode) | Keep(m_fReference, reference) |
                         Keep(m_bPrice3Decimal, threeDecimals) | Keep(m_bIndex, index) |
                         Keep(m_bHandUnit, handUnit) | Keep(m_bZQ, bond) | Keep(m_nMinute, minute) |
                         KeepBytes(m_Minute, record);
    if (changed) RepaintNow();
}

void CValueBar::RepaintNow() {
    // Without a window the values just stored simply wait for a later paint. UpdateWindow paints
    // before it returns, so the bar keeps up with its caller instead of waiting for the message
    // queue.
    if (!GetSafeHwnd()) return;
    InvalidateRect(nullptr, FALSE);
    UpdateWindow();
}

// ---- IHisValueBar ----------------------------------------------------------------------------------

bool CValueBar::IsVisible() {
    return GetSafeHwnd() && IsWindowVisible();
}

void CValueBar::Hide() {
    ShowThroughFrame(false);
}

void CValueBar::Show() {
    ShowThroughFrame(true);
}

void CValueBar::ShowThroughFrame(bool show) {
    if (!GetSafeHwnd()) return;
    // ShowControlBar lets the frame redo its layout around the bar, and the last argument asks for
    // no delay. Without a frame the window itself is shown or hidden.
    if (CFrameWnd* frame = g_Skinshell)
        frame->ShowControlBar(this, show ? TRUE : FALSE, FALSE);
    else
        ShowWindow(show ? SW_SHOW : SW_HIDE);
}

int CValueBar::GetMaxX(int, int, const CHisDay&) {
    // strlen counts bytes, so each Chinese character adds as many as its encoding takes.
    return static_cast<int>(std::strlen("流通股: 1000000.00万"));
}

void CValueBar::CheckValue(short kind, float reference, float finance, int threeDecimals, int handUnit,
                           int bond, const CHisDay& bar) {
    CheckValue(static_cast<int>(kind), reference, finance, threeDecimals, handUnit, bond, &bar);
}

CSize CValueBar::GetSize() {
    return CSize(m_nFixedWidth, m_nFixedHeight);
}

CString CValueBar::GetCaption() {
    return m_strCaption;
}

void CValueBar::Relayout(int width, int height, const CString& caption, int shanghai, LONG stockId) {
    // The bar is hidden before the size changes and shown after, so the frame lays it out with the
    // new width and height. A bar that was hidden before the call ends up visible.
    ShowThroughFrame(false);
    m_nFixedWidth = width;
    m_nFixedHeight = height;
    m_strCaption = caption;
    m_bShanghai = shanghai;
    m_lStockID = stockId;
    if (GetSafeHwnd()) {
        if (CWnd* parent = GetParent()) parent->SetWindowText(caption);
    }
    ShowThroughFrame(true);
}

// ---- painting -------------------------------------------------------------------------------------

BOOL CValueBar::OnEraseBkgnd(CDC*) {
    // Reports the background as erased: OnPaint fills the whole client area itself, and an erase
    // before it would flicker.
    return TRUE;
}

void CValueBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CMemDC mem(&dc, client);
    mem.SetBkMode(TRANSPARENT);
    mem.FillSolidRect(&client, g_MyUiColor[0]);
    CPen pen(PS_SOLID, 1, g_MyUiColor[6]);
    CPen* old = mem.SelectObject(&pen);
    // Modes from 100 up are period codes with 100 added and show m_Day; lower ones show m_Minute.
    if (m_nMode >= 100)
        PaintBar(&mem, client);
    else
        PaintMinute(&mem, client);
    // The pen has to leave the context before it is destroyed, and as the later local it goes
    // before mem.
    mem.SelectObject(old);
}

CChildView* CValueBar::MetricsView() const {
    // The terminal makes the bar while its frame is being made, before it publishes the child
    // view; the bar then draws with the child view published since.
    return m_pChildView ? m_pChildView : g_MyChildView;
}

void CValueBar::PaintBar(CDC* pDC, const CRect& client) {
    CChildView* view = MetricsView();
    // Without a child view a character cell is taken as 6 by 12 pixels and the context keeps its
    // own font; the label column then ends at 5 * 6 + 2 = 32.
    const int c = view ? view->m_nCharWidth : 6;
    const int h = view ? view->m_nCharHeight : 12;
    CFont* font = view ? &view->m_fontSys1 : nullptr;
    CFont* oldFont = font ? pDC->SelectObject(font) : nullptr;
    const int labelRight = 5 * c + 2;
    static constexpr const char* kLabels[] = {"时  间", "开盘价", "最高价", "最低价", "收盘价", "涨  幅",
                                              "振  幅", "成交量", "成交额", "换手率", "流通股"};
    pDC->SetTextColor(g_MyUiColor[10]);
    for (int row = 0; row < 11; ++row) {
        CRect rc(client.left, client.top + 4 + row * h, labelRight, client.top + 4 + (row + 1) * h);
        // A label wider than its column (three wide characters are six character widths) would
        // be centred past the bar's left edge: it starts one pixel inside the edge instead.
        const int width = pDC->GetTextExtent(kLabels[row]).cx;
        UINT align = DT_CENTER;
        if (width > rc.Width()) {
            rc.left = client.left + 1;
            rc.right = rc.left + width;
            align = DT_LEFT;
        }
        pDC->DrawText(kLabels[row], -1, &rc, DT_SINGLELINE | DT_VCENTER | align);
    }
    const auto rows =
        periodchart::BarValueRows(m_nMode, m_fReference, m_bPrice3Decimal, m_bHandUnit, m_bZQ, m_Day);
    for (int row = 0; row < 11; ++row) {
        // The date row's rectangle starts at the left edge, over the label column, so a long date
        // with its weekday is not clipped at the column border. The other values stay right of the
        // labels.
        CRect rc(row == 0 ? client.left : labelRight + 1, client.top + 4 + row * h, client.right - 5,
                 client.top + 4 + (row + 1) * h);
        const periodchart::ValueRow& v = rows[static_cast<size_t>(row)];
        if (row >= 2 && row <= 4) {
            CField::DrawFloat(pDC, v.price, rc, v.colour, font, font, m_bPrice3Decimal, 0);
            continue;
        }
        pDC->SetTextColor(v.colour);
        pDC->DrawText(v.text, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    if (oldFont) pDC->SelectObject(oldFont);
}

void CValueBar::PaintMinute(CDC* pDC, const CRect& client) {
    CChildView* view = MetricsView();
    const int c = view ? view->m_nCharWidth : 6;
    const int h = view ? view->m_nCharHeight : 12;
    const int labelRight = 4 * c + 2;
    pDC->MoveTo(labelRight, client.top);
    pDC->LineTo(labelRight, client.bottom);
    // The rows of this mode: label and what its value shows.
    enum class Value { Time, Price, Average, Volume, LongShort, Popularity };
    struct Row {
        const char* label;
        Value value;
    };
    // An index drops the average except in mode 2, mode 3 drops the volume, and mode 6 adds two
    // rows. In mode 6 a stock therefore has six rows and an index five.
    std::vector<Row> rows = {{"时间", Value::Time}, {m_bIndex ? "指数" : "价格", Value::Price}};
    if (!(m_bIndex && m_nMode != 2)) rows.push_back({"均价", Value::Average});
    if (m_nMode != 3) rows.push_back({"现手", Value::Volume});
    if (m_nMode == 6) {
        rows.push_back({"多空", Value::LongShort});
        rows.push_back({"人气", Value::Popularity});
    }
    CFont* labelFont = view ? &view->m_fontSys2 : nullptr;
    CFont* valueFont = view ? &view->m_fontSys3 : nullptr;
    CFont* oldFont = labelFont ? pDC->SelectObject(labelFont) : nullptr;
    pDC->SetTextColor(g_MyUiColor[10]);
    for (size_t k = 0; k < rows.size(); ++k) {
        // Each row takes the character height plus one pixel for the rule above it, so with h 12
        // the third row starts at 26. The value loop below repeats this sum and has to stay in
        // step with it.
        const int top = client.top + static_cast<int>(k) * (h + 1);
        if (k > 0) {
            pDC->MoveTo(client.left, top);
            pDC->LineTo(client.right, top);
        }
        CRect rc(client.left, top, labelRight, top + h + 1);
        pDC->DrawText(rows[k].label, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    if (valueFont) pDC->SelectObject(valueFont);
    const float r = m_fReference;
    auto colourOf = [r](float p) { return g_MyUiColor[p > r ? 3 : p < r ? 4 : 5]; };
    for (size_t k = 0; k < rows.size(); ++k) {
        const int top = client.top + static_cast<int>(k) * (h + 1);
        CRect rc(labelRight + 1, top, client.right - 1, top + h + 1);
        CString text;
        switch (rows[k].value) {
            case Value::Time: {
                // The position is turned into hour * 100 + minute, so 935 prints as "9:35".
                const short t = CStock::Pos2Time(m_nMinute, 0);
                text.Format("%d:%02d", t / 100, t % 100);
                pDC->SetTextColor(g_MyUiColor[10]);
                break;
            }
            case Value::Price:
                CField::DrawFloat(pDC, m_Minute.fPrice, rc, colourOf(m_Minute.fPrice), valueFont, valueFont,
                                  m_bPrice3Decimal, 0);
                // This continue belongs to the for loop: DrawFloat has already drawn the number,
                // and the DrawText after the switch would only get an empty text.
                continue;
            case Value::Average:
                CField::DrawFloat(pDC, m_Minute.fAvgPrice, rc, colourOf(m_Minute.fAvgPrice), valueFont,
                                  valueFont, m_bPrice3Decimal, 0);
                continue;
            case Value::Volume: {
                const float v = m_Minute.fMinVolume;
                // The hand-unit flag is tested first and leaves the volume undivided; a bond is
                // divided by 10 and rounded, the rest divided by 100. 1250 thus shows as 1250, 125
                // or 12.
                const float hands = m_bHandUnit ? v + 0.05f : m_bZQ ? v / 10 + 0.5f : v / 100 + 0.05f;
                text.Format("%ld", platform::ClampedTruncate<long>(hands));
                pDC->SetTextColor(g_MyUiColor[8]);
                break;
            }
            case Value::LongShort: {
                const float s = m_Minute.fStrength;
                text.Format("%.02f", s);
                pDC->SetTextColor(g_MyUiColor[s > 0 ? 3 : s < 0 ? 4 : 5]);
                break;
            }
            case Value::Popularity:
                text.Format("%.02f", m_Minute.fValueA);
                pDC->SetTextColor(g_MyUiColor[25]);
                break;
        }
        pDC->DrawText(text, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
    // oldFont is what the context held before the label font, so this one restore undoes both
    // selections.
    if (oldFont) pDC->SelectObject(oldFont);
}

// ---- creation -------------------------------------------------------------------------------------

CValueBar* g_MyCreateWndValueBar() {
    if (!g_MypWndValueBar) {
        auto* bar = new CValueBar;
        // The pointer is kept even when Create fails, so later calls return the same windowless
        // object and do not try again. Callers have to test GetSafeHwnd, as MakeFloatingValueBar
        // does.
        g_MypWndValueBar = bar;
        bar->m_pChildView = g_MyChildView;
        if (bar->Create(g_Skinshell, periodchart::IDD_VALUE_BAR, periodchart::kValueBarStyle,
                        periodchart::IDD_VALUE_BAR, FALSE)) {
            bar->SetWindowText("查价");
            // No side is allowed for docking, which leaves floating as the only state.
            bar->EnableDocking(0);
        }
    }
    return g_MypWndValueBar;
}

namespace periodchart {

CValueBar* MakeFloatingValueBar(CFrameWnd* frame, CPoint position) {
    CValueBar* bar = g_MyCreateWndValueBar();
    if (!bar || !bar->GetSafeHwnd()) return nullptr;
    if (frame) {
        frame->FloatControlBar(bar, position, CBRS_ALIGN_TOP);
        frame->ShowControlBar(bar, FALSE, FALSE);
    } else {
        bar->ShowWindow(SW_HIDE);
    }
    // Published last, so the charts only receive a bar that has a window and is already placed and
    // hidden; a failed creation leaves the pointer as it was.
    CHisQuotes::s_pValueBar = bar;
    return bar;
}

}  // namespace periodchart
