#include "src/intradaychart/RequestSlots.h"

#include "src/datalink/DataHead.h"

#include <algorithm>
#include <cstring>

namespace intraday {

std::unique_ptr<tagHISMINUTE> MakePastDay(const MinuteReplyHead& head, const std::vector<Minute>& records,
                                          int first, int end) {
    auto day = std::make_unique<tagHISMINUTE>();
    std::memset(day.get(), 0, sizeof(tagHISMINUTE));
    day->fPreClose = head.dayValues[0];
    day->fOpen = head.dayValues[1];
    day->fHigh = head.dayValues[2];
    day->fLow = head.dayValues[3];
    day->fVolBase = head.dayValues[4];
    day->nFirst = static_cast<int16_t>(first);
    day->nEnd = static_cast<int16_t>(end);
    day->lDate = head.date;
    for (int p = first; p < end && p < kDayMinutesMax; ++p)
        day->minutes[p] = records[static_cast<size_t>(p - first)];
    return day;
}

void TakeLiveMinutes(const MinuteReplyHead& head, const std::vector<Minute>& records, Minute* minutes,
                     int room, float* dayValues, short& received, int& newRequest, int& first, int& end) {
    std::copy(std::begin(head.dayValues), std::end(head.dayValues), dayValues);
    if (head.update == 0 || newRequest) {
        received = 0;
        newRequest = 0;
    }
    first = std::clamp<int>(head.first, 0, room);
    end = std::min<int>(first + head.count, room);
    for (int p = first; p < end; ++p) minutes[p] = records[static_cast<size_t>(p - first)];
    received = static_cast<short>(end);
}

}  // namespace intraday
