/*
 * Keeps one request body and the latest reply in two fixed heap buffers. ProcSend joins header and
 * body into a frame; ProcRecv overwrites the previous reply, so a reader must take it before the
 * next one arrives.
 */
#include "src/datalink/CommData.h"

#include "platform/core/Process.h"

#include <cstring>

using datalink::kHeadSize;
using datalink::kPacketBufferSize;

CCommData::CCommData() : m_pRecvBuf(new char[kPacketBufferSize]), m_pSendBuf(new char[kPacketBufferSize]) {
    g_MyInitHead(&m_Head);
    std::memset(m_RawHead, 0, sizeof m_RawHead);
}

CCommData::~CCommData() {
    delete[] m_pRecvBuf;
    delete[] m_pSendBuf;
}

void CCommData::ProcRecv(const char* src, LONG len) {
    // An empty reply is valid even with a null src: m_nRecvLen becomes 0 and m_bRecv is still set.
    if (len < 0 || len > kPacketBufferSize || (len > 0 && !src)) {
        OutputDebugString("CCommData: reply longer than the slot's buffer dropped");
        return;
    }
    if (len > 0) std::memcpy(m_pRecvBuf, src, static_cast<size_t>(len));
    m_nRecvLen = static_cast<DWORD>(len);
    m_bRecv = 1;
}

LONG CCommData::ProcSend(char* dst) {
    if (m_bRawHead) {
        datalink::PutLeU32(m_RawHead + datalink::kOffLength, static_cast<uint32_t>(m_nSendLen));
        std::memcpy(dst, m_RawHead, kHeadSize);
    } else {
        // The length is written at each call, so m_nSendLen may change between sends; 100 body
        // bytes give a frame of 120.
        m_Head.dwLength = static_cast<DWORD>(m_nSendLen);
        g_MyHead2Buf(dst, &m_Head);
    }
    if (m_nSendLen <= 0) return kHeadSize;
    // A length beyond the slot's buffer is copied no further than the buffer; the frame's
    // announced length then exceeds what a socket sends, and the socket drops it.
    const LONG copy = m_nSendLen < kPacketBufferSize ? m_nSendLen : kPacketBufferSize;
    std::memcpy(dst + kHeadSize, m_pSendBuf, static_cast<size_t>(copy));
    return kHeadSize + m_nSendLen;
}

void CCommData::SetHead(DWORD dataID, WORD type) {
    m_Head.dwDataID = dataID;
    m_Head.wType = type;
}
