#include "src/intradaychart/RequestSlots.h"

#include "src/datalink/ClientSocket.h"
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"

#include <algorithm>
#include <cstring>

namespace intraday {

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
        slot->m_bRawHead = 1;
        datalink::PutLeU16(slot->m_RawHead, datalink::kHeadMark);
        datalink::PutLeU16(slot->m_RawHead + 2, datalink::kHeadMark2);
        datalink::PutLeU32(slot->m_RawHead + datalink::kOffDataId, id);
        datalink::PutLeU16(slot->m_RawHead + datalink::kOffType, type);
    }
    return slot;
}

bool SendRequest(CClientSocket* socket, DWORD id, WORD type, const std::string& body, bool rawHead) {
    CCommData* slot = PrepareSlot(socket, id, type, rawHead);
    if (!slot) return false;
    std::memcpy(slot->m_pSendBuf, body.data(), body.size());
    slot->m_nSendLen = static_cast<LONG>(body.size());
    socket->Add2SendQueue(id);
    return true;
}

void CancelRequest(CClientSocket* socket, DWORD id, bool rawHead) {
    CCommData* slot = socket ? socket->GetCommDataByID(id) : nullptr;
    if (!slot) return;
    slot->m_Head.wType = 0;
    slot->m_Head.dwLength = 0;
    slot->m_nSendLen = 0;
    if (rawHead) {
        datalink::PutLeU16(slot->m_RawHead + datalink::kOffType, 0);
        datalink::PutLeU32(slot->m_RawHead + datalink::kOffLength, 0);
    }
    socket->Add2SendQueue(id);
}

CCommData* TakeReply(CClientSocket* socket, DWORD id) {
    CCommData* slot = socket ? socket->GetCommDataByID(id) : nullptr;
    if (!slot || !slot->m_bRecv) return nullptr;
    slot->m_bRecv = 0;
    return slot;
}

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
