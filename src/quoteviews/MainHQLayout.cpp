#include "src/quoteviews/MainHQLayout.h"

#include "src/stockdb/Stock.h"

#include <algorithm>
#include <cstring>

namespace quoteviews {

namespace {

constexpr DWORD kSectorIndexBits = 0x10000000 | 0x20000000 | 0x40000000;
constexpr size_t kReplayRecordBytes = 208;

int ToSeconds(int hhmmss) {
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

int ToHHMMSS(int seconds) {
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}

bool IsSessionTime(int t) {
    return t >= kReplayOpen && t <= kReplayClose && !(t > kMiddayBreak && t < kAfternoonOpen);
}

// The fractions of the screen width a first start gives the two side columns.
constexpr double kFirstRunBarShare = 235.0 / 1024.0;
constexpr double kFirstRunQuoteShare = 13.0 / 64.0;
// The fraction of the screen height (less 30 pixels) a first start gives the linked-stock strip.
constexpr double kFirstRunQueueShare = 118.0 / 369.0;

// Whether the chart keeps its room beside side columns of these widths (0: no such column): its
// least width, and more than any column beside it.
bool ChartKeepsRoom(int width, int right, int extended) {
    const int chart = width - right - extended;
    return chart >= kMinChartWidth && chart > right && chart > extended;
}

// A stored column width, or the share of the page a first start on a screen of the page's width
// would give the column when that is narrower (never below the column's least width).
int ShareOfPage(int stored, int width, double share) {
    return std::min(stored, std::max(kMinSideWidth, static_cast<int>(width * share)));
}

struct SideWidths {
    int right = 0;     // the right bar
    int extended = 0;  // the extended analysis column, 0 when it is left out
};

// The side columns of layout mode 0. The widths are kept from the screen of the first start or
// from the user's drags: as stored when the chart keeps its room beside both columns, else
// without the extended column. Widths from a larger screen would leave the chart narrower than
// the columns beside it; then the columns take the shares a first start on this width would give
// them, with the extended column where the chart still keeps its room.
SideWidths FitSideColumns(int width, const MainHQSizes& sizes) {
    if (ChartKeepsRoom(width, sizes.quoteWidth, sizes.barWidth)) return {sizes.quoteWidth, sizes.barWidth};
    if (ChartKeepsRoom(width, sizes.quoteWidth, 0)) return {sizes.quoteWidth, 0};
    const int right = ShareOfPage(sizes.quoteWidth, width, kFirstRunQuoteShare);
    const int extended = ShareOfPage(sizes.barWidth, width, kFirstRunBarShare);
    if (ChartKeepsRoom(width, right, extended)) return {right, extended};
    return {right, 0};
}

// The right bar of layout mode 1 (the bar width), narrowed likewise.
int FitRightBar(int width, const MainHQSizes& sizes) {
    if (ChartKeepsRoom(width, sizes.barWidth, 0)) return sizes.barWidth;
    return ShareOfPage(sizes.barWidth, width, kFirstRunBarShare);
}

}  // namespace

int MainHQStockKind(const CStock* stock) {
    if (!stock) return 0;
    if (stock->IsFund()) return 2;
    if (stock->IsIndex() || (stock->m_dwType & kSectorIndexBits)) return 1;
    return 0;
}

int MainHQLayoutMode(const MainHQFlags& flags, int market) {
    if (flags.mid == 1) return 1;
    if (flags.large) return 2;
    if (market == 3 || market == 4) return 1;
    return 0;
}

MainHQRects LayoutMainHQ(const MainHQLayoutInput& in) {
    MainHQRects out;
    const int w = in.width, h = in.height;
    if (w == 0 || h == 0) return out;
    const int mode = MainHQLayoutMode(in.flags, in.market);

    CRect main(0, 0, w, h), right;
    if (mode == 0) {
        const SideWidths side = FitSideColumns(w, in.sizes);
        main.right = w - side.right - side.extended;
        if (side.extended) out.extern_ = CRect(main.right, 0, w - side.right, std::max(h, 1));
        right = CRect(w - side.right, 0, w, h);
    } else if (mode == 1) {
        main.right = w - FitRightBar(w, in.sizes);
        right = CRect(main.right, 0, w, h);
    }

    // The main column: the top tab bar, the chart under it and the linked-stock strip below.
    out.topBar = CRect(main.left, main.top, main.right, main.top + kTopBarHeight);
    out.chart = CRect(main.left, main.top + kTopBarHeight, main.right, main.bottom);
    if (!in.flags.largeVer) {
        // A strip height kept from a taller screen would leave the chart lower than the strip:
        // the strip then takes the share a first start on this height would give it. And it is
        // never so tall that the chart loses its least height.
        const int column = out.chart.Height();
        int queue = in.sizes.queueHeight;
        if (column - queue < std::max(kMinChartHeight, queue))
            queue = std::min(queue, static_cast<int>(h * kFirstRunQueueShare));
        const int room = std::max(0, column - kMinChartHeight);
        out.chart.bottom -= std::min(queue, room);
        out.queue = CRect(main.left, out.chart.bottom, main.right, main.bottom);
    }

    if (mode == 2) return out;
    out.rightBar = true;
    const int r = in.rowHeight;
    const bool level1 = in.hqType == 1;
    int m = 0;
    if (in.hasL1Board) {
        switch (in.stockKind) {
            case 1:
                m = level1 ? 15 * r : 15 * r + 2;
                break;
            case 2:
                m = level1 ? 10 * r + 2 : 22 * r + 2;
                break;
            default:
                m = 20 * r + 2;
                break;
        }
        out.board = CRect(right.left, right.top, right.right, m);
    } else if (in.hasL2Board) {
        m = in.stockKind == 1 ? 15 * r + 2 : 20 * r + 2;
        out.board = CRect(right.left, right.top, right.right, m);
    }
    if (in.stockKind == 1 && in.hasFinance) {
        out.finance = CRect(right.left, m, right.right, m + kFinanceHeight);
        m += kFinanceHeight;
    }
    out.sideTab = CRect(right.left, m, right.right, right.bottom);
    return out;
}

void SetMainHQLarge(MainHQFlags& flags, int large) {
    flags.large = large;
    if (large) flags.mid = 0;
}

void SetMainHQMid(MainHQFlags& flags, int mid) {
    flags.mid = mid;
    if (mid == 1) flags.large = 0;
}

void CycleMainHQSize(MainHQFlags& flags) {
    if (flags.large)
        flags.large = 0;
    else if (!flags.mid)
        SetMainHQMid(flags, 1);
    else
        SetMainHQLarge(flags, 2);
}

int NextTabLargeFlag(int large, LONG hqType, int chartMode) {
    int next = hqType == 1 ? (large ? 0 : 2) : (large + 1) % 3;
    if (chartMode == 1) next = next < 1 ? 0 : 2;
    return next;
}

MainHQSizes FirstRunSizes(int cx, int cy) {
    MainHQSizes sizes;
    sizes.barWidth = static_cast<int>(cx * kFirstRunBarShare);
    sizes.quoteWidth = static_cast<int>(cx * kFirstRunQuoteShare);
    sizes.queueHeight = static_cast<int>((cy - 30) * kFirstRunQueueShare);
    return sizes;
}

FirstRunPanes FirstRunPaneHeights(int cy) {
    const int a = static_cast<int>(cy * (45.0 / 82.0));
    FirstRunPanes panes;
    panes.chart1 = static_cast<int>(a * (50.0 / 81.0));
    panes.chart2 = panes.chart3 = static_cast<int>(a * (10.0 / 81.0));
    panes.chart4 = a - panes.chart1 - 2 * panes.chart2;
    return panes;
}

int AdvanceReplayTime(int hhmmss, int seconds) {
    int t = ToHHMMSS(ToSeconds(hhmmss) + seconds);
    if (t <= 92999) return kReplayOpen;
    if (t >= kMiddayBreak && t <= 129999) return seconds <= 0 ? kMiddayBreak : kAfternoonOpen;
    if (t > kReplayClose) return kReplayClose;
    return t;
}

int ClampReplayTime(int hhmmss, int lastRecordTime) {
    if (lastRecordTime && hhmmss >= lastRecordTime) return lastRecordTime;
    return hhmmss;
}

int ReplayQuickStep(int reviewPos) {
    return reviewPos >= 2 && reviewPos <= 10 ? 30 * reviewPos : 10;
}

int LastReplayRecordTime(const char* records, size_t bytes, int count) {
    if (!records || count <= 0) return 0;
    const size_t end = static_cast<size_t>(count) * kReplayRecordBytes;
    if (end > bytes) return 0;
    int32_t t = 0;
    std::memcpy(&t, records + end - kReplayRecordBytes, sizeof t);
    return IsSessionTime(t) ? t : 0;
}

}  // namespace quoteviews
