#include "tools/quotesim/FieldValues.h"

#include "tools/quotesim/Frame.h"
#include "tools/quotesim/FundFlow.h"
#include "tools/quotesim/Market.h"
#include "tools/quotesim/QuoteSession.h"
#include "tools/quotesim/Snapshot.h"
#include "tools/quotesim/Subscriptions.h"

#include <algorithm>

namespace quotesim {

float FieldValue(const Market& market, uint32_t stockId, int16_t field) {
    const SimStock* s = market.Find(stockId);
    if (!s) return 0;
    switch (field) {
        case -3:
            return static_cast<float>(market.BreadthOf(s->market).rising);
        case -4:
            return static_cast<float>(market.BreadthOf(s->market).falling);
        case -5:
            return static_cast<float>(market.BreadthOf(s->market).flat);
        default:
            return (field >= 0 && field < 200) ? MarketValue(market, *s, field) : 0.0f;
    }
}

namespace {

// The older statistics panel asks for 34 values under one id; they are its fund statistics.
bool IsStatFieldRequest(const std::string& body, size_t held) {
    if (held != static_cast<size_t>(kStatFieldCount)) return false;
    BodyReader r(body.data(), body.size(), platform::ByteOrder::Big);
    r.Skip(6);
    for (size_t i = 0; i < held; ++i) {
        int16_t field = 0;
        if (!r.I16(field) || field != kStatField) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> FieldValuesReply(const Market& market, const std::string& requestBody) {
    BodyReader r(requestBody.data(), requestBody.size(), platform::ByteOrder::Big);
    uint32_t stockId = 0;
    uint16_t count = 0;
    if (!r.U32(stockId) || !r.U16(count)) return std::nullopt;
    const size_t held = std::min<size_t>({count, (requestBody.size() - 6) / 2, kMaxFieldValueFields});
    if (IsStatFieldRequest(requestBody, held)) {
        BodyWriter w(ByteOrder::Big);
        w.U32(stockId).U16(static_cast<uint16_t>(held));
        for (float v : StatFieldValues(market, stockId)) w.F32(v);
        return w.Take();
    }
    BodyWriter w(ByteOrder::Big);
    w.U32(stockId).U16(static_cast<uint16_t>(held));
    for (size_t i = 0; i < held; ++i) {
        int16_t field = 0;
        r.I16(field);
        if (field == kNameField) {
            const SimStock* s = market.Find(stockId);
            w.FixedText(s ? std::string_view(s->name) : std::string_view(), kNameFieldBytes);
        } else {
            w.F32(FieldValue(market, stockId, field));
        }
    }
    return w.Take();
}

void InstallFieldValues(FrameServer& server, Market& market) {
    InstallSubscribed(server, market, kFieldValueType, &FieldValuesReply);
}

}  // namespace quotesim
