// The precious-metals server's replies of one trading day as the spot intraday chart and its
// tick list read them: the day's minute prices (3806) and a past day's ticks (3812), each a whole
// frame held in a slot (header, then body). An accepted reply's prices or ticks lie inside the
// body the header announces, which lies inside what arrived.
//
// Input: byte 0 bit 0 chooses the ticks (set) or the minute prices, the rest the frame.

#include "tests/fuzz/FuzzSupport.h"

#include "src/spotintraday/GjsMinuteWire.h"
#include "src/spotintraday/GjsTickWire.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/MetalsDayMinutes.h"
#include "tools/quotesim/MetalsMinutes.h"
#include "tools/quotesim/PreciousMetals.h"

#include <bit>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const char* frame = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    const char* body = nullptr;
    size_t bodyLength = 0;
    const bool framed = spotintraday::GjsFrameBody(frame, length, body, bodyLength);
    if (framed)
        fuzz::Require(body >= frame && body + bodyLength <= frame + length, "a frame's body lies inside it");
    if (data[0] & 1) {
        spotintraday::GjsTickReply reply;
        if (!spotintraday::ReadGjsTickReply(frame, length, reply)) return 0;
        fuzz::Require(framed && 18 + reply.ticks.size() * spotintraday::kGjsTickRecordSize <= bodyLength,
                      "ticks lie inside the body");
    } else {
        spotintraday::GjsMinuteReply reply;
        if (!spotintraday::ReadGjsMinuteReply(frame, length, reply)) return 0;
        fuzz::Require(framed && spotintraday::kGjsMinuteHeadSize + 4 * reply.prices.size() <= bodyLength,
                      "minute prices lie inside the body");
    }
    return 0;
}

namespace {

std::string Frame(uint16_t type, const std::string& body, uint32_t declared) {
    std::string frame;
    fuzz::PutLe(frame, 0x0443, 2);
    fuzz::PutLe(frame, 0x0001, 2);
    fuzz::PutLe(frame, 5, 4);
    fuzz::PutLe(frame, type, 2);
    fuzz::PutLe(frame, declared, 4);
    frame.append(6, '\0');
    return frame + body;
}

}  // namespace

std::vector<std::string> fuzz::SeedInputs() {
    const quotesim::Market market;
    const quotesim::SimStock& contract = *market.FindMetals(4395001);
    const int32_t today = static_cast<int32_t>(market.TradeDate());
    const int32_t past = quotesim::MetalsTradingDay(today, 3);
    const std::vector<float> prices = quotesim::MetalsDayPrices(contract, past);
    const std::string minutes = quotesim::MetalsDayMinutesAnswer(static_cast<int32_t>(contract.id), past,
                                                                 contract.prevClose, 6, prices);
    const std::string morning =
        quotesim::MetalsDayMinutesAnswer(static_cast<int32_t>(contract.id), today, contract.prevClose, 7,
                                         std::vector<float>(prices.begin(), prices.begin() + 90));
    std::string ticks;
    fuzz::PutBe(ticks, static_cast<uint32_t>(contract.id), 4);
    fuzz::PutBe(ticks, static_cast<uint32_t>(past), 4);
    fuzz::PutBe(ticks, std::bit_cast<uint32_t>(contract.prevClose), 4);
    fuzz::PutBe(ticks, quotesim::kMetalsDayTicks, 2);
    fuzz::PutBe(ticks, quotesim::kMetalsDayTicks - 30, 2);
    fuzz::PutBe(ticks, 30, 2);
    for (int i = quotesim::kMetalsDayTicks - 30; i < quotesim::kMetalsDayTicks; ++i) {
        fuzz::PutLe(ticks, static_cast<uint32_t>(quotesim::MetalsTickTime(i)), 4);
        fuzz::PutLe(ticks, std::bit_cast<uint32_t>(quotesim::MetalsTickPrice(contract, past, i)), 4);
        ticks.append(8, '\0');
    }
    return {
        std::string(1, '\0') + Frame(3806, minutes, static_cast<uint32_t>(minutes.size())),
        std::string(1, '\0') + Frame(3806, morning, static_cast<uint32_t>(morning.size())),
        std::string(1, '\0') + Frame(3806, minutes.substr(0, 200), static_cast<uint32_t>(minutes.size())),
        std::string(1, '\x01') + Frame(3812, ticks, static_cast<uint32_t>(ticks.size())),
        std::string(1, '\x01') + Frame(3812, ticks, static_cast<uint32_t>(ticks.size() + 16)),
    };
}
