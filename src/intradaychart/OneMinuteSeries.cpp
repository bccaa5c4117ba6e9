/*
 * Keeps one-minute bars in a fixed buffer and turns them into the drawn bars and the window shown.
 * Place stores a reply, CalcDrawDays picks and groups the bars, CalcDraw sets the window over the
 * groups and BuildDrawn folds each group into one bar. The order matters: Place saves the old
 * window end and CalcDrawDays the old group count, and CalcDraw needs both to carry the view
 * across the change.
 */
#include "src/intradaychart/OneMinuteSeries.h"

#include "src/stockdb/BarFold.h"

#include <algorithm>

namespace intraday {

void OneMinuteSeries::Reset() {
    *this = OneMinuteSeries{};
}

// The drawn bars get the same capacity as the held ones, so even one group per bar fits.
void OneMinuteSeries::AllocMem(int capacity) {
    std::vector<CHisDay> bars(static_cast<size_t>(capacity), CHisDay{});
    const size_t keep = std::min(bars.size(), m_Bars.size());
    std::copy_n(m_Bars.begin(), keep, bars.begin());
    m_Bars = std::move(bars);
    m_Drawn.assign(static_cast<size_t>(capacity), CHisDay{});
    m_nCapacity = capacity;
}

// With index 0 as the first valid one, no room is left in front, so a later page of earlier bars
// adds nothing.
void OneMinuteSeries::EmptyPage() {
    if (m_nCapacity > 0) m_nFirstValid = 0;
}

bool OneMinuteSeries::Place(uint8_t update, const std::vector<CHisDay>& bars) {
    const int n = static_cast<int>(bars.size());
    if (n <= 0) return false;
    m_nRememberedEnd = m_nEnd;
    if (m_nCapacity < 0) {
        AllocMem(kCapacity);
        m_nLastValid = kCapacity - 2;
        // An oversized first reply keeps its newest bars, as many as fit below the end.
        const int fit = std::min(n, m_nLastValid + 1);
        // A first reply of 240 bars fills 2169 to 2408, leaving index 2409 free for one appended
        // bar.
        m_nFirstValid = m_nLastValid - fit + 1;
        std::copy(bars.end() - fit, bars.end(), m_Bars.begin() + m_nFirstValid);
    } else if (update != 0) {
        if (TimeOf(bars.front()) > TimeOf(m_Bars[static_cast<size_t>(m_nLastValid)])) {
            if (m_nLastValid + n >= m_nCapacity) return false;
            std::copy(bars.begin(), bars.end(), m_Bars.begin() + m_nLastValid + 1);
            m_nLastValid += n;
        } else {
            // The reply's first bar must match a held minute; from there the reply overwrites, and
            // it may run past the last valid bar up to the capacity.
            int at = -1;
            for (int i = m_nLastValid; i >= m_nFirstValid; --i) {
                if (TimeOf(m_Bars[static_cast<size_t>(i)]) == TimeOf(bars.front())) {
                    at = i;
                    break;
                }
            }
            if (at < 0 || at + n > m_nCapacity) return false;
            std::copy(bars.begin(), bars.end(), m_Bars.begin() + at);
            m_nLastValid = std::max(m_nLastValid, at + n - 1);
        }
    } else {
        // The earlier page may end on the same minute as the first held bar; the grouping then
        // puts both into one group.
        if (TimeOf(m_Bars[static_cast<size_t>(m_nFirstValid)]) < TimeOf(bars.back())) return false;
        // Only the newest bars that fit in front are kept: with the first valid index at 100, a
        // page of 240 loses its oldest 140.
        const int fit = std::min(n, m_nFirstValid);
        std::copy(bars.end() - fit, bars.end(), m_Bars.begin() + (m_nFirstValid - fit));
        m_nFirstValid -= fit;
    }
    m_nFirstDrawn = m_nFirstValid;
    m_nBarCount = m_nLastValid + 1;
    return true;
}

void OneMinuteSeries::CalcDrawDays(int days, int perDay, bool withFormula, int32_t todayYymmdd) {
    m_nPrevGroups = static_cast<int>(m_Groups.size());
    m_Groups.clear();
    if (!HasBars()) return;
    int firstDrawn = m_nBarCount - days * perDay;
    // Dividing by 10000 drops hhmm, so the scan finds the trading date's first bar. If that is
    // index 2300, three days of 240 start at 1820.
    if (withFormula) {
        int lowestToday = -1;
        for (int i = m_nLastValid; i > 0 && i >= m_nFirstValid && i >= firstDrawn; --i) {
            const uint64_t t = TimeOf(m_Bars[static_cast<size_t>(i)]);
            if (t == 0) break;
            if (t / 10000 >= static_cast<uint64_t>(todayYymmdd)) lowestToday = i;
        }
        if (lowestToday >= 0) firstDrawn = days == 1 ? lowestToday : lowestToday - (days - 1) * perDay;
    }
    // Never below the filled stretch: the slots before it hold no bars.
    m_nFirstDrawn = std::max(firstDrawn, m_nFirstValid);
    // An empty group list opens a group before the previous bar is read, so index 0 never looks at
    // index -1.
    for (int i = m_nFirstDrawn; i < m_nBarCount; ++i) {
        const bool opens =
            m_nPeriod == 1 || m_nPeriod == 7 || m_Groups.empty() ||
            !IsSamePeriod(m_nPeriod, static_cast<uint32_t>(m_Bars[static_cast<size_t>(i - 1)].m_lDate),
                          static_cast<uint32_t>(m_Bars[static_cast<size_t>(i)].m_lDate));
        if (opens) m_Groups.push_back({static_cast<short>(i), static_cast<short>(i)});
        m_Groups.back().last = static_cast<short>(i);
    }
}

void OneMinuteSeries::CalcDraw(int width, int& cursor) {
    const int groups = GroupCount();
    int end = m_nEnd;
    // The remembered end is used once after a placement. The cursor and the end both shift by the
    // number of groups gained, so they stay on the same bars.
    if (m_nRememberedEnd >= 0) {
        if (cursor != -1) cursor += groups - m_nPrevGroups;
        end = groups + m_nRememberedEnd - m_nPrevGroups;
        m_nRememberedEnd = -1;
    } else if (cursor != -1) {
        end = cursor + width / 2;
        m_nScroll = 0;
    }
    end = std::min(end, groups);
    if (m_nBegin == 0 && end == 0) end = groups;
    // New groups override the end chosen so far and move the window to the newest one.
    if (groups > m_nPrevGroups) {
        end = groups;
        m_nPrevGroups = groups;
    }
    int begin = end - width;
    if (begin < 0) {
        begin = 0;
        end = std::min(width, groups);
    }
    // The inner max keeps the clamp bounds in order when there are no groups and end - 1 is -1.
    if (cursor != -1) cursor = std::clamp(cursor, begin, std::max(begin, end - 1));
    if (width - m_nScroll >= groups) m_nScroll = 0;
    m_nBegin = begin + m_nScroll;
    m_nEnd = end;
}

void OneMinuteSeries::BuildDrawn() {
    std::fill(m_Drawn.begin(), m_Drawn.end(), CHisDay{});
    for (size_t g = 0; g < m_Groups.size() && g < m_Drawn.size(); ++g) {
        CHisDay& d = m_Drawn[g];
        for (int i = m_Groups[g].first; i <= m_Groups[g].last; ++i) {
            const CHisDay& b = m_Bars[static_cast<size_t>(i)];
            if (i == m_Groups[g].first) {
                d = b;
                continue;
            }
            stockdb::FoldLaterBar(d, b);
        }
        // The first group has no predecessor, so its own open serves as its previous close.
        d.m_fPreClose = g == 0 ? d.m_fOpen : m_Drawn[g - 1].m_fClose;
        if (g == 0) continue;
        const float prev = m_Drawn[g - 1].m_fClose;
        // A zero price means no trade and takes the previous close: after a close of 10.2, an
        // all-zero group becomes a flat bar at 10.2. High and low are then widened to hold the
        // values filled in.
        if (d.m_fOpen == 0) d.m_fOpen = prev;
        if (d.m_fHigh == 0) d.m_fHigh = prev;
        if (d.m_fLow == 0) d.m_fLow = prev;
        if (d.m_fClose == 0) d.m_fClose = d.m_fPreClose;
        d.m_fHigh = std::max({d.m_fHigh, d.m_fOpen, d.m_fClose});
        d.m_fLow = std::min({d.m_fLow, d.m_fOpen, d.m_fClose});
    }
}

}  // namespace intraday
