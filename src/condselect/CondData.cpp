// The selection engine's data side: a stock's local bars of the run's period plus today's data,
// grouped into period bars, forward-adjusted or not, optionally merged into up/down runs.

#include "src/condselect/CondStocks.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/BarFold.h"
#include "src/stockdb/ExRights.h"
#include "src/stockdb/FileBytes.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include "platform/core/Process.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace condselect;

namespace {

constexpr size_t kBarSize = sizeof(CHisDay);
constexpr int kHeadroom = 100;

// A minute stamp yymmddhhmm read as the unsigned number it is.
LONGLONG Stamp(const CHisDay& bar) {
    // Going through uint32_t matters from 2022 on: 2201010931 is above the largest signed 32-bit
    // value, 2147483647, so the plain LONG is negative and would sort before older stamps.
    return static_cast<LONGLONG>(static_cast<uint32_t>(bar.m_lDate));
}

void SetFloatShares(CHisDay& bar, float shares) {
    // The bytes of the float are kept unchanged in the integer field; an assignment would turn
    // 1234.5 into 1234. FloatShares reads them back the same way.
    std::memcpy(&bar.m_dwReserved, &shares, sizeof shares);
}

// Whole days from 1970-01-01 of a valid yyyymmdd.
long DaysOf(LONG date) {
    // Years are counted from March, so a leap day falls at the end of its year and needs no case
    // of its own. For 20240301 era is 5, yoe 24 and doy 0: 730485 + 8760 + 6 - 0 + 0 - 719468 =
    // 19783.
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    const int yy = y - (m <= 2);
    const int era = yy / 400;
    const int yoe = yy - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    return era * 146097L + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// The bars of a local file, at most kMaxBars (the newest ones); empty when unreadable.
std::vector<CHisDay> ReadBars(const CString& path) {
    std::vector<CHisDay> bars;
    const auto bytes = stockdb::detail::ReadFileBytes(path.GetString());
    if (!bytes) return bars;
    size_t count = bytes->size() / kBarSize;
    size_t skip = 0;
    if (count > static_cast<size_t>(kMaxBars)) {
        TRACE("condselect: %s holds %zu bars, the newest %d are used\n", path.GetString(), count, kMaxBars);
        skip = count - kMaxBars;
        count = kMaxBars;
    }
    bars.resize(count);
    if (count) std::memcpy(bars.data(), bytes->data() + skip * kBarSize, count * kBarSize);
    return bars;
}

}  // namespace

float CCondStocks::FloatShares(const CHisDay& bar) {
    float shares = 0;
    std::memcpy(&shares, &bar.m_dwReserved, sizeof shares);
    return shares;
}

void CCondStocks::LoadPower() {
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (!stock) return;
    stockdb::LoadExRights(m_arrPower, stock);
}

// Each step works on what the one before left: the source bars must be complete before
// CalcDrawDays groups them, and ChangeDataType needs those groups. The return value is 1 even when
// nothing was loaded, so callers look at m_nPeriodCount.
int CCondStocks::RequestData() {
    m_nSourceCount = 0;
    m_nPeriodCount = 0;
    LoadHisData();
    LoadRTData();
    CalcDrawDays();
    ChangeDataType();
    if (m_nVarPeriod) CalcVarPeriod();
    return 1;
}

void CCondStocks::AllocMem() {
    m_nCapacity = m_nSourceCount + kHeadroom;
    m_vSource.assign(m_nCapacity, CHisDay{});
    m_vPeriod.assign(m_nCapacity, CHisDay{});
    m_vScratch.assign(m_nCapacity, CHisDay{});
    m_vRanges.assign(m_nCapacity, {0, 0});
    m_vResult.assign(m_nCapacity, 0.0f);
}

void CCondStocks::ReAlloc() {
    m_nCapacity = m_nSourceCount + kHeadroom;
    m_vSource.resize(m_nCapacity);  // keeps the source bars loaded so far
    m_vPeriod.assign(m_nCapacity, CHisDay{});
    m_vScratch.assign(m_nCapacity, CHisDay{});
    m_vRanges.assign(m_nCapacity, {0, 0});
    m_vResult.assign(m_nCapacity, 0.0f);
}

void CCondStocks::Free() {
    m_vSource = {};
    m_vPeriod = {};
    m_vScratch = {};
    m_vRanges = {};
    m_vResult = {};
    m_nCapacity = 0;
    m_nSourceCount = 0;
    m_nPeriodCount = 0;
}

int CCondStocks::LoadHisData() {
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (!stock) return 0;
    CString path;
    if (m_nPeriod <= kPeriodYear)
        path = stock->GetDayFilePath();
    else if (m_nPeriod == kPeriodMinute1)
        path = stock->GetMinuteFilePath();
    else
        path = stock->GetMin5FilePath();
    std::vector<CHisDay> bars = ReadBars(path);
    if (bars.empty()) return 0;
    m_nSourceCount = static_cast<int>(bars.size());
    // Equality also grows the buffers, so at least one slot stays free beyond the source bars.
    // Otherwise they are kept from stock to stock and may hold old bars past m_nSourceCount, which
    // is why the loops stop at the counts.
    if (m_nSourceCount >= m_nCapacity) AllocMem();
    std::memcpy(m_vSource.data(), bars.data(), bars.size() * kBarSize);
    return 1;
}

int CCondStocks::LoadRTData() {
    if (m_nPeriod <= kPeriodYear)
        LoadRTData_Day();
    else
        LoadRTData_Minute();
    return 1;
}

// Puts today's quote in as a day bar. If the last local bar already has the trade date it is
// rebuilt in place, so the day is not counted twice; otherwise a bar is appended, unless the list
// is already at kMaxBars.
void CCondStocks::LoadRTData_Day() {
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (!stock || m_nCapacity == 0) return;
    int at = m_nSourceCount;
    if (m_nSourceCount > 0 && m_vSource[m_nSourceCount - 1].m_lDate == g_MyCurTradeDate) {
        at = m_nSourceCount - 1;
    } else {
        if (m_nSourceCount >= kMaxBars) return;
        if (m_nSourceCount + 1 >= m_nCapacity) ReAlloc();
        ++m_nSourceCount;
    }
    CHisDay& bar = m_vSource[at];
    bar = CHisDay{};
    bar.m_lDate = g_MyCurTradeDate;
    bar.m_fClose = stock->GetValue(2);
    bar.m_fOpen = stock->GetValue(1);
    bar.m_fHigh = stock->GetValue(3);
    bar.m_fLow = stock->GetValue(4);
    bar.m_fVolume = stock->GetValue(5);
    bar.m_fAmount = stock->GetValue(6);
    if (bar.m_fOpen == 0) bar.m_fOpen = bar.m_fClose;
    if (bar.m_fHigh == 0) bar.m_fHigh = bar.m_fClose;
    if (bar.m_fLow == 0) bar.m_fLow = bar.m_fClose;
}

void CCondStocks::LoadRTData_Minute() {
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (!stock) return;
    std::vector<CHisDay> today = ReadBars(stock->GetMinuteFilePath());
    int count = static_cast<int>(today.size());
    if (count == 0) return;
    // For the one-minute period LoadHisData has read this same file, so the last stamp is not
    // below the first and nothing is added twice. For longer periods this stops the append once
    // the history reaches into today.
    if (m_nSourceCount > 0 && Stamp(m_vSource[m_nSourceCount - 1]) >= Stamp(today[0])) return;
    if (m_nPeriod > kPeriodMinute1) ChangeToMinute5(today, count);
    count = std::min(count, kMaxBars - m_nSourceCount);
    if (count <= 0) return;
    const int before = m_nSourceCount;
    // The count goes up before any allocation because AllocMem and ReAlloc size from it; before
    // keeps the place where the new bars start.
    m_nSourceCount += count;
    if (m_nSourceCount >= m_nCapacity) {
        if (before == 0)
            AllocMem();
        else
            ReAlloc();  // keeps the history bars
    }
    std::memcpy(m_vSource.data() + before, today.data(), static_cast<size_t>(count) * kBarSize);
}

// Folds one-minute bars into five-minute bars in the same vector. out stays below i, so no unread
// bar is overwritten. With five bars in one bucket and two in the next, count goes from 7 to 2;
// the entries past it are leftovers and not to be read.
void CCondStocks::ChangeToMinute5(std::vector<CHisDay>& bars, int& count) const {
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (!stock || count <= 0) return;
    const char market = stock->m_cMarket;
    int out = 0;
    LONGLONG bucket = CStock::Time2Time(Stamp(bars[0]), 0, market);
    for (int i = 1; i < count; ++i) {
        const CHisDay in = bars[i];
        const LONGLONG mine = CStock::Time2Time(Stamp(in), 0, market);
        CHisDay& cur = bars[out];
        if (mine == bucket) {
            cur.m_lDate = in.m_lDate;
            stockdb::FoldLaterBar(cur, in);
        } else {
            const float previousClose = cur.m_fClose;
            bars[++out] = in;
            bars[out].m_fPreClose = previousClose;
            bucket = mine;
        }
    }
    count = out + 1;
}

// Stores each period as an inclusive pair of source indexes. Weekly bars from Monday to Friday and
// the next Monday give {0, 4} and {5, 5}. m_vRanges can hold one range per bar because the
// capacity stays above the source count.
void CCondStocks::CalcDrawDays() {
    m_nPeriodCount = 0;
    int periods = 0;
    for (int i = 0; i < m_nSourceCount; ++i) {
        const bool starts = m_nPeriod == kPeriodDay || m_nPeriod == kPeriodMinute5 || i == 0 ||
                            !IsSamePeriod(m_vSource[i - 1].m_lDate, m_vSource[i].m_lDate);
        if (starts)
            m_vRanges[periods++] = {i, i};
        else
            m_vRanges[periods - 1].second = i;
    }
    m_nPeriodCount = static_cast<short>(periods);
}

int CCondStocks::IsSamePeriod(LONG a, LONG b) const {
    const int ya = a / 10000, ma = a / 100 % 100, yb = b / 10000, mb = b / 100 % 100;
    switch (m_nPeriod) {
        case 1:
        case 6:
            return a == b;
        case 2: {
            if (ya <= 0 || ma <= 0 || a % 100 <= 0 || yb <= 0 || mb <= 0 || b % 100 <= 0) return 0;
            // Weekday runs from 1 for Sunday to 7 for Saturday, so within a week the later bar has
            // the higher number. Friday 20240105 and Monday 20240108 give 6 and 2, a new week.
            // Thursday 20240104 and Friday 20240112 give 5 and 6 but lie 8 days apart, and only
            // the day difference separates them.
            const int wa = Weekday(a), wb = Weekday(b);
            if (wa == 0 || wb == 0) return 0;
            return wa < wb && DaysOf(b) - DaysOf(a) < 7;
        }
        case 3:
            return ya == yb && ma == mb;
        case 4:
            return ya == yb && (ma - 1) / 3 == (mb - 1) / 3;
        case 5:
            return ya == yb;
        default: {
            const CStock* stock = g_MyGetStock(m_lCurStockId);
            if (!stock) return 0;
            const int type = m_nPeriod - kPeriodMinute5;
            return CStock::Time2Time(static_cast<uint32_t>(a), type, stock->m_cMarket) ==
                   CStock::Time2Time(static_cast<uint32_t>(b), type, stock->m_cMarket);
        }
    }
}

LONG CCondStocks::SourceDay(int index) const {
    // Ex-rights records carry day dates, so a minute stamp has to become a day before the two are
    // compared.
    const CHisDay& bar = m_vSource[index];
    return m_nPeriod > kPeriodYear ? CStock::Min5Time2Day(Stamp(bar)) : bar.m_lDate;
}

// Records are held newest first.
int CCondStocks::GetStartCQ(LONG date) {
    // Finds the newest record not dated after the given day. With records of 20230601, 20220610
    // and 20200605, the date 20221231 gives index 1. m_nCQ keeps the position for GetNextCQ, which
    // moves on to older records and ends at -1.
    m_nCQ = -1;
    for (INT_PTR i = 0; i < m_arrPower.GetSize(); ++i) {
        if (m_arrPower[i].m_lDate <= date) {
            m_nCQ = static_cast<int>(i);
            break;
        }
    }
    return m_nCQ;
}

int CCondStocks::GetNextCQ() {
    if (m_nCQ < 0) return -1;
    m_nCQ = m_nCQ + 1 < m_arrPower.GetSize() ? m_nCQ + 1 : -1;
    return m_nCQ;
}

int CCondStocks::GetStartCQForward(LONG date) {
    // Searches from the oldest end for the first record on or after the date. With records of
    // 20230601, 20220610 and 20200605, the date 20210101 gives index 1.
    m_nCQ = -1;
    for (INT_PTR i = m_arrPower.GetSize() - 1; i >= 0; --i) {
        if (m_arrPower[i].m_lDate >= date) {
            m_nCQ = static_cast<int>(i);
            break;
        }
    }
    return m_nCQ;
}

int CCondStocks::GetNextCQForward() {
    if (m_nCQ < 0) return -1;
    m_nCQ = m_nCQ - 1;
    return m_nCQ;
}

// Turns the ranges into one bar per period. With m_nAdjust at 1 it walks from newest to oldest, so
// the latest prices stay as they are and older ones are scaled; otherwise it walks from oldest to
// newest with raw prices.
void CCondStocks::ChangeDataType() {
    const int periods = m_nPeriodCount;
    const CStock* stock = g_MyGetStock(m_lCurStockId);
    if (periods < 1 || !stock || m_nSourceCount == 0) return;
    const char market = stock->m_cMarket;
    const bool minute = m_nPeriod > kPeriodMinute1;
    std::fill(m_vPeriod.begin(), m_vPeriod.begin() + periods, CHisDay{});
    const CHisDay* src = m_vSource.data();

    if (m_nAdjust == 1) {
        // The factor belongs to the bars before an ex-rights day, so it changes only after bar r
        // has been taken in. If the close before that day is 10.00 and AdjustPrice gives 5.00, the
        // factor goes from 1.0 to 0.5 for the earlier bars.
        double factor = 1.0;
        int record = GetStartCQ(SourceDay(m_vRanges[periods - 1].second));
        for (int q = periods - 1; q >= 0; --q) {
            CHisDay& out = m_vPeriod[q];
            const auto [firstBar, lastBar] = m_vRanges[q];
            for (int r = lastBar; r >= firstBar; --r) {
                const CHisDay& bar = src[r];
                const auto f = static_cast<float>(factor);
                if (r == lastBar) {
                    // The previous close is set below, the float shares here.
                    out = stockdb::ScaledBar(bar, f);
                    SetFloatShares(out, record >= 0 ? m_arrPower[record].m_fFloatShares : 0.0f);
                } else {
                    if (minute && r == firstBar)
                        out.m_lDate = static_cast<LONG>(CStock::Time2Time(Stamp(bar), m_nPeriod - 7, market));
                    stockdb::FoldEarlierBar(out, bar, f);
                    if (FloatShares(out) == 0 && record >= 0)
                        SetFloatShares(out, m_arrPower[record].m_fFloatShares);
                }
                if (record >= 0 && r > 0) {
                    // The record takes effect between bars r - 1 and r. A loop is needed because
                    // several records can fall into one gap, as after a long suspension.
                    while (record >= 0 && SourceDay(r) >= m_arrPower[record].m_lDate &&
                           SourceDay(r - 1) < m_arrPower[record].m_lDate) {
                        const float before = src[r - 1].m_fClose;
                        const float after = m_arrPower[record].AdjustPrice(before);
                        // Only a real price gives a factor: a close of zero or below (or one that
                        // is not a number) in a file, or an adjusted price that is none, would turn
                        // every older price to nonsense.
                        if (std::fabs(after - before) > 0.0001f && before > 0 && after > 0 &&
                            std::isfinite(before) && std::isfinite(after))
                            factor = factor * after / before;
                        record = GetNextCQ();
                    }
                }
                // Set again for each bar of the period, so the value that stays comes from
                // firstBar: the close just before the period, with a factor that already includes
                // an ex-rights step at that border.
                if (q > 0)
                    out.m_fPreClose = static_cast<float>(src[r - 1].m_fClose * factor);
                else
                    out.m_fPreClose = src[0].m_fOpen;
            }
        }
    } else {
        float shares = 0;
        int record = GetStartCQForward(SourceDay(0));
        int next = record >= 0 ? record - 1 : -1;
        for (int q = 0; q < periods; ++q) {
            CHisDay& out = m_vPeriod[q];
            const auto [firstBar, lastBar] = m_vRanges[q];
            for (int r = firstBar; r <= lastBar; ++r) {
                const CHisDay& bar = src[r];
                if (record >= 0) {
                    if (r > 0) {
                        while (next >= 0 && SourceDay(r) >= m_arrPower[next].m_lDate &&
                               SourceDay(r - 1) < m_arrPower[next].m_lDate) {
                            record = next;
                            next = next - 1;
                        }
                    }
                    shares = m_arrPower[record].m_fFloatShares;
                }
                if (r == firstBar) {
                    out = bar;
                    if (minute)
                        out.m_lDate = static_cast<LONG>(CStock::Time2Time(Stamp(bar), m_nPeriod - 7, market));
                    SetFloatShares(out, shares);
                } else {
                    // Day-based periods carry the date of their last bar, so a week is dated by
                    // its last trading day; longer minute periods keep the stamp set from the
                    // first bar.
                    if (m_nPeriod <= kPeriodMinute1) out.m_lDate = bar.m_lDate;
                    stockdb::FoldLaterBar(out, bar);
                }
            }
            out.m_fPreClose = q > 0 ? m_vPeriod[q - 1].m_fClose : out.m_fOpen;
        }
    }

    // Runs upward because a repaired close serves the next period: closes of 8.5, 0 and 0 become
    // 8.5, 8.5 and 8.5. The first period has nothing before it and stays as it is.
    for (int q = 1; q < periods; ++q) {
        CHisDay& out = m_vPeriod[q];
        const float previous = m_vPeriod[q - 1].m_fClose;
        if (out.m_fOpen == 0) out.m_fOpen = previous;
        if (out.m_fHigh == 0) out.m_fHigh = previous;
        if (out.m_fLow == 0) out.m_fLow = previous;
        if (out.m_fClose == 0) out.m_fClose = previous;
    }
}

void CCondStocks::CalcVarPeriod() {
    const int n = m_nPeriodCount;
    if (n <= 0) return;
    // The output goes into the buffer the input came from, and a slot already written may be the
    // bar that the next comparison needs as in[j - 1], so the input is read from a copy.
    std::copy(m_vPeriod.begin(), m_vPeriod.begin() + n, m_vScratch.begin());
    std::fill(m_vPeriod.begin(), m_vPeriod.end(), CHisDay{});
    const CHisDay* in = m_vScratch.data();
    int out = 0;
    m_vPeriod[0] = in[0];
    const bool up = !(in[0].m_fOpen > in[0].m_fClose);
    for (int j = 1; j < n; ++j) {
        const bool continues =
            (in[j].m_fClose >= in[j - 1].m_fClose && up) || (in[j].m_fClose < in[j - 1].m_fClose && !up);
        if (!continues) {
            CHisDay& bar = m_vPeriod[++out];
            bar = CHisDay{};
            bar.m_lDate = in[j].m_lDate;
            bar.m_fOpen = in[j].m_fOpen;
            bar.m_fHigh = in[j].m_fHigh;
            bar.m_fLow = in[j].m_fLow;
            bar.m_fClose = in[j].m_fClose;
            bar.m_fAmount = in[j].m_fAmount;
            bar.m_fVolume = in[j].m_fVolume;
            continue;
        }
        CHisDay& bar = m_vPeriod[out];
        bar.m_lDate = in[j].m_lDate;
        if (up ? in[j].m_fOpen < bar.m_fOpen : in[j].m_fOpen > bar.m_fOpen) bar.m_fOpen = in[j].m_fOpen;
        bar.m_fHigh = std::max(bar.m_fHigh, in[j].m_fHigh);
        bar.m_fLow = std::min(bar.m_fLow, in[j].m_fLow);
        bar.m_fAmount += in[j].m_fAmount;
        bar.m_fVolume += in[j].m_fVolume;
        // A run keeps its first close unless a later close falls below the run's open (up) or
        // rises above its close (down).
        if (up ? in[j].m_fClose < bar.m_fOpen : in[j].m_fClose > bar.m_fClose) bar.m_fClose = in[j].m_fClose;
    }
    // The run still being built is not counted.
    m_nPeriodCount = static_cast<short>(out);
}
