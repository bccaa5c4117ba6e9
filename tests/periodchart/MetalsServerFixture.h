#pragma once
// A child view logged in to the simulator's quote server whose precious-metals session talks to
// the simulator's precious-metals server, for the K-line controllers' precious-metals tests. A
// test installs its answers, then StartMetals; the system date is restored afterwards.
#include "TickerFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/panelbase/Module.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace metalstest {

class MetalsServerFixture : public shelltest::TickerFixture {
protected:
    void SetUp() override {
        TickerFixture::SetUp();
        ASSERT_TRUE(Connect());
        savedDate = g_MySystemDate;
        CModule::m_pChildView = view;
        quotesim::InstallPreciousMetalsMessages(metals, market);
    }
    void TearDown() override {
        view->onProcData = nullptr;
        view->m_GJSDataSocket.DisConnectImpl();
        metals.Stop();
        CModule::m_pChildView = nullptr;
        g_MySystemDate = savedDate;
        TickerFixture::TearDown();
    }
    // Starts the server with the answers installed so far and connects to it.
    void StartMetals(LONG stock) {
        ASSERT_TRUE(metals.Start());
        ConnectMetals(stock);
    }
    // Connects the precious-metals session; done once the code list holds the stock.
    void ConnectMetals(LONG stock) {
        CGJSDataSocket& s = view->m_GJSDataSocket;
        s.m_hNotifyWnd = notify.m_hWnd;
        s.SetAddress("127.0.0.1", static_cast<short>(metals.Port()));
        s.ConnectSvr();
        ASSERT_TRUE(PumpUntil([&] { return s.m_bConnected == 1 && g_MyGetStock(stock) != nullptr; }, 30000));
    }
    // The frames of a type the server received, in order.
    std::vector<quotesim::Frame> FramesOf(uint16_t type) const {
        std::vector<quotesim::Frame> out;
        for (const quotesim::ReceivedFrame& f : metals.Received())
            if (f.frame.head.type == type) out.push_back(f.frame);
        return out;
    }
    // Waits until the slot with that data id on the precious-metals session holds a reply.
    bool WaitSlot(DWORD id, int timeoutMs = 30000) {
        return PumpUntil(
            [&] {
                CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(id);
                return slot && slot->m_bRecv;
            },
            timeoutMs);
    }

    quotesim::FrameServer metals{quotesim::FrameFlavor::PreciousMetals};
    LONG savedDate = 0;
};

}  // namespace metalstest
