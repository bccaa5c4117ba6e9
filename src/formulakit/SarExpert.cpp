// The SAR expert system: the stop-and-reverse rule, its signals and trades, and the
// preparation of one stock's day bars (ex-rights adjustment) for it.

#include "src/formulakit/SarExpert.h"

#include "src/stockdb/ExRights.h"
#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// After a reversal the factor restarts at this value whatever m_fStep is; m_fStep sets only the
// starting factor of the first trend and the size of each raise.
constexpr float kFirstAcceleration = 0.02f;
constexpr float kMaxAcceleration = 0.2f;

// Dates are compared as unsigned here, in the sort of m_arPower and in FindBarByDate, so the
// orderings agree.
inline uint32_t DateOf(const CHisDay& bar) {
    return static_cast<uint32_t>(bar.m_lDate);
}

}  // namespace

void CTradeS_SAR::Reset() {
    m_arUnit.clear();
    m_arSignal.clear();
    m_arSide.clear();
}

// Walks the bars once, carrying the trend side, its extreme price e and the acceleration a, and
// stores one stop per bar. It starts on the long side from the first bar and ends by deriving the
// signals from the stops. Returns 0 for no bars, with the old results already cleared.
int CTradeS_SAR::Calc(const std::vector<CHisDay>& bars) {
    Reset();
    const size_t n = bars.size();
    if (n == 0) return 0;
    m_arUnit.reserve(n);
    const float x = m_fStep;
    float e = bars[0].m_fHigh;
    float a = x;
    bool longTrend = true;
    for (size_t i = 0; i < n; ++i) {
        const CHisDay& b = bars[i];
        tagEXPERT_SARUNIT unit{b.m_lDate, 1, b.m_fOpen, b.m_fHigh, b.m_fLow, b.m_fClose, 0};
        // previous is the stop this bar is tested against, base the one the new stop moves on
        // from. They can differ only on the second bar, where previous is the first bar's low.
        const float previous = i >= 2 ? m_arUnit[i - 1].stop : bars[0].m_fLow;
        const float base = i >= 1 ? m_arUnit[i - 1].stop : bars[0].m_fLow;
        if (longTrend) {
            // A new extreme raises the acceleration before the reversal test, so a bar that both
            // makes a new high and breaks the stop reverses from its own high.
            if (e < b.m_fHigh) {
                a += x;
                e = b.m_fHigh;
            }
            if (a > kMaxAcceleration) a = kMaxAcceleration;
            if (previous <= b.m_fLow) {
                // The stop moves the fraction a of the way to the extreme: from 10 with e = 12 and
                // a = 0.04 it becomes 10.08. It is then held at or below this bar's low, which
                // lets MakeSignals read the side back from the prices.
                float stop = base + (e - base) * a;
                if (b.m_fLow < stop) stop = b.m_fLow;
                unit.stop = stop;
            } else {
                // Reversal to short: the new stop starts at the old extreme and moves 2% towards
                // this bar's low, which becomes the new extreme. With e = 10 and a low of 9 it is
                // 9.98, or the bar's high if that is greater.
                a = kFirstAcceleration;
                float stop = e;
                e = b.m_fLow;
                stop = stop + (e - stop) * a;
                if (b.m_fHigh > stop) stop = b.m_fHigh;
                unit.stop = stop;
                longTrend = false;
            }
        } else {
            // On the short side e is the lowest low, and the comparisons and limits are mirrored.
            if (e > b.m_fLow) {
                a += x;
                e = b.m_fLow;
            }
            if (a > kMaxAcceleration) a = kMaxAcceleration;
            if (previous >= b.m_fHigh) {
                float stop = base + (e - base) * a;
                if (b.m_fHigh > stop) stop = b.m_fHigh;
                unit.stop = stop;
            } else {
                a = kFirstAcceleration;
                float stop = e;
                e = b.m_fHigh;
                stop = stop + (e - stop) * a;
                if (b.m_fLow < stop) stop = b.m_fLow;
                unit.stop = stop;
                longTrend = true;
            }
        }
        m_arUnit.push_back(unit);
    }
    return MakeSignals();
}

int CTradeS_SAR::MakeSignals() {
    m_arSide.clear();
    m_arSignal.clear();
    // With two bars or fewer both lists stay empty, and the result is still 1.
    if (m_arUnit.size() <= 2) return 1;
    int previous = -1;
    for (size_t i = 0; i < m_arUnit.size(); ++i) {
        const tagEXPERT_SARUNIT& u = m_arUnit[i];
        // A bar whose low, high and stop are all equal counts as side 1, because that test comes
        // first.
        const int side = u.low >= u.stop ? 1 : (u.high <= u.stop ? 2 : -1);
        m_arSide.push_back(side);
        if (side == previous || side == -1) continue;
        // The first side found only sets the starting state; a signal needs a change from a known
        // side.
        if (previous == -1) {
            previous = side;
            continue;
        }
        tagSIGNAL signal{};
        signal.kind = previous == 2 ? kBuy : kSell;
        // The signal is priced at the close of the reversing bar, not at its stop.
        signal.price = u.close;
        signal.date = u.date;
        signal.valid = 1;
        signal.index = static_cast<int32_t>(i);
        m_arSignal.push_back(signal);
        previous = side;
    }
    return 1;
}

// side 0 asks for a buy, 1 for a sell and 2 for either. Only the latest signal counts, and it must
// be at most n bars old: with 10 bars and a signal at index 7 the age is 2.
int CTradeS_SAR::IsHolding(int side, int n) const {
    if (m_arSignal.empty()) return 0;
    const tagSIGNAL& last = m_arSignal.back();
    const bool match =
        (last.kind == kBuy && (side == 0 || side == 2)) || (last.kind == kSell && (side == 1 || side == 2));
    if (!match) return 0;
    return static_cast<int>(m_arUnit.size()) - last.index - 1 <= n ? 1 : 0;
}

CSysExpert_SAR::CSysExpert_SAR(float step, const CStock* stock) {
    m_fStep = step;
    m_nBarPeriod = 1;
    if (!stock) return;
    const std::optional<std::string> bytes =
        stockdb::detail::ReadFileBytes(stock->GetDayFilePath().GetString());
    if (!bytes) return;
    const size_t count = std::min<size_t>(bytes->size() / sizeof(CHisDay), 32767);  // bar counts are 16-bit
    if (count == 0) return;
    m_arRawDay.resize(count);
    std::memcpy(m_arRawDay.data(), bytes->data(), count * sizeof(CHisDay));

    m_arPower = stockdb::ExRightsOf(*stock);
    // PrepareBars steps through these records backwards alongside the bars, so they must be in
    // ascending date order.
    std::sort(m_arPower.begin(), m_arPower.end(), [](const CPowerData& l, const CPowerData& r) {
        return static_cast<uint32_t>(l.m_lDate) < static_cast<uint32_t>(r.m_lDate);
    });

    PrepareBars();
    Calc(m_arDay);
    MakeTrades();
}

// Scales prices backwards from the newest bar, which keeps its raw prices. f collects the factors
// of the ex-rights records passed so far and applies to all earlier bars.
void CSysExpert_SAR::PrepareBars() {
    const std::vector<CHisDay>& raw = m_arRawDay;
    const int n = static_cast<int>(raw.size());
    m_arDay.assign(raw.begin(), raw.end());
    if (n == 0) return;
    // The newest record dated on or before the last bar.
    int r = static_cast<int>(m_arPower.size()) - 1;
    while (r >= 0 && static_cast<uint32_t>(m_arPower[r].m_lDate) > DateOf(raw[n - 1])) --r;
    float f = 1.0f;
    for (int e = n - 1; e >= 0; --e) {
        CHisDay& day = m_arDay[e];
        day.m_fOpen = raw[e].m_fOpen * f;
        day.m_fHigh = raw[e].m_fHigh * f;
        day.m_fLow = raw[e].m_fLow * f;
        day.m_fClose = raw[e].m_fClose * f;
        if (e == 0) {
            day.m_fPreClose = raw[0].m_fOpen;
            break;
        }
        const uint32_t before = DateOf(raw[e - 1]);
        const uint32_t at = DateOf(raw[e]);
        // A record belongs to the first bar dated on or after it, so one that falls between two
        // trading days still counts. Several records in one gap multiply their factors.
        while (r >= 0 && static_cast<uint32_t>(m_arPower[r].m_lDate) > before &&
               static_cast<uint32_t>(m_arPower[r].m_lDate) <= at) {
            const float close = raw[e - 1].m_fClose;
            const float p = m_arPower[r].AdjustPrice(close);
            // A raw close of 10 adjusted to 5 halves f, so every earlier bar is halved.
            // Differences up to 0.0001 are ignored, and a zero close is skipped because it would
            // be the divisor.
            if (std::fabs(p - close) > 0.0001f && close != 0) f = f * p / close;
            --r;
        }
        // Uses f after this bar's records were applied, so the previous close equals the adjusted
        // close of the bar before.
        day.m_fPreClose = raw[e - 1].m_fClose * f;
    }
}

void CSysExpert_SAR::MakeTrades() {
    m_arTrade.clear();
    const int units = static_cast<int>(m_arUnit.size());
    for (size_t i = 0; i < m_arSignal.size(); ++i) {
        const tagSIGNAL& s = m_arSignal[i];
        if (s.kind != kBuy && s.kind != kSell) continue;
        tagSYSEXPERTUNIT t{};
        t.date = s.date;
        t.valid = s.valid;
        t.side = s.kind == kBuy ? 1 : 2;
        t.price = s.price;
        t.index = s.index;
        // A trade lasts until the next signal; the latest one counts the bars after it, up to the
        // last bar.
        t.bars = i + 1 < m_arSignal.size() ? m_arSignal[i + 1].index - s.index : units - s.index - 1;
        m_arTrade.push_back(t);
    }
}

// back counts from the newest entry, 0 being the latest. Kind 4 indexes bars, kinds 0 to 3 index
// trades. When 0 is returned, out is left untouched.
int CSysExpert_SAR::GetValue(int kind, int back, double& out) const {
    if (back < 0) return 0;
    if (kind == 4) {
        const int k = static_cast<int>(m_arUnit.size()) - 1 - back;
        if (k < 0) return 0;
        out = m_arUnit[k].stop;
        return 1;
    }
    if (kind < 0 || kind > 3) return 0;
    const int k = static_cast<int>(m_arTrade.size()) - 1 - back;
    if (k < 0) return 0;
    const tagSYSEXPERTUNIT& t = m_arTrade[k];
    switch (kind) {
        case 0:
            out = t.side;
            break;
        case 1:
            out = t.price;
            break;
        case 2:
            out = t.bars;
            break;
        default:
            out = t.index;
            break;
    }
    return 1;
}

// Binary search, so m_arRawDay must be in ascending date order; a date without a bar gives -1.
int CSysExpert_SAR::FindBarByDate(int32_t date) const {
    int lo = 0, hi = static_cast<int>(m_arRawDay.size()) - 1;
    const uint32_t want = static_cast<uint32_t>(date);
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const uint32_t d = DateOf(m_arRawDay[mid]);
        if (d == want) return mid;
        if (d < want)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

int CSysExpert_SAR::Recalc(const CHisDay* records, int count, int from, int to) {
    if (records) {
        // Records are appended from the highest index down, with from itself excluded: from = 2,
        // to = 6 and count = 5 append records 4 and 3.
        const int top = std::min(to - 1, count - 1);
        for (int k = top; k > from && k >= 0; --k) m_arDay.push_back(records[k]);
    }
    // Stops and signals are rebuilt from the first bar, and the trades must follow because they
    // are copied from the signals.
    Calc(m_arDay);
    MakeTrades();
    return 1;
}
