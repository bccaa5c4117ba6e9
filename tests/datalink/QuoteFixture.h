#pragma once
// A quote session against the simulator's quote server on loopback, logged in by LogIn().

#include "SessionTestSupport.h"

#include "src/datalink/DataSocket.h"
#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace linktest {

// A frame as the quote server writes it.
inline std::string QuoteFrame(uint16_t type, uint32_t dataId, std::string_view body, uint16_t compress = 0,
                              uint32_t orgLength = 0) {
    quotesim::FrameHeader head;
    head.type = type;
    head.dataId = dataId;
    head.compress = compress;
    head.orgLength = orgLength;
    return quotesim::EncodeFrame(head, body, quotesim::ByteOrder::Big);
}

class QuoteFixture : public ::testing::Test {
protected:
    // Starts the server with the session's answers and makes the socket (not connected).
    void Start(quotesim::QuoteSessionOptions options = {}) {
        quotesim::InstallQuoteSession(server, market, std::move(options));
        ASSERT_TRUE(server.Start());
        socket = std::make_unique<CDataSocket>();
        socket->m_hNotifyWnd = env.notify.hwnd();
        socket->m_bFirstLogin = 0;  // the base-data package has tests of its own
        socket->SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    }

    // Connects and waits until the code list is complete (the views are asked for requests).
    bool LogIn() {
        const int before = env.view.requestData;
        socket->ConnectSvr();
        return Pump([&] { return env.view.requestData > before; });
    }

    // Registers a view slot with a request body and queues it.
    CCommData* Request(DWORD id, WORD type, std::string_view body = {}) {
        auto* slot = new CCommData;
        slot->SetHead(id, type);
        if (!body.empty()) std::memcpy(slot->m_pSendBuf, body.data(), body.size());
        slot->m_nSendLen = static_cast<LONG>(body.size());
        socket->AddCommData(slot);
        if (slot) socket->Add2SendQueue(id);
        return slot;
    }

    // The frames of one type the server has received, in order.
    std::vector<quotesim::Frame> Received(uint16_t type) const {
        std::vector<quotesim::Frame> out;
        for (const auto& r : server.Received())
            if (r.frame.head.type == type) out.push_back(r.frame);
        return out;
    }

    bool WaitForType(uint16_t type, size_t count = 1) {
        return Pump([&] { return Received(type).size() >= count; });
    }

    SessionEnvironment env;
    quotesim::Market market{1, 720};
    quotesim::FrameServer server;
    std::unique_ptr<CDataSocket> socket;
};

}  // namespace linktest
