#pragma once
// What the intraday chart and its overlays make of the replies in their request slots.

#include "src/datalink/RequestSlots.h"
#include "src/intradaychart/MinuteData.h"
#include "src/intradaychart/MinuteWire.h"

#include "platform/core/WinDef.h"

#include <memory>
#include <string>
#include <vector>

namespace intraday {

// The connection's request slots (see src/datalink/RequestSlots.h).
using datalink::CancelRequest;
using datalink::PrepareSlot;
using datalink::SendRequest;
using datalink::TakeReply;

// A past day from a reply: its day values, date and the records of positions first to end - 1.
std::unique_ptr<tagHISMINUTE> MakePastDay(const MinuteReplyHead& head, const std::vector<Minute>& records,
                                          int first, int end);

// What a live reply changes in a day held in `room` minutes: the day values, and the records
// put from max(first, 0) on. Update flag 0, or the first reply after a request (newRequest,
// cleared here), replaces the day; any other extends it. Sets the received count and gives the
// positions written.
void TakeLiveMinutes(const MinuteReplyHead& head, const std::vector<Minute>& records, Minute* minutes,
                     int room, float* dayValues, short& received, int& newRequest, int& first, int& end);

}  // namespace intraday
