#pragma once
// A child view whose precious-metals session is connected to the simulator's precious-metals
// server, and a chart module on it. With answers off the server logs in and lists its codes
// but leaves 3806 unanswered, so a test puts its own replies into the chart's slots.

#include "TickerFixture.h"

#include "src/spotintraday/GjsMinuteWire.h"
#include "src/spotintraday/OLQuotesModuleG.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FrameServer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace spottest {

constexpr LONG kContract = 3400001;  // 美原油连续 of the simulator's code list

// One minute reply as the server sends it.
struct Reply {
    int32_t stock = kContract;
    int32_t date = 20261214;
    float base = 80.0f;
    int16_t code = 6;
    uint8_t continued = 0;
    int16_t first = 0;
    std::vector<float> prices;
    int extraCount = 0;  // the count claims this many more prices than the body holds
};
std::string ReplyBody(const Reply& r);
// The whole frame as it stands in a slot; bodyLength overrides the header's length field.
std::string InSlot(const std::string& body, int64_t bodyLength = -1);

class SpotFixture : public shelltest::TickerFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the metals server (with the 3806 answers or without) and connects the session.
    void Open(bool answers);
    // A module on the contract in a 800 x 480 rectangle of the child view.
    void MakeChart();
    // Puts a frame into the slot of the data id (made by a request before) and lets the chart
    // read it.
    void Deliver(int dataId, const std::string& frame);
    void Deliver(int dataId, const Reply& reply) { Deliver(dataId, InSlot(ReplyBody(reply))); }
    // Bodies of the 3806 requests the server got on a slot, waiting until `count` arrived.
    std::vector<std::string> Requests(int dataId, size_t count);
    std::vector<std::string> RequestsNow(int dataId) const;
    // The server's trade date, and the contract's minute prices of a day as its market path has
    // them (today's so far).
    int32_t Today() const { return static_cast<int32_t>(market.TradeDate()); }
    std::vector<float> DayPrices(int32_t date);

    quotesim::FrameServer metals{quotesim::FrameFlavor::PreciousMetals};
    std::unique_ptr<COLQuotesModuleG> chart;
};

// A colour scheme with the entries the chart uses readable on black.
void InstallScheme();

// A request body as fields.
struct RequestFields {
    int32_t stock = 0;
    int16_t word = 0;
    int32_t date = 0;
    int16_t index = 0;
    bool operator==(const RequestFields&) const = default;
};
RequestFields Decode(const std::string& body);

}  // namespace spottest
