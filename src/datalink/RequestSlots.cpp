/*
 * Sends requests and collects replies through a socket's slots, each found by its data id and used
 * again by later requests. PrepareSlot sets the header, SendBody stores the body and queues the
 * id, and TakeReply hands out a slot whose received flag is set.
 */
#include "src/datalink/RequestSlots.h"

#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"

#include "platform/core/Process.h"

#include <cstring>

namespace datalink {

CCommData* PrepareSlot(CClientSocket* socket, DWORD id, WORD type, bool rawHead) {
    if (!socket) return nullptr;
    CCommData* slot = socket->GetCommDataByID(id);
    if (!slot) {
        slot = new CCommData;
        socket->AddCommData(slot);  // deleted and nulled without a connection
        if (!slot) return nullptr;
    }
    slot->SetHead(id, type);
    if (rawHead) {
        // The raw header repeats the id and type in little-endian order and must agree with
        // SetHead.
        slot->m_bRawHead = 1;
        PutLeU16(slot->m_RawHead, kHeadMark);
        PutLeU16(slot->m_RawHead + 2, kHeadMark2);
        PutLeU32(slot->m_RawHead + kOffDataId, id);
        PutLeU16(slot->m_RawHead + kOffType, type);
    }
    return slot;
}

bool SendBody(CClientSocket* socket, CCommData* slot, DWORD id, const char* body, size_t length) {
    if (!socket || !slot) return false;
    // A null body is accepted only with length 0.
    if (length > static_cast<size_t>(kPacketBufferSize) || (length > 0 && !body)) {
        OutputDebugString("request slots: request body larger than a slot refused");
        return false;
    }
    if (length > 0) std::memcpy(slot->m_pSendBuf, body, length);
    // Only the id is queued, so body and length must be in the slot beforehand.
    slot->m_nSendLen = static_cast<LONG>(length);
    socket->Add2SendQueue(id);
    return true;
}

bool SendRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body, bool rawHead) {
    // A null slot needs no test here, as SendBody answers false to it.
    return SendBody(socket, PrepareSlot(socket, id, type, rawHead), id, body);
}

void CancelRequest(CClientSocket* socket, DWORD id, bool rawHead) {
    CCommData* slot = socket ? socket->GetCommDataByID(id) : nullptr;
    if (!slot) return;
    slot->m_Head.wType = 0;
    slot->m_Head.dwLength = 0;
    slot->m_nSendLen = 0;
    // The slot's own flag counts too, so a caller that leaves out rawHead still clears both
    // headers.
    if (rawHead || slot->m_bRawHead) {
        PutLeU16(slot->m_RawHead + kOffType, 0);
        PutLeU32(slot->m_RawHead + kOffLength, 0);
    }
    socket->Add2SendQueue(id);
}

CCommData* TakeReply(CClientSocket* socket, DWORD id) {
    CCommData* slot = socket ? socket->GetCommDataByID(id) : nullptr;
    if (!slot || !slot->m_bRecv) return nullptr;
    slot->m_bRecv = 0;
    return slot;
}

}  // namespace datalink
