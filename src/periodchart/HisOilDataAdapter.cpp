#include "src/periodchart/HisOilDataAdapter.h"

#include "src/basekit/DateUtil.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace periodchart;

namespace {

// A time as the chart's key: "Ymd" for the day-based codes, "ymdHi" for the minute codes.
int KeyOf(uint32_t time, bool minute) {
    const int32_t t = static_cast<int32_t>(time);
    const std::string text = util::GetDate(minute ? "ymdHi" : "Ymd", &t);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

bool DayBased(short kind) {
    return kind >= 1 && kind <= 5;
}

}  // namespace

void CHisOilDataAdapter::Reset() {
    m_nReceived = 0;
    m_nTotal = 0;
    m_nExtra = 0;
    m_nKind = 1;
    m_lLastTime = 0;
}

bool CHisOilDataAdapter::NextOffset(short& offset) const {
    if (m_nTotal > 0 && m_nReceived >= m_nTotal) return false;
    offset = static_cast<short>(std::clamp(m_nReceived, 0, 32767));
    return true;
}

bool CHisOilDataAdapter::Adapt(const GjsPeriodAnswer& head, const std::vector<GjsPeriodRecord>& records,
                               KlineDataAck& ack, std::vector<KLineDayData>& bars) {
    if (head.total < 0 || head.count < 0 || static_cast<size_t>(head.count) != records.size()) return false;
    const bool minute = IsDataTypeMin(head.code);
    ack.lStockID = head.stockId;
    ack.nCode = head.code;
    ack.nCount = head.count;
    m_nTotal = head.total;
    ack.nTotal = head.total + (DayBased(m_nKind) ? m_nExtra : 0);
    m_nKind = static_cast<short>(GjsCodeIndex(head.code));
    int start = 0;
    if (!minute) {
        start = head.total - m_nReceived - head.count;
        m_nReceived += head.count;
    } else {
        m_nExtra = 0;
        start = head.total - head.count;
    }
    ack.nStart = static_cast<short>(std::clamp(start, -1, 32767));
    const int length = GjsCodeSeconds(head.code);
    bars.clear();
    bars.reserve(records.size());
    for (const GjsPeriodRecord& rec : records) {
        KLineDayData b;
        b.lKey = KeyOf(rec.time, minute);
        b.fOpen = rec.open;
        b.fHigh = rec.high;
        b.fLow = rec.low;
        b.fClose = rec.close;
        b.fAmount = rec.amount;
        b.fVolume = rec.volume;
        bars.push_back(b);
        // Pages arrive newest first: an older page never moves the newest time back.
        m_lLastTime = std::max<int64_t>(m_lLastTime, static_cast<int64_t>(rec.time) - length);
    }
    return true;
}

bool CHisOilDataAdapter::LiveBar(const GjsLatestQuote& quote, KlineDataAck& ack, KLineDayData& bar) {
    if (m_lLastTime == 0 || static_cast<int64_t>(quote.time) <= m_lLastTime) return false;
    m_nExtra = 1;
    ack.lStockID = quote.stockId;
    ack.nCode = m_nKind;
    ack.nTotal = m_nTotal + 1;
    ack.nStart = static_cast<short>(std::clamp(m_nTotal, 0, 32767));
    ack.nCount = 1;
    bar.lKey = KeyOf(quote.time, !DayBased(m_nKind));
    bar.fOpen = quote.open;
    bar.fHigh = quote.high;
    bar.fLow = quote.low;
    bar.fClose = quote.last;
    bar.fVolume = quote.volume;
    bar.fAmount = quote.amount;
    m_lLastTime = quote.time;
    return true;
}
