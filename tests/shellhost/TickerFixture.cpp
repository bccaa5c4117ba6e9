#include "TickerFixture.h"

#include "src/datalink/CommData.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/QuoteSession.h"

#include "support/TestSupport.h"

namespace shelltest {

namespace {

// The modules load their images from the program folder when they are constructed, which for
// fixture members is before any SetUp: the images are put there before the first test.
class ModuleImagesEnvironment : public testing::Environment {
public:
    void SetUp() override { testsupport::InstallSkinImages(); }
};

[[maybe_unused]] testing::Environment* const g_images =
    testing::AddGlobalTestEnvironment(new ModuleImagesEnvironment);

}  // namespace

RecordedCanvas::RecordedCanvas() {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(500, 30, 1, 32, nullptr);
    old = dc.SelectObject(&bmp);
    dc.SetRecorder(recorder);
}

RecordedCanvas::~RecordedCanvas() {
    dc.SetRecorder(nullptr);
    dc.SelectObject(old);
}

LRESULT SessionNotifyHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (CClientSocket::HandleNotifyMessage(message, wParam, lParam, &result)) return result;
    return HostWnd::WindowProc(message, wParam, lParam);
}

void TickerFixture::SetUp() {
    ChildViewFixture::SetUp();
    ASSERT_TRUE(MakeView(RECT{0, 0, 400, 200}));
    view->CreateFonts();  // as the terminal's view does when it is created
    ASSERT_TRUE(notify.Make(RECT{0, 0, 10, 10}));
    CClientSocket::m_pChildView = view;
    quotesim::InstallQuoteMessages(server, market);
    ASSERT_TRUE(server.Start());
    CDataSocket& socket = view->m_DataSocket;
    socket.m_hNotifyWnd = notify.m_hWnd;
    socket.m_bFirstLogin = 0;  // no base-data package here
    socket.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
}

void TickerFixture::TearDown() {
    view->m_DataSocket.Close();
    view->m_DataSocket.m_bConnected = 0;
    CClientSocket::m_pChildView = nullptr;
    server.Stop();
    g_MyRemoveStocks();
    ChildViewFixture::TearDown();
}

bool TickerFixture::Connect(uint32_t serverTime) {
    // The session's answers again, with this time (the other answers stay).
    quotesim::InstallQuoteSession(server, market, {.time = serverTime});
    view->m_DataSocket.ConnectSvr();
    return PumpUntil([&] { return view->m_DataSocket.m_bConnected != 0 && g_MyGetStock(1399106) != nullptr; },
                     5000);
}

std::vector<quotesim::ReceivedFrame> TickerFixture::Frames(uint16_t type) const {
    std::vector<quotesim::ReceivedFrame> out;
    for (const quotesim::ReceivedFrame& f : server.Received()) {
        if (f.frame.head.type == type) out.push_back(f);
    }
    return out;
}

CCommData* TickerFixture::Slot(DWORD dataId) {
    return view->m_DataSocket.GetCommDataByID(dataId);
}

bool TickerFixture::WaitReply(DWORD dataId, int timeoutMs) {
    return PumpUntil(
        [&] {
            CCommData* slot = Slot(dataId);
            return slot && slot->m_bRecv;
        },
        timeoutMs);
}

}  // namespace shelltest
