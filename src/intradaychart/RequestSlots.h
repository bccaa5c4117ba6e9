#pragma once
// The request slots of the intraday chart and its overlays on a quote connection: one slot per
// data id, made and registered on the first request; a request writes its body and queues the
// id; a cancel sets the message type and length to 0 and queues it again; a reply is taken by
// testing and clearing the slot's received flag.

#include "src/intradaychart/MinuteData.h"
#include "src/intradaychart/MinuteWire.h"

#include "platform/core/WinDef.h"

#include <memory>
#include <string>
#include <vector>

class CClientSocket;
class CCommData;

namespace intraday {

// The slot of id, made when there is none, its header set to type (and, for the
// precious-metals connection, its raw header copy). Null without a connection.
CCommData* PrepareSlot(CClientSocket* socket, DWORD id, WORD type, bool rawHead = false);
// Writes the body into the slot and queues it; false when there is no slot.
bool SendRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body, bool rawHead = false);
// Cancels the slot's standing request; nothing when the connection holds no such slot.
void CancelRequest(CClientSocket* socket, DWORD id, bool rawHead = false);
// The slot when it holds a reply (its received flag is cleared), else null.
CCommData* TakeReply(CClientSocket* socket, DWORD id);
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
