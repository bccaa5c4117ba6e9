#include "SpotFixture.h"

#include "src/appstate/GlobalState.h"
#include "src/datalink/CommData.h"
#include "src/datalink/GJSDataSocket.h"
#include "src/stockdb/StockTable.h"

#include "tools/quotesim/Catalogue.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include "platform/core/ByteReader.h"

namespace spottest {

using quotesim::BodyWriter;
using quotesim::ByteOrder;

std::string ReplyBody(const Reply& r) {
    BodyWriter w(ByteOrder::Big);
    w.I32(r.stock).U16(0).I32(r.date).F32(r.base).U32(1).U32(2).U32(3);
    w.U16(static_cast<uint16_t>(r.code)).U16(0).U8(r.continued).U16(static_cast<uint16_t>(r.first));
    w.U16(static_cast<uint16_t>(static_cast<int>(r.prices.size()) + r.extraCount));
    for (float p : r.prices) w.F32(p);
    return w.Take();
}

std::string InSlot(const std::string& body, int64_t bodyLength) {
    BodyWriter w(ByteOrder::Little);
    w.U16(0x0443).U16(0x0001).U32(7).U16(spotintraday::kGjsMinuteType);
    w.U32(static_cast<uint32_t>(bodyLength < 0 ? static_cast<int64_t>(body.size()) : bodyLength));
    w.U16(0).U32(0);
    return w.Take() + body;
}

void InstallScheme() {
    for (int i = 0; i < 64; ++i)
        g_MyUiColor[i] = RGB((i * 4 + 3) & 0xFF, (255 - i * 3) & 0xFF, (i * 7) & 0xFF);
    const std::pair<int, COLORREF> named[] = {
        {0, RGB(0, 0, 0)},   {1, RGB(255, 60, 60)},    {2, RGB(0, 200, 200)},  {3, RGB(255, 60, 60)},
        {4, RGB(0, 220, 0)}, {5, RGB(230, 230, 230)},  {6, RGB(150, 0, 0)},    {10, RGB(192, 192, 192)},
        {11, RGB(0, 0, 96)}, {23, RGB(255, 255, 255)}, {24, RGB(255, 255, 0)}, {25, RGB(255, 0, 255)},
    };
    for (const auto& [index, colour] : named) g_MyUiColor[index] = colour;
}

RequestFields Decode(const std::string& body) {
    platform::ByteReader r(body, platform::ByteOrder::Big);
    RequestFields f;
    r.I32(f.stock);
    r.I16(f.word);
    r.I32(f.date);
    r.I16(f.index);
    return f;
}

void SpotFixture::SetUp() {
    TickerFixture::SetUp();
    ASSERT_TRUE(Connect());
    CModule::m_pChildView = view;
    InstallScheme();
}

void SpotFixture::TearDown() {
    chart.reset();
    view->m_GJSDataSocket.DisConnectImpl();
    metals.Stop();
    CModule::m_pChildView = nullptr;
    TickerFixture::TearDown();
}

void SpotFixture::Open(bool answers) {
    if (answers)
        quotesim::InstallPreciousMetalsMessages(metals, market);
    else
        quotesim::InstallPreciousMetalsSession(metals);
    ASSERT_TRUE(metals.Start());
    CGJSDataSocket& s = view->m_GJSDataSocket;
    s.m_hNotifyWnd = notify.m_hWnd;
    s.SetAddress("127.0.0.1", static_cast<short>(metals.Port()));
    s.ConnectSvr();
    ASSERT_TRUE(PumpUntil([&] { return s.m_bConnected == 1 && g_MyGetStock(kContract) != nullptr; }, 5000));
}

void SpotFixture::MakeChart() {
    chart = std::make_unique<COLQuotesModuleG>();
    chart->m_pOwner = view;
    chart->Size(CRect(0, 0, 800, 480));
    chart->SetStockID(kContract);
}

void SpotFixture::Deliver(int dataId, const std::string& frame) {
    CCommData* slot = view->m_GJSDataSocket.GetCommDataByID(static_cast<DWORD>(dataId));
    ASSERT_NE(slot, nullptr) << "no slot for " << dataId;
    slot->ProcRecv(frame.data(), static_cast<LONG>(frame.size()));
    chart->ProcData(1);
}

std::vector<std::string> SpotFixture::RequestsNow(int dataId) const {
    std::vector<std::string> out;
    for (const quotesim::ReceivedFrame& f : metals.Received())
        if (f.frame.head.type == spotintraday::kGjsMinuteType &&
            f.frame.head.dataId == static_cast<uint32_t>(dataId))
            out.push_back(f.frame.body);
    return out;
}

std::vector<std::string> SpotFixture::Requests(int dataId, size_t count) {
    PumpUntil([&] { return RequestsNow(dataId).size() >= count; }, 3000);
    return RequestsNow(dataId);
}

std::vector<float> SpotFixture::DayPrices(int32_t date) {
    std::lock_guard<std::mutex> lock(market.Mutex());
    return quotesim::MetalsDayPrices(*market.FindMetals(kContract), date);
}

}  // namespace spottest
