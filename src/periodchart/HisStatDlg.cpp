// The interval statistics: the figures of a stretch of bars, and the dialog that shows them
// with its template (355) and its two spin buttons.
#include "src/periodchart/HisStatDlg.h"
#include "src/periodchart/HisQuotes.h"
#include "src/periodchart/PeriodchartModule.h"

#include "src/stockdb/Stock.h"
#include "src/stockdb/StockRecords.h"
#include "src/stockdb/StockTable.h"
#include "src/stockdb/VolumeUnits.h"

#include "platform/controls/DialogTemplateBuilder.h"
#include "platform/afx/DataExchange.h"
#include "platform/afx/MessageTable.h"
#include "platform/controls/Spin.h"
#include "platform/user/Resources.h"

#include <algorithm>
#include <cstring>

namespace periodchart {

namespace {

constexpr UINT kFieldIds[12] = {1284, 4287, 4288, 4289, 4290, 4291, 4292, 4293, 4294, 4295, 4296, 4297};
constexpr const char* kFieldLabels[12] = {"起始时间", "终止时间", "开盘价",   "最高价",
                                          "最低价",   "收盘价",   "成交量",   "成交额",
                                          "均价",     "区间涨幅", "区间振幅", "区间换手"};
constexpr UINT kCountIds[8] = {1285, 1286, 1287, 1288, 1290, 1291, 1292, 1289};
constexpr const char* kCountLabels[8] = {"总数：",   "涨家：",   "跌家：",       "平家：",
                                         "涨停数：", "跌停数：", "涨幅过4%数：", "均振幅："};

float FloatShares(const CHisDay& bar) {
    float f = 0;
    std::memcpy(&f, &bar.m_dwReserved, sizeof f);
    return f;
}

CString DateText(short period, LONG date) {
    CString text;
    if (period >= 1 && period <= 5) {
        text.Format("%04ld-%02ld-%02ld", static_cast<long>(date / 10000),
                    static_cast<long>(date % 10000 / 100), static_cast<long>(date % 100));
    } else {
        const uint32_t stamp = static_cast<uint32_t>(date);
        text.Format("%02ld-%02ld %02ld:%02ld", static_cast<long>(stamp / 1000000 % 100),
                    static_cast<long>(stamp % 1000000 / 10000), static_cast<long>(stamp % 10000 / 100),
                    static_cast<long>(stamp % 100));
    }
    return text;
}

}  // namespace

bool ComputeIntervalStats(const IntervalInput& in, IntervalStats& out) {
    const int s = in.start;
    const int e = in.end;
    if (!in.bars || s < 0 || e < 0 || s >= in.count || e >= in.count) return false;
    const CHisDay* b = in.bars;
    auto price = [&in](float x) {
        CString t;
        if (in.threeDecimals)
            t.Format("%.03f", x + 0.00005f);
        else
            t.Format("%.02f", x + 0.0005f);
        return t;
    };
    out.fields[0] = DateText(in.period, b[s].m_lDate);
    out.fields[1] = DateText(in.period, b[e].m_lDate);
    out.fields[2] = price(b[s].m_fOpen);
    out.fields[5] = price(b[e].m_fClose);
    const float base = s == 0 ? b[s].m_fOpen : b[s - 1].m_fClose;
    const float close = b[e].m_fClose;
    // Without a positive base there is no change and no amplitude to give.
    out.fields[9].Empty();
    if (close != 0 && base > 0) {
        out.fields[9].Format(in.threeDecimals ? "%.3f / %.02f" : "%.2f / %.02f", close - base,
                             (close / base - 1) * 100);
        out.fields[9] += "％";
    }

    float high = b[s].m_fHigh;
    float low = b[s].m_fLow;
    double volume = b[s].m_fVolume;
    double amount = b[s].m_fAmount;
    int rising = b[s].m_fClose > base ? 1 : 0;
    int falling = b[s].m_fClose < base ? 1 : 0;
    int flat = b[s].m_fClose == base ? 1 : 0;
    int limitUp = 0;
    int limitDown = 0;
    int over4 = 0;
    double amplitudeSum = 0;
    const float p = in.fivePercentLimit ? 0.05f : 0.1f;
    for (int i = s + 1; i <= e; ++i) {
        const CHisDay& bar = b[i];
        const float h = bar.m_fPreClose;
        high = std::max(high, bar.m_fHigh);
        low = std::min(low, bar.m_fLow);
        volume += bar.m_fVolume;
        amount += bar.m_fAmount;
        const float previous = b[i - 1].m_fClose;
        if (bar.m_fClose > previous)
            ++rising;
        else if (bar.m_fClose < previous)
            ++falling;
        else
            ++flat;
        if (bar.m_fClose > h * (1 + p - 0.001f) + 0.00001f)
            ++limitUp;
        else if (bar.m_fClose < h * (1 - (p - 0.01f)) + 0.00001f)
            ++limitDown;
        // A close of exactly 1.04 times the previous close counts: the tolerance is on its side.
        if (bar.m_fClose + 0.00001f >= h * 1.04f) ++over4;
        if (h > 0) amplitudeSum += (bar.m_fHigh - bar.m_fLow) / h * 100;
    }
    const int total = e - s + 1;
    out.fields[3] = price(high);
    out.fields[4] = price(low);
    out.fields[10].Empty();
    if (base > 0) out.fields[10].Format("%.02f％", (high - low) / base * 100);
    const double hands = in.handUnit ? volume : in.bond ? volume / 10 + 0.5 : volume / 100 + 0.05;
    out.fields[6].Format("%.0f手", hands);
    if (amount >= 100000000)
        out.fields[7].Format("%.02f亿", amount / 100000000);
    else
        out.fields[7].Format("%.01f万", amount / 10000);
    out.fields[8].Empty();
    if (volume != 0 && amount != 0) {
        double q = in.handUnit ? amount / (volume * (in.bond ? 10 : 100)) : amount / volume;
        if (in.lotUnit > 0) q = amount / volume * in.lotUnit;
        out.fields[8] = price(static_cast<float>(q));
    }
    out.fields[11].Empty();
    const float f = FloatShares(b[e]);
    if (f > 0) {
        const double t =
            in.handUnit ? volume / (static_cast<double>(f) * (in.bond ? 10 : 1)) : volume / (f * 100.0);
        out.fields[11].Format("%.02f％", t);
    } else if (in.financeShares > 0) {
        out.fields[11].Format("%.02f％", volume / (in.financeShares * 100.0));
    }
    out.counts[0].Format("总数：%d", total);
    out.counts[1].Format("阳线：%d", rising);
    out.counts[2].Format("阴线：%d", falling);
    out.counts[3].Format("平线：%d", flat);
    out.counts[4].Format("涨停数：%d", limitUp);
    out.counts[5].Format("跌停数：%d", limitDown);
    out.counts[6].Format("涨幅过4%%数：%d", over4);
    out.counts[7].Format("均振副：%.02f", amplitudeSum / total);
    return true;
}

namespace {

// 197 x 192 dialog units, 宋体 9: the twelve fields down the left, the spins beside the two
// dates, the counts down the right, the close button at the bottom.
void RegisterTemplate() {
    static const bool done = [] {
        platform::ui::DialogTemplate dialog = platform::ui::DialogFrame("区间统计", 197, 192);
        for (int k = 0; k < 12; ++k) {
            const int y = 7 + k * 14;
            dialog.items.push_back({"Static", static_cast<UINT>(-1), kFieldLabels[k],
                                    RECT{7, y + 2, 45, y + 12}, WS_CHILD | WS_VISIBLE});
            dialog.items.push_back({"Edit", kFieldIds[k], "", RECT{46, y, 126, y + 12},
                                    WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT | ES_READONLY});
        }
        dialog.items.push_back(
            {"msctls_updown32", IDC_STAT_START_SPIN, "", RECT{127, 7, 137, 19}, WS_CHILD | WS_VISIBLE});
        dialog.items.push_back(
            {"msctls_updown32", IDC_STAT_END_SPIN, "", RECT{127, 21, 137, 33}, WS_CHILD | WS_VISIBLE});
        for (int k = 0; k < 8; ++k) {
            const int y = 9 + k * 14;
            dialog.items.push_back(
                {"Static", kCountIds[k], kCountLabels[k], RECT{141, y, 194, y + 10}, WS_CHILD | WS_VISIBLE});
        }
        dialog.items.push_back(
            {"Button", IDOK, "关闭", RECT{141, 173, 191, 187}, WS_CHILD | WS_VISIBLE | WS_TABSTOP});
        platform::ui::SetDialogTemplate(ModuleHandle(), MAKEINTRESOURCE(IDD_HIS_STAT), dialog);
        return true;
    }();
    (void)done;
}

}  // namespace

}  // namespace periodchart

CHisStatDlg::CHisStatDlg(CWnd* pParent) : CLibraryDialog(periodchart::IDD_HIS_STAT, pParent) {
    periodchart::RegisterTemplate();
}

CHisStatDlg::~CHisStatDlg() = default;

void CHisStatDlg::DoDataExchange(CDataExchange* pDX) {
    CMyDialog::DoDataExchange(pDX);
    for (size_t k = 0; k < m_stCounts.size(); ++k)
        DDX_Control(pDX, static_cast<int>(periodchart::kCountIds[k]), m_stCounts[k]);
    for (size_t k = 0; k < m_edFields.size(); ++k)
        DDX_Control(pDX, static_cast<int>(periodchart::kFieldIds[k]), m_edFields[k]);
    DDX_Control(pDX, IDOK, m_btnClose);
}

BOOL CHisStatDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    ShowStat();
    SetWindowText(m_strCaption);
    return FALSE;
}

void CHisStatDlg::ShowStat() {
    if (!m_pHisQuotes) return;
    CHisQuotes& q = *m_pHisQuotes;
    periodchart::IntervalInput in;
    in.bars = q.m_Drawn.data();
    in.count = std::min<int>(q.m_nCount, static_cast<int>(q.m_Drawn.size()));
    in.start = m_nStart;
    in.end = m_nEnd;
    in.period = q.m_nPeriod;
    in.threeDecimals = q.m_bPrice3Decimal != 0;
    in.handUnit = q.m_bHandUnit != 0;
    in.bond = q.m_bZQ != 0;
    if (q.m_bGjs) in.lotUnit = LotsToBarVolume(q.m_lStockID);
    if (const CStock* stock = g_MyGetStock(q.m_lStockID)) {
        in.fivePercentLimit = stock->CalculateZDTPer() == 5;
        in.financeShares = stock->GetFinanceValue((stock->m_dwType & (0x4 | 0x4000)) ? 92 : 91);
    }
    periodchart::IntervalStats stats;
    if (!periodchart::ComputeIntervalStats(in, stats)) return;
    for (size_t k = 0; k < m_edFields.size(); ++k)
        if (m_edFields[k].GetSafeHwnd()) m_edFields[k].SetWindowText(stats.fields[k]);
    for (size_t k = 0; k < m_stCounts.size(); ++k)
        if (m_stCounts[k].GetSafeHwnd()) m_stCounts[k].SetWindowText(stats.counts[k]);
}

const platform::ui::MessageTable* CHisStatDlg::GetMessageTable() const {
    using Map = platform::ui::MessageMap<CHisStatDlg>;
    static constexpr platform::ui::MessageEntry kEntries[] = {
        Map::Notify<&CHisStatDlg::OnSpinDelta>(periodchart::IDC_STAT_START_SPIN, UDN_DELTAPOS),
        Map::Notify<&CHisStatDlg::OnSpinDelta>(periodchart::IDC_STAT_END_SPIN, UDN_DELTAPOS),
    };
    static const platform::ui::MessageTable kTable(kEntries, CLibraryDialog::GetMessageTable());
    return &kTable;
}

void CHisStatDlg::OnSpinDelta(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    const int delta = reinterpret_cast<const NMUPDOWN*>(pNMHDR)->iDelta;
    if (id == periodchart::IDC_STAT_START_SPIN)
        OnDeltaposSpin1(delta);
    else
        OnDeltaposSpin2(delta);
    *pResult = 0;
}

void CHisStatDlg::OnDeltaposSpin1(int delta) {
    if (!m_pHisQuotes) return;
    if (delta < 0) {
        if (m_nStart <= 0) return;
        --m_nStart;
    } else {
        if (m_nStart >= m_nEnd) return;
        ++m_nStart;
    }
    ShowStat();
}

void CHisStatDlg::OnDeltaposSpin2(int delta) {
    if (!m_pHisQuotes) return;
    if (delta < 0) {
        if (m_nEnd <= m_nStart) return;
        --m_nEnd;
    } else {
        if (m_nEnd >= m_pHisQuotes->m_nCount - 1) return;
        ++m_nEnd;
    }
    ShowStat();
}

namespace periodchart {

namespace {

class StatDialogRunner : public IHisStatDialog {
public:
    void DoModal(const HisStatRequest& request) override {
        CHisStatDlg dialog(request.chart ? request.chart->HostWindow() : nullptr);
        dialog.m_pHisQuotes = request.chart;
        dialog.m_nStart = request.first;
        dialog.m_nEnd = request.last;
        dialog.m_strCaption = request.caption;
        dialog.DoModal();
    }
};

}  // namespace

IHisStatDialog* StatDialog() {
    static StatDialogRunner runner;
    return &runner;
}

}  // namespace periodchart
