/*
 * Builds and takes down the surroundings of the ranking tests and makes the bytes of simulated
 * replies. UiFixture sets up the headless display, the host window and the child view, in that
 * order; ServerFixture adds a local simulator and waits until the child view's socket is connected
 * and head_id is positive. The tests share globals such as g_MyChildView, head_id and
 * data_id_to_hwnd, which SetUp sets afresh. ReplyBody strings RecordBytes results behind a reply
 * head.
 */
#include "RankingFixture.h"

#include "support/TestSupport.h"
#include "src/appstate/GlobalState.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/StockTable.h"
#include "tools/quotesim/Frame.h"
#include "tools/quotesim/PreciousMetals.h"
#include "tools/quotesim/PreciousRanking.h"

#include "platform/afx/WindowDc.h"
#include "platform/core/Thread.h"
#include "platform/display/Headless.h"
#include "platform/user/Input.h"
#include "platform/user/MessageLoop.h"
#include "platform/user/Window.h"

#include <cstring>
#include <filesystem>

namespace ranktest {

namespace hl = platform::display::headless;

bool Host::Make(const RECT& rc) {
    return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                    rc.bottom - rc.top, nullptr, nullptr) != FALSE;
}

BOOL Host::OnEraseBkgnd(CDC* dc) {
    CRect rc;
    GetClientRect(&rc);
    dc->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
}

void Host::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(255, 255, 255));
}

void UiFixture::SetUp() {
    platform::display::InstallHeadless();
    ASSERT_TRUE(appstate::InitExePath());
    g_MyUiColor[6] = RGB(255, 0, 0);
    // The pointer is parked outside the host, which covers 100 to 1300 by 100 to 600, so no test
    // starts with it over that window.
    hl::MouseMove(POINT{1900, 1060});
    head_id = -1;
    data_id_to_hwnd.clear();
    ASSERT_TRUE(host.Make(RECT{100, 100, 1300, 600}));
    child = new RecordingChildView;
    g_MyChildView = child;
    child->CreateFonts();
}

void UiFixture::TearDown() {
    // The windows go before the child view, so nothing they do while closing meets a deleted child
    // or a null g_MyChildView.
    hl::DestroyThreadWindows();
    delete child;
    child = nullptr;
    g_MyChildView = nullptr;
    data_id_to_hwnd.clear();
    pricegrid::SetMainQuotePageCalls({});
}

void UiFixture::Drain() {
    hl::PumpPending(500);
}

bool UiFixture::PumpUntil(const std::function<bool()>& pred, int timeoutMs) {
    return hl::PumpUntil(pred, timeoutMs);
}

void UiFixture::AddContract(int32_t id, const char* name, float prevClose) {
    stockdb::ApplyCodeListRecord(id, name, static_cast<int>(std::strlen(name)), prevClose);
}

void ServerFixture::SetUp() {
    UiFixture::SetUp();
    quotesim::InstallPreciousMetalsSession(server);
    quotesim::InstallPreciousRanking(server, market);
    ASSERT_TRUE(server.Start());
    CGJSDataSocket& s = child->m_GJSDataSocket;
    s.m_hNotifyWnd = notify.hwnd();
    s.SetAddress("127.0.0.1", static_cast<short>(server.Port()));
    s.ConnectSvr();
    ASSERT_TRUE(PumpUntil([&] { return s.m_bConnected == 1 && head_id > 0; }, 5000));
}

void ServerFixture::TearDown() {
    // The socket belongs to the child view, which the base TearDown deletes, so it must be
    // disconnected before that.
    child->m_GJSDataSocket.DisConnectImpl();
    server.Stop();
    UiFixture::TearDown();
}

std::vector<quotesim::Frame> ServerFixture::RankRequests() const {
    std::vector<quotesim::Frame> out;
    for (const quotesim::ReceivedFrame& r : server.Received())
        if (r.frame.head.type == pricegrid::kRankMessageType) out.push_back(r.frame);
    return out;
}

std::string RecordBytes(const Rec& r) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Little);
    w.I32(r.id).U32(0).FixedText(r.code, 12).FixedText(r.name, 16);
    // Only 27 of the 31 values are listed and the last four become 0, which keeps the record at 4
    // + 4 + 12 + 16 + 31 * 4 = 160 bytes.
    const float f[31] = {r.prev,  r.curVol, r.oi,  r.settle, 0, r.open, r.high, r.low,    r.last,
                         r.total, r.amount, r.bid, 0,        0, 0,      0,      r.bidVol, 0,
                         0,       0,        0,     r.ask,    0, 0,      0,      0,        r.askVol};
    for (float v : f) w.F32(v);
    return w.Take();
}

std::string ReplyBody(uint16_t market, uint16_t first, uint16_t total, const std::vector<Rec>& records) {
    quotesim::BodyWriter w(quotesim::ByteOrder::Little);
    // The count comes from records, but first and total are the caller's, so one part of a longer
    // list can be built. The head is 24 bytes; two records make 24 + 320 = 344.
    w.U16(market).U32(804).U16(first).U16(static_cast<uint16_t>(records.size()));
    w.Bytes(std::string(11, '\0')).U16(total).U8(0);
    for (const Rec& r : records) w.Bytes(RecordBytes(r));
    return w.Take();
}

std::string PngFolder() {
    return testsupport::PictureFolder().string();
}

}  // namespace ranktest
