// The frame header codec and the request/reply slot.
#include "src/datalink/CommData.h"
#include "src/datalink/DataHead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Going through unsigned char keeps bytes of 0x80 and above, such as 0xD0, equal to the literals
// in the expected vectors even where plain char is signed.
std::vector<unsigned char> Bytes(const char* p, size_t n) {
    return std::vector<unsigned char>(reinterpret_cast<const unsigned char*>(p),
                                      reinterpret_cast<const unsigned char*>(p) + n);
}

TEST(DataHeadTest, BigEndianWireFormRoundTrips) {
    tagDataHead head;
    g_MyInitHead(&head);
    head.dwDataID = 5;
    head.wType = 2000;
    char wire[20];
    EXPECT_EQ(g_MyHead2Buf(wire, &head), 20);
    // High byte first: the two marks set by g_MyInitHead take offsets 0 to 3, the id 4 to 7 and
    // the type 8 to 9, where 2000 is 0x07D0. The length, compress flag and original length fill
    // the other ten bytes and stay zero.
    const std::vector<unsigned char> expected = {0x01, 0x11, 0x40, 0x00, 0, 0, 0, 5, 0x07, 0xD0,
                                                 0,    0,    0,    0,    0, 0, 0, 0, 0,    0};
    EXPECT_EQ(Bytes(wire, 20), expected);

    // 0x1A000 needs more than 16 bits, so a length cut to a WORD would come back as 0xA000. The
    // four different bytes of 0x12345678 reveal any swap in the last field.
    head.dwLength = 0x1A000;
    head.wCompress = 1;
    head.dwOrgLength = 0x12345678;
    g_MyHead2Buf(wire, &head);
    tagDataHead back;
    EXPECT_EQ(g_MyBuf2Head(&back, wire), 20);
    EXPECT_EQ(back.wMark, 0x0111);
    EXPECT_EQ(back.wMark2, 0x4000);
    EXPECT_EQ(back.dwDataID, 5u);
    EXPECT_EQ(back.wType, 2000);
    EXPECT_EQ(back.dwLength, 0x1A000u);
    EXPECT_EQ(back.wCompress, 1);
    EXPECT_EQ(back.dwOrgLength, 0x12345678u);
}

TEST(DataHeadTest, PreciousMetalsLoginHeaderAndLittleEndianFrames) {
    tagGJSDataHead login;
    g_MyGJSInitHead(&login);
    login.wType = 3800;
    login.dwLength = 144;
    char wire[20];
    EXPECT_EQ(g_MyGJSHead2Buf(wire, &login), 20);
    // This header goes out high byte first as well: 3800 is 0x0ED8. The ten bytes compared cover
    // the marks, the id and the type.
    EXPECT_EQ(Bytes(wire, 10), (std::vector<unsigned char>{0x04, 0x43, 0x00, 0x01, 0, 0, 0, 0, 0x0E, 0xD8}));

    tagDataHead le;
    g_MyInitHead(&le);
    le.dwDataID = 0x01020304;
    le.wType = 8888;
    le.dwLength = 21;
    datalink::EncodeLeHead(wire, le);
    // Same field offsets as the big-endian form, but each field goes low byte first: 8888 is
    // 0x22B8 and becomes B8 22.
    EXPECT_EQ(Bytes(wire, 14),
              (std::vector<unsigned char>{0x11, 0x01, 0x00, 0x40, 4, 3, 2, 1, 0xB8, 0x22, 21, 0, 0, 0}));
    const tagDataHead back = datalink::DecodeLeHead(wire);
    EXPECT_EQ(back.dwDataID, 0x01020304u);
    EXPECT_EQ(back.wType, 8888);
    EXPECT_EQ(back.dwLength, 21u);
}

TEST(CommDataTest, FramesFromHeaderAndRawHeader) {
    CCommData slot;
    slot.SetHead(77, 2004);
    // ProcSend writes header and body into the caller's buffer, so it has room for the largest
    // body; both slots below reuse it.
    std::vector<char> frame(datalink::kHeadSize + datalink::kPacketBufferSize);
    // An empty body makes a bare header.
    EXPECT_EQ(slot.ProcSend(frame.data()), 20);
    tagDataHead head;
    g_MyBuf2Head(&head, frame.data());
    EXPECT_EQ(head.dwDataID, 77u);
    EXPECT_EQ(head.dwLength, 0u);

    slot.m_nSendLen = 3;
    std::memcpy(slot.m_pSendBuf, "abc", 3);
    EXPECT_EQ(slot.ProcSend(frame.data()), 23);
    EXPECT_EQ(std::string(frame.data() + 20, 3), "abc");

    // Raw-header mode: the owner's little-endian header with the body length put in by ProcSend.
    CCommData raw;
    raw.m_bRawHead = 1;
    datalink::PutLeU16(raw.m_RawHead, 0x0111);
    datalink::PutLeU16(raw.m_RawHead + 2, 0x4000);
    datalink::PutLeU32(raw.m_RawHead + 4, 9);
    datalink::PutLeU16(raw.m_RawHead + 8, 2003);
    // The header above leaves offset 10 unset. ProcSend writes 21 there as 15 00 00 00 and returns
    // 20 + 21 = 41.
    raw.m_nSendLen = 21;
    EXPECT_EQ(raw.ProcSend(frame.data()), 41);
    EXPECT_EQ(Bytes(frame.data() + 10, 4), (std::vector<unsigned char>{0x15, 0, 0, 0}));
    EXPECT_EQ(datalink::LeU16(frame.data() + 8), 2003);
}

TEST(CommDataTest, RepliesAreCopiedWithinTheBuffer) {
    CCommData slot;
    slot.ProcRecv(nullptr, 0);
    EXPECT_EQ(slot.m_bRecv, 1);  // an empty reply is a reply too
    EXPECT_EQ(slot.m_nRecvLen, 0u);

    slot.m_bRecv = 0;
    // A reply of exactly the buffer size is still accepted: the limit is inclusive.
    std::string big(datalink::kPacketBufferSize, 'x');
    slot.ProcRecv(big.data(), static_cast<LONG>(big.size()));
    EXPECT_EQ(slot.m_nRecvLen, static_cast<DWORD>(datalink::kPacketBufferSize));

    // One byte more than the buffer holds is refused and changes nothing.
    slot.m_bRecv = 0;
    // The different letter would expose a partial copy, and the length must still be that of the
    // reply before.
    std::string bigger(datalink::kPacketBufferSize + 1, 'y');
    slot.ProcRecv(bigger.data(), static_cast<LONG>(bigger.size()));
    EXPECT_EQ(slot.m_bRecv, 0);
    EXPECT_EQ(slot.m_nRecvLen, static_cast<DWORD>(datalink::kPacketBufferSize));
    EXPECT_EQ(slot.m_pRecvBuf[0], 'x');
}

}  // namespace
