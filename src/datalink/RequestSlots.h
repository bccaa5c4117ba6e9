#pragma once
// Request slots on a quote connection, as every view uses them: one slot per data id, made and
// registered on the first request; a request writes its body and queues the id; a cancel sets
// the message type and length to 0 and queues it again; a reply is taken by testing and
// clearing the slot's received flag.

#include "platform/core/WinDef.h"

#include <cstddef>
#include <string>

class CClientSocket;
class CCommData;

namespace datalink {

// The slot of id, made when there is none, its header set to type (and, for a connection that
// frames with raw headers, its raw header copy). Null without a connection.
CCommData* PrepareSlot(CClientSocket* socket, DWORD id, WORD type, bool rawHead = false);
// Writes the body into the slot and queues the id. A body larger than a slot is refused whole
// (debug trace, nothing queued): a cut request would ask for something else.
bool SendBody(CClientSocket* socket, CCommData* slot, DWORD id, const char* body, size_t length);
inline bool SendBody(CClientSocket* socket, CCommData* slot, DWORD id, const std::string& body) {
    return SendBody(socket, slot, id, body.data(), body.size());
}
// PrepareSlot, then SendBody; false when there is no slot or the body was refused.
bool SendRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body, bool rawHead = false);
// Cancels the slot's standing request (in the raw header too when the slot frames with one);
// nothing when the connection holds no such slot.
void CancelRequest(CClientSocket* socket, DWORD id, bool rawHead = false);
// The slot when it holds a reply (its received flag is cleared), else null.
CCommData* TakeReply(CClientSocket* socket, DWORD id);

}  // namespace datalink
