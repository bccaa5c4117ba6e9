/*
 * Keeps the radars' notices in a bounded list, newest first, and turns a notice into the text and
 * colour of each grid column. Add preserves the order by time, and CellOf works a cell out on
 * request, looking the stock's code and name up at that moment rather than storing them in the
 * notice.
 */
#include "outside/sweepview/RadarNotices.h"

#include "src/appstate/GlobalState.h"
#include "src/stockdb/Stock.h"
#include "src/stockdb/StockTable.h"

#include <cstdio>

namespace sweepview {

const char* NoticeColumnTitle(NoticeColumn column) {
    switch (column) {
        case NoticeColumn::Time:
            return "时间";
        case NoticeColumn::Code:
            return "代码";
        case NoticeColumn::Name:
            return "名称";
        case NoticeColumn::What:
            return "异动";
        case NoticeColumn::Figure:
            return "数值";
    }
    return "";
}

// Each sample has the shape of what the column shows, so a changed format in CellOf needs a
// matching change here.
const char* NoticeColumnSample(NoticeColumn column) {
    switch (column) {
        case NoticeColumn::Time:
            return "00:00:00";
        case NoticeColumn::Code:
            return "000000";
        case NoticeColumn::Name:
            return "国国国国";
        case NoticeColumn::What:
            return "涨幅超过10.00%";
        case NoticeColumn::Figure:
            return "+10.00%";
    }
    return "";
}

void RadarNotices::Add(const RadarNotice& notice) {
    // In front of every notice of the same or an earlier time: notices come nearly in time
    // order, so the place is found from the newest end.
    auto at = m_notices.begin();
    while (at != m_notices.end() && at->time > notice.time) ++at;
    // With 100500 and 100300 listed, another 100300 goes in at index 1, ahead of its equal.
    // Trimming then takes the oldest from the back, so a notice older than a full list is dropped
    // at once.
    m_notices.insert(at, notice);
    while (m_notices.size() > kMaxNotices) m_notices.pop_back();
}

RadarNotices::Cell RadarNotices::CellOf(const RadarNotice& n, NoticeColumn column) {
    const COLORREF move = n.up ? g_MyUiColor[3] : g_MyUiColor[4];
    // May be null for an unknown stock; code and name are then empty.
    const CStock* stock = g_MyGetStock(n.stockId);
    switch (column) {
        case NoticeColumn::Time: {
            char text[16];
            // Splits hhmmss by decimal places: 93005 gives 9, 30 and 5, shown as 09:30:05.
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", n.time / 10000 % 100, n.time / 100 % 100,
                          n.time % 100);
            return {text, g_MyUiColor[7]};
        }
        case NoticeColumn::Code:
            return {stock ? stock->GetCode() : CString(), g_MyUiColor[14]};
        case NoticeColumn::Name:
            return {stock ? stock->GetName() : CString(), g_MyUiColor[14]};
        case NoticeColumn::What:
            return {n.what, move};
        case NoticeColumn::Figure:
            return {n.figure, move};
    }
    return {CString(), g_MyUiColor[8]};
}

}  // namespace sweepview
