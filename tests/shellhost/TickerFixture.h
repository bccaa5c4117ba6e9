#pragma once
// A child view whose quote session is logged in to the simulator's quote server (with the
// simulator's whole catalogue, field values and standing requests among it), for the index
// ticker and the bars that host it.

#include "ChildViewFixture.h"

#include "src/datalink/ClientSocket.h"

#include "platform/gdi/Dc.h"
#include "platform/gdi/DcRecorder.h"
#include "platform/gdi/GdiClasses.h"

#include "tools/quotesim/FrameServer.h"
#include "tools/quotesim/Market.h"

#include <memory>
#include <string>
#include <vector>

class CCommData;

namespace shelltest {

// A 500 x 30 memory context whose drawing is recorded.
class RecordedCanvas {
public:
    RecordedCanvas();
    ~RecordedCanvas();
    RecordedCanvas(const RecordedCanvas&) = delete;
    RecordedCanvas& operator=(const RecordedCanvas&) = delete;
    std::vector<platform::DrawCall> Texts() const { return recorder->CallsOf(platform::DrawKind::Text); }

    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    std::shared_ptr<platform::DcRecorder> recorder = std::make_shared<platform::DcRecorder>();
};

// The main frame's part for the sessions: it serves their blocking messages 2589-2593.
class SessionNotifyHost : public HostWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class TickerFixture : public ChildViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Connects and logs in; true once the code list has arrived.
    bool Connect(uint32_t serverTime = 93000);
    // The frames of a type the server received, in order.
    std::vector<quotesim::ReceivedFrame> Frames(uint16_t type) const;
    // Waits until the slot with that data id holds a reply.
    bool WaitReply(DWORD dataId, int timeoutMs = 3000);
    CCommData* Slot(DWORD dataId);

    SessionNotifyHost notify;
    quotesim::Market market{5, 60};
    quotesim::FrameServer server;
};

}  // namespace shelltest
