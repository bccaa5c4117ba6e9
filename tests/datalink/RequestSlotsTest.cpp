// The request slots every view sends through, end to end against the simulator.
#include "QuoteFixture.h"

#include "src/appstate/ControlId.h"
#include "src/datalink/DataHead.h"
#include "src/datalink/RequestSlots.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using linktest::Pump;
using linktest::PumpFor;

// The message type these tests send through their slots; the first test installs an echo for it on
// the server.
constexpr WORD kSlotViewType = 5002;

class RequestSlotsTest : public linktest::QuoteFixture {};

// Follows one slot through its life: request, reply, taking the reply, reuse under the same id,
// and cancel. The server's answer carries the request's dataId, which is how the reply gets to the
// slot with that id.
TEST_F(RequestSlotsTest, RequestCancelAndReplyGoThroughOneSlot) {
    server.OnMessage(kSlotViewType, [](quotesim::Session& s, const quotesim::Frame& f) {
        s.SendRaw(linktest::QuoteFrame(kSlotViewType, f.head.dataId, "reply to " + f.body));
    });
    Start();
    // Without a connection there is no slot and nothing is sent.
    EXPECT_EQ(datalink::PrepareSlot(nullptr, 1, kSlotViewType), nullptr);
    EXPECT_FALSE(datalink::SendRequest(socket.get(), g_MyGetControlID(), kSlotViewType, "early"));
    ASSERT_TRUE(LogIn());

    const DWORD id = g_MyGetControlID();
    ASSERT_TRUE(datalink::SendRequest(socket.get(), id, kSlotViewType, "first"));
    ASSERT_TRUE(WaitForType(kSlotViewType));
    // The server having the request does not mean that its answer is back, so this waits
    // separately until the slot is marked as received.
    ASSERT_TRUE(Pump([&] {
        const CCommData* held = socket->GetCommDataByID(id);
        return held && held->m_bRecv;
    }));
    CCommData* slot = datalink::TakeReply(socket.get(), id);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(std::string(slot->m_pRecvBuf, slot->m_nRecvLen), "reply to first");
    EXPECT_EQ(datalink::TakeReply(socket.get(), id), nullptr);  // taken once

    // A second request reuses the slot.
    ASSERT_TRUE(datalink::SendRequest(socket.get(), id, kSlotViewType, "second"));
    EXPECT_EQ(socket->GetCommDataByID(id), slot);
    ASSERT_TRUE(WaitForType(kSlotViewType, 2));
    EXPECT_EQ(Received(kSlotViewType)[1].body, "second");

    datalink::CancelRequest(socket.get(), id);
    // A cancel reaches the server as a frame of type 0 with the id of the request it withdraws.
    ASSERT_TRUE(WaitForType(0));
    EXPECT_EQ(Received(0)[0].head.dataId, id);
    datalink::CancelRequest(socket.get(), g_MyGetControlID());  // no such slot: nothing
    // Gives a wrongly sent second cancel time to arrive before the count is checked.
    PumpFor(50);
    EXPECT_EQ(Received(0).size(), 1u);
}

TEST_F(RequestSlotsTest, ABodyLargerThanASlotIsRefusedWhole) {
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD id = g_MyGetControlID();
    CCommData* slot = datalink::PrepareSlot(socket.get(), id, kSlotViewType);
    ASSERT_NE(slot, nullptr);
    // One byte more than the packet buffer holds, the smallest body that must be refused.
    const std::string tooLong(static_cast<size_t>(datalink::kPacketBufferSize) + 1, 'x');
    EXPECT_FALSE(datalink::SendBody(socket.get(), slot, id, tooLong));
    // Length 0 and an empty queue show that the body was not cut to fit and sent in part.
    EXPECT_EQ(slot->m_nSendLen, 0);
    EXPECT_TRUE(socket->m_arrSendQueue.IsEmpty());
}

TEST_F(RequestSlotsTest, ARawHeadSlotCancelsInItsRawHeadToo) {
    Start();
    ASSERT_TRUE(LogIn());
    const DWORD id = g_MyGetControlID();
    // The last argument asks for a raw head, whose type and id are read back below as
    // little-endian values at fixed offsets.
    CCommData* slot = datalink::PrepareSlot(socket.get(), id, kSlotViewType, true);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(datalink::LeU16(slot->m_RawHead + datalink::kOffType), kSlotViewType);
    EXPECT_EQ(datalink::LeU32(slot->m_RawHead + datalink::kOffDataId), id);
    datalink::CancelRequest(socket.get(), id);  // the slot knows it frames with a raw head
    // The cancel clears the type in the raw head and in the ordinary head, and leaves no body to
    // send.
    EXPECT_EQ(datalink::LeU16(slot->m_RawHead + datalink::kOffType), 0);
    EXPECT_EQ(slot->m_Head.wType, 0);
    EXPECT_EQ(slot->m_nSendLen, 0);
}

}  // namespace
