#pragma once
// CCommData: one request/reply slot of a client socket.
//
// A view creates a slot, sets its data id and message type, writes the request body into
// m_pSendBuf (m_nSendLen bytes) and registers it with a socket (CClientSocket::AddCommData),
// which owns it from then on; the socket builds the slot's frame with ProcSend and copies each
// reply into it with ProcRecv. Requests to the precious-metals server use raw-header mode: the
// owner writes a little-endian header into m_RawHead and sets m_bRawHead, and also sets data id
// and type in m_Head, by which the socket finds the slot.
//
// Slots are used on the user-interface thread only.

#include "src/datalink/DataHead.h"

#include "platform/core/WinDef.h"

class CCommData {
public:
    CCommData();
    CCommData(const CCommData&) = delete;
    CCommData& operator=(const CCommData&) = delete;
    virtual ~CCommData();

    // Copies a reply of len bytes into the receive buffer and sets m_bRecv. A length outside
    // 0..kPacketBufferSize is refused (debug trace, nothing changes): the buffer is never
    // written past its end.
    virtual void ProcRecv(const char* src, LONG len);
    // Builds the frame into dst, which holds at least kHeadSize + kPacketBufferSize bytes:
    // the header (m_Head big-endian, or m_RawHead with the body length written little-endian
    // at bytes 10..13), then the body. Returns 20 + m_nSendLen (20 when m_nSendLen <= 0); no
    // more than the slot's buffer is ever copied.
    virtual LONG ProcSend(char* dst);
    // Sets the data id and message type of m_Head.
    virtual void SetHead(DWORD dataID, WORD type);

    tagDataHead m_Head;
    char m_RawHead[datalink::kHeadSize];
    int m_bRawHead = 0;
    char m_bRecv = 0;
    char* m_pRecvBuf;  // kPacketBufferSize bytes, not cleared
    DWORD m_nRecvLen = 0;
    char* m_pSendBuf;  // kPacketBufferSize bytes, not cleared
    LONG m_nSendLen = 0;
};
